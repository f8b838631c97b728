// The speed of a pointer over its last few moves, in view units a millisecond. A plain value.
#pragma once

#include "Platform/Geometry.h"

#include <deque>

namespace Vistaloom {

class PointerVelocity {
public:
    /// `time` is the event's own, which a busy program does not distort.
    void Add(Point position, std::uint64_t time) {
        samples.push_back({position, time});
        while (time - samples.front().Time > span)
            samples.pop_front();
    }

    Point Velocity() const {
        const std::uint64_t duration = samples.empty() ? 0 : samples.back().Time - samples.front().Time;
        return duration > 0 ? (samples.back().Position - samples.front().Position) / double(duration) : Point();
    }

private:
    static constexpr std::uint64_t span = 80;

    struct Sample {
        Point Position;
        std::uint64_t Time;
    };

    std::deque<Sample> samples;
};

} // namespace Vistaloom
