/*
 * Turns the event loop until a condition holds or time runs out; queued work is run by awaiting an
 * idle-priority yield.
 */
#include "Support/Wait.h"

#include "Platform/Dispatcher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace Vistaloom::Testing {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    // Wakes the loop for conditions that change without an event.
    QTimer heartbeat;
    heartbeat.start(2);
    for (const QDeadlineTimer deadline(limit); !condition();) {
        // Checked after the condition, so one that already holds succeeds even with a limit of
        // zero.
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // processEvents() alone does not carry out deleteLater().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void RunQueuedWork() {
    Await(Yield(Priority::Idle));
}

} // namespace Vistaloom::Testing
