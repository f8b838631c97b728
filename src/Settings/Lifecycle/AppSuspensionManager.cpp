#include "Settings/Lifecycle/AppSuspensionManager.h"

#include "Platform/SleepMonitor.h"

namespace Vistaloom {

AppSuspensionManager& AppSuspensionManager::AppManager() {
    static auto& manager = *new AppSuspensionManager;
    return manager;
}

AppSuspensionManager::AppSuspensionManager() : requests([this] { UpdateInhibitor(); }) {}

Task<> AppSuspensionManager::UpdateInhibitor() {
    if (requests.IsDeferred() && !inhibitor && !isAsking) {
        isAsking = true;
        inhibitor = co_await InhibitSleep(SleepInhibition::Block, QStringLiteral("Files are being written"));
        isAsking = false;
    }
    if (!requests.IsDeferred())
        inhibitor = {};
}

} // namespace Vistaloom
