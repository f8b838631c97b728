/*
 * Lets the user choose a rectangle of the shown picture by dragging its edges, corners or inside,
 * and turn the picture by drawing a line along its horizon. Show saves the view and sets up a
 * starting area; mouse events go through HitTest to a drag direction, and UpdateSelect turns each
 * step into a new area. The controller keeps that area in image coordinates, and SelectionRect
 * converts it to the widget's for hit tests and painting. Each ending goes through Hide, which
 * restores the saved view unless Complete applied something and dropped it first.
 */
#include "Overlays/AdvancedSelect/AdvancedSelectOverlay.h"

#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/FocusKeyBlock.h"
#include "Foundation/CustomColorConverter.h"
#include "Foundation/MathHelperCore.h"
#include "Foundation/MathHelperDisplay.h"
#include "Foundation/MathHelperGeometry.h"
#include "MediaLayout/MediaLayoutHelper.h"
#include "Overlays/AdvancedSelect/AdvancedSelectOverlayMenu.h"
#include "Platform/GeometryQt.h"
#include "Platform/NumberText.h"
#include "Settings/Model/SessionSettings.h"
#include "Storage/CustomFile.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace Vistaloom {

namespace {

using Direction = CustomAdvancedSelectDirection;

// The scale factor for one pixel of a zoom drag. Steps multiply, so the result depends on the
// distance and not on the number of events: 100 pixels up give 1.005 to the power of 100, about
// 1.65 times the scale.
constexpr double dragToZoomScaleBase = 1.005;

// Names the opposite side once a dragged left or right edge has passed the other one. Top, Bottom
// and Move have no horizontal part and come back unchanged.
Direction FlipHorizontally(Direction d) {
    switch (d) {
    case Direction::Left: return Direction::Right;
    case Direction::Right: return Direction::Left;
    case Direction::TopLeft: return Direction::TopRight;
    case Direction::TopRight: return Direction::TopLeft;
    case Direction::BottomLeft: return Direction::BottomRight;
    case Direction::BottomRight: return Direction::BottomLeft;
    default: return d;
    }
}

// The same for the vertical part: TopLeft becomes BottomLeft, while Left, Right and Move stay.
Direction FlipVertically(Direction d) {
    switch (d) {
    case Direction::Top: return Direction::Bottom;
    case Direction::Bottom: return Direction::Top;
    case Direction::TopLeft: return Direction::BottomLeft;
    case Direction::BottomLeft: return Direction::TopLeft;
    case Direction::TopRight: return Direction::BottomRight;
    case Direction::BottomRight: return Direction::TopRight;
    default: return d;
    }
}

Qt::CursorShape CursorFor(Direction d) {
    switch (d) {
    case Direction::Left:
    case Direction::Right: return Qt::SizeHorCursor;
    case Direction::Top:
    case Direction::Bottom: return Qt::SizeVerCursor;
    case Direction::TopLeft:
    case Direction::BottomRight: return Qt::SizeFDiagCursor;
    case Direction::TopRight:
    case Direction::BottomLeft: return Qt::SizeBDiagCursor;
    case Direction::Move: return Qt::SizeAllCursor;
    }
    return Qt::ArrowCursor;
}

/// The selection widened about its centre to a thumb each way, so that a small one can still be taken by each corner.
QRectF ThumbFrame(QRectF selection) {
    // A selection 12 pixels narrower than a thumb grows by 6 on each side; a side at least as long
    // as a thumb is not changed.
    const double t = AdvancedSelectOverlay::ThumbHitSize;
    const double dx = std::max(0.0, t - selection.width()) / 2, dy = std::max(0.0, t - selection.height()) / 2;
    return selection.adjusted(-dx, -dy, dx, dy);
}

// Rounds to a whole number, and in the default rounding mode a half goes to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4.
QString Whole(double value) {
    return FormatNumber(std::nearbyint(value), u"0");
}

} // namespace

AdvancedSelectOverlay::AdvancedSelectOverlay(const WindowContext& context)
    : workspace(context.Workspace), controller(context.Workspace) {
    setAccessibleName("Select an area");
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    hide();
    menu = new AdvancedSelectOverlayMenu(workspace, controller, this);
    // Its boxes keep what is typed in them from the window's shortcuts, as a panel's do.
    new FocusKeyBlock(*menu, workspace);
    connect(menu, &AdvancedSelectOverlayMenu::Completed, this, &AdvancedSelectOverlay::Complete);
    connect(menu, &AdvancedSelectOverlayMenu::Canceled, this, &AdvancedSelectOverlay::Hide);
    connect(menu, &AdvancedSelectOverlayMenu::HeightChanged, this, &AdvancedSelectOverlay::PlaceImage);

    using Controller = AdvancedSelectOverlayController;
    // A list written in braces needs one type for its elements, so only signals with the same
    // parameters can be added to this loop.
    for (auto signal : {&Controller::CurrentAreaSelectedChanged, &Controller::SelectedToolbarChanged,
                        &Controller::AddViewportClipChanged, &Controller::IsRotatingChanged})
        connect(&controller, signal, this, &AdvancedSelectOverlay::UpdateControls);
    // Any change of tool drops a line half drawn, so a new one never starts from an old point. The
    // bar is hidden while the horizon is drawn, because it would cover part of the picture.
    connect(&controller, &Controller::SelectedToolChanged, this, [this] {
        horizonStart = horizonEnd = std::nullopt;
        isHorizonTwoTap = false;
        const bool draws = controller.SelectedTool() == AdvancedSelectOverlayTool::DrawHorizon;
        if (draws)
            ToggleMenu(false);
        workspace.SetCursorByType(draws ? Qt::CrossCursor : Qt::ArrowCursor);
        update();
    });
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, [this](ViewUpdates updates) {
        if (!isShown)
            return;
        // Notes that the scale has differed from the one that setup left. It stays noted even if
        // the user zooms back, and Complete then keeps the user's scale instead of restoring the
        // old one.
        if (updates.Concerns({ViewUpdateType::Layout}) && initialScaleAfterSetup &&
            *initialScaleAfterSetup != workspace.Layout().State().Scale())
            hasChangedScale = true;
        if ((updates.Concerns({ViewUpdateType::Layout}) && !controller.BlockLayoutUpdate()) ||
            updates.Concerns({ViewUpdateType::Settings})) {
            // The area is corrected after layout or settings changes, but not during a drag:
            // UpdateSelect pans and zooms the view itself and sets the area in the same step, so a
            // correction in between would work on the old area.
            if (controller.AddViewportClip() && !controller.BlockLayoutUpdate() && !dragDirection)
                controller.CorrectCurrentAreaSelected(false);
            UpdateControls();
        }
    });
    connect(&workspace.Layout(), &WorkspaceMediaLayoutManager::LayoutUpdated, this,
            &AdvancedSelectOverlay::UpdateControls);
    // Escape undoes one layer at a time: an open flyout or an edited box, then the selected tool,
    // then the overlay itself. Enter completes only if nothing else handled it and the focus is
    // not inside the bar.
    connect(&workspace, &IUIManager::WindowKeyDownPreview, this, [this](WindowKeyDownPreviewEventArgs& key) {
        if (!isShown || key.IsKeyBlocked || workspace.CurrentlyOpenDialog())
            return;
        QWidget* focus = QApplication::focusWidget();
        if (key.KeyCode == VirtualKey::Escape) {
            key.ShouldPreventDefault = true;
            // An open flyout takes the Escape: it closed itself if it had the focus, else it is closed here. A box
            // being edited takes it too, to put its text back.
            if (key.IsHandled || CustomFlyout::HideTopmostOpenedFrom(*this))
                return;
            if (controller.SelectedTool() != AdvancedSelectOverlayTool::None)
                controller.SetSelectedTool(AdvancedSelectOverlayTool::None);
            else
                Hide();
        } else if (key.KeyCode == VirtualKey::Enter && !key.IsHandled && !menu->isAncestorOf(focus)) {
            // A box or button that took the Enter, in the bar or in a flyout, has done what it does.
            key.ShouldPreventDefault = true;
            Complete();
        }
    });
}

