/*
 * Holds a sleep inhibitor while requests are open, bringing it up to date whenever requests calls
 * back.
 */
#include "Settings/Lifecycle/AppSuspensionManager.h"

#include "Platform/AppWide.h"
#include "Platform/SleepMonitor.h"

namespace Vistaloom {

AppSuspensionManager& AppSuspensionManager::AppManager() {
    static AppWide<AppSuspensionManager> manager([] { return new AppSuspensionManager; });
    return manager.Get();
}

AppSuspensionManager::AppSuspensionManager() : requests([this] { UpdateInhibitor(); }) {}

Task<> AppSuspensionManager::UpdateInhibitor() {
    if (requests.IsDeferred() && !inhibitor && !isAsking) {
        isAsking = true;
        inhibitor = co_await InhibitSleep(SleepInhibition::Block, QStringLiteral("Files are being written"));
        isAsking = false;
    }
    // Checked after the wait as well, since the last request may have ended while the inhibitor
    // was being obtained.
    if (!requests.IsDeferred())
        inhibitor = {};
}

} // namespace Vistaloom
