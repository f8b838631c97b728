/*
 * Turns a one-shot Qt timer into a task that ends with whichever comes first, the timeout or the
 * token's cancellation.
 */
#include "Platform/Delay.h"

#include <QCoreApplication>
#include <QTimer>

#include <climits>

namespace Vistaloom {

namespace {

class DelayTimer : public QTimer {
public:
    DelayTimer(std::chrono::milliseconds duration, const CancellationToken& token, TaskCompletionSource<bool> outcome)
        : QTimer(QCoreApplication::instance()) {
        const auto end = [this, outcome](bool hasElapsed) {
            // Timeout and cancellation can both get here; only the call that sets the result
            // schedules the deletion, so that happens once.
            if (outcome.SetResult(hasElapsed))
                deleteLater();
        };
        setTimerType(Qt::PreciseTimer);
        setSingleShot(true);
        callOnTimeout([end] { end(true); });
        // A negative duration becomes 0, and one too long for an int is cut to INT_MAX.
        start(int(std::clamp<std::int64_t>(duration.count(), 0, INT_MAX)));
        registration = token.OnCanceled([end] { end(false); });
    }

private:
    CancellationToken::Registration registration;
};

} // namespace

Task<bool> Delay(std::chrono::milliseconds duration, CancellationToken token) {
    const TaskCompletionSource<bool> outcome;
    new DelayTimer(duration, token, outcome);
    return outcome.GetTask();
}

} // namespace Vistaloom
