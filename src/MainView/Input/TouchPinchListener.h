// Recognises two fingers on a touch screen. It only watches, so that one finger still reaches every widget as the
// mouse. Interface thread.
#pragma once

#include "MainView/Input/WindowInputListener.h"

#include <QLineF>

#include <optional>

namespace Vistaloom {

class TouchPinchListener : public WindowInputListener {
    Q_OBJECT

public:
    explicit TouchPinchListener(QWidget& view) : WindowInputListener(view), view(view) {}

Q_SIGNALS:
    /// Since the last time, in the view's coordinates.
    void Pinched(double factor, QPointF center, QPointF centerMove);

private:
    bool HandleInput(QWindow& handle, QEvent& event) override;

    QWidget& view;
    std::optional<QLineF> fingers;
};

} // namespace Vistaloom