AdvancedSelectOverlay::~AdvancedSelectOverlay() = default;

// The pointer form of any_cast gives null for empty options or another type, which the controller
// receives as no options.
void AdvancedSelectOverlay::SetOptions(const std::any& options) {
    const auto* given = std::any_cast<AdvancedSelectOverlayOptions>(&options);
    controller.SetOptions(given ? std::make_optional(*given) : std::nullopt);
}

// The distance from the layout's view coordinates to this widget's; SelectionRect and the
// container rectangles add it before they are compared with the mouse or painted.
QPointF AdvancedSelectOverlay::Offset() const {
    return ToQt(workspace.Layout().State().MainImageViewOffset());
}

// Without a viewport clip the whole image stands for the selection, so there is a rectangle to hit
// and to paint around in that mode too.
QRectF AdvancedSelectOverlay::SelectionRect() const {
    const Rect view =
        controller.AddViewportClip()
            ? controller.GetCurrentViewAreaSelected()
            : MediaLayoutHelper::ImageRectToViewRect(controller.ImageRect(), workspace.Layout().State().Geometry());
    return ToQt(view).translated(Offset());
}

// Showing, completing and cancelling.

void AdvancedSelectOverlay::Show() {
    if (isShown || !workspace.Layout().State().HasCurrentlyVisibleMediaSource())
        return;
    // Set before the setup, because PlaceImage and UpdateControls do their work only while this is
    // true.
    isShown = true;
    result.reset();
    hold.Take(workspace);
    // The widget must be visible before DoSetup: the bar is its child, so menu->isVisible() would
    // be false until then, and PlaceImage would reserve no room for the bar.
    show();
    raise();
    DoSetup();
    menu->SetIsActive(true);
    setFocus();
    UpdateControls();
}

