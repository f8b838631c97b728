// What a window opens, whichever way it was asked for. A plain value.
#pragma once

#include "Platform/StorageItem.h"
#include "Platform/Task.h"

namespace Vistaloom {

struct ScriptableAppLaunchOptions;
enum class NeighboringFilesLoadOption;

enum class UnifiedNeighboringFilesLoadOption { FromQuery = 0, FromFolder = 1, DoNotLoad = 2 };

/// An item, or a path of which it is not yet known whether it is a file or a folder.
using LaunchInput = std::variant<std::filesystem::path, StorageItemPtr>;

struct AppUnifiedLaunchOptions {
    std::vector<LaunchInput> Inputs;
    /// Absent: the setting decides.
    std::optional<UnifiedNeighboringFilesLoadOption> Neighbors;
    /// The folder in which the file manager, or the window that asks, shows the file.
    StorageFolderPtr NeighboringFilesQuery;
    /// The folder to list when there is no query.
    StorageFolderPtr NeighboringFilesFolder;
    bool Subfolders = false;
    bool ForceIsFileActivated = false;

    bool IsFileActivated() const;

    /// How the neighbours of the input are listed. It must have been looked up: see LookUpInputs.
    UnifiedNeighboringFilesLoadOption NeighborsFor(NeighboringFilesLoadOption setting) const;

    /// From options that are resolved. It asks the file system about the inputs, so it comes after any question
    /// about trusting them.
    static Task<AppUnifiedLaunchOptions> CreateFromScriptableOptions(ScriptableAppLaunchOptions options,
                                                                     NeighboringFilesLoadOption setting);
};

/// Turns each path into the file or folder that is there. A path that leads nowhere, or to a folder that cannot be
/// read, stays a path.
Task<std::vector<LaunchInput>> LookUpInputs(std::vector<LaunchInput> inputs);

} // namespace Vistaloom
