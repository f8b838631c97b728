/*
 * Reads launch options from a command line or a query, layers them over a JSON object or file, and
 * makes the inputs absolute. Both parsers feed OptionsBuilder, whose Build puts the single options
 * over the inline object. ResolveScriptableOptions then reads the config file on the pool, merges
 * it beneath the stated options and locates the inputs that are still relative. An absent field
 * means "not stated", and Merge fills just those, so an empty path still counts as stated.
 */
#include "Launch/ScriptableAppLaunchOptions.h"

#include "Foundation/CommandLineParser.h"
#include "Foundation/FileHelper.h"
#include "Platform/File.h"
#include "Platform/Json.h"
#include "Platform/NumberText.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"

#include <QRegularExpression>

namespace Vistaloom {

namespace {

using Options = ScriptableAppLaunchOptions;
using Path = Options::Path;

constexpr std::uint64_t maxConfigSize = 16 << 20;

/// Calls `visit(name, member)` for each option that JSON holds.
void ForEachJsonMember(const auto& visit) {
    // Reading, writing and merging share this list, so an option added here takes part in all
    // three. The members differ in type, so a visitor must be generic.
    visit("basePath", &Options::BasePath);
    visit("input", &Options::Input);
    visit("inputs", &Options::Inputs);
    visit("neighbors", &Options::Neighbors);
    visit("subfolders", &Options::Subfolders);
    visit("hasInputs", &Options::HasInputs);
}

std::optional<Options> ReadOptions(const QByteArray& text) {
    const Json json = ParseJson(text);
    // A JSON null counts as no options rather than empty ones, and the callers carry on without
    // them.
    if (json.is_null())
        return std::nullopt;
    Options options;
    ForEachJsonMember([&](const char* name, auto member) { ReadMember(json, name, options.*member); });
    return options;
}

/// Collects the options of a command line or a query, of which a later one replaces an earlier one.
class OptionsBuilder {
public:
    explicit OptionsBuilder(bool isTrusted) { options.IsSourceTrusted = isTrusted; }

    void Set(const QString& key, const std::optional<QString>& value) {
        const QString name = key.trimmed().toLower();
        const QString text = value.value_or(QString()).trimmed();
        // A missing value clears an earlier path, while an empty one stores an empty path, which
        // still overrides in Merge.
        const auto path = value ? std::optional(PathFromText(text)) : std::nullopt;
        if (name == "basepath")
            options.BasePath = path;
        else if (name == "input")
            options.Input = path;
        else if (name == "config")
            options.Config = path;
        else if (name == "inputs" && !text.isEmpty())
            options.Inputs = FromJson<decltype(options.Inputs)>(ParseJson(text.toUtf8()));
        else if (name == "neighbors")
            SetNumber(options.Neighbors, text);
        else if (name == "hasinputs")
            SetNumber(options.HasInputs, text);
        else if (name == "subfolders" && (text.toLower() == "true" || text.toLower() == "false"))
            options.Subfolders = text.toLower() == "true";
        else if (name == "configobject")
            inlineObject = ReadOptions(text.toUtf8());
    }

    void SetInputs(const QStringList& inputs) {
        options.Inputs.emplace();
        for (const QString& input : inputs)
            options.Inputs->push_back(PathFromText(input));
    }

    Options Build() {
        if (!inlineObject)
            return options;
        // ReadOptions leaves this flag false and Merge needs it on both sides, so it is copied
        // first.
        inlineObject->IsSourceTrusted = options.IsSourceTrusted;
        return Options::Merge(*inlineObject, options);
    }

private:
    template <typename Enum>
    static void SetNumber(std::optional<Enum>& option, const QString& text) {
        // A number outside the enumeration leaves the earlier value: 2 and then 7 stays at 2.
        if (const auto number = ParseInteger(text); number && IsEnumDefined(Enum(*number)))
            option = Enum(*number);
    }

