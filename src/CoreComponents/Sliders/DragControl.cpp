/*
 * Runs the life of a drag for the controls derived from it and turns arrow and page keys into
 * steps. A press signals the start and calls BeginDrag, moves call ContinueDrag, and each way of
 * ending goes through EndDrag.
 */
#include "CoreComponents/Sliders/DragControl.h"

#include "CoreComponents/TextBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace Vistaloom {

double RoundToStep(double value, double step) {
    return step > 0 ? std::nearbyint(value / step) * step : value;
}

DragControl::DragControl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
}

bool DragControl::event(QEvent* event) {
    // After these events the release may never arrive, so the drag ends here.
    if (event->type() == QEvent::Hide || event->type() == QEvent::EnabledChange ||
        event->type() == QEvent::WindowDeactivate)
        EndDrag();
    return QWidget::event(event);
}

void DragControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    if (auto* textBox = qobject_cast<TextBox*>(window()->focusWidget()))
        textBox->Commit(); // Or what was typed would later undo the drag.
    EndDrag();
    // Set before the signal and BeginDrag, because derived controls and their listeners ask
    // IsDragging() while they handle the first change.
    isDragging = true;
    Q_EMIT DragStarted();
    BeginDrag(event->position());
    update();
}

void DragControl::mouseMoveEvent(QMouseEvent* event) {
    if (!isDragging)
        return event->ignore();
    // Repaints even if the rounded value stays the same, since the thumb is drawn at the unrounded
    // one.
    update();
    ContinueDrag(event->position());
}

void DragControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        EndDrag();
}

void DragControl::EndDrag() {
    // The flag is cleared first, so a listener that hides the control cannot cause a second
    // DragEnded.
    if (!std::exchange(isDragging, false))
        return;
    update();
    Q_EMIT DragEnded();
}

void DragControl::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up: return Step(1);
    case Qt::Key_Left:
    case Qt::Key_Down: return Step(-1);
    case Qt::Key_PageUp: return Step(10);
    case Qt::Key_PageDown: return Step(-10);
    default: event->ignore();
    }
}

} // namespace Vistaloom
