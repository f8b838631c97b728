// Sorts the pointer events over the image into taps, drags, pinches and turns of the wheel, and hands each to its
// handler or to the selected tool. Interface thread.
#pragma once

#include "MainView/Input/ImageDragHandler.h"
#include "MainView/Input/ImageWheelHandler.h"
#include "MainView/Input/TouchPinchListener.h"
#include "Platform/CustomDeferral.h"

class QMouseEvent;
class QNativeGestureEvent;

namespace Vistaloom {

class ImagePicker;
class ImageTapHandler;

class ImagePointerInput : public QObject {
public:
    ImagePointerInput(CombinedWorkspace& workspace, QWidget& viewport, ImageTapHandler& taps, ImagePicker& picker);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Press {
        Qt::MouseButton Button = Qt::NoButton;
        QPointF Position;
        std::uint64_t Time = 0;
        bool IsTouch = false;
        /// Once it has, it is no tap.
        bool HasMoved = false;
        CustomDeferral CursorBlock;
    };

    void HandlePress(const QMouseEvent& event);
    void HandleMove(const QMouseEvent& event);
    void HandleRelease(const QMouseEvent& event);
    void HandleTouchpadGesture(const QNativeGestureEvent& event);
    std::optional<Press> EndPress();

    CombinedWorkspace& workspace;
    QWidget& viewport;
    ImageTapHandler& taps;
    ImagePicker& picker;
    ImageDragHandler drag;
    ImageWheelHandler wheel;
    TouchPinchListener pinch;
    std::optional<Press> press;
};

} // namespace Vistaloom
