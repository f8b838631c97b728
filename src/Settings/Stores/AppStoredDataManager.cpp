/*
 * Ties the quick access list and the recent files to one JSON file. Changes of either list mark
 * the store, and a save syncs both with the access list before it writes a snapshot. Additions
 * made before the file has been read are queued, and AddPending settles them once the lists are
 * loaded or blocked. Import and clearing replace the lists directly, after lifting any block.
 */
#include "Settings/Stores/AppStoredDataManager.h"

#include "Platform/AppWide.h"
#include "Platform/PathText.h"
#include "Settings/Lists/AppStoredDataJson.h"

namespace Vistaloom {

namespace {

std::vector<QuickAccessItem> OrEmpty(const std::optional<std::vector<QuickAccessItem>>& list) {
    return list.value_or(std::vector<QuickAccessItem>());
}

QSet<QString> TokensOf(const AppStoredData& data) {
    QSet<QString> tokens;
    for (const auto* list : {&data.QuickAccessItems, &data.RecentFiles})
        for (const QuickAccessItem& item : OrEmpty(*list))
            tokens << item.FileToken << item.FolderToken;
    return tokens;
}

} // namespace

AppStoredDataManager& AppStoredDataManager::AppManager() {
    static AppWide<AppStoredDataManager> manager([] { return new AppStoredDataManager("app-stored-data.json"); });
    return manager.Get();
}

AppStoredDataManager::AppStoredDataManager(const std::filesystem::path& file) : JsonStore(file) {
    for (auto* list : std::array<QuickAccessItemsManager*, 2>{&quickAccessItems, &recentFiles}) {
        connect(list, &QuickAccessItemsManager::ItemsChanged, this, [this](QuickAccessItemsChangedReason reason) {
            // Lists filled from the file match it already, so loading them must not cause a save.
            if (reason != QuickAccessItemsChangedReason::Load)
                MarkNeedsSaving();
        });
        connect(list, &QuickAccessItemsManager::ItemPropertiesUpdated, this, [this] { MarkNeedsSaving(); });
        connect(this, &JsonStore::IsSavingBlockedChanged, list,
                [this, list] { list->SetIsDisabledByDataLoadError(IsSavingBlocked()); });
    }
    // Before any other who waited for the read resumes, a save among them: it then writes the additions too.
    connect(this, &JsonStore::Loaded, this, &AppStoredDataManager::AddPending);
    // Qt calls slots in the order of connection. The lists were connected to this signal above, so
    // they have been disabled or enabled by the time AddPending tries to add to them.
    connect(this, &JsonStore::IsSavingBlockedChanged, this, &AppStoredDataManager::AddPending);
}

Task<bool> AppStoredDataManager::IsSpaceInQuickAccessListForItems(int count) {
    // An unread list is still empty and would seem to have room.
    co_await EnsureLoaded();
    co_return HasRoomFor(count);
}

bool AppStoredDataManager::HasRoomFor(int count) const {
    return count <= QuickAccessItemsManager::AbsoluteMaxQuickAccessListFiles - quickAccessItems.EntryCount();
}

Task<QuickAccessAddition> AppStoredDataManager::AddToQuickAccessList(std::vector<QuickAccessItemToAdd> items) {
    if (HasLoaded() || IsSavingBlocked())
        return Task<QuickAccessAddition>::FromResult(AddNow(items));
    PendingAddition& pending = pendingAdditions.emplace_back(PendingAddition{.Items = std::move(items)});
    // The task is taken before EnsureLoaded is called: if the load ends at once, AddPending
    // empties the vector and the reference no longer holds.
    Task<QuickAccessAddition> added = pending.Done.GetTask();
    MarkNeedsSaving();
    // Not awaited, as the outcome arrives through the signals connected in the constructor.
    EnsureLoaded();
    return added;
}

QuickAccessAddition AppStoredDataManager::AddNow(const std::vector<QuickAccessItemToAdd>& items) {
    if (!HasRoomFor(static_cast<int>(items.size())))
        return QuickAccessAddition::ListFull;
    // AddItems can also give false on a list that is not blocked. The entries are there already
    // then, which counts as added.
    if (!quickAccessItems.AddItems(items) && IsSavingBlocked())
        return QuickAccessAddition::Disabled;
    return QuickAccessAddition::Added;
}

void AppStoredDataManager::AddPending() {
    // The blocked signal is also connected here, and may come while the file is neither loaded nor
    // blocked. The additions then keep waiting.
    if (!HasLoaded() && !IsSavingBlocked())
        return;
    // The queue is emptied first, since setting a result may resume a caller that adds again. Each
    // addition is settled by itself, in order: with three places left, new additions of two, two
    // and one entries give Added, ListFull and Added.
    for (PendingAddition& pending : std::exchange(pendingAdditions, {}))
        pending.Done.SetResult(AddNow(pending.Items));
}

// Gives an empty text when nothing waits. Each entry must have the file or folder that its type
// names. Both parts of the message are filled in by one call of arg, so a path that contains "%2"
// is not taken for a placeholder.
QString AppStoredDataManager::PendingChangesText() const {
    // Each once, however often it was added.
    QStringList paths;
    for (const PendingAddition& pending : pendingAdditions)
        for (const QuickAccessItemToAdd& item : pending.Items)
            if (const QString path =
                    ToDisplayText(item.ItemType == QuickAccessItemType::File ? item.File->Path() : item.Folder->Path());
                !paths.contains(path))
                paths << path;
    if (paths.isEmpty())
        return {};
    // Unread, the list may hold one already, as one pinned in an earlier run: what it holds is not lost, and which it
    // holds cannot be told without it.
    return QString("Not added to quick access, as its list had not been read yet: %1. %2")
        .arg(paths.join(", "), paths.size() == 1 ? "If the list held it already, it still does."
                                                 : "Those that the list held already, it still holds.");
}

Task<AppStoredData> AppStoredDataManager::GetAppStoredData(AppStoredDataIncludeOptions options) {
    co_await EnsureLoaded();
    // A save syncs the entries with the access list, so the snapshot is taken after it.
    co_await SaveIfNeeded();
    co_return Snapshot(options);
}

Task<bool> AppStoredDataManager::LoadFromAppStoredData(AppStoredData data, AppStoredDataIncludeOptions options) {
    // A block keeps the lists disabled, so it is lifted before they are replaced.
    co_await ForceUnblock();
    // A chosen list that is missing from the data is emptied, which is what ClearStoredData relies
    // on with its empty data.
    if (options.QuickAccessList)
        quickAccessItems.ReplaceItems(OrEmpty(data.QuickAccessItems));
    if (options.RecentFiles)
        recentFiles.ReplaceItems(OrEmpty(data.RecentFiles));
    co_return co_await SaveIfNeeded();
}

JsonStore::Parser AppStoredDataManager::GetParser() {
    return [this](const Json& content) -> ApplyStep {
        AppStoredData data = FromJson<AppStoredData>(content);
        // Done while parsing, before the live lists are touched. Loading does not mark the store,
        // so the apply step has to do it if files were dropped.
        const bool hasDroppedRecentFiles = data.RecentFiles && RecentFilesManager::DropGoneFiles(*data.RecentFiles);
        return [this, data = std::move(data), hasDroppedRecentFiles] {
            tokens.Hold(TokensOf(data));
            quickAccessItems.LoadStoredItems(OrEmpty(data.QuickAccessItems));
            recentFiles.LoadStoredItems(OrEmpty(data.RecentFiles));
            // The file should no longer list them either.
            if (hasDroppedRecentFiles)
                MarkNeedsSaving();
        };
    };
}

Task<JsonStore::Serializer> AppStoredDataManager::PrepareSave() {
    co_await quickAccessItems.SyncWithFutureAccessList(&tokens);
    co_await recentFiles.SyncWithFutureAccessList(&tokens);
    // Taken after both syncs, with no wait before the tokens are marked as in use. Those tokens
    // are thus exactly the ones in the data to be written.
    AppStoredData data = Snapshot({});
    tokens.SetInUse(TokensOf(data));
    co_return [data = std::move(data)] { return ToJson(data); };
}

// A list that was not chosen stays without a value, which sets it apart from a chosen list that is
// empty.
AppStoredData AppStoredDataManager::Snapshot(AppStoredDataIncludeOptions options) const {
    AppStoredData data;
    if (options.QuickAccessList)
        data.QuickAccessItems = quickAccessItems.Snapshot();
    if (options.RecentFiles)
        data.RecentFiles = recentFiles.Snapshot();
    return data;
}

} // namespace Vistaloom
