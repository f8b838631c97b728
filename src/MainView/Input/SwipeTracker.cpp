/*
 * Adds up a drag's travel separately for each direction, so that movement back and forth does not
 * cancel out. Decide then weighs the net travel, plus the glide expected after release, against
 * the width of the window.
 */
#include "MainView/Input/SwipeTracker.h"

#include <algorithm>
#include <cmath>

namespace Vistaloom {

namespace {

constexpr double MinTravel = 50;
constexpr double MaxStrayTravel = 30;
constexpr double MaxDistanceNeeded = 500;

} // namespace

void SwipeTracker::AddMove(Point pointer, Point applied) {
    (pointer.X < 0 ? left : right).PointerTravel += std::abs(pointer.X);
    (applied.X < 0 ? left : right).ImageTravel += std::abs(applied.X);
    (applied.Y < 0 ? imageTravelUp : imageTravelDown) += std::abs(applied.Y);
}

SwipeTracker::Direction SwipeTracker::Decide(Point velocity, double age, double windowWidth) const {
    const bool isLeft = left.PointerTravel > right.PointerTravel;
    const Side& towards = isLeft ? left : right;
    const Side& back = isLeft ? right : left;
    const double travel = towards.PointerTravel - back.PointerTravel;
    // The image's own travel towards the swipe is not limited, only travel back or up and down.
    if (!towards.IsPossible || travel < MinTravel ||
        std::max({back.PointerTravel, back.ImageTravel, imageTravelUp, imageTravelDown}) >= MaxStrayTravel)
        return Direction::None;

    const double measuredSpeed = std::hypot(velocity.X, velocity.Y);
    const double speed = std::max(0.0, measuredSpeed - Deceleration * age);
    const double share = speed > 0 ? std::max(0.0F, isLeft ? -velocity.X : velocity.X) / measuredSpeed : 0;
    // A speed of 1.35 straight to the left, measured 100 ms ago, is down to 1.08 and glides about
    // 216. In a window 800 wide, where 400 is needed, a travel of 190 is then enough.
    const double glide = share * speed * speed / (2 * Deceleration);
    if (travel + glide < std::min(windowWidth / 2, MaxDistanceNeeded))
        return Direction::None;
    return isLeft ? Direction::Left : Direction::Right;
}

} // namespace Vistaloom
