// Moves the clock a little against burn-in: from a random point of a square around its place, by one physical pixel
// in a random direction every 30 seconds, never out of the square. It has no view; the clock drives it.
// Interface thread.
#pragma once

#include "Platform/Geometry.h"

#include <chrono>
#include <functional>
#include <optional>
#include <random>

namespace Vistaloom {

class ClockOverlayRandomShiftManager {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds RandomShiftInterval{30};

    /// `changed` is told of each new offset.
    explicit ClockOverlayRandomShiftManager(std::function<void()> changed, std::uint32_t seed = std::random_device()());

    bool IsShown() const { return isShown; }
    void SetIsShown(bool shown);
    Size ContainerSize() const { return containerSize; }
    void SetContainerSize(Size size);
    /// View pixels per physical pixel, the length of one step.
    void SetStepLength(double length) { stepLength = length; }

    /// In view pixels, right and down.
    Point RandomShiftAmount() const { return amount; }
    /// Each way, in view pixels: the smaller side over 100, from 5 to 15; 10 without a size.
    double MaxTotalRandomShift() const;

    void InitializeRandomShiftIfNeeded(Clock::time_point now = Clock::now());
    void RemoveRandomShift();
    void ApplyRandomShiftIfNeeded(Clock::time_point now = Clock::now());
    /// When the next move is due, if one is.
    std::optional<Clock::time_point> NextShiftTime() const;

private:
    void ApplyRandomShift(Clock::time_point now);
    void Clamp();
    void SetAmount(Point point);

    std::function<void()> changed;
    std::mt19937 random;
    bool hasInitializedRandomShift = false;
    std::optional<Clock::time_point> lastRandomShiftTime;
    bool isShown = false;
    Size containerSize;
    double stepLength = 1;
    Point amount;
};

} // namespace Vistaloom
