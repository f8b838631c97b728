// Wall-clock time of one piece of work, for benchmarks that time a peer program and our own code alike.
#pragma once

#include <chrono>
#include <functional>

namespace Vistaloom::Testing {

using Clock = std::chrono::steady_clock;

inline double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace Vistaloom::Testing
