// How long the interface thread is held while work goes on.
#pragma once

#include <functional>

namespace Vistaloom::Testing {

/// Runs the event loop until `isDone`, and tells the longest time in milliseconds for which the loop did not come
/// round.
double RunUntil(const std::function<bool()>& isDone);

struct EventLoopHolds {
    /// By the clock, as a user waits: on a busy machine this includes the time the thread waited for a core.
    double WallMilliseconds = 0;
    /// By the processor time of the interface thread alone: what the program's own work held it.
    double ThreadMilliseconds = 0;
};
/// The same, measured both ways.
EventLoopHolds RunUntilMeasured(const std::function<bool()>& isDone);

} // namespace Vistaloom::Testing