// Remembers the view, removes its visible area so that the whole picture can be reached, and
// chooses the first selection. The order matters: the saved values and the original area have to
// be read before ReleaseVisibleArea changes them, and the geometry only after the bar has taken
// its room.
void AdvancedSelectOverlay::DoSetup() {
    controller.SetSelectedTool(AdvancedSelectOverlayTool::None);
    WorkspaceMediaLayoutManager& layout = workspace.Layout();
    const MediaLayoutState& state = layout.State();
    const std::optional<Rect> originalVisibleArea = state.GetVisibleArea();
    saved = Saved{state.Properties(),         state.ZoomOption(),
                  state.ImageAlign(),         state.VisibleAreaOptionSelected(),
                  state.HasUserChangedZoom(), state.HasUserChangedTranslation()};
    layout.ReleaseVisibleArea(false);
    ToggleMenu(true);

    // A picture already turned by an odd angle, with no visible area set, opens in the rotate
    // toolbar without a clip, so that the turn alone is edited. In the other cases the selection
    // starts switched on.
    const bool rotates = controller.AllowRotate() && controller.SelectedToolbar() == AdvancedSelectToolbar::Rotate;
    const bool isRightAngle = MathHelperCore::GetClosestRightAngleRotation(saved->Layout.FlipRotation.Rotation).IsExact;
    if (rotates && !isRightAngle && !saved->Layout.VisibleAreaClip && !saved->Layout.VisibleAreaRatio)
        controller.TurnOffAddViewportClip(false);
    else
        controller.TurnOnAddViewportClip(false);

    // The first source that has an area wins: the caller's options, the saved clip, the area that
    // was visible, then the whole image. The last one always gives a value, so the dereferences
    // below have something to read.
    std::optional<Rect> area;
    if (controller.CurrentOptions() && controller.CurrentOptions()->InitialSelectedArea)
        area = controller.CurrentOptions()->InitialSelectedArea;
    else if (saved->Layout.VisibleAreaClip)
        area = saved->Layout.VisibleAreaClip;
    else if (originalVisibleArea)
        area = originalVisibleArea;
    else
        area = controller.ImageRect();
    // On a turned picture the area has to lie inside the visible image; if no corrected rectangle
    // is found, the uncorrected one is used.
    if (controller.FitsToRotatedImage())
        area = controller.CorrectImageAreaRectToVisibleImage(*area, false, std::nullopt).value_or(*area);

    // Zoom out, if need be, so that all of the area shows.
    const LayoutGeometry geometry = layout.State().Geometry();
    const Rect selection = MediaLayoutHelper::ImageRectToViewRect(*area, geometry);
    const Rect visible =
        MathHelperCore::IntersectRects(Rect(Point(), geometry.ContainerSize),
                                       MediaLayoutHelper::ImageRectToViewRect(controller.ImageRect(), geometry));
    // The union covers the selection and the part of the image in view now, so zooming out does
    // not lose what the user was looking at.
    const Rect both = MathHelperCore::UnionNonEmptyRects(selection, visible);
    {
        // The block ends the edit before the scale is read back further down.
        const auto edit = layout.Edit();
        // The small tolerance keeps rounding errors from causing a zoom when the area fits
        // exactly.
        if (both.Width > geometry.ContainerSize.Width + 1e-4 || both.Height > geometry.ContainerSize.Height + 1e-4) {
            LayoutGeometry clipped = geometry;
            clipped.VisibleAreaClip = MediaLayoutHelper::ViewRectToImageRect(both, geometry, false);
            const double scale = MediaLayoutHelper::GetFitScale(clipped, true);
            const Rect u = *clipped.VisibleAreaClip;
            const Size rotated = edit->GetRotatedImageSize();
            const double perView = edit->ImagePixelsPerViewPixel();
            edit->SetScale(scale);
            // Moves the centre of the area to the centre of the view. With a rotated width of
            // 4000, an area from 2000 to 4000, scale 0.5 and one image pixel per view pixel, it is
            // (2000 - 3000) * 0.5 = -500, a shift of 500 to the left.
            edit->SetTranslation(Point((rotated.Width / 2 - u.X - u.Width / 2) * scale / perView,
                                       (rotated.Height / 2 - u.Y - u.Height / 2) * scale / perView));
        }
    }
    controller.SetCurrentAreaSelected(*area, true, true);
    // Taken after the zoom above, so that the setup's own change is not mistaken for one by the
    // user. The flag is cleared last for the same reason, as layout events during the setup may
    // have set it.
    initialScaleAfterSetup = layout.State().Scale();
    hasChangedScale = false;
}

// Applies the selection to the layout and closes. In temporary mode the layout is left alone: the
// area only goes to the caller's callback, and hiding restores the view.
void AdvancedSelectOverlay::Complete() {
    if (!isShown)
        return;
    const Rect selection = controller.CurrentAreaSelected();
    WorkspaceMediaLayoutManager& layout = workspace.Layout();
    // The room for handles and bar is given up first, so that the zoom set below is worked out for
    // the view as it will be afterwards.
    layout.SetMainImageMargin(std::nullopt);
    bool applied = false;
    if (!(controller.CurrentOptions() && controller.CurrentOptions()->TemporarySelectMode)) {
        const auto edit = layout.Edit();
        if (controller.AddViewportClip()) {
            // Reports whether the area was taken. If it was not, and the rotation is unchanged
            // too, `saved` survives and Hide restores the old view.
            applied = edit->SetVisibleArea(selection);
        } else {
            edit->ClearVisibleArea(true);
            applied = true;
        }
        // A new rotation is remembered for the file.
        const CustomFilePtr& file = workspace.Media().CurrentlyVisibleFile();
        if (controller.AllowRotate() && saved && edit->FlipRotation() != saved->Layout.FlipRotation && file) {
            file->SavedProperties().FlipRotation = edit->FlipRotation();
            applied = true;
        }
        // Chooses the zoom afterwards. A new clip is fitted to the window if the settings ask for
        // it and the picture was fitted or filled before. Otherwise the former scale and zoom
        // option return, unless the user zoomed meanwhile or the selection became a zoomed
        // viewport, whose scale must stay. A former Custom zoom is restored by its scale alone.
        if (applied && controller.AddViewportClip() && edit->VisibleAreaOptionSelected() == VisibleAreaOption::Clip &&
            workspace.Settings().ZoomVisibleAreaClip && saved &&
            (saved->ZoomOption == ImageZoomOption::Fit || saved->ZoomOption == ImageZoomOption::Fill)) {
            edit->SetZoomOption(ImageZoomOption::Fit);
        } else if (applied && saved && !hasChangedScale &&
                   !(controller.AddViewportClip() &&
                     edit->VisibleAreaOptionSelected() == VisibleAreaOption::ZoomedViewport)) {
            edit->SetScale(saved->Layout.Scale);
            if (saved->ZoomOption != ImageZoomOption::Custom)
                edit->SetZoomOption(saved->ZoomOption);
        }
    }
    // Kept for Hide, which passes it to the close callback; a cancel leaves it empty, and that is
    // how the caller tells the two apart.
    result = selection;
    // What was applied stays; otherwise hiding puts back the view of before, as a cancel does.
    if (applied)
        saved.reset();
    Hide();
}

// The single way out, for a cancel as well as after Complete. The shown flag is cleared first, so
// a second call returns at once and the layout signals caused below no longer refresh the overlay.
// The drag ends before Restore, because StopSelect still writes the area to the controller.
void AdvancedSelectOverlay::Hide() {
    if (!isShown)
        return;
    isShown = false;
    hide();
    StopSelect();
    menu->SetIsActive(false);
    controller.SetSelectedTool(AdvancedSelectOverlayTool::None);
    workspace.Layout().SetMainImageMargin(std::nullopt);
    Restore();
    hold.Release(workspace, true);
    workspace.SetCursorToDefault();
    // The options are copied and the controller is reset before the callback runs. A callback may
    // therefore set new options, and nothing here wipes them afterwards.
    if (auto options = controller.CurrentOptions()) {
        const std::optional<Rect> area = std::exchange(result, std::nullopt);
        controller.SetOptions(std::nullopt);
        controller.SetDefaultOptions();
        if (options->CloseCallback)
            options->CloseCallback(area);
    } else {
        controller.SetDefaultOptions();
    }
    result.reset();
    Q_EMIT Hidden();
}

