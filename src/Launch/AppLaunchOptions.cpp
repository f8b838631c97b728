/*
 * Sorts the program's arguments into one of the launch kinds and answers help and version requests
 * in text. The first argument decides about a link before the list is searched for options, so a
 * link's text is not read as a command line. Plain files become paths here, while the scriptable
 * parsers handle links and options. Their JSON errors come back as a value rather than an
 * exception.
 */
#include "Launch/AppLaunchOptions.h"

#include "Foundation/FileHelper.h"
#include "Foundation/ProductVersionHelper.h"
#include "Platform/JsonForward.h"
#include "Platform/PathText.h"

namespace Vistaloom {

namespace {

bool IsLink(const std::string& argument) {
    return qstrnicmp(argument.c_str(), "vistaloom:", 10) == 0;
}

bool IsOption(const std::string& argument) {
    return argument.starts_with("--");
}

// The fragment goes first, so a question mark behind it does not count:
// "vistaloom:?input=a.jpg#b?c" gives "input=a.jpg".
QByteArray QueryOf(const std::string& link) {
    const auto withoutFragment = link.substr(0, link.find('#'));
    const auto mark = withoutFragment.find('?');
    return mark == std::string::npos ? QByteArray() : QByteArray::fromStdString(withoutFragment.substr(mark + 1));
}

AppUnifiedLaunchOptions ActivateFiles(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
    AppUnifiedLaunchOptions options;
    for (const auto& argument : arguments) {
        // Joining the folder with an absolute argument yields that argument alone, so the folder
        // matters just for relative ones.
        const auto path =
            FileHelper::NormalizePath(PathFromFileUri(QByteArray::fromStdString(argument)).value_or(folder / argument));
        options.Inputs.emplace_back(path);
        // A single argument brings its parent as the query, /photos for /photos/a.jpg; several
        // bring none.
        if (arguments.size() == 1)
            options.NeighboringFilesQuery = StorageFolder::FromPath(path.parent_path());
    }
    return options;
}

/// The launch options that the README lists, and the two that answer here.
constexpr const char* Usage = R"(Usage: vistaloom [FILE, FOLDER or URI...]
       vistaloom [OPTION...]
       vistaloom 'vistaloom:?OPTION=VALUE&...'

Shows photos and videos. A single file comes with the rest of its folder. A second start opens its window in the
process that is already running.

  --input PATH         a file or folder to open; a file given so is shown by itself, unless --neighbors 2 brings
                       its folder
  --inputs PATH...     several, in this order
  --basePath FOLDER    where relative inputs start from
  --neighbors 0|1|2    whether a single file comes with its folder: as in the settings, no, yes
  --subfolders         include subfolders
  --hasInputs 0|1|2    whether the launch counts as opening files, which skips the start-up panel: by the inputs,
                       no, yes
  --config FILE        a JSON file with any of the options above
  --configObject JSON  the same, given in place
  -h, --help           print this and exit
  --version            print the version and exit

A link carries the same options as its query: vistaloom:?input=/tmp/beach.jpg&neighbors=2
)";

// A link without a query ends here as a plain launch.
AppLaunchOptions OrPlainLaunch(std::optional<ScriptableAppLaunchOptions> options) {
    return options ? AppLaunchOptions(std::move(*options)) : AppLaunchOptions();
}

bool Names(const std::string& argument, const char* option) {
    return qstricmp(argument.c_str(), option) == 0;
}

} // namespace

// A plain or malformed launch matches neither type and counts as false.
bool IsFileActivated(const AppLaunchOptions& options) {
    if (const auto* unified = std::get_if<AppUnifiedLaunchOptions>(&options))
        return unified->IsFileActivated();
    const auto* scriptable = std::get_if<ScriptableAppLaunchOptions>(&options);
    return scriptable && scriptable->IsFileActivated();
}

AppLaunchOptions CreateLaunchOptions(const std::vector<std::string>& arguments,
                                     const std::filesystem::path& currentFolder) {
    if (arguments.empty())
        return {};
    try {
        // Whatever comes with a link may come from the same stranger, so it gets no trust as a command line.
        if (IsLink(arguments.front()))
            return OrPlainLaunch(ScriptableAppLaunchOptions::CreateFromQuerystring(QueryOf(arguments.front())));
        // One "--" argument anywhere makes the whole list a command line. A single dash does not,
        // so "-a.jpg" stays a file name.
        if (std::ranges::none_of(arguments, IsOption))
            return ActivateFiles(arguments, currentFolder);

        QStringList texts;
        for (const auto& argument : arguments)
            texts << ToStoredText(argument);
        return OrPlainLaunch(ScriptableAppLaunchOptions::CreateFromCommandLineArguments(texts, currentFolder));
    } catch (const JsonError& error) {
        // Malformed inline JSON becomes a launch that carries the reason; other exceptions pass on
        // to the caller.
        return MalformedLaunchOptions{QString::fromUtf8(error.what())};
    }
}

std::optional<QString> TerminalAnswer(const std::vector<std::string>& arguments) {
    if (arguments.empty() || IsLink(arguments.front()))
        return std::nullopt;
    // The first match wins, so "--version --help" prints the version. The long names ignore case,
    // "-h" does not.
    for (const std::string& argument : arguments) {
        if (argument == "-h" || Names(argument, "--help"))
            return QString::fromUtf8(Usage);
        if (Names(argument, "--version"))
            return "Vistaloom " + ProductVersionHelper::CurrentProductVersionString() + "\n";
    }
    return std::nullopt;
}

} // namespace Vistaloom
