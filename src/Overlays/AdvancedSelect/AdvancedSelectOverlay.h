// The fine selection over the image: a grid with handles over a darkened surround, dragged by its edges, corners or
// body, with its corners and size written beside it, and a bar of numbers at the top. Completing makes it the
// visible area or clip, or hands it to whoever asked for it; cancelling puts back the view of before. While it shows,
// it holds back the menu, panels, captions, media controls, picture changes, drops, grid view and the clock.
// Hit areas are rectangles, painted in one pass. Interface thread.
#pragma once

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Contracts/IBaseOverlay.h"
#include "Overlays/AdvancedSelect/AdvancedSelectOverlayController.h"
#include "Overlays/OverlayWindowHold.h"

namespace Vistaloom {

class AdvancedSelectOverlayMenu;
class FlyoutMenu;
class CustomFlyout;

class AdvancedSelectOverlay : public IBaseOverlay {
    Q_OBJECT

public:
    static constexpr double LineHitWidth = 16;
    static constexpr double ThumbHitSize = 24;
    static constexpr double HandleSize = 10;
    static constexpr double MinRequiredImageMargin = 43;

    explicit AdvancedSelectOverlay(const WindowContext& context);
    ~AdvancedSelectOverlay() override;

    bool IsShown() const override { return isShown; }
    void Show() override;
    void Hide() override;
    void SetOptions(const std::any& options) override;

    /// Applies the selection, and hides.
    void Complete();
    AdvancedSelectOverlayController& Controller() { return controller; }
    AdvancedSelectOverlayMenu& Menu() const { return *menu; }
    /// The selection in the overlay's coordinates.
    QRectF SelectionRect() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    struct Saved {
        MediaLayoutProperties Layout;
        ImageZoomOption ZoomOption = ImageZoomOption::Custom;
        std::optional<ImageAlignOption> ImageAlign;
        VisibleAreaOption AreaOption = VisibleAreaOption::ZoomedViewport;
        bool HasUserChangedZoom = false;
        bool HasUserChangedTranslation = false;
    };

    void DoSetup();
    void Restore();
    void UpdateControls();
    /// Leaves room for the bar, the handles and the texts around the image.
    void PlaceImage();
    void RepaintSelection();
    /// What a press at the point would drag; none outside the selection.
    std::optional<CustomAdvancedSelectDirection> HitTest(QPointF point) const;
    void UpdateSelect(QPointF delta);
    void StopSelect();
    void UpdateCursor(std::optional<CustomAdvancedSelectDirection> direction);
    void FinishHorizon(QPointF end);
    void ToggleMenu(std::optional<bool> show = {});
    void ShowContextMenu(QPoint at);
    void PaintTexts(QPainter& painter, const QRectF& selection) const;
    QPointF Offset() const;

    CombinedWorkspace& workspace;
    AdvancedSelectOverlayController controller;
    AdvancedSelectOverlayMenu* menu;
    bool isShown = false;
    OverlayWindowHold hold;
    std::optional<Saved> saved;
    std::optional<Rect> result;
    std::optional<double> initialScaleAfterSetup;
    bool hasChangedScale = false;

    // A drag under way, and what the pointer did.
    std::optional<CustomAdvancedSelectDirection> dragDirection;
    std::optional<CustomAdvancedSelectDirection> hovered;
    QPointF lastGlobal;
    std::optional<QPointF> pressPoint;
    Qt::MouseButton pressButton = Qt::NoButton;
    bool movedSincePress = false;
    bool isZoomDrag = false;
    // What the last paint drew of the selection and of its texts.
    QRect paintedSelection;
    mutable QRect paintedTexts;

    // The horizon being drawn.
    std::optional<QPointF> horizonStart, horizonEnd;
    bool isHorizonTwoTap = false;
};

} // namespace Vistaloom