// Puts back the view that DoSetup saved. Emptying `saved` first makes it work once per showing,
// and not at all after an applied selection.
void AdvancedSelectOverlay::Restore() {
    if (!saved)
        return;
    const Saved before = *std::exchange(saved, std::nullopt);
    const auto edit = workspace.Layout().Edit();
    // Rotation and visible area come before scale and position, which are measured on the picture
    // they produce. The flags go last, after the setters, since none of these changes was made by
    // the user.
    edit->SetRotation(before.Layout.FlipRotation, false);
    edit->SetVisibleAreaOption(before.AreaOption);
    edit->SetVisibleAreaDirect(before.Layout.VisibleAreaRatio, before.Layout.VisibleAreaClip);
    edit->SetScale(before.Layout.Scale);
    if (before.ZoomOption != ImageZoomOption::Custom)
        edit->SetZoomOption(before.ZoomOption);
    // An aligned picture gets its position worked out from the alignment; only a freely placed one
    // gets its old translation.
    if (before.ImageAlign)
        edit->SetImageAlignAndUpdateTranslation(before.ImageAlign);
    else
        edit->SetTranslation(before.Layout.Translation);
    edit->RestoreUserChangedFlags(before.HasUserChangedZoom, before.HasUserChangedTranslation);
    initialScaleAfterSetup.reset();
    hasChangedScale = false;
}

// Refreshing.

void AdvancedSelectOverlay::UpdateControls() {
    if (!isShown)
        return;
    menu->UpdateControls();
    if (!controller.BlockLayoutUpdate())
        RepaintSelection();
}

void AdvancedSelectOverlay::RepaintSelection() {
    // Outside the old and the new selection, with room for their texts, nothing has changed.
    const QRect area = SelectionRect().toAlignedRect().adjusted(-130, -40, 130, 40).intersected(rect());
    // Old and new places are both repainted, or a moved frame would leave a trace. The text boxes
    // have a rectangle of their own because PaintTexts can push them further out than the margins
    // allow for.
    update(area | paintedSelection | paintedTexts);
    paintedSelection = area;
}

void AdvancedSelectOverlay::resizeEvent(QResizeEvent*) {
    menu->setGeometry(0, 0, width(), menu->sizeHint().height());
    PlaceImage();
}

void AdvancedSelectOverlay::PlaceImage() {
    // Room around the image for the handles and texts, and below the bar.
    if (isShown)
        workspace.Layout().SetMainImageMargin(
            QMarginsF(MinRequiredImageMargin, (menu->isVisible() ? menu->height() : 0) + MinRequiredImageMargin,
                      MinRequiredImageMargin, MinRequiredImageMargin));
    UpdateControls();
}

// Without an argument the bar switches between shown and hidden. The image is placed again either
// way, as the bar's height is part of its top margin.
void AdvancedSelectOverlay::ToggleMenu(std::optional<bool> show) {
    const bool shows = show.value_or(!menu->isVisible());
    menu->setVisible(shows);
    PlaceImage();
}

// Dragging.

std::optional<Direction> AdvancedSelectOverlay::HitTest(QPointF point) const {
    const QRectF r = SelectionRect();
    // One pixel is added on each side so that a selection lying exactly on the container's border
    // can still be taken. A corner or edge beyond that is out of view and cannot be hit.
    const QRectF container = QRectF(QPointF(), ToQt(workspace.Layout().State().Properties().ContainerSize))
                                 .translated(Offset())
                                 .adjusted(-1, -1, 1, 1);
    const QRectF y = ThumbFrame(r);
    const auto thumb = [&](QPointF corner) {
        return container.contains(corner) &&
               QRectF(corner - QPointF(ThumbHitSize / 2, ThumbHitSize / 2), QSizeF(ThumbHitSize, ThumbHitSize))
                   .contains(point);
    };
    if (thumb(y.topLeft()))
        return Direction::TopLeft;
    if (thumb(y.topRight()))
        return Direction::TopRight;
    if (thumb(y.bottomLeft()))
        return Direction::BottomLeft;
    if (thumb(y.bottomRight()))
        return Direction::BottomRight;
    // Half the width lies on either side of the line, and the line is also taken that much beyond
    // its ends.
    const double h = LineHitWidth / 2;
    const bool withinY = point.y() >= r.top() - h && point.y() <= r.bottom() + h;
    const bool withinX = point.x() >= r.left() - h && point.x() <= r.right() + h;
    if (withinY && std::abs(point.x() - r.left()) <= h && r.left() >= container.left() && r.left() <= container.right())
        return Direction::Left;
    if (withinY && std::abs(point.x() - r.right()) <= h && r.right() <= container.right() &&
        r.right() >= container.left())
        return Direction::Right;
    if (withinX && std::abs(point.y() - r.top()) <= h && r.top() >= container.top() && r.top() <= container.bottom())
        return Direction::Top;
    if (withinX && std::abs(point.y() - r.bottom()) <= h && r.bottom() <= container.bottom() &&
        r.bottom() >= container.top())
        return Direction::Bottom;
    if (r.contains(point))
        return Direction::Move;
    return std::nullopt;
}

// The horizon tool keeps its cross wherever the pointer is; otherwise the cursor follows the
// direction, or goes back to the default.
void AdvancedSelectOverlay::UpdateCursor(std::optional<Direction> direction) {
    if (controller.SelectedTool() == AdvancedSelectOverlayTool::DrawHorizon)
        return workspace.SetCursorByType(Qt::CrossCursor);
    if (direction)
        workspace.SetCursorByType(CursorFor(*direction));
    else
        workspace.SetCursorToDefault();
}

