// Turns wheel notches and the drags of a finger or a pen into smooth scrolling that glides to rest. It reports
// distances rather than positions, so the content may shift meanwhile. Interface thread.
#pragma once

#include "CoreComponents/FrameClock.h"

namespace Vistaloom {

class KineticScroller : public QObject {
    Q_OBJECT

public:
    KineticScroller();

    /// Adds to what is left of a glide in the same direction.
    void GlideBy(double distance);
    void Stop();
    bool IsGliding() const { return clock.IsRunning(); }

    // Positions are along the direction of scrolling, and times are those of the input events, in milliseconds.
    void BeginDrag(double position, std::uint64_t time);
    void DragTo(double position, std::uint64_t time);
    void EndDrag(std::uint64_t time);

Q_SIGNALS:
    void Scrolled(double distance);

private:
    void Glide(double distance, double decaySeconds);
    void Advance();

    FrameClock clock;
    double remaining = 0;
    /// The time in which the remaining distance falls to 1/e.
    double decay = 1;
    double lastSeconds = 0;

    double dragPosition = 0;
    std::uint64_t dragTime = 0;
    /// Pixels a second.
    double dragVelocity = 0;
};

} // namespace Vistaloom
