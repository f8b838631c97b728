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

} // namespace Vistaloom
