/*
 * Relays the sleep monitor's signals and announces the program's exit, lending listeners a
 * deferral source so that they can finish their work.
 */
#include "Settings/Lifecycle/AppEventManager.h"

#include "Platform/AppWide.h"
#include "Platform/SleepMonitor.h"

namespace Vistaloom {

AppEventManager& AppEventManager::AppManager() {
    static AppWide<AppEventManager> manager([] { return new AppEventManager; });
    return manager.Get();
}

void AppEventManager::ListenToSystem() {
    // A second monitor would announce every sleep twice.
    if (std::exchange(isListening, true))
        return;
    const auto* monitor = new SleepMonitor(this);
    connect(monitor, &SleepMonitor::Suspending, this, [this](CustomDeferralSource* deferrals, DateTimeOffset deadline) {
        Q_EMIT ApplicationSuspendingOrExiting({.Deadline = deadline, .Deferrals = deferrals});
    });
    connect(monitor, &SleepMonitor::Resuming, this, &AppEventManager::ApplicationResuming);
}

Task<> AppEventManager::InvokeApplicationExiting() {
    // Lives in this coroutine's frame, which stays until the wait is over, so listeners may finish
    // long after the signal has returned.
    CustomDeferralSource deferrals;
    Q_EMIT ApplicationSuspendingOrExiting({.IsExiting = true, .Deferrals = &deferrals});
    co_await deferrals.WaitForCompletion();
}

} // namespace Vistaloom
