#pragma once

#include "Platform/AsyncLock.h"
#include "Session/Ordering/SessionFileOrderer.h"
#include "Session/SessionFileLoad.h"
#include "Session/Watching/CustomStorageItemsWatcher.h"

namespace Vistaloom {

/// Runs the requests that change a session's list, one at a time and in the order of their arrival. A request that
/// finds the queue empty and has nothing to read is complete on return. Only the watcher acts beside the queue.
/// Interface thread.
class SessionFileManager : public QObject, public TaskOwner {
    Q_OBJECT

public:
    SessionFileManager(const Dispatcher& dispatcher, SessionFileList& list, CustomStorageFileMediaLoader& loader);

    const SessionFileOrderer& Orderer() const { return orderer; }
    CustomStorageItemsWatcher& Watcher() { return watcher; }
    const SessionLoadState& LoadState() const { return loadState; }
    /// From the moment that a load is queued.
    bool IsLoadingFiles() const { return loads.IsDeferred(); }

    Task<CustomFileList> LoadItems(std::vector<StorageItemPtr> items, LoadFilesOptions options);
    Task<CustomFileList> LoadNeighbors(StorageFolderPtr folder, LoadFilesOptions options);
    Task<CustomFileList> InsertFiles(InsertFileData place, CustomFileList files, bool setCurrentFileIfNone);
    Task<CustomFileList> RemoveFiles(CustomFileList files, bool explicitlyRemoved);
    Task<CustomFileList> ClearFiles(bool removeWatchers, bool explicitlyRemoved);
    Task<> RemoveFileOrFolderQueryByKey(QString key);
    Task<> UpdateOrder();
    Task<> SetOrderSettings(OrderSettings settings);
    /// Follows a change of the list's allowed types.
    Task<> HandleAllowedTypesChanged();

    /// The running load or ordering stops early, and the waiting ones complete without running.
    void CancelLoadingOrdering();
    /// Cancels, and empties the list at once.
    void Destroy();

Q_SIGNALS:
    void IsLoadingOrOrderingFilesChanged();
    void StorageFilesLoadedOrFiltered();

private:
    Task<CustomFileList> Load(LoadFilesOptions options, std::function<Task<>(SessionFileLoad&)> read);
    Task<> OrderAfterRefresh(bool hasAddedFiles);
    void HandleActivityChanged();
    void Notify();
    void NotifyOnIdle();

    const Dispatcher& dispatcher;
    SessionFileList& list;
    SessionFileOrderer orderer;
    CustomStorageItemsWatcher watcher;

    /// Whoever holds it is the running request.
    AsyncLock queue;
    /// Shared by the loads and orderings queued since the last cancellation.
    BasicCancellationObject cancellation;
    CustomDeferralSource loads;
    SessionLoadState loadState;
    bool isDestroyed = false;

    bool isNotificationOwed = false;
    CoalescingLoop idleNotifications;
};

} // namespace Vistaloom
