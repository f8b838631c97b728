// Lets the user drag a rectangle over the image, and zooms or clips to it. It shows a crosshair with the coordinates
// under the pointer and, during the drag, the corners and the size in image pixels. Interface thread.
#pragma once

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Contracts/IBaseOverlay.h"
#include "Platform/CustomDeferral.h"
#include "Platform/Geometry.h"

namespace Vistaloom {

class QuickSelectOverlay : public IBaseOverlay {
    Q_OBJECT

public:
    explicit QuickSelectOverlay(const WindowContext& context);

    bool IsShown() const override { return isShown; }
    void Show() override;
    void Hide() override;
    void SetOptions(const std::any&) override {}

protected:
    // The image gets these events as well: it zooms with the right button, and deselects the tool after a drag.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    void Follow(QMouseEvent& event);
    void EndSelection();
    void Apply(Rect selection);
    void PaintSelection(QPainter& painter) const;
    /// `corner` says which corner of the label lies at `anchor`, from (0, 0) for the top left to (1, 1).
    void PaintLabel(QPainter& painter, const QString& text, QPointF anchor, QPointF corner) const;
    Point ToImage(Point point) const;

    CombinedWorkspace& workspace;
    bool isShown = false;
    bool wereMediaControlsShown = false;
    bool wereCaptionsShown = false;
    std::vector<CustomDeferral> blocks;
    // In the overlay's coordinates, snapped.
    std::optional<Point> start;
    std::optional<Point> current;
};

} // namespace Vistaloom
