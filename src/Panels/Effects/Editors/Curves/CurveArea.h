// The area in which the curves editor shows the five tone curves and edits the points of the chosen one: a press on
// empty space adds a point, a press on a point selects it, a drag moves it, Ctrl with a press or Delete removes it,
// and the arrow keys nudge it. Curves are drawn by the engine's own spline, so that what is drawn is what acts; the
// list of points keeps its order. The area is transparent, so that the histogram behind it shows. Interface thread.
#pragma once

#include "Panels/Effects/ViewModels/Kinds/CurvesEffectViewModel.h"

#include <QWidget>

#include <optional>

namespace Vistaloom {

class CurveArea : public QWidget {
    Q_OBJECT

public:
    static constexpr double HitTestRadius = 10;
    static constexpr double PointDrawRadius = 3;
    static constexpr int Height = 200;

    explicit CurveArea(CurvesEffectViewModel& viewModel, QWidget* parent = nullptr);

    /// Y points up; with `clamp` the result lies within 0..1. An empty size gives (0, 0).
    static Vector2 CanvasToNormalized(QPointF point, QSizeF size, bool clamp);
    static QPointF NormalizedToCanvas(Vector2 point, QSizeF size, bool clamp);
    /// The nearest point within the radius, the earlier on a tie; -1 for none.
    static int ClosestPointIndex(const EffectCurve& curve, QPointF point, QSizeF size,
                                 std::optional<double> radius = HitTestRadius);
    /// The colour of a channel's curve for the theme, and how strongly a curve that is not chosen shows.
    static QColor CurveColor(CurvesEffectSelectedChannel channel, bool isDark);
    static double UnchosenOpacity(CurvesEffectSelectedChannel channel);

    std::optional<int> SelectedPointIndex() const { return selected; }
    std::optional<int> HoveredPointIndex() const { return hovered; }
    /// "(x,y)" on the 0 to 255 scale, or empty without a selection.
    QString SelectedPointText() const;
    void RemoveSelectedPoint();

    QSize sizeHint() const override { return {256, Height}; }
    QSize minimumSizeHint() const override { return {64, Height}; }

Q_SIGNALS:
    void SelectionChanged();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void SetSelected(std::optional<int> index);
    void SetHovered(std::optional<int> index);
    void UpdateHover(QPointF position);
    void UpdateCursor();
    void HandCurve(EffectCurve curve);
    void RemovePoint(int index);
    void MoveSelected(Vector2 by);
    void PaintGuides(QPainter& painter, bool isDark) const;
    void PaintCurve(QPainter& painter, const EffectCurve& curve, bool isSmooth, const QColor& color) const;
    void PaintPoints(QPainter& painter, const QColor& color) const;

    CurvesEffectViewModel& viewModel;
    std::optional<int> selected;
    std::optional<int> hovered;
    bool isPressed = false;
    bool isDragging = false;
    QPointF pressedPoint;
    /// From the pointer to the dragged point's place, in view pixels.
    QPointF grabOffset;
    bool isHandingCurve = false;
};

} // namespace Vistaloom
