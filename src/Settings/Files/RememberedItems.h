// Finds the file or folder that a setting remembers: the one chosen in this run, else the one behind its token.
// Null when there is none, it is gone, or it is of the other kind. Interface thread.
#pragma once

#include "Platform/StorageItem.h"
#include "Platform/Task.h"
#include "Settings/Model/RememberedItem.h"

namespace Vistaloom {

Task<StorageFilePtr> GetRememberedFile(RememberedItem setting);
Task<StorageFolderPtr> GetRememberedFolder(RememberedItem setting);

} // namespace Vistaloom
