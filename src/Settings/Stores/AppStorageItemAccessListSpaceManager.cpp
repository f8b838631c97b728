/*
 * Frees entries of the access list when it asks for room. A request passes through a threshold
 * check and the loading of all stores, then a set of tokens to keep is built up in order of
 * importance. The quick access list and the recent files lose the entries that no longer fit, and
 * the added stores are limited to the room left. Finally the access list drops every token outside
 * the set.
 */
#include "Settings/Stores/AppStorageItemAccessListSpaceManager.h"

#include "Platform/AppWide.h"
#include "Settings/Files/AppStorageItemAccessList.h"
#include "Settings/Files/StoredFileTokenManager.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Stores/AppStoredDataManager.h"

namespace Vistaloom {

namespace {

constexpr int CleanUpThreshold = AppStorageItemAccessList::MaxEntries * 95 / 100;
constexpr int CleanUpTarget = AppStorageItemAccessList::MaxEntries * 90 / 100;

/// Keeps the list's entries from the top while there is room, and removes the rest.
void KeepWhileThereIsRoom(QuickAccessItemsManager& list, QSet<QString>& toKeep) {
    QuickAccessItemsManager::Items surplus;
    for (const QuickAccessItemPtr& item : list.GetItems()) {
        // Checked before each entry, which may bring two tokens, so the set can end one past the
        // target. A token already in the set takes no further room.
        if (toKeep.size() >= CleanUpTarget) {
            surplus.push_back(item);
            continue;
        }
        for (const QString& token : {item->FileToken, item->FolderToken})
            if (!token.isEmpty())
                toKeep.insert(token);
    }
    // Removed after the loop, so that the list does not change while it is being walked.
    list.RemoveItems(surplus);
}

} // namespace

AppStorageItemAccessListSpaceManager& AppStorageItemAccessListSpaceManager::AppManager() {
    static AppWide<AppStorageItemAccessListSpaceManager> manager(
        [] { return new AppStorageItemAccessListSpaceManager; });
    return manager.Get();
}

void AppStorageItemAccessListSpaceManager::Initialize() {
    // The unique connection makes a repeated call harmless; Qt supports it for member functions
    // but not for lambdas.
    connect(&AppStorageItemAccessList::Instance(), &AppStorageItemAccessList::ClearSpaceIfNeededRequested, this,
            &AppStorageItemAccessListSpaceManager::OnClearSpaceRequested, Qt::UniqueConnection);
}

void AppStorageItemAccessListSpaceManager::OnClearSpaceRequested(CustomDeferralSource* request) {
    ClearSpaceIfNeeded(request->GetDeferral());
}

// The deferral is unused but must stay a parameter taken by value: the coroutine then holds it
// until it ends, also on the early return.
Task<> AppStorageItemAccessListSpaceManager::ClearSpaceIfNeeded([[maybe_unused]] CustomDeferral request) {
    auto& accessList = AppStorageItemAccessList::Instance();
    // The stores are loaded only once the threshold is reached. If one is blocked nothing is
    // removed, as its tokens would be missing from the set and would be lost.
    if (co_await accessList.GetEntryCount() < CleanUpThreshold || !co_await LoadAllStores())
        co_return;

    auto& lists = AppStoredDataManager::AppManager();
    QSet<QString> toKeep = AppSettingsManager::AppManager().TokensInUse();
    KeepWhileThereIsRoom(lists.QuickAccessItems(), toKeep);
    // Each store gets what the earlier ones left. With a target of 900 and 43 tokens kept so far,
    // the first may keep 857.
    for (const StoreWithTokens& store : stores)
        toKeep += store.Tokens->LimitEntryCountAndReturnKeptTokens(CleanUpTarget - static_cast<int>(toKeep.size()));
    KeepWhileThereIsRoom(lists.RecentFiles(), toKeep);
    co_await accessList.RemoveItemsNotInGivenSet(std::move(toKeep));
}

Task<bool> AppStorageItemAccessListSpaceManager::LoadAllStores() {
    std::vector<JsonStore*> all{&AppSettingsManager::AppManager(), &AppStoredDataManager::AppManager()};
    std::ranges::transform(stores, std::back_inserter(all), &StoreWithTokens::Store);
    for (JsonStore* store : all)
        co_await store->EnsureLoaded();
    co_return std::ranges::none_of(all, &JsonStore::IsSavingBlocked);
}

} // namespace Vistaloom
