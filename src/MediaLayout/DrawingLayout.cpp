/*
 * Turns a LayoutGeometry into the values a renderer draws with, moving scale and translation
 * slightly so that they land on device pixels. RoundingModeFor picks the direction of rounding,
 * RoundedScale turns the rounded size back into a scale, and GetDrawingLayoutProperties corrects
 * the translation for that scale before it rounds the image's corner. The matrix and point
 * functions at the end start from the resulting DrawingScale and DrawingOffset, so a converted
 * point matches what is drawn. Nothing is kept between calls.
 */
#include "MediaLayout/DrawingLayout.h"

#include "Foundation/MathHelperCore.h"

#include <algorithm>
#include <cmath>

namespace Vistaloom::MediaLayoutHelper {
namespace {

// Under the default floating-point rounding, halves go to the even neighbour: Round turns 2.5 into
// 2 and 3.5 into 4.
double RoundBy(double value, CustomRoundingMode mode) {
    switch (mode) {
    case CustomRoundingMode::Floor: return std::floor(value);
    case CustomRoundingMode::Ceiling: return std::ceil(value);
    default: return std::nearbyint(value);
    }
}

/// Scaling unevenly before a free rotation would shear the picture; the scale along its shorter side is kept.
Point WithoutShear(Point scale, const LayoutGeometry& layout, DrawingSurface surface) {
    const auto closest = MathHelperCore::GetClosestRightAngleRotation(layout.FlipRotation.Rotation);
    // At an exact right angle the image's sides stay parallel to the axes, so uneven scales cannot
    // shear it.
    if (!surface.ScaleBeforeRotation || closest.IsExact)
        return scale;
    const bool isPortrait = layout.OriginalImageSize.Height > layout.OriginalImageSize.Width;
    // The scale belongs to the rotated axes, so the shorter side has to be located there. A 600 by
    // 400 image turned by 80 degrees is nearest to 90: its side of 400 then lies closest to the X
    // axis, and scale.X is kept for both.
    const float kept = isPortrait == (closest.Rotation % 180 == 0) ? scale.X : scale.Y;
    return {kept, kept};
}

/// The scale at which the image is a whole number of device pixels in size.
Point RoundedScale(const LayoutGeometry& layout, DrawingSurface surface, CustomRoundingMode mode) {
    const Size image = GetRotatedImageSize(layout.OriginalImageSize, layout.FlipRotation);
    if (image.Width == 0 || image.Height == 0)
        return WithoutShear(layout.Scale, layout, surface);
    // At 1.5 device pixels and one image pixel to a unit, a 1000 by 500 image at scale 0.3337
    // measures 500.55 by 250.275 device pixels. That becomes 500 by 250, and 500 / 1.5 / 1000
    // gives back a scale of about 0.3333.
    const Size device = ScaleAndRoundImageSize(GetScaledImageViewSize(layout), surface.RawPixelsPerViewPixel, mode);
    return WithoutShear({device.Width / surface.RawPixelsPerViewPixel / image.Width * layout.ImagePixelsPerViewPixel,
                         device.Height / surface.RawPixelsPerViewPixel / image.Height * layout.ImagePixelsPerViewPixel},
                        layout, surface);
}

/// Rounding must not make a fitted image overflow, nor a filling one leave a gap.
CustomRoundingMode RoundingModeFor(const LayoutGeometry& layout, DrawingSurface surface) {
    const Rect image = GetClippedImageRect(layout.VisibleAreaClip, layout.OriginalImageSize, layout.FlipRotation);
    const Rect exact = ImageRectToViewRect(image, layout);
    // Only the size of this trial is compared below, because the position is settled later, in
    // GetDrawingLayoutProperties.
    const Rect rounded =
        ImageRectToViewRect(image, layout.WithScale(RoundedScale(layout, surface, CustomRoundingMode::Round)));
    const Rect container({}, layout.ContainerSize);
    // A scale that fits exactly misses by a float's last digit, which in a large view is more than Epsilon.
    const double slack = std::max(Epsilon, 3e-7 * std::max(container.Width, container.Height));
    // At density 1, a square image fitted into 100.6 by 200 would round to 101 and overflow, so it
    // is floored to 100.
    if (MathHelperCore::RectContainsRect(container, exact, slack) &&
        (rounded.Width > container.Width + slack || rounded.Height > container.Height + slack))
        return CustomRoundingMode::Floor;
    // The opposite case: a square image filling 100.4 by 50 would round to 100 and uncover a
    // strip, so it is raised to 101.
    if (MathHelperCore::RectContainsRect(exact, container, slack) &&
        (rounded.Width < container.Width - slack || rounded.Height < container.Height - slack))
        return CustomRoundingMode::Ceiling;
    return CustomRoundingMode::Round;
}

} // namespace

Size ScaleAndRoundImageSize(Size size, double scale, CustomRoundingMode roundingMode) {
    if (size.Width == 0 || size.Height == 0)
        return {};
    const double shortSide = std::min(size.Width, size.Height), longSide = std::max(size.Width, size.Height);
    double shorter = RoundBy(shortSide * scale, roundingMode);
    // The longer side follows from the rounded shorter one. For 300 by 200 at 0.332, 66.4 becomes
    // 66 and 300 * 66 / 200 is 99, whereas 99.6 rounded on its own would give 100.
    double longer = std::nearbyint(longSide * shorter / shortSide);
    if (shorter == 0) {
        // A sliver stays visible, and as long as it should be, at the cost of its proportions.
        shorter = 1;
        // The factor just above 1 keeps Floor from losing a whole pixel when float error leaves
        // 299.99999 in place of 300.
        longer = std::max(1.0, RoundBy(longSide * scale * (1 + 3e-7), roundingMode));
    }
    return size.Height > size.Width ? Size(shorter, longer) : Size(longer, shorter);
}

DrawingLayoutProperties GetDrawingLayoutProperties(const LayoutGeometry& layout, DrawingSurface surface) {
    const double density = surface.RawPixelsPerViewPixel;
    const auto round = [&](float value) { return surface.DisableRounding ? value : std::nearbyint(value); };

    const Point scale = surface.DisableRounding ? WithoutShear(layout.Scale, layout, surface)
                                                : RoundedScale(layout, surface, RoundingModeFor(layout, surface));
    LayoutGeometry drawn = layout.WithScale(scale);
    // Starts from the old scale and translation in `layout`: the middle of the container stays in
    // place, within the pan limits of the new scale.
    drawn.Translation = GetCorrectedTranslationAfterScale(layout, scale, ImageAlignOption::Center);

    const Point corner = ImageCoordinatesToViewCoordinates({}, drawn) * density;
    const Point offset(round(corner.X), round(corner.Y));
    // The rounding is fed back into the translation, so that what is computed from `drawn` below
    // agrees with the drawn corner. At density 2, a corner at 10.3 goes to 10 and the translation
    // changes by -0.15.
    drawn.Translation = drawn.Translation + (offset - corner) / density;

    const Rect visible = MathHelperCore::ScaleRect(GetVisibleAreaView(drawn), density);
    const Rect device(round(visible.X), round(visible.Y), round(visible.Width), round(visible.Height));
    // Derived from the rounded device rectangle, so that both describe the same pixels.
    const Rect view(device.X / density, device.Y / density, device.Width / density, device.Height / density);

    const bool scalesFirst = surface.ScaleBeforeRotation &&
                             MathHelperCore::GetClosestRightAngleRotation(layout.FlipRotation.Rotation).IsExact;
    return {.PreRotationScale = scalesFirst ? std::optional(scale) : std::nullopt,
            .Scale = scale,
            .Translation = drawn.Translation,
            .FinalVisibleAreaView = view,
            .FinalVisibleAreaImage = ViewRectToImageRect(view, drawn, true),
            .DrawingScale = scale * (density / layout.ImagePixelsPerViewPixel),
            .DrawingOffset = offset,
            .RoundedVisibleAreaViewDrawing = device};
}

Point GetDrawingOriginOffset(Point origin, Size originalImageSize, CustomFlipRotation flipRotation,
                             Point drawingScale) {
    return MathHelperCore::ScalePointNonUniform(GetPointInRotatedImageCoords(origin, flipRotation, originalImageSize),
                                                drawingScale);
}

Matrix3x2 GetDrawingTransform(Size originalImageSize, CustomFlipRotation flipRotation, Point drawingScale,
                              Point offset) {
    // The rotation about the origin can leave the image at negative coordinates; this shift makes
    // up for it. For 400 by 300 turned by 90 degrees, at scale 0.5 and offset (10, 20), the
    // original corner (0, 0) belongs at (300, 0), scaled (150, 0), and ends at (160, 20).
    const Point origin = GetDrawingOriginOffset({}, originalImageSize, flipRotation, drawingScale) + offset;
    // The factors apply from left to right. Scaling follows the rotation because drawingScale is
    // given along the rotated axes, and the shift comes last because `origin` is already scaled.
    return CustomMediaTransformHelper::GetTransform(flipRotation) *
           Matrix3x2::CreateScale(drawingScale.X, drawingScale.Y) * Matrix3x2::CreateTranslation(origin.X, origin.Y);
}

TransformOptionsWithDrawingLayoutForDisplay
GetTransformOptionsFromMediaLayoutProperties(Size sourcePixelSize, const MediaLayoutProperties& layout,
                                             double imagePixelsPerViewPixel, double rawPixelsPerViewPixel) {
    // ScaleBeforeRotation keeps its default of false, so uneven scales are left as they are even
    // at a free angle.
    const auto drawing = GetDrawingLayoutProperties(
        LayoutGeometry::From(layout, sourcePixelSize, imagePixelsPerViewPixel),
        {.RawPixelsPerViewPixel = rawPixelsPerViewPixel, .DisableRounding = layout.DisableImageLayoutRounding});
    return {GetDrawingTransform(sourcePixelSize, layout.FlipRotation, drawing.DrawingScale, drawing.DrawingOffset),
            drawing.RoundedVisibleAreaViewDrawing};
}

Matrix3x2 GetImageCoordinatesToViewCoordinatesCorrectedDrawingTransform(bool unrotatedImageCoordinates,
                                                                        const LayoutGeometry& layout,
                                                                        DrawingSurface surface) {
    const auto drawing = GetDrawingLayoutProperties(layout, surface);
    const double toView = 1 / surface.RawPixelsPerViewPixel;
    // Without a flip or rotation the bounds start at the origin, which reduces the matrix to scale
    // and offset: just what points already in rotated coordinates need.
    return GetDrawingTransform(layout.OriginalImageSize,
                               unrotatedImageCoordinates ? layout.FlipRotation : CustomFlipRotation{},
                               drawing.DrawingScale, drawing.DrawingOffset) *
           Matrix3x2::CreateScale(toView, toView);
}

Matrix3x2 GetViewCoordinatesToImageCoordinatesCorrectedDrawingTransform(bool unrotatedImageCoordinates,
                                                                        const LayoutGeometry& layout,
                                                                        DrawingSurface surface) {
    Matrix3x2 inverse;
    GetImageCoordinatesToViewCoordinatesCorrectedDrawingTransform(unrotatedImageCoordinates, layout, surface)
        .Invert(inverse);
    return inverse;
}

// Each call works out the whole drawing layout again; to convert many points, fetch the matrix
// once and apply it to each.
Point ImageCoordinatesToViewCoordinatesCorrectedDrawing(Point point, bool unrotatedImageCoordinates,
                                                        const LayoutGeometry& layout, DrawingSurface surface) {
    return GetImageCoordinatesToViewCoordinatesCorrectedDrawingTransform(unrotatedImageCoordinates, layout, surface)
        .Transform(point);
}

Point ViewCoordinatesToImageCoordinatesCorrectedDrawing(Point point, bool unrotatedImageCoordinates,
                                                        const LayoutGeometry& layout, DrawingSurface surface) {
    return GetViewCoordinatesToImageCoordinatesCorrectedDrawingTransform(unrotatedImageCoordinates, layout, surface)
        .Transform(point);
}

} // namespace Vistaloom::MediaLayoutHelper
