// What the wheels do over the image: zoom, pan or change the picture, by the settings and the keys held.
// Interface thread.
#pragma once

#include "Platform/Geometry.h"

#include <Qt>

#include <chrono>
#include <optional>

class QWheelEvent;

namespace Vistaloom {

class CombinedWorkspace;

class ImageWheelHandler {
public:
    explicit ImageWheelHandler(CombinedWorkspace& workspace) : workspace(workspace) {}

    /// The event's position is the viewport's.
    void Handle(const QWheelEvent& event);

private:
    using Clock = std::chrono::steady_clock;

    void HandleHorizontal(int toTheRight);
    void ChangeImage(int delta);
    void Zoom(int delta, Point center);
    void Pan(const QWheelEvent& event, Qt::Orientations wheels);
    /// Notes a turn of the vertical wheel, and tells whether it came this soon after the last.
    bool ContinuesBurst(Clock::duration maxPause);
    bool AreKeysBlocked() const;

    CombinedWorkspace& workspace;
    std::optional<Clock::time_point> lastHorizontalChange;
    std::optional<Clock::time_point> lastVerticalTurn;
    int burstDelta = 0;
    bool isFirstNotch = true;
};

} // namespace Vistaloom
