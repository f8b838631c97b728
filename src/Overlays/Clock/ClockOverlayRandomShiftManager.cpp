/*
 * Keeps a small offset that wanders inside a square whose size follows the container. The owner
 * shows it, then initializes it, which draws the first point and starts the interval; later calls
 * move it by a step once the interval has passed. Every change of the offset goes through one
 * setter, which tells the callback.
 */
#include "Overlays/Clock/ClockOverlayRandomShiftManager.h"

#include <algorithm>

namespace Vistaloom {

ClockOverlayRandomShiftManager::ClockOverlayRandomShiftManager(std::function<void()> changed, std::uint32_t seed)
    : changed(std::move(changed)), random(seed) {}

void ClockOverlayRandomShiftManager::SetIsShown(bool shown) {
    // The size may have changed while hidden, when the offset isn't clamped, so showing catches up
    // on it.
    if (std::exchange(isShown, shown) != shown && shown && hasInitializedRandomShift)
        Clamp();
}

void ClockOverlayRandomShiftManager::SetContainerSize(Size size) {
    if (std::exchange(containerSize, size) != size && isShown && hasInitializedRandomShift)
        Clamp();
}

double ClockOverlayRandomShiftManager::MaxTotalRandomShift() const {
    if (containerSize.Width == 0 || containerSize.Height == 0)
        return 10;
    // A container of 1920 by 1080 gives 10.8; the bounds take over below 500 and above 1500.
    return std::clamp(std::min(containerSize.Width, containerSize.Height) / 1000.0 * 10, 5.0, 15.0);
}

void ClockOverlayRandomShiftManager::InitializeRandomShiftIfNeeded(Clock::time_point now) {
    // A call while hidden does nothing and leaves the flag unset, so it has to be repeated once
    // shown.
    if (!isShown || hasInitializedRandomShift)
        return;
    hasInitializedRandomShift = true;
    lastRandomShiftTime = now;
    const double limit = MaxTotalRandomShift();
    std::uniform_real_distribution<double> unit(0, 1);
    // Spreads 0 to 1 over both sides of zero: with a limit of 10, a draw of 0.75 gives 5.
    const double x = (2 * unit(random) - 1) * limit;
    const double y = (2 * unit(random) - 1) * limit;
    SetAmount(Point(x, y));
}

void ClockOverlayRandomShiftManager::RemoveRandomShift() {
    if (!hasInitializedRandomShift)
        return;
    // Cleared before the callback runs, so that it finds no next move due. The next initialization
    // draws a new point.
    hasInitializedRandomShift = false;
    lastRandomShiftTime.reset();
    SetAmount({});
}

std::optional<ClockOverlayRandomShiftManager::Clock::time_point> ClockOverlayRandomShiftManager::NextShiftTime() const {
    if (!isShown || !hasInitializedRandomShift || !lastRandomShiftTime)
        return std::nullopt;
    return *lastRandomShiftTime + RandomShiftInterval;
}

void ClockOverlayRandomShiftManager::ApplyRandomShiftIfNeeded(Clock::time_point now) {
    // However late the call, it makes one move, and the next interval counts from now.
    if (const auto due = NextShiftTime(); due && now >= *due)
        ApplyRandomShift(now);
}

void ClockOverlayRandomShiftManager::ApplyRandomShift(Clock::time_point now) {
    lastRandomShiftTime = now;
    const double limit = MaxTotalRandomShift();
    double x = amount.X, y = amount.Y;
    enum { Left, Right, Up, Down };
    int direction = std::uniform_int_distribution<int>(0, 3)(random);
    const int choice = std::uniform_int_distribution<int>(0, 1)(random);
    const bool atLeft = x <= -limit, atRight = x >= limit, atTop = y <= -limit, atBottom = y >= limit;
    const bool isBlocked = (direction == Left && atLeft) || (direction == Right && atRight) ||
                           (direction == Up && atTop) || (direction == Down && atBottom);
    // The final clamp would turn a step over the edge into no move at all, so a blocked direction
    // is replaced, by preference with one along the other axis.
    if (isBlocked) {
        const bool movesAlongX = direction == Up || direction == Down;
        const bool otherAtLimit = movesAlongX ? atLeft || atRight : atTop || atBottom;
        // At (-10, -10) with a limit of 10, a blocked Left becomes Right or Down.
        if (otherAtLimit) {
            // A corner: away from it, along X or along Y.
            direction = choice == 0 ? (atLeft ? Right : Left) : (atTop ? Down : Up);
        } else {
            direction = movesAlongX ? (choice == 0 ? Left : Right) : (choice == 0 ? Up : Down);
        }
    }
    switch (direction) {
    case Left: x -= stepLength; break;
    case Right: x += stepLength; break;
    case Up: y -= stepLength; break;
    default: y += stepLength; break;
    }
    // Cuts short a step that would cross the edge: from 9.5 a step of 1 ends at a limit of 10.
    SetAmount(Point(std::clamp(x, -limit, limit), std::clamp(y, -limit, limit)));
}

void ClockOverlayRandomShiftManager::Clamp() {
    const double limit = MaxTotalRandomShift();
    SetAmount(Point(std::clamp<double>(amount.X, -limit, limit), std::clamp<double>(amount.Y, -limit, limit)));
}

void ClockOverlayRandomShiftManager::SetAmount(Point point) {
    // Stores the offset before calling back, so the callback reads the new one. An equal point
    // tells no one.
    if (std::exchange(amount, point) != point && changed)
        changed();
}

} // namespace Vistaloom
