/*
 * Turns requested paths into file-system items and settles whether a single file brings its
 * neighbours. CreateFromScriptableOptions looks the inputs up first, because SingleItem does not
 * recognise what is still a path; it then fixes Neighbors and, from that, Subfolders.
 */
#include "Launch/AppUnifiedLaunchOptions.h"

#include "Imaging/Core/FileTypeHelper.h"
#include "Launch/ScriptableAppLaunchOptions.h"
#include "Platform/FolderListing.h"
#include "Platform/Pool.h"
#include "Settings/Model/AppSettings.h"

namespace Vistaloom {

using enum UnifiedNeighboringFilesLoadOption;

namespace {

// Null for no input, for several, or for one that is still a path. The pointer is borrowed and
// lasts while the list keeps its item.
const StorageItem* SingleItem(const std::vector<LaunchInput>& inputs) {
    const auto* item = inputs.size() == 1 ? std::get_if<StorageItemPtr>(&inputs.front()) : nullptr;
    return item ? item->get() : nullptr;
}

} // namespace

bool AppUnifiedLaunchOptions::IsFileActivated() const {
    // An absent Neighbors compares unequal to DoNotLoad, so a query counts unless loading was
    // declined outright.
    return ForceIsFileActivated || !Inputs.empty() || (NeighboringFilesQuery && Neighbors != DoNotLoad);
}

UnifiedNeighboringFilesLoadOption AppUnifiedLaunchOptions::NeighborsFor(NeighboringFilesLoadOption setting) const {
    if (Neighbors)
        return *Neighbors;
    if (const auto* item = SingleItem(Inputs); !item || !item->IsFile())
        return DoNotLoad;
    // With a query, WholeFolder lists the folder; without one it loads nothing, whereas
    // WholeFolderAlways lists the folder either way.
    switch (setting) {
    case NeighboringFilesLoadOption::SelectedFile: return DoNotLoad;
    case NeighboringFilesLoadOption::NeighboringFilesOrWholeFolder:
        return NeighboringFilesQuery ? FromQuery : FromFolder;
    case NeighboringFilesLoadOption::WholeFolder: return NeighboringFilesQuery ? FromFolder : DoNotLoad;
    case NeighboringFilesLoadOption::WholeFolderAlways: return FromFolder;
    default: return NeighboringFilesQuery ? FromQuery : DoNotLoad;
    }
}

Task<AppUnifiedLaunchOptions> AppUnifiedLaunchOptions::CreateFromScriptableOptions(ScriptableAppLaunchOptions options,
                                                                                   NeighboringFilesLoadOption setting) {
    const auto paths = options.AllInputs();
    AppUnifiedLaunchOptions unified;
    unified.Inputs = co_await LookUpInputs({paths.begin(), paths.end()});
    unified.ForceIsFileActivated = options.HasInputs == ScriptableHasInputsOption::Yes;

    // No query is set on this path, so the setting can yield just FromFolder or DoNotLoad below.
    const auto* item = SingleItem(unified.Inputs);
    if (options.Neighbors == ScriptableNeighboringFilesLoadOption::No)
        unified.Neighbors = DoNotLoad;
    else if (options.Neighbors == ScriptableNeighboringFilesLoadOption::Yes && item && item->IsFile())
        unified.Neighbors = FromFolder;
    else
        unified.Neighbors = unified.NeighborsFor(setting);
    // One file with "--neighbors 1 --subfolders" gives false here, since no folder is listed.
    unified.Subfolders = options.Subfolders == true && item && (item->IsFolder() || unified.Neighbors == FromFolder);
    co_return unified;
}

Task<std::vector<LaunchInput>> LookUpInputs(std::vector<LaunchInput> inputs) {
    return RunOnPool([inputs = std::move(inputs)]() mutable {
        for (auto& input : inputs) {
            // This points into the input, so it must not be used once the item has replaced the
            // path.
            const auto* path = std::get_if<std::filesystem::path>(&input);
            auto item = path && path->is_absolute() ? TryGetStorageItem(*path) : nullptr;
            // A folder that cannot be read would list nothing, as if it were empty, and a file of a type that is
            // not opened would bring the first file of its folder in its place.
            if (item && (item->IsFolder() ? FolderReadError(*path) == 0
                                          : FileTypeHelper::GetFileType(path->filename().native()) != nullptr))
                input = std::move(item);
        }
        // A captured list is not moved out by itself; without std::move it would be copied.
        return std::move(inputs);
    });
}

} // namespace Vistaloom