void AdvancedSelectOverlay::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (controller.SelectedTool() == AdvancedSelectOverlayTool::DrawHorizon) {
        // Any button but the left puts the horizon tool away.
        if (event->button() != Qt::LeftButton)
            return controller.SetSelectedTool(AdvancedSelectOverlayTool::None);
        // The start is set only once. When the line is drawn with two taps, the second press comes
        // here again and moves just the end.
        if (!horizonStart)
            horizonStart = at;
        horizonEnd = at;
        pressPoint = at;
        return;
    }
    const std::optional<Direction> hit = HitTest(at);
    if (!hit) {
        // Outside the selection the image pans and zooms as ever; a click there shows or hides the bar.
        pressPoint = at;
        pressButton = event->button();
        movedSincePress = false;
        // An ignored event goes on to the parent widget. The press is still noted, so that the
        // release can tell a click from a pan.
        event->ignore();
        return;
    }
    pressPoint = at;
    pressButton = event->button();
    movedSincePress = false;
    lastGlobal = event->globalPosition();
    // With right-drag zoom switched on, the right button zooms from inside the selection and takes
    // no edges or corners; switched off, it drags just as the left one does.
    const bool zoomsWithRight = workspace.Settings().EnableRightClickDragZoom;
    if (event->button() == Qt::LeftButton || (event->button() == Qt::RightButton && !zoomsWithRight))
        dragDirection = hit;
    else if (event->button() == Qt::RightButton && *hit == Direction::Move)
        isZoomDrag = true;
    UpdateCursor(dragDirection);
}

void AdvancedSelectOverlay::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (controller.SelectedTool() == AdvancedSelectOverlayTool::DrawHorizon) {
        if (horizonStart) {
            // Moves arrive from outside the widget too while a button is held, so the end of the
            // line is kept within it.
            horizonEnd = QPointF(std::clamp(at.x(), 0.0, double(width())), std::clamp(at.y(), 0.0, double(height())));
            update();
        }
        return;
    }
    // The distance is the sum of both axes: 3 across is still a click, 2 across and 2 down is a
    // move. Once set, it stays until the next press.
    if (pressPoint && (at - *pressPoint).manhattanLength() > 3)
        movedSincePress = true;
    const QPointF delta = event->globalPosition() - lastGlobal;
    lastGlobal = event->globalPosition();
    if (dragDirection) {
        // The view may pan under the pointer, so the step is taken from where the pointer is on the screen.
        if (!(event->buttons() & (Qt::LeftButton | Qt::RightButton)))
            return StopSelect();
        UpdateSelect(delta);
        return;
    }
    if (isZoomDrag && pressPoint) {
        const auto edit = workspace.Layout().Edit();
        // The press point stays where it is on the screen while the scale changes; moving up
        // enlarges and moving down shrinks.
        const Point fixed = workspace.Layout().MainImageContainerOuterToInnerPoint(FromQt(*pressPoint), false);
        edit->SetScale(edit->Scale() * std::pow(dragToZoomScaleBase, -delta.y()), fixed);
        return;
    }
    if (!event->buttons()) {
        // The hit test runs only without a button, and a repaint only when the result changes,
        // since a hovered handle is drawn in another colour.
        if (const auto now = HitTest(at); now != hovered) {
            hovered = now;
            UpdateCursor(hovered);
            RepaintSelection();
        }
    } else {
        event->ignore();
    }
}

void AdvancedSelectOverlay::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (controller.SelectedTool() == AdvancedSelectOverlayTool::DrawHorizon) {
        if (horizonStart && event->button() == Qt::LeftButton) {
            const QPointF moved = at - *horizonStart;
            // The horizon can be drawn as one drag or as two taps. A first release less than 5
            // pixels away on both axes counts as a tap and leaves the line open; the next release
            // finishes it wherever it is.
            if (isHorizonTwoTap || std::abs(moved.x()) >= 5 || std::abs(moved.y()) >= 5)
                FinishHorizon(at);
            else
                isHorizonTwoTap = true;
        }
        return;
    }
    // Read before StopSelect, which clears both the button and the direction.
    const bool wasClick = pressPoint && !movedSincePress;
    const Qt::MouseButton button = pressButton;
    const bool wasDrag = dragDirection.has_value();
    StopSelect();
    pressPoint.reset();
    if (wasClick && button == Qt::RightButton)
        return ShowContextMenu(at.toPoint());
    // A left click outside or inside the selection toggles the bar; one on an edge or corner does
    // nothing. Outside there was no drag direction, inside it was Move.
    if (wasClick && button == Qt::LeftButton && !wasDrag)
        ToggleMenu();
    else if (wasClick && button == Qt::LeftButton && HitTest(at) == Direction::Move)
        ToggleMenu();
    // The press outside was passed to the parent, so its release has to follow.
    if (!wasDrag)
        event->ignore();
}

void AdvancedSelectOverlay::mouseDoubleClickEvent(QMouseEvent* event) {
    if (controller.SelectedTool() == AdvancedSelectOverlayTool::None && HitTest(event->position()) == Direction::Move &&
        event->button() == Qt::LeftButton) {
        // The first click of the pair has toggled the bar already; this puts it back before the
        // selection is completed. Qt sends the double click in place of a second press, so no
        // press point is set and the last release does not count as another click.
        ToggleMenu();
        Complete();
        return;
    }
    event->ignore();
}

