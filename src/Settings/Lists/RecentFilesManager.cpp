/*
 * Keeps the list of opened files on top of the base list's candidate and policy handling.
 * AddOpenedFile puts a file at the front, SetSettings narrows the limits, and looking a file up
 * either refreshes its entry or removes it.
 */
#include "Settings/Lists/RecentFilesManager.h"

#include "Settings/Files/AppTemporaryFileManager.h"

namespace Vistaloom {

RecentFilesManager::RecentFilesManager()
    : QuickAccessItemsManager({.MaxItems = RecentFilesSettings::AbsoluteMaxRecentFiles, .IsNewestFirst = true}) {}

QuickAccessItemPtr RecentFilesManager::AddOpenedFile(const StorageFilePtr& file, const StorageFolderPtr& folder,
                                                     QuickAccessItemLoadOption loadOption) {
    if (IsDisabledByDataLoadError() || !isEnabled || !file || AppTemporaryFileManager::IsInTemporaryFolder(file.get()))
        return nullptr;

    Items entries = GetItems();
    const auto earlier =
        std::ranges::find_if(entries, [&](const auto& entry) { return entry->MatchesStorageItem(*file); });
    const bool isKnown = earlier != entries.end();
    // If the file is already first with the same load option, its entry is edited in place.
    // Otherwise a copy replaces it, which keeps its file token and reference key without altering
    // the object that others may still hold.
    const bool isInPlace = isKnown && earlier == entries.begin() && (*earlier)->LoadOption == loadOption;

    const auto entry =
        isInPlace ? *earlier : std::make_shared<QuickAccessItem>(isKnown ? **earlier : QuickAccessItem());
    if (folder && folder != entry->CorrespondingLoadedFolder) {
        entry->CorrespondingLoadedFolder = folder;
        // The old token stands for another folder; once emptied, it can be filled for the new one
        // at the next sync.
        if (!isInPlace)
            entry->FolderToken = {};
    }
    entry->CorrespondingLoadedFile = file;
    entry->Path = file->Path();
    entry->LoadOption = loadOption;
    entry->AddedDate = DateTimeOffset::Now();
    if (isInPlace) {
        // The list stays as it is, but the new date has to reach the file.
        InvokeItemPropertiesUpdated(entry);
        return entry;
    }

    // Erased before the insertion, which would invalidate the iterator.
    if (isKnown)
        entries.erase(earlier);
    entries.insert(entries.begin(), entry);
    SetItems(std::move(entries));
    return entry;
}

void RecentFilesManager::SetSettings(const RecentFilesSettings& settings) {
    SetPolicy({
        .MaxItems = std::min(settings.MaxRecentFiles, RecentFilesSettings::AbsoluteMaxRecentFiles),
        .MaxItemsPerFolder = settings.MaxRecentFilesPerFolder,
        .IsNewestFirst = true,
    });
}

void RecentFilesManager::Disable() {
    // Only the call that switches the list off clears it; repeating it sends no further signal.
    if (std::exchange(isEnabled, false))
        ClearItems();
}

Task<StorageFilePtr> RecentFilesManager::GetFileFromQuickAccessItemAndRefreshAsNeeded(QuickAccessItemPtr item) {
    const StorageFilePtr file = co_await QuickAccessItemsManager::GetFileFromQuickAccessItemAndRefreshAsNeeded(item);
    if (file)
        EnsureListConformsToSettings(); // A file that has moved may now be listed twice.
    else
        RemoveItem(*item);
    co_return file;
}

bool RecentFilesManager::DropGoneFiles(std::vector<QuickAccessItem>& stored) {
    return std::erase_if(stored, [](const QuickAccessItem& entry) {
               if (entry.Path.empty())
                   return false;
               std::error_code error;
               // The check also yields false on an error, so a file counts as gone only if the
               // check itself succeeded; one in a folder that cannot be read is not taken for
               // missing.
               const bool isGone = !std::filesystem::exists(entry.Path, error) && !error;
               return isGone || AppTemporaryFileManager::IsInTemporaryFolder(entry.Path);
           }) > 0;
}

} // namespace Vistaloom
