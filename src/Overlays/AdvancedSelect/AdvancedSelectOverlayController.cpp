/*
 * Computes the selected rectangle on the rotated image, keeps it inside the image, a ratio and the
 * turned picture, and moves the view to suit. Several commands work out a rectangle, pass it
 * through CorrectImageAreaRect, which applies the ratio first and the polygon fit second, and
 * store it with SetCurrentAreaSelected, which also signals the change. Layout values are read anew
 * through State() and changed through Edit(), so anything that depends on the old layout has to be
 * computed before the edit. The last explicit rectangle and the layout it was made in form a pair,
 * from which SetRotation starts.
 */
#include "Overlays/AdvancedSelect/AdvancedSelectOverlayController.h"

#include "Foundation/MathHelperCore.h"
#include "Foundation/MathHelperGeometry.h"
#include "MediaLayout/MediaLayoutHelper.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

#include <cmath>

namespace Vistaloom {

namespace {

using Direction = CustomAdvancedSelectDirection;

// Rectangles that do not overlap give the zero rectangle, so callers can go on computing with the
// result and test its width and height against zero.
Rect Intersect(Rect a, Rect b) {
    return MathHelperCore::ZeroRectIfEmpty(MathHelperCore::IntersectRects(a, b));
}

} // namespace

// A corner counts for both of its edges, so TopLeft answers true here and in MovesTopEdge. Move
// answers false in all four of these functions, and code that treats a move like an edge drag has
// to test for it separately.
bool MovesLeftEdge(Direction d) {
    return d == Direction::Left || d == Direction::TopLeft || d == Direction::BottomLeft;
}
bool MovesRightEdge(Direction d) {
    return d == Direction::Right || d == Direction::TopRight || d == Direction::BottomRight;
}
bool MovesTopEdge(Direction d) {
    return d == Direction::Top || d == Direction::TopLeft || d == Direction::TopRight;
}
bool MovesBottomEdge(Direction d) {
    return d == Direction::Bottom || d == Direction::BottomLeft || d == Direction::BottomRight;
}

// The callback signals only once no deferral is held, and clears the flag in the same step.
// Several changes under one or more nested deferrals therefore end in a single
// CurrentAreaSelectedChanged, and a deferral without a change ends in none.
AdvancedSelectOverlayController::AdvancedSelectOverlayController(CombinedWorkspace& workspace, QObject* parent)
    : QObject(parent), workspace(workspace), deferrals([this] {
          if (!deferrals.IsDeferred() && std::exchange(wasChangeDeferred, false))
              Q_EMIT CurrentAreaSelectedChanged();
      }) {}

const MediaLayoutState& AdvancedSelectOverlayController::State() const {
    return workspace.Layout().State();
}

LayoutGeometry AdvancedSelectOverlayController::Geometry() const {
    return State().Geometry();
}

// The origin is always (0, 0), but the size follows the rotation: a 4000 by 3000 picture turned by
// 90 degrees gives 3000 by 4000. Do not keep the result across a change of rotation.
Rect AdvancedSelectOverlayController::ImageRect() const {
    return Rect(Point(), State().GetRotatedImageSize());
}

// Options and modes.

void AdvancedSelectOverlayController::SetDefaultOptions() {
    SetAllowRotate(false);
    if (std::exchange(selectedToolbar, AdvancedSelectToolbar::SetViewportClip) != selectedToolbar)
        Q_EMIT SelectedToolbarChanged();
    // False leaves the selection as it is; only the mode is switched on.
    TurnOnAddViewportClip(false);
}

void AdvancedSelectOverlayController::SetOptions(std::optional<AdvancedSelectOverlayOptions> options) {
    // Empty options are stored too, but then the modes stay as they were.
    currentOptions = std::move(options);
    if (!currentOptions)
        return;
    // This has to come before the toolbar is chosen, because the choice below reads the updated
    // allowRotate. Temporary select mode rules out rotation whatever AllowRotate says, and without
    // rotation the toolbar is SetViewportClip whatever the options ask for.
    SetAllowRotate(!currentOptions->TemporarySelectMode && currentOptions->AllowRotate);
    const AdvancedSelectToolbar toolbar =
        allowRotate ? currentOptions->SelectedToolbar : AdvancedSelectToolbar::SetViewportClip;
    if (std::exchange(selectedToolbar, toolbar) != toolbar)
        Q_EMIT SelectedToolbarChanged();
    if (selectedToolbar == AdvancedSelectToolbar::SetViewportClip)
        TurnOnAddViewportClip(false);
}

void AdvancedSelectOverlayController::SetSelectedToolbar(AdvancedSelectToolbar toolbar, bool recordSelection) {
    if (selectedToolbar == toolbar)
        return;
    selectedToolbar = toolbar;
    if (recordSelection)
        lastExplicitlySetCurrentAreaSelected = currentAreaSelected;
    Q_EMIT SelectedToolbarChanged();
}

void AdvancedSelectOverlayController::SetAllowRotate(bool allow) {
    if (allowRotate == allow)
        return;
    allowRotate = allow;
    if (!allow && std::exchange(selectedToolbar, AdvancedSelectToolbar::SetViewportClip) != selectedToolbar)
        Q_EMIT SelectedToolbarChanged();
    Q_EMIT AllowRotateChanged();
}

void AdvancedSelectOverlayController::TurnOnAddViewportClip(bool selectWholeImage) {
    if (addViewportClip)
        return;
    if (selectWholeImage) {
        // Setting and then correcting can change the selection twice. The deferral joins both into
        // one signal, sent when this block ends and so before addViewportClip changes.
        const CustomDeferral held = DeferCurrentAreaSelectedChanged();
        SetCurrentAreaSelected(ImageRect(), true, true);
        CorrectCurrentAreaSelected(true);
    }
    addViewportClip = true;
    Q_EMIT AddViewportClipChanged();
}

void AdvancedSelectOverlayController::TurnOffAddViewportClip(bool selectWholeImage) {
    if (!addViewportClip)
        return;
    // The selection is replaced while addViewportClip is still true, so listeners to the
    // selection's signal see the old mode, and those to AddViewportClipChanged see the new
    // selection.
    if (selectWholeImage)
        SetCurrentAreaSelected(ImageRect(), true, true);
    addViewportClip = false;
    Q_EMIT AddViewportClipChanged();
}

void AdvancedSelectOverlayController::SetIsRatioLocked(bool locked) {
    if (std::exchange(isRatioLocked, locked) != locked)
        Q_EMIT IsRatioLockedChanged();
}

void AdvancedSelectOverlayController::SetSelectedTool(AdvancedSelectOverlayTool tool) {
    // The signal carries the tool that was left, as SelectedTool() already returns the new one by
    // then.
    if (const AdvancedSelectOverlayTool previous = std::exchange(selectedTool, tool); previous != tool)
        Q_EMIT SelectedToolChanged(previous);
}

void AdvancedSelectOverlayController::SetIsRotating(bool rotating) {
    if (std::exchange(isRotating, rotating) != rotating)
        Q_EMIT IsRotatingChanged();
}

// The selection.

void AdvancedSelectOverlayController::SetCurrentAreaSelected(Rect rect, bool updateRatio, bool isExplicit) {
    // This comes before the test for equality on purpose: choosing the same rectangle again under
    // another zoom or rotation must still record the present layout, or SetRotation would start
    // from an outdated one.
    if (isExplicit) {
        lastExplicitlySetCurrentAreaSelected = rect;
        lastExplicitlySetCurrentAreaSelectedLayout = State().Properties();
    }
    if (rect == currentAreaSelected)
        return;
    currentAreaSelected = rect;
    // The ratio is rewritten only when the proportions really differ. Once a ratio has been set
    // and is locked, the looser tolerance keeps small rounding differences from replacing it.
    const double tolerance = hasEverSetRatio && isRatioLocked ? 1e-4 : 1e-7;
    // An empty rectangle has no proportions, so it leaves the ratio as it was, and the division by
    // the height is not reached. From the initial 1:1, a selection of 1600 by 900 gives about
    // 1.778 against 1 and so sets a new ratio.
    if (updateRatio && rect.Width > 0 && rect.Height > 0 &&
        !MathHelperCore::AreNumbersEqualUpToTolerance(double(rect.Width) / rect.Height,
                                                      double(currentAreaSelectedRatio.X) / currentAreaSelectedRatio.Y,
                                                      tolerance)) {
        hasEverSetRatio = true;
        currentAreaSelectedRatio = MathHelperCore::DoubleToRatio(double(rect.Width) / rect.Height, false);
    }
    if (deferrals.IsDeferred())
        wasChangeDeferred = true;
    else
        Q_EMIT CurrentAreaSelectedChanged();
}

Rect AdvancedSelectOverlayController::GetCurrentViewAreaSelected() const {
    return MediaLayoutHelper::ImageRectToViewRect(currentAreaSelected, Geometry());
}

// At a right angle the picture fills its bounding rectangle, so staying inside ImageRect() is
// enough. At other angles the bounding rectangle has empty corners, and the polygon fit is needed,
// provided the setting asks for it.
bool AdvancedSelectOverlayController::FitsToRotatedImage() const {
    return workspace.Settings().AdvancedSelectSettings.RestrictToImage &&
           !MathHelperCore::GetClosestRightAngleRotation(State().FlipRotation().Rotation).IsExact;
}

void AdvancedSelectOverlayController::CorrectCurrentAreaSelected(bool isExplicit) {
    const Rect corrected = CorrectImageAreaRectWithCurrentSettings(Intersect(currentAreaSelected, ImageRect()));
    // A locked ratio is not derived again from the corrected rectangle; otherwise rounding and
    // trimming could shift the very ratio the lock holds.
    SetCurrentAreaSelected(corrected, !isRatioLocked, isExplicit);
}

Rect AdvancedSelectOverlayController::CorrectImageAreaRectWithCurrentSettings(Rect rect) const {
    return CorrectImageAreaRect(
        rect,
        isRatioLocked ? std::make_optional(double(currentAreaSelectedRatio.X) / currentAreaSelectedRatio.Y)
                      : std::nullopt,
        std::nullopt, std::nullopt);
}

// The ratio comes first because the polygon fit can then preserve it. A missing direction counts
// as a move in both steps, which means correcting about the centre instead of about a fixed edge.
Rect AdvancedSelectOverlayController::CorrectImageAreaRect(Rect rect, std::optional<double> ratio,
                                                           std::optional<Direction> direction,
                                                           std::optional<bool> widthLeads) const {
    Rect result =
        ratio ? CorrectImageAreaRectForRatio(rect, *ratio, direction.value_or(Direction::Move), widthLeads) : rect;
    if (FitsToRotatedImage()) {
        // Without a fit the ratio's correction goes as well.
        const std::optional<Rect> fitted = CorrectImageAreaRectToVisibleImage(result, ratio.has_value(), direction);
        result = fitted.value_or(rect);
    }
    return result;
}

// Gives the rectangle the ratio of width to height, keeping the edges that the drag does not move
// in place where the image allows it. The size is settled first, then the position. A ratio of
// zero or less returns the rectangle unchanged.
Rect AdvancedSelectOverlayController::CorrectImageAreaRectForRatio(Rect sel, double ratio, Direction direction,
                                                                   std::optional<bool> widthLeads) const {
    if (ratio <= 0)
        return sel;
    const Rect image = ImageRect();
    const double iLeft = image.Left(), iTop = image.Top(), iRight = image.Right(), iBottom = image.Bottom();
    // How far the selection may grow while its anchored edges stay.
    double bw = image.Width, bh = image.Height;
    // An edge drag limits only its own axis by the fixed edge. The other axis may use the whole
    // image, since it grows about the selection's middle and is pushed back inside at the end.
    switch (direction) {
    case Direction::Left: bw = sel.Right() - iLeft; break;
    case Direction::Right: bw = iRight - sel.X; break;
    case Direction::Top: bh = sel.Bottom() - iTop; break;
    case Direction::Bottom: bh = iBottom - sel.Y; break;
    case Direction::TopLeft: bw = sel.Right() - iLeft, bh = sel.Bottom() - iTop; break;
    case Direction::TopRight: bw = iRight - sel.X, bh = sel.Bottom() - iTop; break;
    case Direction::BottomLeft: bw = sel.Right() - iLeft, bh = iBottom - sel.Y; break;
    case Direction::BottomRight: bw = iRight - sel.X, bh = iBottom - sel.Y; break;
    case Direction::Move: break;
    }
    // A fixed edge that lies outside the image would give a negative limit. Zero makes the result
    // empty instead of turning it inside out.
    bw = std::max(0.0, bw);
    bh = std::max(0.0, bh);
    const bool widthFits = bw / ratio <= bh;
    const double largestWidth = widthFits ? bw : bh * ratio, largestHeight = widthFits ? bw / ratio : bh;

    // The dragged side leads and the other follows; for corners and moves the height leads unless
    // widthLeads is true. In an image of 1000 by 800, dragging the right edge of a selection at
    // (100, 100) sized 600 by 200 with ratio 1.5 gives h = 600 / 1.5 = 400, and the position below
    // becomes (100, 0).
    double w = sel.Width, h = sel.Height;
    if (direction == Direction::Left || direction == Direction::Right)
        h = w / ratio;
    else if (direction == Direction::Top || direction == Direction::Bottom)
        w = h * ratio;
    else if (widthLeads.value_or(false))
        h = w / ratio;
    else
        w = h * ratio;
    // Both sides are replaced together so that the ratio holds. In an image of 1000 by 800, a
    // BottomRight drag of a selection at (800, 100) sized 150 by 300 with ratio 1 wants 300 by
    // 300, but only 200 remain to the right, so it becomes 200 by 200.
    if (w > bw || h > bh)
        w = largestWidth, h = largestHeight;

    double x = 0, y = 0;
    switch (direction) {
    case Direction::Left: x = sel.Right() - w, y = sel.Y - (h - sel.Height) / 2; break;
    case Direction::Right: x = sel.X, y = sel.Y - (h - sel.Height) / 2; break;
    case Direction::Top: x = sel.X - (w - sel.Width) / 2, y = sel.Bottom() - h; break;
    case Direction::Bottom: x = sel.X - (w - sel.Width) / 2, y = sel.Y; break;
    case Direction::TopLeft: x = sel.Right() - w, y = sel.Bottom() - h; break;
    case Direction::TopRight: x = sel.X, y = sel.Bottom() - h; break;
    case Direction::BottomLeft: x = sel.Right() - w, y = sel.Y; break;
    case Direction::BottomRight: x = sel.X, y = sel.Y; break;
    case Direction::Move: x = sel.X - (w - sel.Width) / 2, y = sel.Y - (h - sel.Height) / 2; break;
    }
    // Pushing back inside is what lets the free axis of an edge drag, or a move, slide along the
    // image border instead of being cut, which would break the ratio.
    x = std::max(0.0, std::min(iRight - w, x));
    y = std::max(0.0, std::min(iBottom - h, y));
    return Intersect(Rect(x, y, w, h), image);
}

// Turns the drag direction into the arguments of the polygon fit: the anchor is the middle of the
// opposite edge, or the opposite corner. Returns nothing when no fit is found, and the caller then
// falls back to its uncorrected rectangle.
std::optional<Rect>
AdvancedSelectOverlayController::CorrectImageAreaRectToVisibleImage(Rect rect, bool preserveRatio,
                                                                    std::optional<Direction> direction) const {

    const Point middle(rect.X + rect.Width / 2, rect.Y + rect.Height / 2);
    Point anchor = middle;
    std::optional<int> corner;
    FitRectMethod method = FitRectMethod::PreserveRatio;
    switch (direction.value_or(Direction::Move)) {
    case Direction::Left: anchor = {rect.Right(), middle.Y}, method = FitRectMethod::AdjustWidth; break;
    case Direction::Right: anchor = {rect.Left(), middle.Y}, method = FitRectMethod::AdjustWidth; break;
    case Direction::Top: anchor = {middle.X, rect.Bottom()}, method = FitRectMethod::AdjustHeight; break;
    case Direction::Bottom: anchor = {middle.X, rect.Top()}, method = FitRectMethod::AdjustHeight; break;
    // The corners are numbered clockwise from the top left, so BottomRight is 2 and BottomLeft is
    // 3.
    case Direction::TopLeft: anchor = {rect.Right(), rect.Bottom()}, corner = 0; break;
    case Direction::TopRight: anchor = {rect.Left(), rect.Bottom()}, corner = 1; break;
    case Direction::BottomRight: anchor = {rect.Left(), rect.Top()}, corner = 2; break;
    case Direction::BottomLeft: anchor = {rect.Right(), rect.Top()}, corner = 3; break;
    case Direction::Move: break;
    }
    const MediaLayoutState& state = State();
    const auto polygon = MediaLayoutHelper::GetRotatedImageAsPolygon(state.OriginalImageSize(), state.FlipRotation());
    std::optional<Rect> result;
    // A move ignores the anchor and method chosen above. A kept ratio overrides the single-axis
    // method of an edge and also takes corners through the anchored fit; only a corner with a free
    // ratio uses the corner fit.
    if (direction.value_or(Direction::Move) == Direction::Move)
        result = MathHelperGeometry::MoveRectToFitConvexPolygon(rect, polygon);
    else if (preserveRatio || !corner)
        result = MathHelperGeometry::FitRectToConvexPolygon(
            rect, polygon, anchor, preserveRatio ? FitRectMethod::PreserveRatio : method, false);
    else
        result = MathHelperGeometry::FitRectCornerToConvexPolygon(rect, polygon, *corner, false);
    if (!result)
        return std::nullopt;
    return Intersect(*result, ImageRect());
}

void AdvancedSelectOverlayController::UpdateAreaSelectedFromRatio(Point ratio, bool isExplicit) {
    if (ratio.X <= 0 || ratio.Y <= 0)
        return;
    // The ratio is stored before the correction and even if the rectangle turns out to need no
    // change. Without a direction the height leads: a selection of 400 by 300 set to 16:9 becomes
    // about 533 by 300 about the same centre, if the image has room.
    currentAreaSelectedRatio = ratio;
    const Rect corrected =
        CorrectImageAreaRect(currentAreaSelected, double(ratio.X) / ratio.Y, std::nullopt, std::nullopt);
    if (corrected != currentAreaSelected)
        SetCurrentAreaSelected(corrected, !isRatioLocked, isExplicit);
}

// Commands.

void AdvancedSelectOverlayController::Center(bool horizontal, bool vertical) {
    const Rect image = ImageRect();
    Rect result = currentAreaSelected;
    if (horizontal)
        result.X = float((image.Width - result.Width) / 2);
    if (vertical)
        result.Y = float((image.Height - result.Height) / 2);
    SetCurrentAreaSelected(Intersect(result, image), !isRatioLocked, true);
}

void AdvancedSelectOverlayController::SelectScreenArea() {
    const Rect visible = MediaLayoutHelper::GetVisibleArea(Geometry());
    SetCurrentAreaSelected(CorrectImageAreaRectWithCurrentSettings(visible), !isRatioLocked, true);
}

void AdvancedSelectOverlayController::SelectWholeImage() {
    {
        const auto edit = workspace.Layout().Edit();
        edit->SetZoomOption(ImageZoomOption::Fit);
    }
    SetCurrentAreaSelected(CorrectImageAreaRectWithCurrentSettings(ImageRect()), !isRatioLocked, true);
    // Rotation starts again from the whole upright image.
    lastExplicitlySetCurrentAreaSelected = Rect(Point(), State().OriginalImageSize());
    // The rectangle just stored is measured in the unrotated picture, so the layout stored with it
    // must say rotation 0. With the present angle, SetRotation would convert its centre from the
    // wrong coordinates. The flip is kept.
    MediaLayoutProperties upright = State().Properties();
    upright.FlipRotation.Rotation = 0;
    lastExplicitlySetCurrentAreaSelectedLayout = upright;
}

void AdvancedSelectOverlayController::ZoomToSelection() {
    if (currentAreaSelected.Width <= 0 || currentAreaSelected.Height <= 0)
        return;
    // The scale comes from a copy of the geometry with the selection as its clip, so the real clip
    // is untouched. The smaller of the two stretches is the one at which both sides of the
    // selection fit.
    LayoutGeometry clipped = Geometry();
    clipped.VisibleAreaClip = currentAreaSelected;
    const Point stretch = MediaLayoutHelper::GetStretchScale(clipped);
    const double scale = std::min(stretch.X, stretch.Y);
    const Size rotated = State().GetRotatedImageSize();
    const double perView = State().ImagePixelsPerViewPixel();
    const Point center(currentAreaSelected.X + currentAreaSelected.Width / 2,
                       currentAreaSelected.Y + currentAreaSelected.Height / 2);
    const auto edit = workspace.Layout().Edit();
    edit->SetScale(scale);
    edit->SetImageAlignAndUpdateTranslation(std::nullopt);
    // The translation is the distance from the selection's centre to the image's centre, scaled to
    // view pixels. With an image of 4000 by 3000, a centre at (1000, 1500), scale 0.5 and one
    // image pixel per view pixel, it is (500, 0).
    edit->SetTranslation(
        Point((rotated.Width / 2 - center.X) * scale / perView, (rotated.Height / 2 - center.Y) * scale / perView));
}

void AdvancedSelectOverlayController::TranslateAndZoomViewIfNeeded(Rect viewRect, Direction direction) {
    // The flag covers each edit made below, whose handles are gone before it is cleared at the
    // end. The early returns further down leave only the lambda; a return from the method itself
    // would leave the flag set.
    blockLayoutUpdate = true;
    const LayoutGeometry geometry = Geometry();
    // This is the selection still stored. Call this method before storing the new rectangle, or a
    // move would show no difference between old and new and would not pan.
    const Rect old = GetCurrentViewAreaSelected();
    const Rect imageView = MediaLayoutHelper::ImageRectToViewRect(ImageRect(), geometry);
    const Rect sel = Intersect(viewRect, imageView);
    const Rect container(Point(), geometry.ContainerSize);
    const Rect visible = Intersect(container, imageView);
    Point translation = State().Translation();
    bool changed = false;

    // Pans one axis, at most as far as the opposite, fixed edge can go before leaving the view.
    // With a visible span of 0 to 1000, a left edge dragged to -50 and a right edge at 980, the
    // overshoot is 50 but the room 20, so the picture shifts by 20. With no room nothing changes,
    // and the zoom below takes over.
    const auto pan = [&](bool isX, double low, double high, double selLow, double selHigh, double oldLow,
                         double oldHigh, double containerLow, double containerHigh, double imageLength, bool dragsLow,
                         bool dragsHigh) {
        float& t = isX ? translation.X : translation.Y;
        const bool isMove = direction == Direction::Move;
        if (selLow < low && (dragsLow || isMove)) {
            // A move pans only if it heads towards that border and its edge was inside the
            // container before, give or take a pixel. A selection already reaching beyond the view
            // can thus be moved without the picture running along.
            if (isMove && !(selLow < oldLow && oldLow >= containerLow - 1))
                return;
            const double room = isMove ? imageLength : high - selHigh;
            if (room > 0) {
                t += float(std::min(low - selLow, room));
                changed = true;
            }
        } else if (selHigh > high && (dragsHigh || isMove)) {
            if (isMove && !(selHigh > oldHigh && oldHigh <= containerHigh + 1))
                return;
            const double room = isMove ? imageLength : selLow - low;
            if (room > 0) {
                t -= float(std::min(selHigh - high, room));
                changed = true;
            }
        }
    };
    pan(true, visible.Left(), visible.Right(), sel.Left(), sel.Right(), old.Left(), old.Right(), container.Left(),
        container.Right(), imageView.Width, MovesLeftEdge(direction), MovesRightEdge(direction));
    pan(false, visible.Top(), visible.Bottom(), sel.Top(), sel.Bottom(), old.Top(), old.Bottom(), container.Top(),
        container.Bottom(), imageView.Height, MovesTopEdge(direction), MovesBottomEdge(direction));
    // One call either pans or zooms. A drag that still found some room is shown fully only by
    // later calls, once the room is used up.
    if (changed) {
        workspace.Layout().Edit()->SetTranslation(translation);
    } else if (direction != Direction::Move) {
        // Nothing to pan: the fixed edges stay in view, and the view zooms out to show the dragged ones.
        Rect r = sel;
        if (!MovesLeftEdge(direction) && r.X < visible.Left()) {
            const double shift = visible.Left() - r.X;
            r.X = float(visible.Left());
            r.Width = float(std::max(0.0, r.Width - shift));
        }
        if (!MovesRightEdge(direction) && r.Right() > visible.Right())
            r.Width = float(std::max(0.0, visible.Right() - r.X));
        if (!MovesTopEdge(direction) && r.Y < visible.Top()) {
            const double shift = visible.Top() - r.Y;
            r.Y = float(visible.Top());
            r.Height = float(std::max(0.0, r.Height - shift));
        }
        if (!MovesBottomEdge(direction) && r.Bottom() > visible.Bottom())
            r.Height = float(std::max(0.0, visible.Bottom() - r.Y));
        // The union keeps what is visible now and adds the dragged part. If the view spans 0 to
        // 1000 and the left edge is dragged to -250, the union is 1250 wide and no longer fits a
        // container of 1000, so the view zooms out; the small margin absorbs rounding.
        const Rect u = MathHelperCore::UnionNonEmptyRects(r, visible);
        if (u.Width > geometry.ContainerSize.Width + 0.0001 || u.Height > geometry.ContainerSize.Height + 0.0001) {
            const Rect inImage = MediaLayoutHelper::ViewRectToImageRect(u, geometry, false);
            LayoutGeometry clipped = geometry;
            clipped.VisibleAreaClip = inImage;
            const Point stretch = MediaLayoutHelper::GetStretchScale(clipped, true);
            const double scale = std::min(stretch.X, stretch.Y);
            const Size rotated = State().GetRotatedImageSize();
            const double perView = State().ImagePixelsPerViewPixel();
            const auto edit = workspace.Layout().Edit();
            edit->SetScale(scale);
            edit->SetTranslation(Point((rotated.Width / 2 - (inImage.X + inImage.Width / 2)) * scale / perView,
                                       (rotated.Height / 2 - (inImage.Y + inImage.Height / 2)) * scale / perView));
        }
    }
    blockLayoutUpdate = false;
}

// Rotation.

void AdvancedSelectOverlayController::SetRotation(double degrees) {
    // Brings the angle into one turn, as fmod keeps the sign: -90 becomes 270, and 450 becomes 90.
    // The comparison with the present rotation needs this form.
    double r = std::fmod(degrees, 360);
    if (r < 0)
        r += 360;
    const MediaLayoutState& state = State();
    if (r == state.FlipRotation().Rotation)
        return;
    const CustomFlipRotation newFlipRotation{state.FlipRotation().Flip, r};
    const Size original = state.OriginalImageSize();
    // Starting from the last explicit selection instead of the current one keeps a series of small
    // turns from shrinking the area step by step, and lets it grow back when the angle returns.
    // The rectangle is used only together with its layout, since its pixels mean nothing under
    // another rotation.
    const Rect reference = lastExplicitlySetCurrentAreaSelected && lastExplicitlySetCurrentAreaSelectedLayout
                               ? *lastExplicitlySetCurrentAreaSelected
                               : currentAreaSelected;
    const MediaLayoutProperties referenceLayout =
        lastExplicitlySetCurrentAreaSelected && lastExplicitlySetCurrentAreaSelectedLayout
            ? *lastExplicitlySetCurrentAreaSelectedLayout
            : state.Properties();
    const double perView = state.ImagePixelsPerViewPixel();
    const Point c(reference.X + reference.Width / 2, reference.Y + reference.Height / 2);
    // Here a is where the reference's centre stood in the view, and j is where the same picture
    // point would land after the turn. Adding a - j holds that point still: with a at (500, 400)
    // and j at (530, 380), the translation changes by (-30, 20).
    const Point a = MediaLayoutHelper::ImageCoordinatesToViewCoordinates(
        c, LayoutGeometry::From(referenceLayout, original, perView));
    const Point u = MediaLayoutHelper::GetPointInUnrotatedImageCoords(c, referenceLayout.FlipRotation, original);
    const Point d = MediaLayoutHelper::GetPointInRotatedImageCoords(u, newFlipRotation, original);
    MediaLayoutProperties turned = state.Properties();
    turned.FlipRotation = newFlipRotation;
    const Point j =
        MediaLayoutHelper::ImageCoordinatesToViewCoordinates(d, LayoutGeometry::From(turned, original, perView));
    const Point translation = state.Translation() + a - j;

    // The largest part of the reference about the same centre that the turned picture still holds.
    const Size s = MediaLayoutHelper::GetRotatedImageSize(original, newFlipRotation);
    // Each half is limited by the nearer border, which keeps the centre in place. In a turned
    // image of 1000 by 800 with the centre at (900, 400), a reference of 400 by 200 gives halves
    // of 100 and 100, so a candidate of 200 by 200.
    const double halfWidth = std::max(0.0, std::min({double(s.Width) - d.X, double(d.X), reference.Width * 0.5}));
    const double halfHeight = std::max(0.0, std::min({double(s.Height) - d.Y, double(d.Y), reference.Height * 0.5}));
    const Rect candidate(d.X - halfWidth, d.Y - halfHeight, 2 * halfWidth, 2 * halfHeight);
    const auto polygon = MediaLayoutHelper::GetRotatedImageAsPolygon(original, newFlipRotation);
    const std::optional<Rect> fitted = MathHelperGeometry::FitRectToConvexPolygon(candidate, polygon, std::nullopt,
                                                                                  FitRectMethod::PreserveRatio, false);

    const auto edit = workspace.Layout().Edit();
    edit->SetRotation(newFlipRotation, false);
    // Without the clip only the angle changes. The new selection is stored as not explicit, so the
    // reference survives for the next turn.
    if (addViewportClip) {
        edit->SetTranslation(translation);
        SetCurrentAreaSelected(fitted.value_or(candidate), true, false);
    }
}

void AdvancedSelectOverlayController::Rotate90Degrees() {
    const MediaLayoutState& state = State();
    const CustomFlipRotation current = state.FlipRotation();
    double rotation = current.Rotation + 90;
    if (rotation >= 360)
        rotation -= 360;
    const CustomFlipRotation next{current.Flip, rotation};
    // The difference between the two orientations is expressed in the picture as now shown, flip
    // included. The selection has to be turned here, before the edit, because it needs the image
    // size of the old rotation.
    const CustomFlipRotation delta = CustomFlipRotation::Combine(current.GetInverse(), next);
    const Rect newSelection =
        MediaLayoutHelper::GetRectWithinRotatedImage(currentAreaSelected, delta, state.GetRotatedImageSize());
    const Point translation = state.Translation();
    const auto edit = workspace.Layout().Edit();
    edit->SetRotation(next, false);
    // The view turns about its centre, and the picture with it.
    const Point turned = CustomMediaTransformHelper::GetRotatedPoint(translation, delta);
    // A translation of zero is unchanged by the turn, so a centred picture keeps its alignment
    // setting. Otherwise the alignment is dropped first and the turned translation written last.
    if (turned != translation) {
        edit->SetImageAlignAndUpdateTranslation(std::nullopt);
        edit->SetTranslation(turned);
    }
    // Stored as explicit, the turned selection becomes the new starting point for SetRotation.
    if (addViewportClip)
        SetCurrentAreaSelected(newSelection, true, true);
}

void AdvancedSelectOverlayController::ResetRotationToNearest90() {
    // Going through SetRotation carries the selection and translation along, and does nothing if
    // the angle is already right.
    SetRotation(MathHelperCore::GetClosestRightAngleRotation(State().FlipRotation().Rotation).Rotation);
}

} // namespace Vistaloom
