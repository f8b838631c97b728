// What a drag over the image does: it pans, and glides on when flung; it turns the page where it cannot pan; with the
// right button it zooms, as it does with two fingers. Points are the viewport's. Interface thread.
#pragma once

#include "CoreComponents/FrameClock.h"
#include "MainView/Input/PointerVelocity.h"
#include "MainView/Input/SwipeTracker.h"

class QWidget;

namespace Vistaloom {

class ChangeImagePreviewGraphic;
class CombinedWorkspace;
enum class FileChangeDirection;

class ImageDragHandler : public QObject {
public:
    ImageDragHandler(CombinedWorkspace& workspace, QWidget& viewport);

    void Begin(Point start, std::uint64_t time, bool isRightButton);
    void MoveTo(Point position, std::uint64_t time);
    /// Takes over from a drag that is under way. The centre moves the image along.
    void Pinch(double factor, Point center, Point centerMove);
    void Release();
    /// Stops the drag or the glide where it is.
    void Cancel();

private:
    enum class State { Idle, Panning, BeforeZooming, Zooming, Pinching };

    /// Gives as much of the move as the image could make.
    Point Pan(Point move);
    void Zoom(double factor, Point center);
    void ZoomByDrag(Point move);
    FileChangeDirection SwipeResult() const;
    void UpdatePreview();
    void Glide();

    CombinedWorkspace& workspace;
    QWidget& viewport;
    State state = State::Idle;
    Point startPoint;
    Point point;
    PointerVelocity velocity;
    QElapsedTimer sinceMove;
    SwipeTracker swipe;
    ChangeImagePreviewGraphic* preview = nullptr;
    /// Takes the preview away when the pointer has come to rest short of the distance.
    QTimer previewTimer;

    FrameClock glideClock;
    Point glideDirection;
    double glideSpeed = 0;
    double glided = 0;
};

} // namespace Vistaloom
