#pragma once

#include "Platform/AsyncLock.h"

#include <QObject>
#include <QTimer>

#include <chrono>

namespace Vistaloom {

class JsonStore;
struct AppSuspendingOrExitingEventArgs;

/// Saves whatever has changed every 30 seconds, before the machine sleeps and before the program ends; a change of the
/// quick access list is saved at once. Interface thread.
class AppSaveDataCombinedManager : public QObject {
    Q_OBJECT

public:
    static AppSaveDataCombinedManager& AppManager();
    static constexpr std::chrono::seconds SaveInterval{30};

    /// Starts the timer and listens to AppEventManager. Later calls do nothing.
    void Initialize();
    /// Has another store saved with the settings and the lists. It outlives this manager.
    void AddStore(JsonStore& store) { stores.push_back(&store); }

    /// Also waits for writes that the stores have begun by themselves.
    Task<> SaveSettingsAndData();
    bool IsSavingOrNeedsSaving() const;

private:
    AppSaveDataCombinedManager();

    void OnSuspendingOrExiting(const AppSuspendingOrExitingEventArgs& args);
    Task<> SaveBeforeStopping(CustomDeferral deferral);

    std::vector<JsonStore*> stores;
    QTimer timer{this};
    AsyncLock saveLock;
    bool hasInitialized = false;
};

} // namespace Vistaloom
