#pragma once

#include "Platform/AsyncLock.h"
#include "Platform/StorageItem.h"

namespace Vistaloom {

struct LastOpenedItem;

/// Tells the desktop's list of recent files what the user opens. That list is shared with other programs, so it gets
/// the first file of each opening, not every file stepped through. Interface thread.
class DesktopRecentFiles : public TaskOwner {
public:
    void NoteOpened(const LastOpenedItem& item);
    /// Takes back everything that this program has put there.
    Task<> Clear();

private:
    Task<> Add(std::filesystem::path path);

    AsyncLock fileLock;
    StorageFolderPtr lastFolder;
    StorageFilePtr lastFile;
};

} // namespace Vistaloom
