/*
 * Holds a delay inhibitor from logind so that work can finish before the machine sleeps. The
 * constructor starts Subscribe(), which connects to the bus signal and then has the first
 * inhibitor taken. When a sleep is announced, the inhibitor moves into Suspend(), which lets go of
 * it once the deferrals are done; on waking a new one is taken.
 */
#include "Platform/SleepMonitor.h"

#include "Platform/Pool.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>

#include <fcntl.h>

namespace Vistaloom {

namespace {

constexpr QLatin1String Service("org.freedesktop.login1");
constexpr QLatin1String ObjectPath("/org/freedesktop/login1");
constexpr QLatin1String Interface("org.freedesktop.login1.Manager");

constexpr int CallTimeoutMilliseconds = 3000;
/// logind's standard InhibitDelayMaxSec.
constexpr int MaxDelaySeconds = 5;

} // namespace

Task<FileDescriptor> InhibitSleep(SleepInhibition kind, QString reason) {
    return RunOnPool([kind, reason] {
        auto call = QDBusMessage::createMethodCall(Service, ObjectPath, Interface, QStringLiteral("Inhibit"));
        call << QStringLiteral("sleep") << QStringLiteral("Vistaloom") << reason
             << (kind == SleepInhibition::Delay ? QStringLiteral("delay") : QStringLiteral("block"));
        // The reply's descriptor closes with the reply, so the caller gets a duplicate of it.
        const QDBusReply<QDBusUnixFileDescriptor> reply =
            QDBusConnection::systemBus().call(call, QDBus::Block, CallTimeoutMilliseconds);
        // A program that we start must not inherit it, and keep the machine awake after us.
        return reply.isValid() ? FileDescriptor(fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0))
                               : FileDescriptor();
    });
}

SleepMonitor::SleepMonitor(QObject* parent) : QObject(parent) {
    Subscribe();
}

Task<> SleepMonitor::Subscribe() {
    // The first use of the bus blocks while it connects.
    if (!co_await RunOnPool([] { return QDBusConnection::systemBus().isConnected(); }))
        co_return;
    // Without the signal no inhibitor is taken: nothing would let go of it, and a sleep would be
    // held up until logind's limit.
    if (QDBusConnection::systemBus().connect(Service, ObjectPath, Interface, QStringLiteral("PrepareForSleep"), this,
                                             SLOT(OnPrepareForSleep(bool))))
        co_await TakeInhibitor();
}

Task<> SleepMonitor::TakeInhibitor() {
    inhibitor = co_await InhibitSleep(SleepInhibition::Delay, QStringLiteral("Settings are being saved"));
}

void SleepMonitor::OnPrepareForSleep(bool isGoingToSleep) {
    if (isGoingToSleep) {
        Suspend(std::move(inhibitor));
    } else {
        // An inhibitor serves one sleep, so the next needs a new one.
        TakeInhibitor();
        Q_EMIT Resuming();
    }
}

// `held` lives in the coroutine's frame, so the inhibitor stays open across the wait.
Task<> SleepMonitor::Suspend([[maybe_unused]] FileDescriptor held) {
    CustomDeferralSource deferrals;
    // Slots take their deferrals during this emit, before the wait below starts.
    Q_EMIT Suspending(&deferrals, DateTimeOffset::UtcNow() + TimeSpan::FromSeconds(MaxDelaySeconds));
    co_await deferrals.WaitForCompletion();
}

} // namespace Vistaloom
