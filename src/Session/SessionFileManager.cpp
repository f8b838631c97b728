/*
 * Runs loading, inserting, removing and ordering on a session's list one after another. An
 * operation waits for its turn in `queue` and only then looks at the list, which can have changed
 * meanwhile. Loads and order updates take their cancellation token before they wait, so
 * `CancelLoadingOrdering` also drops those still in line. `Destroy` and the ordering after a
 * watcher's refresh act without a turn. Listeners hear of the changes through one signal, which is
 * put off until idle while blocks are being read.
 */
#include "Session/SessionFileManager.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace Vistaloom {
namespace {

/// Puts in place of each file the listed record that has its path, if there is one.
void PreferListedRecords(CustomFileList& files, const CustomFileList& listed) {
    // Points at the slots of `files`, so records are replaced in place and the order stays. Of
    // equal paths the first slot is kept.
    std::unordered_map<std::string, CustomFilePtr*> byPath;
    for (CustomFilePtr& file : files)
        byPath.emplace(file->File()->PathBytes(), &file);
    for (const CustomFilePtr& record : listed) {
        if (const auto same = byPath.find(record->File()->PathBytes()); same != byPath.end())
            *same->second = record;
    }
}

} // namespace

SessionFileManager::SessionFileManager(const Dispatcher& dispatcher, SessionFileList& list,
                                       CustomStorageFileMediaLoader& loader)
    : TaskOwner(dispatcher),
      dispatcher(dispatcher),
      list(list),
      orderer(dispatcher, list, loader),
      watcher(dispatcher, list, loader),
      loads([this] {
          // Runs when the last load in line has ended, so progress adds up over the queued loads
          // and then starts from zero.
          loadState = {};
          HandleActivityChanged();
      }),
      idleNotifications(dispatcher, Priority::Idle, [this] {
          if (isNotificationOwed)
              Notify();
      }) {
    connect(&list, &SessionFileList::FilterChanged, this, &SessionFileManager::Notify);
    connect(&orderer, &SessionFileOrderer::IsOrderingChanged, this, &SessionFileManager::HandleActivityChanged);
    connect(&watcher, &CustomStorageItemsWatcher::FilesChanged, this, &SessionFileManager::Notify);
    connect(&watcher, &CustomStorageItemsWatcher::OrderInvalidated, this,
            [this](bool hasAddedFiles) { OrderAfterRefresh(hasAddedFiles); });
}

Task<CustomFileList> SessionFileManager::LoadItems(std::vector<StorageItemPtr> items, LoadFilesOptions options) {
    return Load(std::move(options),
                [items = std::move(items)](SessionFileLoad& load) { return load.LoadItems(items); });
}

Task<CustomFileList> SessionFileManager::LoadNeighbors(StorageFolderPtr folder, LoadFilesOptions options) {
    return Load(std::move(options), [folder](SessionFileLoad& load) { return load.LoadNeighbors(folder); });
}

Task<CustomFileList> SessionFileManager::Load(LoadFilesOptions options, std::function<Task<>(SessionFileLoad&)> read) {
    const CancellationToken token = cancellation.Token();
    // Taken before the wait, so that a load in line already counts as activity.
    const auto loading = loads.GetDeferral();
    const auto turn = co_await queue.LockAsync();
    if (token.IsCancellationRequested())
        co_return {};

    // From here on, only a choice made during this load holds back its suggestions.
    list.ForgetCurrentFileChoice();
    loadState.EstimatedCurrentFileOrderedIndex = list.CurrentFileOrderedIndex();
    const std::size_t formerCount = list.Filtered().Size();
    const AllowedFileTypes types = list.AllowedTypes();
    const bool isOrderGiven = orderer.Settings().Order == OrderOption::Given;
    SessionFileLoad load(dispatcher, {list, watcher, loadState, token, isOrderGiven, [this] { NotifyOnIdle(); }},
                         options);
    co_await read(load);
    // A canceled read leaves announced files that were not counted as read.
    loadState.Progress.Remaining = 0;
    // The types changed during the read, so folders read before that used the old ones and have to
    // be looked at again.
    if (types != list.AllowedTypes())
        watcher.ForceRefreshQueries();
    if (!token.IsCancellationRequested())
        co_await orderer.UpdateOrder();

    if (options.SetCurrentFileToFirst || !list.CurrentFile()) {
        const CustomFileList& shown = list.Filtered().Files();
        // In the given order the load has chosen already, and knew where its files went.
        const bool hasChosen = isOrderGiven && list.CurrentFile() && shown.size() > formerCount;
        // With 10 files shown before and 5 added this takes index 10; with none added it takes 9,
        // the last.
        if (!shown.empty() && !list.IsCurrentFileChosen() && !hasChosen)
            list.SetCurrentFile(shown[std::min(formerCount, shown.size() - 1)]);
        // The wanted file then becomes current once the filter shows it. After `Destroy` no file
        // may be kept waiting.
        if (!list.CurrentFile() && !isDestroyed)
            list.SetCurrentFileWaiting(options.DesiredCurrentFile);
    }
    Notify();
    co_return load.Loaded();
}

