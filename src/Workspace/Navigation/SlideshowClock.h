#pragma once

#include <chrono>
#include <optional>

namespace Vistaloom {

/// How long a slideshow has shown its present picture, not counting pauses. A plain value, which is told the time.
class SlideshowClock {
public:
    using Time = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::steady_clock::duration;

    bool IsRunning() const { return runningSince.has_value(); }
    /// Stopped partway through a picture.
    bool IsPaused() const { return !IsRunning() && counted > Duration::zero(); }
    Duration Elapsed(Time now) const { return counted + (now - runningSince.value_or(now)); }

    void Start(Time now) { runningSince = now; }
    void Pause(Time now) {
        counted = Elapsed(now);
        runningSince.reset();
    }
    /// Back to zero. It goes on running if it was.
    void Reset(Time now) {
        counted = {};
        if (IsRunning())
            runningSince = now;
    }

private:
    Duration counted{};
    std::optional<Time> runningSince;
};

} // namespace Vistaloom
