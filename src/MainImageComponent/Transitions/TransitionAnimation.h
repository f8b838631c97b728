// Plays a transition between two MainImages. It is their sibling, lies under them with the same geometry, and while it
// runs paints their content in their place. Interface thread.
#pragma once

#include "CoreComponents/FrameClock.h"
#include "MainImageComponent/Transitions/Transition.h"

#include <QPointer>
#include <QWidget>

namespace Vistaloom {

class MainImage;

enum class IsInTransitionType { None = 0, OutTransitionStarted = 1, InTransitionStarted = 2 };

class TransitionAnimation : public QWidget {
    Q_OBJECT

public:
    explicit TransitionAnimation(QWidget* parent);

    /// What shows between the pictures, so that the one on top hides the other.
    void SetBackground(const QBrush& brush);

    /// Ends a transition that is running, and begins this one.
    void Start(const Transition& newTransition, MainImage& previousImage, MainImage& currentImage);
    /// Says that the incoming file is there. Its part, unless that began at once, begins when its picture is painted,
    /// and gets the time that is left.
    void StartIncoming();
    /// Gives the two images back to themselves. It also happens when the time is up.
    void End();

    IsInTransitionType IsInTransition() const;

    /// Paints the running transition as it stands that many seconds after its start.
    void PaintAt(QPainter& painter, double seconds);

Q_SIGNALS:
    void IsInTransitionChanged();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    /// One of the two, with its content and the background behind it kept as one finished picture.
    struct Side {
        QPointer<MainImage> Image;
        QImage Picture;
        bool IsStale = true;
    };

    void Attach(Side& side, MainImage& image);
    void Detach(Side& side);
    void PaintSide(QPainter& painter, Side& side, const TransitionPose& pose);
    void StartIncomingIfShown();
    double StartDelay() const;

    FrameClock clock;
    Transition transition;
    QBrush background = Qt::black;
    Side previous;
    Side current;
    /// What the two cover together.
    QRectF pictures;
    std::optional<double> incomingStart;
    bool isIncomingDue = false;
};

} // namespace Vistaloom
