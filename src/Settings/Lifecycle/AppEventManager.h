#pragma once

#include "Platform/CustomDeferral.h"
#include "Platform/DateTimeOffset.h"

#include <QObject>

namespace Vistaloom {

/// Valid only during the signal. A listener with work to finish keeps a deferral until it has.
struct AppSuspendingOrExitingEventArgs {
    bool IsExiting = false;
    /// When the machine goes to sleep regardless. An exit has none.
    std::optional<DateTimeOffset> Deadline;
    CustomDeferralSource* Deferrals = nullptr;

    CustomDeferral GetDeferral() const { return Deferrals->GetDeferral(); }
};

/// Tells everybody that the machine is about to sleep, that it has woken, or that the program is about to end.
/// Interface thread.
class AppEventManager : public QObject {
    Q_OBJECT

public:
    static AppEventManager& AppManager();

    /// Starts passing on the system's suspensions. It loads nothing that the first picture needs, so it can wait.
    void ListenToSystem();
    /// Completes, without a time limit, when every listener has finished. The program may end then.
    Task<> InvokeApplicationExiting();

Q_SIGNALS:
    void ApplicationSuspendingOrExiting(const Vistaloom::AppSuspendingOrExitingEventArgs& args);
    void ApplicationResuming();

private:
    AppEventManager() = default;

    bool isListening = false;
};

} // namespace Vistaloom
