// A request to open something, as a command line, a link or a launch-option file states it. A plain value.
#pragma once

#include "Platform/Task.h"

#include <QStringList>

#include <filesystem>

namespace Vistaloom {

enum class ScriptableNeighboringFilesLoadOption { Default = 0, No = 1, Yes = 2 };
enum class ScriptableHasInputsOption { Auto = 0, No = 1, Yes = 2 };

struct ScriptableAppLaunchOptions {
    using Path = std::filesystem::path;

    std::optional<Path> BasePath;
    std::optional<Path> Input;
    std::optional<std::vector<Path>> Inputs;
    std::optional<ScriptableNeighboringFilesLoadOption> Neighbors;
    std::optional<bool> Subfolders;
    std::optional<ScriptableHasInputsOption> HasInputs;

    // These three are never in JSON.
    /// A JSON file with more options, which those given here override.
    std::optional<Path> Config;
    /// The folder that the command was given in.
    std::optional<Path> LaunchBasePath;
    /// Only the command line is.
    bool IsSourceTrusted = false;

    bool operator==(const ScriptableAppLaunchOptions&) const = default;

    /// Whether the launch counts as one that brings inputs.
    bool IsFileActivated() const;
    /// What to open, in order.
    std::vector<Path> AllInputs() const;
    /// The file that resolving will read, or an empty path.
    Path ConfigPath() const;
    /// For showing: indented, with camel-case names and without what is absent.
    QString ToDisplayJson() const;

    /// Throws JsonError when `Inputs` or `ConfigObject` is malformed. Arguments are stored text (see PathText.h).
    static std::optional<ScriptableAppLaunchOptions> CreateFromCommandLineArguments(const QStringList& arguments,
                                                                                    const Path& launchBasePath);
    /// Nothing for an empty query. Throws JsonError in the same way. The result is never trusted.
    static std::optional<ScriptableAppLaunchOptions> CreateFromQuerystring(const QByteArray& query);

    /// Field by field; lists are taken whole.
    static ScriptableAppLaunchOptions Merge(const ScriptableAppLaunchOptions& base,
                                            const ScriptableAppLaunchOptions& overriding);
};

/// Reads and merges the `Config` file and makes the inputs absolute, as far as there is a base for that. It touches
/// no other path. Throws FileError or JsonError for a file that is there but unreadable, oversized or malformed.
Task<ScriptableAppLaunchOptions> ResolveScriptableOptions(ScriptableAppLaunchOptions options);

} // namespace Vistaloom
