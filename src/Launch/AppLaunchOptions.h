// What a launch brings with it, and how the program's arguments come to that.
#pragma once

#include "Launch/AppUnifiedLaunchOptions.h"
#include "Launch/ScriptableAppLaunchOptions.h"

namespace Vistaloom {

/// Options that could not be understood. The window says so and starts without inputs.
struct MalformedLaunchOptions {
    QString Reason;
};

/// A plain launch brings std::monostate.
using AppLaunchOptions =
    std::variant<std::monostate, AppUnifiedLaunchOptions, ScriptableAppLaunchOptions, MalformedLaunchOptions>;

bool IsFileActivated(const AppLaunchOptions& options);

/// A `vistaloom:` link is a protocol activation, a list with a `--` option a command line, and anything else the
/// files and folders that a file manager passes. Touches no disk.
AppLaunchOptions CreateLaunchOptions(const std::vector<std::string>& arguments,
                                     const std::filesystem::path& currentFolder);

/// What the program answers on its terminal, before any window or display is needed: for "--help" or "-h" the usage,
/// for "--version" the version, each ending in a new line. Nothing for any other launch, which opens the window; a
/// link's query is never taken for these.
std::optional<QString> TerminalAnswer(const std::vector<std::string>& arguments);

} // namespace Vistaloom