// Takes one step of a drag. The rectangle is moved in view coordinates, converted to the image and
// cut to it, then made to keep a locked ratio and to fit a turned picture. Last, the view follows
// if needed and the area is stored.
void AdvancedSelectOverlay::UpdateSelect(QPointF delta) {
    if (!dragDirection)
        return;
    const WorkspaceMediaLayoutManager& layout = workspace.Layout();
    const LayoutGeometry geometry = layout.State().Geometry();
    Rect r = controller.GetCurrentViewAreaSelected();
    const Rect old = controller.CurrentAreaSelected();
    const double dx = delta.x(), dy = delta.y();
    Direction direction = *dragDirection;
    Direction next = direction;
    // With X 10, width 100 and a step of 30 the left edge goes to 40 and the width to 70. With
    // width 20 the edge passes the right one at 30: X becomes 30, the width 10, and from the next
    // step on it is the right edge that is dragged.
    if (MovesLeftEdge(direction)) {
        if (r.Width - dx >= 0) {
            r.X += float(dx);
            r.Width -= float(dx);
        } else {
            // The edge has crossed the other one, which it now is.
            r.X = r.X + r.Width;
            r.Width = float(dx - r.Width);
            next = FlipHorizontally(next);
        }
    } else if (MovesRightEdge(direction)) {
        if (r.Width + dx >= 0) {
            r.Width += float(dx);
        } else {
            // X must be worked out before the width, as both need the old width. With X 10, width
            // 20 and a step of -30, X becomes 0 and the width 10.
            r.X = float(r.X + r.Width + dx);
            r.Width = float(-(r.Width + dx));
            next = FlipHorizontally(next);
        }
    }
    // Not an else of the horizontal part: a corner moves on both axes, and may cross on either or
    // both, so the second flip builds on `next` from the first.
    if (MovesTopEdge(direction)) {
        if (r.Height - dy >= 0) {
            r.Y += float(dy);
            r.Height -= float(dy);
        } else {
            r.Y = r.Y + r.Height;
            r.Height = float(dy - r.Height);
            next = FlipVertically(next);
        }
    } else if (MovesBottomEdge(direction)) {
        if (r.Height + dy >= 0) {
            r.Height += float(dy);
        } else {
            r.Y = float(r.Y + r.Height + dy);
            r.Height = float(-(r.Height + dy));
            next = FlipVertically(next);
        }
    }
    // Moving keeps the size: the position stops at the image's borders instead of the rectangle
    // being cut there, as the intersection below would do.
    if (direction == Direction::Move) {
        const Rect imageView = MediaLayoutHelper::ImageRectToViewRect(controller.ImageRect(), geometry);
        r.X = float(r.X + dx < imageView.Left()              ? imageView.Left()
                    : r.X + dx + r.Width > imageView.Right() ? imageView.Right() - r.Width
                                                             : r.X + dx);
        r.Y = float(r.Y + dy < imageView.Top()                 ? imageView.Top()
                    : r.Y + dy + r.Height > imageView.Bottom() ? imageView.Bottom() - r.Height
                                                               : r.Y + dy);
    }
    // Only later steps use the flipped direction. The corrections below keep the one that this
    // step began with.
    if (next != direction) {
        dragDirection = next;
        UpdateCursor(next);
    }

    Rect rect = MathHelperCore::ZeroRectIfEmpty(MathHelperCore::IntersectRects(
        MediaLayoutHelper::ViewRectToImageRect(r, geometry, false), controller.ImageRect()));
    if (controller.IsRatioLocked()) {
        // The division is done in double, so a ratio of 16 to 9 gives about 1.78. The last
        // argument says whether the step was mainly horizontal.
        const Point ratio = controller.CurrentAreaSelectedRatio();
        rect = controller.CorrectImageAreaRectForRatio(rect, double(ratio.X) / ratio.Y, direction,
                                                       std::abs(dx) > std::abs(dy));
    }
    if (controller.FitsToRotatedImage()) {
        // If no rectangle fits the turned picture, the area from before this step is kept.
        const Rect fitted =
            controller.CorrectImageAreaRectToVisibleImage(rect, controller.IsRatioLocked(), direction).value_or(old);
        // The fit may not move the selection against the gesture.
        const bool keepOld =
            (MathHelperCore::RectContainsRect(rect, old, 1e-6) && MathHelperCore::RectContainsRect(old, fitted, 0)) ||
            (MathHelperCore::RectContainsRect(old, rect, 1e-6) && MathHelperCore::RectContainsRect(fitted, old, 0));
        rect = keepOld ? old : fitted;
    }
    // The geometry is read afresh here. The area itself is in image coordinates, so it stays right
    // when this call pans or zooms the view.
    controller.TranslateAndZoomViewIfNeeded(
        MediaLayoutHelper::ImageRectToViewRect(rect, workspace.Layout().State().Geometry()), direction);
    controller.SetCurrentAreaSelected(rect, !controller.IsRatioLocked(), true);
    RepaintSelection();
}

// Ends a selection or zoom drag and gives the cursor back to whatever was last hovered. It is also
// called when no drag is on, as by Hide. The press point is left for the caller to clear.
void AdvancedSelectOverlay::StopSelect() {
    if (dragDirection)
        controller.SetCurrentAreaSelected(controller.CurrentAreaSelected(), !controller.IsRatioLocked(), true);
    dragDirection.reset();
    isZoomDrag = false;
    pressButton = Qt::NoButton;
    UpdateCursor(hovered);
}

// Turns the picture so that the drawn line becomes horizontal. The start point must be set, which
// the caller checks.
void AdvancedSelectOverlay::FinishHorizon(QPointF end) {
    const std::optional<double> angle =
        MathHelperGeometry::ComputeRotationToHorizontal(FromQt(*horizonStart), FromQt(end));
    // Comes after the angle is computed, because the handler for a changed tool clears
    // horizonStart.
    controller.SetSelectedTool(AdvancedSelectOverlayTool::None);
    // The line was drawn on the picture as it is already turned, so its angle is added to the
    // present rotation. If there is no angle, the tool still closes and nothing turns.
    if (angle)
        controller.SetRotation(workspace.Layout().State().FlipRotation().Rotation + *angle);
}

void AdvancedSelectOverlay::ShowContextMenu(QPoint at) {
    auto* menuContent = new FlyoutMenu;
    menuContent->AddCommand("check-lg"_icon, "Done", [this] { Complete(); });
    menuContent->AddCommand("x-lg"_icon, "Cancel", [this] { Hide(); });
    // In temporary mode the area is what the caller asked for, so removing it is not offered.
    const bool canRemove = controller.AddViewportClip() &&
                           !(controller.CurrentOptions() && controller.CurrentOptions()->TemporarySelectMode);
    if (canRemove)
        menuContent->AddCommand("bounding-box"_icon, "Remove the selection",
                                [this] { controller.TurnOffAddViewportClip(true); });
    menuContent->AddCommand("menu-button-wide"_icon, menu->isVisible() ? "Hide menu" : "Show menu",
                            [this] { ToggleMenu(); });
    CustomFlyout* flyout = menuContent->MakeFlyout(this);
    // The flyout deletes itself after closing. Deletion is deferred because the signal comes from
    // the flyout itself.
    connect(flyout, &CustomFlyout::Closed, flyout, &QObject::deleteLater);
    flyout->ShowAt(*this, at);
}

