// How long the interface thread is held while work goes on.
#pragma once

#include <functional>

namespace Vistaloom::Testing {

/// Runs the event loop until `isDone`, and tells the longest time in milliseconds for which the loop did not come
/// round.
double RunUntil(const std::function<bool()>& isDone);

} // namespace Vistaloom::Testing
