#include "Settings/Files/AppTemporaryFileManager.h"

#include "Foundation/FileHelper.h"
#include "Platform/AppFolders.h"
#include "Platform/AppWide.h"
#include "Platform/FileCommit.h"
#include "Platform/Guid.h"
#include "Platform/Pool.h"

namespace Vistaloom {

namespace {

std::filesystem::path FolderPath() {
    return AppFolders::Temporary() / "temp";
}

StorageFolderPtr TryOpenFolder(const std::filesystem::path& path, bool clear) {
    // What cannot be removed only takes up room.
    if (std::error_code ignored; clear)
        std::filesystem::remove_all(path, ignored);
    try {
        CreatePrivateFolder(path);
        return StorageFolder::FromPath(path);
    } catch (const FileError&) {
        return nullptr;
    }
}

} // namespace

AppTemporaryFileManager& AppTemporaryFileManager::AppManager() {
    static AppWide<AppTemporaryFileManager> manager([] { return new AppTemporaryFileManager; });
    return manager.Get();
}

Task<StorageFolderPtr> AppTemporaryFileManager::GetAppTempFolder() {
    const auto held = co_await openingLock.LockAsync();
    if (!folder)
        folder = co_await RunOnPool([path = FolderPath(), clear = shouldClear] { return TryOpenFolder(path, clear); });
    co_return folder;
}

Task<StorageFilePtr> AppTemporaryFileManager::CreateTemporaryFile() {
    if (!co_await GetAppTempFolder())
        co_return nullptr;
    co_return co_await RunOnPool([path = folder->Path() / (Guid::NewGuid().ToString().toStdString() + ".tmp")] {
        // Cache cleaners may remove the folder while the program runs.
        CreatePrivateFolder(path.parent_path());
        CommitFile(path, {}, NameCollisionOption::FailIfExists);
        return StorageFile::FromPath(path);
    });
}

bool AppTemporaryFileManager::IsInTemporaryFolder(const StorageItem* item) {
    return item && IsInTemporaryFolder(item->Path());
}

bool AppTemporaryFileManager::IsInTemporaryFolder(const std::filesystem::path& path) {
    return FileHelper::IsPathInFolder(path, FolderPath());
}

} // namespace Vistaloom
