#include "Launch/AppLaunchOptions.h"

#include "Foundation/FileHelper.h"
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

QByteArray QueryOf(const std::string& link) {
    const auto withoutFragment = link.substr(0, link.find('#'));
    const auto mark = withoutFragment.find('?');
    return mark == std::string::npos ? QByteArray() : QByteArray::fromStdString(withoutFragment.substr(mark + 1));
}

AppUnifiedLaunchOptions ActivateFiles(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
    AppUnifiedLaunchOptions options;
    for (const auto& argument : arguments) {
        const auto path =
            FileHelper::NormalizePath(PathFromFileUri(QByteArray::fromStdString(argument)).value_or(folder / argument));
        options.Inputs.emplace_back(path);
        if (arguments.size() == 1)
            options.NeighboringFilesQuery = StorageFolder::FromPath(path.parent_path());
    }
    return options;
}

AppLaunchOptions OrPlainLaunch(std::optional<ScriptableAppLaunchOptions> options) {
    return options ? AppLaunchOptions(std::move(*options)) : AppLaunchOptions();
}

} // namespace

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
        if (std::ranges::none_of(arguments, IsOption))
            return ActivateFiles(arguments, currentFolder);

        QStringList texts;
        for (const auto& argument : arguments)
            texts << ToStoredText(argument);
        return OrPlainLaunch(ScriptableAppLaunchOptions::CreateFromCommandLineArguments(texts, currentFolder));
    } catch (const JsonError& error) {
        return MalformedLaunchOptions{QString::fromUtf8(error.what())};
    }
}

} // namespace Vistaloom