// Painting.

void AdvancedSelectOverlay::paintEvent(QPaintEvent*) {
    if (!isShown)
        return;
    QPainter painter(this);
    const AdvancedSelectSettings& settings = workspace.Settings().AdvancedSelectSettings;
    const double ratio = devicePixelRatioF();
    const bool isRotating = controller.IsRotating();
    const ViewDuringRotateOption during = settings.ViewDuringRotate;

    if (controller.SelectedTool() == AdvancedSelectOverlayTool::DrawHorizon) {
        if (horizonStart && horizonEnd) {
            painter.setRenderHint(QPainter::Antialiasing);
            // The solid black line goes first and the white dashes over it, so the line can be
            // seen on light and dark pictures alike.
            for (const QPen& pen : {QPen(Qt::black, 2), QPen(Qt::white, 2, Qt::DashLine)}) {
                painter.setPen(pen);
                painter.drawLine(*horizonStart, *horizonEnd);
            }
        }
        return;
    }
    if (!controller.AddViewportClip() && !(isRotating && during != ViewDuringRotateOption::Unchanged))
        return;

    const QRectF outer = rect();
    const QRectF extended = outer.adjusted(-50, -50, 50, 50);
    const QRectF p = SelectionRect();
    // Two rounded rectangles: `r` is cut to 50 pixels beyond the widget, which keeps coordinates
    // small at high zoom, and `g` is the whole selection, needed to place the grid lines.
    const QRectF r = ToQt(MathHelperDisplay::RoundViewRectForDisplay(FromQt(p.intersected(extended)), ratio));
    const QRectF g = ToQt(MathHelperDisplay::RoundViewRectForDisplay(FromQt(p), ratio));
    const QRectF container =
        QRectF(QPointF(), ToQt(workspace.Layout().State().Properties().ContainerSize)).translated(Offset());

    // The surround.
    double opacity = 0.5;
    switch (settings.BackgroundOption) {
    case SelectBackgroundOption::Transparent: opacity = 0; break;
    case SelectBackgroundOption::SlightlyTranslucent: opacity = 0.8; break;
    case SelectBackgroundOption::Opaque: opacity = 1; break;
    case SelectBackgroundOption::Translucent: opacity = 0.5; break;
    }
    if (isRotating && during == ViewDuringRotateOption::NoOverlay)
        opacity = 0;
    QColor surround = Theme::Colors(true).Backdrop;
    // The colour is made opaque because the painter's opacity alone decides how much shows
    // through.
    surround.setAlpha(255);
    // A chosen colour replaces the theme's; a text that cannot be read as a colour gives black.
    if (!settings.BackgroundColor.isEmpty())
        surround = QColor::fromRgba(
            CustomColorConverter::ColorFromString(settings.BackgroundColor).value_or(Colors::Black).ToArgb());
    if (opacity > 0) {
        // Four bands around the selection.
        painter.setOpacity(opacity);
        // Top and bottom bands take the full width, left and right ones only the height between
        // them. They do not overlap, as translucent bands would be darker where they did. If the
        // selection is out of sight, the intersection is a null rectangle at the origin and the
        // bottom band covers the widget.
        const QRectF inner = r.intersected(outer);
        painter.fillRect(QRectF(outer.left(), outer.top(), outer.width(), std::max(0.0, inner.top() - outer.top())),
                         surround);
        painter.fillRect(
            QRectF(outer.left(), inner.bottom(), outer.width(), std::max(0.0, outer.bottom() - inner.bottom())),
            surround);
        painter.fillRect(QRectF(outer.left(), inner.top(), std::max(0.0, inner.left() - outer.left()), inner.height()),
                         surround);
        painter.fillRect(
            QRectF(inner.right(), inner.top(), std::max(0.0, outer.right() - inner.right()), inner.height()), surround);
        painter.setOpacity(1);
    }

    // The clip holds for the grid only; handles on the border and the texts reach beyond it.
    painter.save();
    painter.setClipRect(container.adjusted(-1, -1, 1, 1));
    // Grid lines, dashed black and white so that they show on any picture.
    int lines = 0;
    if (isRotating && during == ViewDuringRotateOption::DenseGrid)
        lines = 7;
    else if (!(isRotating &&
               (during == ViewDuringRotateOption::BackgroundOnly || during == ViewDuringRotateOption::NoOverlay)))
        lines = settings.GridlineOption == SelectGridlineOption::Thirds   ? 2
                : settings.GridlineOption == SelectGridlineOption::Halves ? 1
                                                                          : 0;
    // A frame alone is possible: with a grid option other than None it is drawn even if the number
    // of lines is 0. The dense grid of a rotation appears even when the option is None.
    const bool showsGrid = settings.GridlineOption != SelectGridlineOption::None &&
                           !(isRotating && (during == ViewDuringRotateOption::BackgroundOnly ||
                                            during == ViewDuringRotateOption::NoOverlay));
    const auto dashed = [&](auto draw) {
        for (const QPen& pen : {QPen(QColor(0, 0, 0, 200), 1), QPen(QColor(255, 255, 255, 230), 1, Qt::DashLine)}) {
            painter.setPen(pen);
            draw();
        }
    };
    if (showsGrid || (isRotating && lines > 0)) {
        dashed([&] {
            painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
            for (int j = 1; j <= lines; ++j) {
                // Lines divide the whole selection, not its visible part. For thirds, with a
                // selection from -1000 to 500 in a window 400 wide, the vertical lines fall at
                // -500 and 0; dividing the cut rectangle from -50 to 450 would put them near 117
                // and 283, and they would slide over the picture as it pans. A line outside is
                // clamped to the border of `r`.
                const double y = std::clamp(g.top() + j * g.height() / (lines + 1), r.top(), r.bottom());
                const double x = std::clamp(g.left() + j * g.width() / (lines + 1), r.left(), r.right());
                // A whole number plus 0.5 is the middle of a pixel, so the line one pixel wide
                // fills one row or column.
                painter.drawLine(QPointF(r.left(), std::round(y) + 0.5), QPointF(r.right(), std::round(y) + 0.5));
                painter.drawLine(QPointF(std::round(x) + 0.5, r.top()), QPointF(std::round(x) + 0.5, r.bottom()));
            }
        });
    }
    painter.restore();

    const bool quiet = isRotating && during != ViewDuringRotateOption::Unchanged;
    if (settings.ShowHandles && !quiet) {
        // The same widening as in HitTest, so that the handles are drawn where they can be taken.
        const QRectF y = ThumbFrame(r);
        const ThemeColors& colors = Theme::Colors(*this);
        const std::pair<QPointF, Direction> corners[] = {{y.topLeft(), Direction::TopLeft},
                                                         {y.topRight(), Direction::TopRight},
                                                         {y.bottomLeft(), Direction::BottomLeft},
                                                         {y.bottomRight(), Direction::BottomRight}};
        const QRectF allowed = container.adjusted(-1, -1, 1, 1);
        for (const auto& [corner, direction] : corners) {
            // HitTest refuses a corner outside the container as well, so no handle is shown that
            // would not respond.
            if (!allowed.contains(corner))
                continue;
            const bool isHot = hovered == direction || dragDirection == direction;
            const QRectF handle(corner - QPointF(HandleSize / 2, HandleSize / 2), QSizeF(HandleSize, HandleSize));
            painter.fillRect(handle, QColor(0, 0, 0, 200));
            painter.fillRect(handle.adjusted(1, 1, -1, -1), isHot ? colors.Accent : QColor(Qt::white));
        }
    }
    if (settings.ShowCoordinateText && !quiet)
        PaintTexts(painter, p);
}

