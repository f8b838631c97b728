#pragma once

#include "Platform/AsyncLock.h"
#include "Platform/StorageItem.h"

namespace Vistaloom {

/// The folder for this run's temporary files, which is emptied at its first use. Interface thread.
class AppTemporaryFileManager : public TaskOwner {
public:
    static AppTemporaryFileManager& AppManager();

    /// Null when the folder cannot be made; the next call tries again.
    Task<StorageFolderPtr> GetAppTempFolder();
    /// A new, empty file with a random name, which the caller moves or deletes. Null without the folder; throws
    /// FileError when the file cannot be made in it.
    Task<StorageFilePtr> CreateTemporaryFile();
    /// For when a file of an earlier run has been opened again: the first use then leaves the folder as it is.
    void PreventClearTemporaryFolder() { shouldClear = false; }
    /// Goes by the path alone. From any thread.
    static bool IsInTemporaryFolder(const StorageItem* item);
    static bool IsInTemporaryFolder(const std::filesystem::path& path);

private:
    AsyncLock openingLock;
    StorageFolderPtr folder;
    bool shouldClear = true;
};

} // namespace Vistaloom
