#pragma once

// The pickers of a window, which all open where the last of them ended. Each gives nothing when the user cancels.
// Interface thread.

#include "CoreComponents/Contracts/IUIManagerExtra.h"

namespace Vistaloom {

class PhotoSession;

namespace FilePickers {

Task<StorageFilePtr> PickSingleFile(QWidget* window, const PhotoSession* session, PickFileTypeGroup group);
Task<std::vector<StorageFilePtr>> PickMultipleFiles(QWidget* window, const PhotoSession* session,
                                                    PickFileTypeGroup group);
/// `title` also labels the picker's button; "Select folder" when empty.
Task<StorageFolderPtr> PickSingleFolder(QWidget* window, QString title = {});
/// If the place is taken, the user has agreed to replace what is there.
Task<std::optional<std::filesystem::path>> PickPlaceForDuplicate(QWidget* window,
                                                                 const std::filesystem::path& original);

} // namespace FilePickers

} // namespace Vistaloom
