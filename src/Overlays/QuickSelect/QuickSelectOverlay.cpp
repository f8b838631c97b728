/*
 * Lets the user drag a frame over the image and makes that area the visible one. Mouse events
 * update the followed point, a press with the tool selected marks the start, and the release hands
 * the frame to Apply, which converts it to image pixels. Until a drag starts, painting shows a
 * crosshair with the pointer's coordinates, and during one the frame with its corners and size.
 * Show and Hide bracket this, holding back the window's controls in between.
 */
#include "Overlays/QuickSelect/QuickSelectOverlay.h"

#include "Platform/GeometryQt.h"
#include "Platform/NumberText.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Tools/WorkspaceToolsManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QMouseEvent>
#include <QPainter>

namespace Vistaloom {

namespace {

// In view units.
constexpr double MinSide = 4;
// Sides from MinSide up to this length get a frame and corner labels but no length, which would
// crowd them.
constexpr double MinLabelledSide = 20;

QString Whole(double number) {
    return FormatNumber(number, u"0");
}

QString Coordinates(Point point) {
    return "(" + Whole(point.X) + ", " + Whole(point.Y) + ")";
}

/// Light dashes on a dark line, which show on any picture.
template <class Draw>
void PaintDashed(QPainter& painter, Draw draw) {
    // The solid dark line is drawn first, so it stays visible in the gaps of the light dashes
    // drawn over it.
    for (const QPen& pen : {QPen(Theme::Colors(true).Panel, 1), QPen(Theme::Colors(true).Text, 1, Qt::DashLine)}) {
        painter.setPen(pen);
        draw();
    }
}

} // namespace

QuickSelectOverlay::QuickSelectOverlay(const WindowContext& context) : workspace(context.Workspace) {
    setAccessibleName("Select an area");
    // Zooming or moving the image changes the coordinates in the labels even while the pointer
    // stands still.
    connect(&workspace.Layout(), &WorkspaceMediaLayoutManager::LayoutUpdated, this, qOverload<>(&QWidget::update));
    connect(&workspace, &IUIManager::WindowKeyDownPreview, this, [this](WindowKeyDownPreviewEventArgs& key) {
        // Escape is left alone when another handler has blocked it or a dialog is open, which
        // should get the key first.
        if (isShown && key.KeyCode == VirtualKey::Escape && !key.IsKeyBlocked && !workspace.CurrentlyOpenDialog()) {
            key.ShouldPreventDefault = true;
            Hide();
        }
    });
}

// A second call does nothing; it would otherwise record the controls as hidden and add the blocks
// twice.
void QuickSelectOverlay::Show() {
    if (std::exchange(isShown, true))
        return;
    WorkspaceUIManagerExtra& ui = workspace.UI();
    // Read before the toggles below, for Hide to restore.
    wereMediaControlsShown = ui.CurrentMediaControlsInfo().AreMediaControlsShown;
    wereCaptionsShown = ui.IsCurrentImageCaptionVisible;
    ui.ToggleMediaControls(false);
    ui.ToggleCaptions(false);
    blocks.push_back(workspace.BlockAutoHideCursor());
    for (const UIFeature feature : {UIFeature::ShowMediaControls, UIFeature::ShowCaptions, UIFeature::AlwaysOnOverlay})
        blocks.push_back(ui.Block(feature));
    workspace.SetCursorByType(Qt::CrossCursor);
    show();
}

// The shown flag falls first, so a call that comes back here while the tool is being deselected
// returns at once. The blocks are released before the controls are shown again, as they cover
// those controls. Hidden comes last, when all is restored.
void QuickSelectOverlay::Hide() {
    if (!std::exchange(isShown, false))
        return;
    // Forgets a drag in progress without applying it; the next Show paints nothing until the
    // pointer is seen again.
    start = current = std::nullopt;
    hide();
    workspace.SetCursorToDefault();
    blocks.clear();
    if (wereMediaControlsShown)
        workspace.UI().ToggleMediaControls(true);
    if (wereCaptionsShown)
        workspace.UI().ToggleCaptions(true);
    // Without its overlay the tool would only swallow the next drag.
    if (workspace.Tools().SelectedTool() == WorkspaceTool::SelectVisibleArea)
        workspace.Tools().SelectTool({});
    Q_EMIT Hidden();
}

// Takes the pointer's place, snapped by the layout, as the current point. Ignoring the event lets
// Qt pass it on to the parent widget, so what lies below still sees the mouse.
void QuickSelectOverlay::Follow(QMouseEvent& event) {
    current = workspace.Layout().SnapPointToImageContainerOuter(FromQt(event.position()));
    update();
    event.ignore();
}

// Follow runs first, so the start is this press's snapped point. With another tool the crosshair
// just follows.
void QuickSelectOverlay::mousePressEvent(QMouseEvent* event) {
    Follow(*event);
    if (event->button() == Qt::LeftButton && workspace.Tools().SelectedTool() == WorkspaceTool::SelectVisibleArea)
        start = current;
}

void QuickSelectOverlay::mouseMoveEvent(QMouseEvent* event) {
    // The release went elsewhere, as to a dialog that came up meanwhile: the drag ended where it was last seen.
    if (start && !event->buttons().testFlag(Qt::LeftButton))
        EndSelection();
    Follow(*event);
}

void QuickSelectOverlay::mouseReleaseEvent(QMouseEvent* event) {
    Follow(*event);
    if (start && event->button() == Qt::LeftButton)
        EndSelection();
}

// Needs both points: start is set from current, and Hide clears them together. Start is emptied
// before Apply runs, so the drag is over whatever Apply decides.
void QuickSelectOverlay::EndSelection() {
    Apply(Rect::FromPoints(*std::exchange(start, std::nullopt), *current));
}

// A frame under 4 view units on either side counts as a click: a drag from (10, 10) to (13, 50) is
// 3 wide and changes nothing.
void QuickSelectOverlay::Apply(Rect selection) {
    if (selection.Width < MinSide || selection.Height < MinSide)
        return;
    Rect area = Rect::FromPoints(ToImage(selection.Location()), ToImage({selection.Right(), selection.Bottom()}));
    const auto edit = workspace.Layout().Edit();
    // Selecting narrows what is visible now; without a visible area the selection stands as it is.
    area = area.Intersected(edit->GetVisibleArea().value_or(area));
    // Read before SetVisibleArea, so that it tells how the image was zoomed before the change.
    const bool wasFitted = edit->ZoomOption() == ImageZoomOption::Fit || edit->ZoomOption() == ImageZoomOption::Fill;
    // Measured in image pixels this time: at 64 view units per pixel, a frame 40 wide covers 0.625
    // of a pixel and is refused.
    if (area.Width < 1 || area.Height < 1 || !edit->SetVisibleArea(area))
        return;
    // An image that was fitted or filled is fitted again to its new, clipped area; one at another
    // zoom keeps it.
    if (wasFitted && edit->VisibleAreaOptionSelected() == VisibleAreaOption::Clip)
        edit->SetZoomOption(ImageZoomOption::Fit);
}

Point QuickSelectOverlay::ToImage(Point point) const {
    const WorkspaceMediaLayoutManager& layout = workspace.Layout();
    return MediaLayoutHelper::ViewCoordinatesToImageCoordinates(
        layout.MainImageContainerOuterToInnerPoint(point, false), layout.State().Geometry(), true);
}

void QuickSelectOverlay::paintEvent(QPaintEvent*) {
    if (!current)
        return;
    QPainter painter(this);
    painter.setFont(
        Theme::Font(TextRole::Readout)); // Its numbers follow the pointer, and so stand still as they change.
    if (start)
        return PaintSelection(painter);
    const QPoint at = ToQt(*current).toPoint();
    PaintDashed(painter, [&] {
        painter.drawLine(at.x(), 0, at.x(), height());
        painter.drawLine(0, at.y(), width(), at.y());
    });
    // Corner (1, 1) puts the label above and to the left of the pointer.
    PaintLabel(painter, Coordinates(ToImage(*current)), at, {1, 1});
}

// A frame too small to apply shows the start label alone, which tells the user that letting go now
// selects nothing.
void QuickSelectOverlay::PaintSelection(QPainter& painter) const {
    const QRectF frame = ToQt(Rect::FromPoints(*start, *current));
    // The labels of the two corners lie outside the frame, whichever way it was dragged.
    const QPointF endCorner(start->X > current->X, start->Y > current->Y);
    const bool isLargeEnough = frame.width() >= MinSide && frame.height() >= MinSide;
    if (isLargeEnough)
        PaintDashed(painter, [&] { painter.drawRect(frame.toRect()); });
    // The start label takes the opposite corner of the end label. Dragging from (10, 10) to (110,
    // 60) gives an endCorner of (0, 0), so the end label lies to the lower right and the start
    // label, with (1, 1), to the upper left.
    PaintLabel(painter, Coordinates(ToImage(*start)), ToQt(*start), QPointF(1, 1) - endCorner);
    if (!isLargeEnough)
        return;

    PaintLabel(painter, Coordinates(ToImage(*current)), ToQt(*current), endCorner);
    // The lengths are in image pixels, while the thresholds for showing them are in view units.
    const Rect pixels = Rect::FromPoints(ToImage(*start), ToImage(*current));
    if (frame.width() >= MinLabelledSide)
        PaintLabel(painter, Whole(pixels.Width), {frame.center().x(), frame.bottom()}, {0.5, 0});
    if (frame.height() >= MinLabelledSide)
        PaintLabel(painter, Whole(pixels.Height), {frame.right() + 1, frame.center().y()}, {0, 0.5});
}

// The corner names the point of the box, as fractions of its size, that sits on the anchor: with
// the anchor at x 100, a width of 60 and a corner x of 1, the box runs from 40 to 100.
void QuickSelectOverlay::PaintLabel(QPainter& painter, const QString& text, QPointF anchor, QPointF corner) const {
    const QSizeF size = painter.fontMetrics().size(Qt::TextSingleLine, text) + QSize(12, 6);
    // Keeps the box inside the overlay. A label wider than the overlay makes the limit negative,
    // which std::clamp would not permit; here the limit wins.
    const auto place = [](double wanted, double limit) { return std::min(std::max(wanted, 0.0), limit); };
    const QRectF box({place(anchor.x() - corner.x() * size.width(), width() - size.width()),
                      place(anchor.y() - corner.y() * size.height(), height() - size.height())},
                     size);
    PaintBox(painter, box.toRect() - QMargins(1, 1, 1, 1), Theme::ControlRadius, Theme::Colors(*this).Card);
    painter.setPen(Theme::Colors(*this).Text);
    painter.drawText(box, Qt::AlignCenter, text);
}

} // namespace Vistaloom
