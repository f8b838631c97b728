#pragma once

#include "Platform/FolderMonitor.h"
#include "Session/Watching/FileModificationChecker.h"
#include "Session/Watching/FolderUpdate.h"
#include "Session/Watching/ListedSources.h"
#include "Settings/Model/SessionOptions.h"

namespace Vistaloom {

struct CustomStorageItemsWatcherSettings {
    bool WatchFolderContents = false;
    bool WatchFileContents = false;
    WatchFolderOnFilesAddedOption WatchFolderOnFilesAdded = WatchFolderOnFilesAddedOption::KeepCurrentFile;
};

/// Keeps a session's list in step with the folders that it came from. A folder that has changed is scanned again on
/// a worker, at idle priority and at most twice a second; the others are left alone. Interface thread.
class CustomStorageItemsWatcher : public QObject, public TaskOwner {
    Q_OBJECT

public:
    CustomStorageItemsWatcher(const Dispatcher& dispatcher, SessionFileList& list,
                              CustomStorageFileMediaLoader& loader);

    ListedSources& Sources() { return sources; }
    const ListedSources& Sources() const { return sources; }
    const CustomStorageItemsWatcherSettings& Settings() const { return settings; }
    void SetSettings(const CustomStorageItemsWatcherSettings& newSettings);

    /// For a load. The folder's first scan starts its watch, so what happens during the load is caught up with.
    ListedFolderPtr CreateFolder(StorageFolderPtr folder);
    void AddSource(ListedSourcePtr source);
    /// Files that were listed one by one, and are not to be listed again when their folder reports them.
    void HandleLooseFilesAdded(const CustomFileList& files);

    /// Scans every folder again. Does nothing while watching is off.
    void ForceRefreshQueries();
    /// From switching watching on until every folder has its watch.
    bool IsEnablingOrDisablingQueryWatchers() const { return isEnabling; }

Q_SIGNALS:
    void IsEnablingOrDisablingQueryWatchersChanged();
    /// The refresh of one folder changed the list.
    void FilesChanged();
    /// A round of refreshes added or renamed files, or found new ones finished.
    void OrderInvalidated(bool hasAddedFiles);

private:
    void UpdateWatch(ListedFolder& folder);
    void SetIsEnabling(bool enabling);
    Task<> RefreshChangedFolders();
    Task<FolderUpdate::Result> Refresh(ListedSourcePtr source, ListedFolderPtr folder);

    SessionFileList& list;
    CustomStorageItemsWatcherSettings settings;
    FolderMonitor monitor;
    ListedSources sources;
    CustomFileList looseFiles;
    FileModificationChecker modifications;
    bool isEnabling = false;
    CoalescingLoop refreshes;
};

} // namespace Vistaloom
