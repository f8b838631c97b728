/*
 * Turns folder changes into updates of the session's list. The monitor, a new source, a settings
 * change or a forced refresh requests a round, which queues the folders that are out of date and
 * handles them one after another. Each is scanned on a worker, and the result is applied on the
 * interface thread after checking that it still holds. List changes are announced per folder, but
 * the need for a new order once per round.
 */
#include "Session/Watching/CustomStorageItemsWatcher.h"

#include "Platform/Delay.h"
#include "Platform/Pool.h"
#include "Platform/UnhandledException.h"

#include <deque>

namespace Vistaloom {
namespace {

constexpr std::chrono::milliseconds MinRefreshInterval{500};

using RefreshQueue = std::deque<std::pair<ListedSourcePtr, ListedFolderPtr>>;

// A folder without a watch does not count, even if it is marked for a refresh. Switching watching
// off therefore also voids what is still queued.
bool IsOutOfDate(const ListedFolder& folder) {
    return !folder.IsDropped && folder.Watch && (folder.NeedsRefresh || folder.Watch->HasChanges());
}

/// Parents come first, since their refresh may drop their subfolders.
void QueueChanged(RefreshQueue& queue, const ListedSourcePtr& source, const ListedFolderPtr& folder) {
    if (IsOutOfDate(*folder))
        queue.emplace_back(source, folder);
    for (const ListedFolderPtr& subfolder : folder->Subfolders)
        QueueChanged(queue, source, subfolder);
}

// Runs on the worker. A negative Origin marks an entry that needs a new record, and the records
// keep the order of the scan: origins 3, -1, 5, -1 give two records, for the names at 1 and 3.
std::pair<FolderScan, CustomFileList> ScanAndMakeRecords(const FolderScanRequest& request) {
    FolderScan scan = ScanFolder(request);
    CustomFileList newFiles;
    for (std::size_t index = 0; index < scan.Files.size(); ++index) {
        if (scan.Files[index].Origin < 0)
            newFiles.push_back(MakeFileRecord(request.Folder, (*scan.Names)[index]));
    }
    return {std::move(scan), std::move(newFiles)};
}

} // namespace

CustomStorageItemsWatcher::CustomStorageItemsWatcher(const Dispatcher& dispatcher, SessionFileList& list,
                                                     CustomStorageFileMediaLoader& loader)
    : TaskOwner(dispatcher),
      list(list),
      sources(list),
      modifications(dispatcher, list, loader),
      refreshes(dispatcher, Priority::Idle, [this] { return RefreshChangedFolders(); }) {
    connect(&monitor, &FolderMonitor::Changed, this, [this] { refreshes.Request(); });
    // Forgets the loose files that are no longer in the given list.
    connect(&list, &SessionFileList::FilesRemoved, this, [this] {
        std::erase_if(looseFiles, [&](const CustomFilePtr& file) { return !this->list.Given().Contains(file); });
    });
}

void CustomStorageItemsWatcher::SetSettings(const CustomStorageItemsWatcherSettings& newSettings) {
    // The new settings are stored even when this returns early. A change of WatchFileContents
    // alone needs no more, since Refresh reads it each time.
    if (std::exchange(settings, newSettings).WatchFolderContents == newSettings.WatchFolderContents)
        return;
    for (const ListedSourcePtr& source : sources.All())
        source->Root->ForEach([this](ListedFolder& folder) { UpdateWatch(folder); });
    sources.SetKeepsEmptySources(settings.WatchFolderContents);
    SetIsEnabling(settings.WatchFolderContents && !sources.All().empty());
    if (isEnabling)
        refreshes.Request();
}

ListedFolderPtr CustomStorageItemsWatcher::CreateFolder(StorageFolderPtr folder) {
    auto listed = std::make_shared<ListedFolder>();
    listed->Folder = std::move(folder);
    UpdateWatch(*listed);
    // UpdateWatch marks a folder with a new watch for a refresh. The mark is taken back because
    // the load itself reads the folder.
    listed->NeedsRefresh = false;
    return listed;
}

void CustomStorageItemsWatcher::AddSource(ListedSourcePtr source) {
    // Watching may have been switched during the load.
    source->Root->ForEach([this](ListedFolder& folder) { UpdateWatch(folder); });
    sources.Add(std::move(source));
    if (settings.WatchFolderContents)
        refreshes.Request();
}

void CustomStorageItemsWatcher::HandleLooseFilesAdded(const CustomFileList& files) {
    looseFiles.insert(looseFiles.end(), files.begin(), files.end());
}

void CustomStorageItemsWatcher::ForceRefreshQueries() {
    if (!settings.WatchFolderContents)
        return;
    for (const ListedSourcePtr& source : sources.All())
        source->Root->ForEach([](ListedFolder& folder) { folder.NeedsRefresh = true; });
    refreshes.Request();
}

// A new watch cannot tell what happened before it existed, so the folder is marked for a scan. An
// existing watch is kept, along with the changes it has noted.
void CustomStorageItemsWatcher::UpdateWatch(ListedFolder& folder) {
    if (!settings.WatchFolderContents) {
        folder.Watch = nullptr;
    } else if (!folder.Watch) {
        folder.Watch = monitor.CreateWatch(folder.Folder->Path());
        folder.NeedsRefresh = true;
    }
}

void CustomStorageItemsWatcher::SetIsEnabling(bool enabling) {
    if (std::exchange(isEnabling, enabling) != enabling)
        Q_EMIT IsEnablingOrDisablingQueryWatchersChanged();
}

Task<> CustomStorageItemsWatcher::RefreshChangedFolders() {
    // Read at the start, because watching may be switched on while this round waits for a scan.
    // The flag must then last until a later round has handled those folders.
    const bool wasEnabling = isEnabling;
    RefreshQueue queue;
    // The queue is complete before the first wait, so sources may come and go during the scans
    // without disturbing this walk.
    for (const ListedSourcePtr& source : sources.All())
        QueueChanged(queue, source, source->Root);
    const bool hasWork = !queue.empty();

    bool hasAdded = false;
    bool hasNewKeys = false;
    for (; !queue.empty(); queue.pop_front()) {
        const auto [source, folder] = queue.front();
        try {
            const FolderUpdate::Result result = co_await Refresh(source, folder);
            hasAdded |= result.HasAdded;
            hasNewKeys |= !result.Renamed.empty() || !result.Finished.empty();
            // New subfolders join the end of the same queue, so a whole new tree is taken in
            // within one round, level by level.
            for (const ListedFolderPtr& subfolder : result.SubfoldersToScan) {
                UpdateWatch(*subfolder);
                subfolder->NeedsRefresh = true;
                queue.emplace_back(source, subfolder);
            }
        } catch (...) {
            // A folder that throws does not keep the rest of the queue from being refreshed.
            ReportUnhandledException(std::current_exception());
        }
    }
    if (wasEnabling)
        SetIsEnabling(false);
    if (hasAdded || hasNewKeys)
        Q_EMIT OrderInvalidated(hasAdded);

    if (hasWork) {
        // The scans may have come upon changes of other folders, which the monitor then does not announce.
        refreshes.Request();
        co_await Delay(MinRefreshInterval);
    }
}

Task<FolderUpdate::Result> CustomStorageItemsWatcher::Refresh(ListedSourcePtr source, ListedFolderPtr folder) {
    // The folder may have been dropped or lost its watch since it was queued, for instance through
    // its parent's refresh.
    if (!IsOutOfDate(*folder))
        co_return {};
    // Cleared before the scan, so that a mark set while the scan runs is kept for the next round.
    const bool wasUnwatched = std::exchange(folder->NeedsRefresh, false);
    const auto request = FolderScanRequest::For(*folder, *source, list.AllowedTypes());
    auto [scan, newFiles] = co_await RunOnPool([request] { return ScanAndMakeRecords(request); });
    // The list may have changed during the scan, so its result is checked before use. A failed
    // scan leaves the listed files as they are.
    if (folder->IsDropped || scan.Result == FolderListing::Outcome::Failed)
        co_return {};
    if (request.Types != list.AllowedTypes()) {
        // The scan holds files that may no longer be listed. The change of types has asked for another.
        co_return {};
    }
    // Only a missing root takes its whole source away. A missing subfolder goes on to the update
    // below.
    if (folder == source->Root && scan.Result == FolderListing::Outcome::NotFound) {
        sources.Remove(source->Key);
        Q_EMIT FilesChanged();
        co_return {};
    }

    // A marked folder was not watched all along or was told to start afresh, so its scan counts as
    // incomplete whatever the scanner reported.
    scan.IsIncomplete |= wasUnwatched;
    FolderUpdate::Result result = FolderUpdate(list, *source, *folder, looseFiles).Apply(scan, std::move(newFiles));
    if (result.HasAdded || result.HasRemoved || !result.Renamed.empty()) {
        Q_EMIT FilesChanged();
        Q_EMIT sources.Changed();
    }
    modifications.HandleRenamed(result.Renamed);
    // Half a picture must not stay on the screen, whether or not the contents of files are watched.
    modifications.CheckFilesForModification(settings.WatchFileContents ? result.Written : result.Finished);
    co_return result;
}

} // namespace Vistaloom
