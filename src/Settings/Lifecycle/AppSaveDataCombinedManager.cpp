/*
 * Writes changed stores on a timer, after changes to the quick access items, and before sleep or
 * exit. Every trigger ends in SaveSettingsAndData, which takes a lock and goes through the stores
 * one after another. Suspending stops the timer and resuming starts it again.
 */
#include "Settings/Lifecycle/AppSaveDataCombinedManager.h"

#include "Platform/AppWide.h"
#include "Settings/Files/AppStorageItemAccessList.h"
#include "Settings/Lifecycle/AppEventManager.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Stores/AppStoredDataManager.h"

namespace Vistaloom {

AppSaveDataCombinedManager& AppSaveDataCombinedManager::AppManager() {
    static AppWide<AppSaveDataCombinedManager> manager([] { return new AppSaveDataCombinedManager; });
    return manager.Get();
}

AppSaveDataCombinedManager::AppSaveDataCombinedManager()
    : stores{&AppSettingsManager::AppManager(), &AppStoredDataManager::AppManager(),
             &AppStorageItemAccessList::Instance()} {}

void AppSaveDataCombinedManager::Initialize() {
    if (std::exchange(hasInitialized, true))
        return;

    const auto& events = AppEventManager::AppManager();
    connect(&events, &AppEventManager::ApplicationSuspendingOrExiting, this,
            &AppSaveDataCombinedManager::OnSuspendingOrExiting);
    // Without an argument, start() reuses the interval that the timer was first given.
    connect(&events, &AppEventManager::ApplicationResuming, &timer, qOverload<>(&QTimer::start));
    connect(&AppStoredDataManager::AppManager().QuickAccessItems(), &QuickAccessItemsManager::ItemsChanged, this,
            [this](QuickAccessItemsChangedReason reason) {
                if (reason != QuickAccessItemsChangedReason::Load)
                    SaveSettingsAndData();
            });
    connect(&timer, &QTimer::timeout, this, [this] { SaveSettingsAndData(); });
    timer.start(SaveInterval);
}

Task<> AppSaveDataCombinedManager::SaveSettingsAndData() {
    // Comes before the check, so that anything it marks as changed is saved in this same pass.
    AppStorageItemAccessList::Instance().NoteMovedItems();
    if (!IsSavingOrNeedsSaving())
        co_return;
    const auto held = co_await saveLock.LockAsync();
    // By index, because AddStore may grow the vector during a wait, which would invalidate
    // iterators.
    for (std::size_t i = 0; i < stores.size(); ++i)
        co_await stores[i]->SaveIfNeeded();
}

bool AppSaveDataCombinedManager::IsSavingOrNeedsSaving() const {
    return std::ranges::any_of(stores, &JsonStore::NeedsSavingOrIsSaving);
}

void AppSaveDataCombinedManager::OnSuspendingOrExiting(const AppSuspendingOrExitingEventArgs& args) {
    timer.stop();
    // The arguments are valid only during the signal, so the coroutine takes the deferral by value
    // and keeps it in its frame until both passes are done.
    SaveBeforeStopping(args.GetDeferral());
}

Task<> AppSaveDataCombinedManager::SaveBeforeStopping([[maybe_unused]] CustomDeferral deferral) {
    co_await SaveSettingsAndData();
    // For what changed in one store while a later one was being written. Not a loop: a full disk must not hold the
    // exit.
    co_await SaveSettingsAndData();
}

} // namespace Vistaloom
