// Base of the controls that are set by pressing and dragging. A drag always ends: on release, and also when the control
// is hidden or disabled in its midst. The wheel is left to the page, and a click leaves the focus where it is, unless
// the owner gives the control Qt::StrongFocus.
#pragma once

#include <QWidget>

namespace Vistaloom {

/// To the nearest multiple of `step`, halves to even. A step of 0 or less leaves the value alone.
double RoundToStep(double value, double step);

class DragControl : public QWidget {
    Q_OBJECT

public:
    bool IsDragging() const { return isDragging; }

Q_SIGNALS:
    /// Before the press changes the value.
    void DragStarted();
    void DragEnded();

protected:
    explicit DragControl(QWidget* parent);

    virtual void BeginDrag(QPointF position) = 0;
    virtual void ContinueDrag(QPointF position) = 0;
    /// An arrow key is one step up or down, a page key ten.
    virtual void Step(int steps) = 0;

    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void EndDrag();

    bool isDragging = false;
};

} // namespace Vistaloom
