/*
 * Keeps the content of each side, drawn over the background, as an image, and composes the two
 * anew as the clock ticks. Start ends an earlier run, attaches both sides and starts the clock;
 * the tick handler asks for repaints, and calls End when the time is up or a MainImage has gone.
 * The running clock marks a transition as active, and incomingStart tells whether the incoming
 * part has begun. Changes of content, background or covered area mark a side stale, and it is
 * rendered again when next painted.
 */
#include "MainImageComponent/Transitions/TransitionAnimation.h"

#include "Foundation/MathHelperCore.h"
#include "Foundation/MathHelperDisplay.h"
#include "MainImageComponent/MainImage.h"
#include "Platform/GeometryQt.h"

#include <QPainter>

namespace Vistaloom {

TransitionAnimation::TransitionAnimation(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    connect(&clock, &FrameClock::Tick, this, [this] {
        if (clock.Seconds() >= transition.Duration || !previous.Image || !current.Image)
            End();
        else
            update();
    });
}

void TransitionAnimation::SetBackground(const QBrush& brush) {
    background = brush;
    previous.IsStale = current.IsStale = true;
}

void TransitionAnimation::Start(const Transition& newTransition, MainImage& previousImage, MainImage& currentImage) {
    // Must come before the sides are attached anew, or the old images would stay marked as painted
    // elsewhere.
    End();
    transition = newTransition;
    incomingStart = transition.WaitsForIncoming() ? std::nullopt : std::optional(0.0);
    isIncomingDue = false;
    Attach(previous, previousImage);
    Attach(current, currentImage);
    setGeometry(currentImage.geometry());
    lower();
    show();
    clock.Start();
    Q_EMIT IsInTransitionChanged();
}

void TransitionAnimation::StartIncoming() {
    // Without effect when no transition runs or the incoming part has begun. If the picture isn't
    // shown yet, the flag stays up and ContentChanged tries again.
    isIncomingDue = IsInTransition() == IsInTransitionType::OutTransitionStarted;
    StartIncomingIfShown();
}

void TransitionAnimation::StartIncomingIfShown() {
    // Otherwise the first part of a fade would be to an empty picture.
    if (!isIncomingDue || !current.Image || !current.Image->IsShowingSource())
        return;
    isIncomingDue = false;
    incomingStart = clock.Seconds();
    Q_EMIT IsInTransitionChanged();
}

void TransitionAnimation::End() {
    if (!clock.IsRunning())
        return;
    // Reset first, so that whatever reacts to the detaching already reads None, and a nested End
    // returns at once.
    clock.Reset();
    isIncomingDue = false;
    Detach(previous);
    Detach(current);
    hide();
    Q_EMIT IsInTransitionChanged();
}

IsInTransitionType TransitionAnimation::IsInTransition() const {
    if (!clock.IsRunning())
        return IsInTransitionType::None;
    return incomingStart ? IsInTransitionType::InTransitionStarted : IsInTransitionType::OutTransitionStarted;
}

void TransitionAnimation::Attach(Side& side, MainImage& image) {
    side.Image = &image;
    image.SetPaintedElsewhere(true);
    connect(&image, &MainImage::ContentChanged, this, [this, &side] {
        side.IsStale = true;
        setGeometry(side.Image->geometry());
        if (&side == &current)
            StartIncomingIfShown();
    });
}

void TransitionAnimation::Detach(Side& side) {
    if (const auto image = std::exchange(side, {}).Image) {
        image->disconnect(this);
        image->SetPaintedElsewhere(false);
    }
}

/// A moment in which the incoming picture can be rendered before anything moves.
double TransitionAnimation::StartDelay() const {
    // A duration of 1 gives 0.05, and 0.1 gives 0.025; below 0.064 a quarter falls short of 0.016
    // and there is no delay.
    const double delay = std::min(0.05, transition.Duration / 4);
    return delay >= 0.016 ? delay : 0;
}

void TransitionAnimation::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintAt(painter, clock.Seconds());
}

void TransitionAnimation::PaintAt(QPainter& painter, double seconds) {
    if (!previous.Image || !current.Image)
        return;
    const Rect covered = MathHelperCore::UnionNonEmptyRects(previous.Image->GetVisibleRectWithCaption(),
                                                            current.Image->GetVisibleRectWithCaption());
    const QRectF bounds = ToQt(MathHelperDisplay::RoundViewRectBoundsForDisplay(covered, devicePixelRatio()));
    if (std::exchange(pictures, bounds) != bounds)
        previous.IsStale = current.IsStale = true;

    const auto timeSince = [&](double start) {
        start = std::max(start, StartDelay());
        // Both parts end with the duration, however late they begin: with a duration of 1 and a
        // start at 0.4, 0.7 seconds give 0.3 / 0.6 = 0.5. The 1e-6 avoids a division by zero when
        // no time is left.
        return std::clamp((seconds - start) / std::max(transition.Duration - start, 1e-6), 0.0, 1.0);
    };
    const auto scene =
        transition.SceneAt(timeSince(0), incomingStart ? timeSince(*incomingStart) : 0, size(), pictures);
    if (!scene.IsPreviousOnTop)
        PaintSide(painter, previous, scene.Previous);
    PaintSide(painter, current, scene.Current);
    if (scene.IsPreviousOnTop)
        PaintSide(painter, previous, scene.Previous);
}

void TransitionAnimation::PaintSide(QPainter& painter, Side& side, const TransitionPose& pose) {
    // A hidden side stays stale, and is rendered once it becomes visible.
    if (pose.Opacity <= 0 || pictures.isEmpty())
        return;
    if (std::exchange(side.IsStale, false)) {
        const QSize pixels = (pictures.size() * devicePixelRatio()).toSize();
        if (side.Picture.size() != pixels)
            side.Picture = QImage(pixels, QImage::Format_RGB32);
        side.Picture.setDevicePixelRatio(devicePixelRatio());
        QPainter canvas(&side.Picture);
        canvas.translate(-pictures.topLeft());
        // Comes before the content, as a new QImage has undefined pixels and a reused one still
        // holds the old picture.
        canvas.fillRect(pictures, background);
        side.Image->PaintContent(canvas);
    }

    painter.save();
    // Set before the pose's transform is added, so the clip stays in view units.
    if (pose.Clip)
        painter.setClipRect(*pose.Clip, Qt::IntersectClip);
    painter.setOpacity(std::min(pose.Opacity, 1.0));
    painter.setTransform(pose.Transform, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, pose.Transform.isScaling());
    painter.drawImage(pictures.topLeft(), side.Picture);
    painter.restore();
}

} // namespace Vistaloom