    Options options;
    std::optional<Options> inlineObject;
};

/// `path` as seen from `base`. A file URI is the path that it names, and any other URI is no relative path.
Path Locate(const Path& base, const Path& path) {
    static const QRegularExpression uri("^[A-Za-z][A-Za-z0-9+.-]*://");
    const auto combined = ToDisplayText(path).contains(uri) ? path : FileHelper::CombinePaths(base, path);
    // The base may itself be a URI, so the checks run on the combined path as well.
    if (const auto local = PathFromFileUri(QByteArray::fromStdString(combined.native())))
        return FileHelper::NormalizePath(*local);
    return ToDisplayText(combined).contains(uri) ? combined : FileHelper::NormalizePath(combined);
}

void LocateInputs(Options& options, const Path& base) {
    // An empty input stays empty and is not joined to the base, so it cannot turn into the base
    // folder.
    if (options.Input && !options.Input->empty())
        options.Input = Locate(base, *options.Input);
    if (options.Inputs) {
        std::erase(*options.Inputs, Path());
        for (Path& input : *options.Inputs)
            input = Locate(base, input);
    }
}

} // namespace

bool Options::IsFileActivated() const {
    // An explicit answer wins over the inputs. Auto or an absent value looks at what was stated,
    // and a config path counts before it has been read.
    if (HasInputs == ScriptableHasInputsOption::No || HasInputs == ScriptableHasInputsOption::Yes)
        return HasInputs == ScriptableHasInputsOption::Yes;
    return (Input && !Input->empty()) || (Inputs && !Inputs->empty()) || (Config && !Config->empty());
}

std::vector<Path> Options::AllInputs() const {
    if (HasInputs == ScriptableHasInputsOption::No)
        return {};
    auto all = Inputs.value_or(std::vector<Path>());
    // An absent Input goes in as an empty path and is erased below. Input a with Inputs b, c gives
    // a, b, c.
    all.insert(all.begin(), Input.value_or(Path()));
    std::erase(all, Path());
    return all;
}

Path Options::ConfigPath() const {
    // A relative config path starts from the launch folder, not from BasePath. A link sets no
    // launch folder, so there it has no base.
    return Config && !Config->empty() ? Locate(LaunchBasePath.value_or(Path()), *Config) : Path();
}

QString Options::ToDisplayJson() const {
    Json json = Json::object();
    ForEachJsonMember([&](const char* name, auto member) {
        if (this->*member)
            json[name] = ToJson(this->*member);
    });
    return QString::fromUtf8(WriteJson(json, JsonFormatting::Indented));
}

std::optional<Options> Options::CreateFromCommandLineArguments(const QStringList& arguments,
                                                               const Path& launchBasePath) {
    using enum CommandLineArgumentType;
    CommandLineParser parser;
    parser.Options = {{"Inputs", {}, MultiValue}, {"Subfolders", {}, Boolean}};
    for (const char* name : {"BasePath", "Input", "Neighbors", "HasInputs", "Config", "ConfigObject"})
        parser.Options.push_back({name, {}, SingleValue});
    const auto pieces = parser.ParseCommandLineArguments(arguments);
    if (pieces.empty())
        return std::nullopt;

    QStringList trailingInputs;
    // Walks back to the last named option; prepending restores the typed order.
    for (auto piece = pieces.rbegin(); piece != pieces.rend() && piece->Type == Positional; ++piece)
        trailingInputs.prepend(piece->Value.value(0));

    OptionsBuilder builder(true);
    for (const auto& piece : pieces) {
        if (!piece.ArgumentMatched)
            continue;
        // The first "--inputs" takes the trailing arguments as well, and the exchange empties
        // their list so that they are not set again below.
        if (piece.Type == Boolean)
            builder.Set(piece.Name, "true");
        else if (piece.Type == SingleValue)
            builder.Set(piece.Name, piece.Value.isEmpty() ? std::nullopt : std::optional(piece.Value.first()));
        else if (const auto inputs = piece.Value + std::exchange(trailingInputs, {}); !inputs.isEmpty())
            builder.SetInputs(inputs);
    }
    if (!trailingInputs.isEmpty())
        builder.SetInputs(trailingInputs);

    auto options = builder.Build();
    options.LaunchBasePath = launchBasePath;
    return options;
}

std::optional<Options> Options::CreateFromQuerystring(const QByteArray& query) {
    if (query.isEmpty())
        return std::nullopt;
    // Plus signs become spaces before percent decoding, so "a+b%2Bc" reads "a b+c".
    const auto decode = [](QByteArray part) {
        return ToStoredText(QByteArray::fromPercentEncoding(part.replace('+', ' ')).toStdString());
    };
    OptionsBuilder builder(false);
    // Splitting comes before decoding, so %26 and %3D stay inside a value. A name without "=" gets
    // an empty value, and further "=" signs belong to the value.
    for (const QByteArray& pair : query.split('&')) {
        const auto equals = pair.contains('=') ? pair.indexOf('=') : pair.size();
        builder.Set(decode(pair.left(equals)), decode(pair.mid(equals + 1)));
    }
    return builder.Build();
}

Options Options::Merge(const Options& base, const Options& overriding) {
    Options merged = overriding;
    const auto fill = [&](const char*, auto member) {
        if (!(merged.*member))
            merged.*member = base.*member;
    };
    ForEachJsonMember(fill);
    fill("config", &Options::Config);
    fill("launchBasePath", &Options::LaunchBasePath);
    merged.IsSourceTrusted = base.IsSourceTrusted && overriding.IsSourceTrusted;
    return merged;
}

Task<Options> ResolveScriptableOptions(Options options) {
    if (const Path config = options.ConfigPath(); config.is_absolute()) {
        auto fromFile = co_await RunOnPool([config] {
            // A config path that names no regular file yields nothing, and the launch goes on
            // without it.
            const bool isFile = TryGetFileStatus(config).value_or(FileStatus()).IsRegularFile;
            return isFile ? ReadOptions(ReadFile(config, maxConfigSize)) : std::nullopt;
        });
        if (fromFile) {
            // For /cfg/o.json, basePath "pics" and input "a.jpg" give /cfg/pics/a.jpg. This must
            // precede the merge, after which the file's inputs could not be told from the others.
            // A BasePath stated outside the file takes over instead and applies in the last step.
            if (options.BasePath.value_or(Path()).empty()) {
                fromFile->IsSourceTrusted = options.IsSourceTrusted;
                LocateInputs(*fromFile, Locate(config.parent_path(), fromFile->BasePath.value_or(Path())));
            }
            options = Options::Merge(*fromFile, options);
            // The file has been taken in, so resolving the result again does not read it a second
            // time.
            options.Config.reset();
        }
    }
    // Inputs that are still relative start from BasePath, which itself starts from the launch
    // folder.
    LocateInputs(options, Locate(options.LaunchBasePath.value_or(Path()), options.BasePath.value_or(Path())));
    co_return options;
}

} // namespace Vistaloom
