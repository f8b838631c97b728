// Measures a drag over the image, and tells whether letting go would turn the page. A plain value; lengths are in view
// units and times in milliseconds.
#pragma once

#include "Platform/Geometry.h"

namespace Vistaloom {

class SwipeTracker {
public:
    enum class Direction { None, Left, Right };
    /// How quickly a flung image slows down.
    static constexpr double Deceleration = 0.0027;

    SwipeTracker() = default;
    /// A swipe is possible towards a side to which the image cannot be panned.
    SwipeTracker(bool isLeftPossible, bool isRightPossible) : left{isLeftPossible}, right{isRightPossible} {}

    /// `applied` is as much of the pointer's move as the image made.
    void AddMove(Point pointer, Point applied);
    /// `velocity` was measured `age` ago. The glide that it is good for counts towards the distance needed.
    Direction Decide(Point velocity, double age, double windowWidth) const;

private:
    struct Side {
        bool IsPossible = false;
        double PointerTravel = 0;
        double ImageTravel = 0;
    };

    Side left;
    Side right;
    double imageTravelUp = 0;
    double imageTravelDown = 0;
};

} // namespace Vistaloom