// Writes the corner coordinates and the size, in image pixels, beside the selection `s`, which is
// in widget coordinates. Boxes are first placed at their natural spots, then moved apart, and
// their final places are recorded for the next repaint.
void AdvancedSelectOverlay::PaintTexts(QPainter& painter, const QRectF& s) const {
    const Rect sel = controller.CurrentAreaSelected();
    QFont font = Theme::Font(TextRole::Readout); // So that the numbers stand still as the selection is dragged.
    font.setPixelSize(Theme::Scaled(12));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const auto sizeOf = [&](const QString& text) { return metrics.size(Qt::TextSingleLine, text) + QSizeF(8, 4); };
    // The upper limit is applied before the lower one, so a box larger than the widget starts at 0
    // and shows its beginning.
    const auto keepInside = [&](QRectF box) {
        box.moveLeft(std::max(0.0, std::min(box.left(), width() - box.width())));
        box.moveTop(std::max(0.0, std::min(box.top(), height() - box.height())));
        return box;
    };
    const QString startText = "(" + Whole(sel.Left()) + ", " + Whole(sel.Top()) + ")";
    const QString endText = "(" + Whole(sel.Right()) + ", " + Whole(sel.Bottom()) + ")";
    const QString widthText = Whole(sel.Width), heightText = Whole(sel.Height);
    const QSizeF startSize = sizeOf(startText), endSize = sizeOf(endText), widthSize = sizeOf(widthText),
                 heightSize = sizeOf(heightText);
    QRectF start = keepInside(QRectF(s.topLeft() - QPointF(startSize.width(), startSize.height()), startSize));
    // Small selections get fewer texts. One 10 wide and 30 high shows both corners and the height
    // but not the width; below 4 pixels on either side only the start corner remains.
    std::optional<QRectF> end, widthBox, heightBox;
    if (s.width() >= 4 && s.height() >= 4)
        end = keepInside(QRectF(s.bottomRight(), endSize));
    if (s.width() >= 20 && s.height() >= 4)
        widthBox = keepInside(QRectF(QPointF(s.center().x() - widthSize.width() / 2, s.bottom()), widthSize));
    if (s.width() >= 4 && s.height() >= 20)
        heightBox = keepInside(QRectF(QPointF(s.right() + 1, s.center().y() - heightSize.height() / 2), heightSize));
    // One below the other where they would overlap.
    const auto below = [](std::optional<QRectF>& box, const QRectF& above) {
        if (box && box->intersects(above) && box->top() < above.bottom() + 5)
            box->moveTop(above.bottom() + 5);
    };
    // Each box is tested against ones already settled: the height against the start, then the end
    // and the width against the height. Changing the order would test against places that are
    // still to move.
    below(heightBox, start);
    if (heightBox)
        below(end, *heightBox);
    if (heightBox)
        below(widthBox, *heightBox);
    // The width gives way to the end corner by going left: with the end box starting at 200, its
    // right side goes to 190.
    if (widthBox && end && widthBox->right() > end->left() - 10 && widthBox->intersects(end->adjusted(-10, 0, 0, 0)))
        widthBox->moveRight(end->left() - 10);

    const ThemeColors& colors = Theme::Colors(true);
    paintedTexts = {};
    for (const auto& [box, text] : std::initializer_list<std::pair<std::optional<QRectF>, QString>>{
             {start, startText}, {end, endText}, {widthBox, widthText}, {heightBox, heightText}}) {
        if (!box)
            continue;
        // RepaintSelection adds this area next time, which wipes the texts from their old places.
        paintedTexts |= box->toAlignedRect();
        PaintBox(painter, *box, Theme::ControlRadius,
                 QColor(colors.Card.red(), colors.Card.green(), colors.Card.blue(), 220));
        painter.setPen(colors.Text);
        painter.drawText(*box, Qt::AlignCenter, text);
    }
}

} // namespace Vistaloom
