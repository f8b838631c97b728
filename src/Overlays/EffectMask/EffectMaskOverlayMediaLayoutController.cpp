/*
 * Converts points, distances and transforms between image pixels and overlay view units, reading
 * the layout manager's state anew on each call and keeping no copy. A point goes from the image to
 * the inner container and then to the outer one; the way back undoes these steps in reverse order.
 * Without a manager points come back unchanged, the scale is 1 and the image size is zero.
 */
#include "Overlays/EffectMask/EffectMaskOverlayMediaLayoutController.h"

#include "Foundation/MathHelperCore.h"
#include "MediaLayout/DrawingLayout.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

#include <algorithm>

namespace Vistaloom {

namespace {

DrawingSurface SurfaceOf(const MediaLayoutState& state) {
    return {.RawPixelsPerViewPixel = state.RawPixelsPerViewPixel(),
            .DisableRounding = state.Properties().DisableImageLayoutRounding};
}

} // namespace

void EffectMaskOverlayWorkspaceMediaLayoutController::SetLayoutManager(WorkspaceMediaLayoutManager* value) {
    if (value == manager)
        return;
    // The old connection goes first; otherwise a replaced manager would still make this object
    // announce its layout changes.
    disconnect(connection);
    manager = value;
    if (manager)
        connection = connect(manager, &WorkspaceMediaLayoutManager::LayoutUpdated, this,
                             &IEffectMaskOverlayMediaLayoutController::LayoutUpdated);
}

Size EffectMaskOverlayWorkspaceMediaLayoutController::GetImageSize() const {
    return manager ? manager->State().OriginalImageSize() : Size{};
}

Point EffectMaskOverlayWorkspaceMediaLayoutController::ImageCoordinatesToCorrectedViewCoordinatesCorrectedDrawing(
    Point input) const {
    if (!manager)
        return input;
    const MediaLayoutState& state = manager->State();
    const Point inner = MediaLayoutHelper::ImageCoordinatesToViewCoordinatesCorrectedDrawing(
        input, true, state.Geometry(), SurfaceOf(state));
    return manager->MainImageContainerInnerToOuterPoint(inner, true);
}

Point EffectMaskOverlayWorkspaceMediaLayoutController::CorrectedViewCoordinatesToImageCoordinatesCorrectedDrawing(
    Point input, bool clipToImage) const {
    if (!manager)
        return input;
    const MediaLayoutState& state = manager->State();
    const Point inner = manager->MainImageContainerOuterToInnerPoint(input, true);
    Point image = MediaLayoutHelper::ViewCoordinatesToImageCoordinatesCorrectedDrawing(inner, true, state.Geometry(),
                                                                                       SurfaceOf(state));
    // In an image 4000 wide, X 4100 becomes 4000 and X -5 becomes 0. The inner max keeps the upper
    // bound from falling below the lower, which std::clamp requires.
    if (clipToImage) {
        const Size size = GetImageSize();
        image = {std::clamp(image.X, 0.0F, std::max(0.0F, size.Width)),
                 std::clamp(image.Y, 0.0F, std::max(0.0F, size.Height))};
    }
    return image;
}

double EffectMaskOverlayWorkspaceMediaLayoutController::ImageDistanceToViewDistanceScale() const {
    if (!manager)
        return 1;
    const double scale = manager->State().ImageCoordinatesToViewScale();
    // A scale of zero or less becomes 1, so that callers can divide by the result.
    return scale > 0 ? scale : 1;
}

Matrix3x2
EffectMaskOverlayWorkspaceMediaLayoutController::GetImageCoordinatesToViewCoordinatesCorrectedDrawingTransform(
    bool resultIsInRawPixels) const {
    if (!manager)
        return {};
    const MediaLayoutState& state = manager->State();
    const Point offset = state.MainImageViewOffset();
    // The factors apply from left to right, so the device pixel scale below comes last and covers
    // the offset too: at a ratio of 1.5 an offset of 20 view units becomes 30 pixels.
    Matrix3x2 matrix = MediaLayoutHelper::GetImageCoordinatesToViewCoordinatesCorrectedDrawingTransform(
                           true, state.Geometry(), SurfaceOf(state)) *
                       Matrix3x2::CreateTranslation(float(offset.X), float(offset.Y));
    if (resultIsInRawPixels)
        matrix = matrix * Matrix3x2::CreateScale(state.RawPixelsPerViewPixel(), state.RawPixelsPerViewPixel());
    return matrix;
}

} // namespace Vistaloom
