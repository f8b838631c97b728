/*
 * Keeps the window's layout state beside a copy of what was last announced, and tells listeners
 * once when the outermost edit ends with the two unequal. Editors hand out the state, and their
 * destructors lead to EndEdit, which also runs the clock and timer of an animated zoom; each tick
 * is an edit of its own. Container size and margin are gathered in a wanted record first, and
 * reach the state when no deferral holds them back. Point conversions read the state as it is,
 * while layouts for other files are worked out on a copy.
 */
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

#include "CoreComponents/Contracts/IUIManager.h"
#include "Foundation/MathHelperCore.h"
#include "MediaLayout/DrawingLayout.h"
#include "Platform/Dispatcher.h"
#include "Settings/Model/SessionSettings.h"
#include "Storage/CustomFile.h"
#include "Workspace/Layout/ZoomToSizeDialog.h"

#include <algorithm>
#include <cmath>

namespace Vistaloom {

namespace {

// Missing dimensions and a side of zero both come back as nothing, so callers have a single case
// of an unknown size.
std::optional<Size> SizeFromProperties(const CustomFile& file) {
    const auto size = file.GetDimensionsFromBasicMediaProperties();
    return size && size->Width > 0 && size->Height > 0 ? std::optional(Size(size->Width, size->Height)) : std::nullopt;
}

} // namespace

// `announced` starts as a copy of `state`, so an edit that changes nothing stays silent from the
// start. This needs `state` to be declared before `announced` in the class.
WorkspaceMediaLayoutManager::WorkspaceMediaLayoutManager(IUIManager& ui, const SessionSettings& settings)
    : QObject(&ui),
      ui(ui),
      settings(settings),
      state(settings),
      announced(state),
      containerDeferrals([this] { ApplyContainer(); }),
      roundingBlocks([this] { Edit()->SetDisableImageLayoutRounding(roundingBlocks.IsDeferred()); }) {
    smoothZoomTimer.setTimerType(Qt::PreciseTimer);
    smoothZoomTimer.setInterval(16);
    connect(&smoothZoomTimer, &QTimer::timeout, this, [this] {
        // Progress follows the time elapsed and not the number of ticks, so late ticks do not slow
        // the zoom: 50 ms of the 0.2 s give 0.25. It is not capped here, and a last tick at 208 ms
        // passes 1.04.
        Edit()->AdvanceSmoothZoom(static_cast<double>(smoothZoomClock.nsecsElapsed()) / 1e9 / SmoothZoom::Seconds);
    });
}

WorkspaceMediaLayoutManager::~WorkspaceMediaLayoutManager() = default;

void WorkspaceMediaLayoutManager::EndEdit() {
    // The count goes down before anything else is tested, so inner edits leave the announcing to
    // the outermost one. Steps that cancel out by then are not announced.
    if (--editCount > 0 || state == announced)
        return;
    if (!state.PendingSmoothZoom()) {
        smoothZoomTimer.stop();
    } else if (state.PendingSmoothZoom() != announced.PendingSmoothZoom()) {
        // Only a zoom that differs from the announced one starts the clock anew; any other edit
        // during an animation leaves its progress alone.
        smoothZoomClock.start();
        // Restarting it would starve the animation under a stream of wheel events.
        if (!smoothZoomTimer.isActive())
            smoothZoomTimer.start();
    }
    // Has to come before the signal: a slot that opens an edit of its own would otherwise still
    // find a difference, and announce again without end.
    announced = state;
    Q_EMIT LayoutUpdated();
}

void WorkspaceMediaLayoutManager::ReleaseVisibleArea(bool resetZoom) {
    // Held from before the signal, so that what directly connected slots change while they end
    // their gestures shares one announcement with the clearing.
    const auto edit = Edit();
    Q_EMIT CancelOngoingManipulationsRequested();
    edit->ClearVisibleArea(resetZoom);
}

void WorkspaceMediaLayoutManager::TakeRotationIntoFile(const std::optional<ViewRotation>& written) {
    const ViewRotation taken = written.value_or(CurrentRotation());
    // Sent while the view still has its turn. If a read of the new file has already dropped that,
    // `written` still supplies the turn for the signal, and the edit below is skipped.
    if (!taken.FlipRotation.IsIdentity())
        Q_EMIT RotationTakenIntoFile(taken.FlipRotation, taken.OriginalImageSize);
    if (!state.FlipRotation().IsIdentity())
        Edit()->SetRotation({}, false);
}

void WorkspaceMediaLayoutManager::ResetVisibleArea() {
    const auto edit = Edit();
    edit->SetVisibleAreaDirect(edit->GetVisibleAreaRatioFromSettings(), {});
    // Storing the ratio leaves the zoom alone, so it is fitted again here, within the same edit;
    // listeners do not see the new area with the old zoom.
    edit->SetZoomFromCurrentZoomOption();
}

Task<> WorkspaceMediaLayoutManager::ShowZoomToSizeDialog() {
    if (!zoomToSizeDialog)
        zoomToSizeDialog = std::make_unique<ZoomToSizeDialog>(&ui);
    if (zoomToSizeDialog->IsShown())
        co_return;
    co_await zoomToSizeDialog->Show();

    // Read only after the wait, because the medium, its rotation or its clip may have changed
    // while the dialog was open.
    Size area = state.GetRotatedImageSize();
    if (const auto visible = state.GetVisibleArea();
        visible && settings.ZoomVisibleAreaClip && state.Properties().VisibleAreaClip)
        area = visible->GetSize();
    if (const auto& chosen = zoomToSizeDialog->Result()) {
        // The dialog's scale is physical pixels per image pixel, and the state's is image pixels
        // per view pixel times view units per image pixel. With 0.5 chosen, 1 image pixel and 2
        // physical pixels per view pixel, the scale becomes 0.25.
        if (const auto scale = chosen->ScaleFor(area, Metrics()))
            Edit()->SetScale(*scale * state.ImagePixelsPerViewPixel() / state.RawPixelsPerViewPixel());
    }
}

void WorkspaceMediaLayoutManager::SetForceImageScrollBarType(std::optional<ImageScrollBarType> type) {
    // The type is not part of the state, so EndEdit would not notice it; hence both signals are
    // sent by hand.
    if (std::exchange(forcedScrollBarType, type) == type)
        return;
    Q_EMIT ForceImageScrollBarTypeChanged();
    Q_EMIT LayoutUpdated();
}

void WorkspaceMediaLayoutManager::SetMainImageContainerOuterSize(Size size, std::optional<Point> translation) {
    if (size.Width == 0 || size.Height == 0)
        return;
    wantedContainer.OuterSize = size;
    // Replaces a translation that is still waiting, even with nothing: it belongs to the size it
    // came with.
    wantedContainer.Translation = translation;
    ApplyContainer();
}

void WorkspaceMediaLayoutManager::SetMainImageMargin(std::optional<QMarginsF> margin) {
    wantedContainer.Margin = margin;
    wantedContainer.Translation.reset();
    ApplyContainer();
}

void WorkspaceMediaLayoutManager::ApplyContainer() {
    if (!containerDeferrals.IsDeferred())
        Edit()->SetContainer(wantedContainer.OuterSize, wantedContainer.Margin,
                             std::exchange(wantedContainer.Translation, {}));
}

Task<> WorkspaceMediaLayoutManager::DeferMainImageContainerOuterSizeUpdateUntilNextTick() {
    // A local of the coroutine, so the hold lasts until the idle yield has resumed and the
    // coroutine ends.
    const auto deferral = containerDeferrals.GetDeferral();
    co_await Yield(Priority::Idle);
}

Point WorkspaceMediaLayoutManager::MainImageContainerOuterToInnerPoint(Point point, bool useRoundedOffset) const {
    // Subtracts where the inner origin lies in the outer container: with a margin of 10 left and
    // 20 above, unrounded, (50, 50) becomes (40, 30). A round trip needs the same
    // `useRoundedOffset` both ways.
    return point - MainImageContainerInnerToOuterPoint({}, useRoundedOffset);
}

Point WorkspaceMediaLayoutManager::MainImageContainerInnerToOuterPoint(Point point, bool useRoundedOffset) const {
    const QMarginsF margin = state.MainImageGivenMargin().value_or(QMarginsF());
    return point + (useRoundedOffset ? state.MainImageViewOffset() : Point(margin.left(), margin.top()));
}

Point WorkspaceMediaLayoutManager::SnapPointToImageContainerOuter(Point point) const {
    const Rect container({}, state.MainImageContainerOuterSize());
    return settings.QuickSelectSnap ? MathHelperCore::SnapPointToRect(point, container, SnapDistance) : point;
}

Point WorkspaceMediaLayoutManager::ConvertImageCoordinatesToCoordinateSpace(Point point, bool isRotated,
                                                                            bool useCorrectedDrawing,
                                                                            CoordinateSpace space,
                                                                            bool disableRounding) const {
    using namespace MediaLayoutHelper;
    const LayoutGeometry geometry = state.Geometry();
    const Point rotated =
        isRotated ? point : GetPointInRotatedImageCoords(point, geometry.FlipRotation, geometry.OriginalImageSize);
    // The corrected conversion takes the point as given, with a flag for whether it still has to
    // be rotated; the plain one takes the rotated point.
    const auto inView = [&] {
        const DrawingSurface surface{state.RawPixelsPerViewPixel(), false, disableRounding};
        return useCorrectedDrawing
                   ? ImageCoordinatesToViewCoordinatesCorrectedDrawing(point, !isRotated, geometry, surface)
                   : ImageCoordinatesToViewCoordinates(rotated, geometry);
    };
    switch (space) {
    case CoordinateSpace::OriginalImage:
        return isRotated ? GetPointInUnrotatedImageCoords(point, geometry.FlipRotation, geometry.OriginalImageSize)
                         : point;
    case CoordinateSpace::RotatedImage: return rotated;
    // Without a clip the offset is zero and this equals the rotated image. With a clip at (100,
    // 50), (120, 80) becomes (20, 30).
    case CoordinateSpace::ClippedImage: return rotated - geometry.VisibleAreaClip.value_or(Rect{}).Location();
    case CoordinateSpace::ViewDipPixels: return inView();
    case CoordinateSpace::ViewPhysicalPixels: return inView() * state.RawPixelsPerViewPixel();
    }
    return point;
}

ScreenMetrics WorkspaceMediaLayoutManager::Metrics() const {
    return {settings.VirtualPixelSize, state.RawPixelsPerViewPixel(), screenDpi};
}

void WorkspaceMediaLayoutManager::SetScreen(double rawPixelsPerViewPixel, double dotsPerInch) {
    // The new DPI is stored even when the scale is unchanged. It lives outside the state, so a
    // change of it alone is made known by DpiChanged.
    if (std::exchange(screenDpi, dotsPerInch) == dotsPerInch && rawPixelsPerViewPixel == state.RawPixelsPerViewPixel())
        return;
    Edit()->SetRawPixelsPerViewPixel(rawPixelsPerViewPixel);
    Q_EMIT DpiChanged();
}

MediaLayoutProperties
WorkspaceMediaLayoutManager::GetMediaLayoutPropertiesIfLoaded(const CustomFile& file,
                                                              std::optional<Size> imageSize) const {
    // Works on a copy, so nothing is announced and the window keeps its layout. A size of zero
    // stands for one not known yet.
    MediaLayoutState predicted = state;
    const Size size = imageSize ? *imageSize : SizeFromProperties(file).value_or(Size{});
    predicted.HandleCurrentlyVisibleMediaSourceChanged(true, file.FindSavedProperties(), size, true, true);
    return predicted.Properties();
}

Size WorkspaceMediaLayoutManager::GetMediaLoadSizeForFile(const CustomFile& file, bool isVisible) const {
    const std::optional<Size> image = SizeFromProperties(file);
    const double pixelsPerUnit = state.ImagePixelsPerViewPixel();
    // With the size unknown, enough is asked for to fill the inner container: 800 by 600 units at
    // 2 image pixels each give 1600 by 1200.
    if (!image) {
        const Size container = state.MainImageContainerInnerSize();
        return {std::nearbyint(container.Width * pixelsPerUnit), std::nearbyint(container.Height * pixelsPerUnit)};
    }
    const bool isLaidOut = isVisible && state.HasCurrentlyVisibleMediaSource();
    const MediaLayoutProperties layout = isLaidOut ? state.Properties() : GetMediaLayoutPropertiesIfLoaded(file, image);
    const double raw = state.RawPixelsPerViewPixel();
    const DrawingLayoutProperties drawing =
        MediaLayoutHelper::GetDrawingLayoutProperties(LayoutGeometry::From(layout, *image, pixelsPerUnit), {raw, true});
    // The sides below are those of the unrotated image, so the scale from before the rotation is
    // preferred where there is one.
    const Point scale = drawing.PreRotationScale.value_or(drawing.Scale);
    const auto covered = [&](double side, double by) {
        // A side of 4000 at scale 0.25, with 1 image pixel and 2 physical pixels per unit, loads
        // 2000; at scale 2 it stays at 4000, since more than the file has would gain nothing.
        return std::clamp(std::nearbyint(side * by / pixelsPerUnit * raw), 1.0, side);
    };
    return {covered(image->Width, scale.X), covered(image->Height, scale.Y)};
}

} // namespace Vistaloom
