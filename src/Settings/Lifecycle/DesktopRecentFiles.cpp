/*
 * Picks the first file of each opening and hands its path to the desktop's list on the pool. One
 * lock covers adding and clearing, so that within one object the one waits for the other.
 */
#include "Settings/Lifecycle/DesktopRecentFiles.h"

#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/Desktop/RecentlyUsed.h"
#include "Platform/Pool.h"
#include "Settings/Files/AppTemporaryFileManager.h"
#include "Settings/Stores/AppSettingsManager.h"

namespace Vistaloom {

void DesktopRecentFiles::NoteOpened(const LastOpenedItem& item) {
    if (!item.File || AppTemporaryFileManager::IsInTemporaryFolder(item.File.get()))
        return;
    // With a folder, only a change of folder counts: stepping from a.png to b.png in it adds a.png
    // alone. Without one, the first file counts, and later ones only if opened singly.
    const bool isNewOpening = item.Folder ? item.Folder != lastFolder : !lastFile || item.WasOpenedAsSingleFile == true;
    lastFolder = item.Folder;
    if (std::exchange(lastFile, item.File) != item.File && isNewOpening)
        Add(item.File->Path());
}

Task<> DesktopRecentFiles::Add(std::filesystem::path path) {
    const CanonicalFileExtension* type = FileTypeHelper::GetFileType(path.native());
    if (!type)
        co_return;
    const auto held = co_await fileLock.LockAsync();
    co_await RunOnPool(
        [path, mimeType = QString::fromStdString(type->MimeType)] { RecentlyUsed::Add(path, mimeType); });
}

Task<> DesktopRecentFiles::Clear() {
    const auto held = co_await fileLock.LockAsync();
    co_await RunOnPool([] { RecentlyUsed::RemoveOwnEntries(); });
}

} // namespace Vistaloom