Task<CustomFileList> SessionFileManager::InsertFiles(InsertFileData place, CustomFileList files,
                                                     bool setCurrentFileIfNone) {
    const auto turn = co_await queue.LockAsync();
    std::unordered_set<CustomFile*> seen;
    // Checked after the wait, since the list can have changed by then. The null test comes first
    // because the others use the file; the set drops repeats.
    std::erase_if(files, [&](const CustomFilePtr& file) {
        return !file || !list.AllowedTypes().Admits(file->File()->PathBytes()) || list.Given().Contains(file) ||
               !seen.insert(file.get()).second;
    });
    if (files.empty() || isDestroyed)
        co_return {};

    // The watcher may have listed a copy that we made while we were still making the next.
    if (watcher.Settings().WatchFolderContents)
        PreferListedRecords(files, list.Given().Files());
    // `files` is what the caller gets back and may now contain listed records; only the others are
    // inserted.
    CustomFileList unlisted = files;
    std::erase_if(unlisted, [&](const CustomFilePtr& file) { return list.Given().Contains(file); });
    list.Insert({{std::move(place), unlisted}}, CustomFileAddedGroup::Single);
    watcher.HandleLooseFilesAdded(unlisted);
    if (setCurrentFileIfNone)
        list.CorrectCurrentFileToMatchFilter();
    Notify();
    co_return files;
}

Task<CustomFileList> SessionFileManager::RemoveFiles(CustomFileList files, bool explicitlyRemoved) {
    const auto turn = co_await queue.LockAsync();
    CustomFileList removed = list.Remove(files, explicitlyRemoved);
    if (!removed.empty())
        Notify();
    co_return removed;
}

Task<CustomFileList> SessionFileManager::ClearFiles(bool removeWatchers, bool explicitlyRemoved) {
    // Comes before the wait, so that a running load gives up its turn early instead of reading to
    // the end.
    CancelLoadingOrdering();
    const auto turn = co_await queue.LockAsync();
    if (removeWatchers)
        watcher.Sources().Clear();
    CustomFileList removed = list.Clear(explicitlyRemoved);
    Notify();
    co_return removed;
}

Task<> SessionFileManager::RemoveFileOrFolderQueryByKey(QString key) {
    const auto turn = co_await queue.LockAsync();
    watcher.Sources().Remove(key);
    Notify();
}

Task<> SessionFileManager::UpdateOrder() {
    const CancellationToken token = cancellation.Token();
    const auto turn = co_await queue.LockAsync();
    if (!token.IsCancellationRequested())
        co_await orderer.UpdateOrder();
}

Task<> SessionFileManager::SetOrderSettings(OrderSettings settings) {
    const OrderSettings former = orderer.Settings();
    if (settings == former)
        co_return;
    // The settings change at once; only the ordering waits for its turn.
    orderer.SetSettings(settings);
    co_await UpdateOrder();
    // Only a switch to random from another order moves to the first file; other changes of the
    // settings leave the current file alone.
    if (settings.Order == OrderOption::Random && former.Order != OrderOption::Random && !list.Filtered().IsEmpty())
        list.SetCurrentFileAndSelection(list.Filtered().Files().front());
}

Task<> SessionFileManager::HandleAllowedTypesChanged() {
    watcher.ForceRefreshQueries();
    const auto turn = co_await queue.LockAsync();
    if (list.AllowedTypes().IsVideoEnabled)
        co_return;
    CustomFileList videos;
    std::ranges::copy_if(list.Given().Files(), std::back_inserter(videos), [&](const CustomFilePtr& file) {
        // Takes whatever the types no longer admit, as they stand after the wait.
        return !list.AllowedTypes().Admits(file->File()->PathBytes());
    });
    if (!list.Remove(videos, false).empty())
        Notify();
}

Task<> SessionFileManager::OrderAfterRefresh(bool hasAddedFiles) {
    // Ordered first, so that the first and last file are those of the new order.
    co_await orderer.UpdateOrder();
    const WatchFolderOnFilesAddedOption option = watcher.Settings().WatchFolderOnFilesAdded;
    if (!hasAddedFiles || option == WatchFolderOnFilesAddedOption::KeepCurrentFile || list.Filtered().IsEmpty())
        co_return;
    const CustomFileList& shown = list.Filtered().Files();
    list.SetCurrentFileAndSelection(option == WatchFolderOnFilesAddedOption::ShowLastFile ? shown.back()
                                                                                          : shown.front());
}

void SessionFileManager::CancelLoadingOrdering() {
    orderer.Cancel();
    cancellation.Cancel();
    // A new source lets later operations run. After `Destroy` the canceled one stays, so later
    // loads and order updates end without acting.
    if (!isDestroyed)
        cancellation = {};
}

void SessionFileManager::Destroy() {
    // Set first, because `CancelLoadingOrdering` reads it.
    isDestroyed = true;
    CancelLoadingOrdering();
    watcher.Sources().Clear();
    list.Clear(false);
}

void SessionFileManager::HandleActivityChanged() {
    Q_EMIT IsLoadingOrOrderingFilesChanged();
    Notify();
}

void SessionFileManager::Notify() {
    // Cleared before the signal, so that a pending idle request finds nothing owed and several
    // blocks can end in one signal.
    isNotificationOwed = false;
    Q_EMIT StorageFilesLoadedOrFiltered();
}

void SessionFileManager::NotifyOnIdle() {
    isNotificationOwed = true;
    idleNotifications.Request();
}

} // namespace Vistaloom
