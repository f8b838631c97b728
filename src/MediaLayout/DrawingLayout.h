// A layout adjusted so that the image's edges fall on whole device pixels: a fitted image then neither blurs nor
// leaves a seam. Pure functions.
#pragma once

#include "MediaLayout/MediaLayoutHelper.h"

namespace Vistaloom {

enum class CustomRoundingMode { Round = 0, Floor = 1, Ceiling = 2 };

/// What a layout is drawn on, and how.
struct DrawingSurface {
    /// Device pixels to a view unit.
    double RawPixelsPerViewPixel = 1;
    /// For presenters that scale the picture first and then rotate it.
    bool ScaleBeforeRotation = false;
    bool DisableRounding = false;
};

struct DrawingLayoutProperties {
    /// Set when scaling comes before a rotation by a right angle.
    std::optional<Point> PreRotationScale;
    Point Scale{1, 1};
    Point Translation;
    Rect FinalVisibleAreaView;
    Rect FinalVisibleAreaImage;
    /// Device pixels to a pixel of the rotated image.
    Point DrawingScale{1, 1};
    /// The top left corner of the rotated image, in device pixels.
    Point DrawingOffset;
    /// The visible area in device pixels.
    Rect RoundedVisibleAreaViewDrawing;
};

/// The two things that the renderer needs to draw a layout.
struct TransformOptionsWithDrawingLayoutForDisplay {
    /// From original image coordinates to the device pixels of the container.
    Matrix3x2 Transform;
    Rect DrawingVisibleArea;
};

namespace MediaLayoutHelper {

/// Rounds the shorter side as asked, to no less than 1; the longer side follows the aspect ratio.
Size ScaleAndRoundImageSize(Size size, double scale, CustomRoundingMode roundingMode);

DrawingLayoutProperties GetDrawingLayoutProperties(const LayoutGeometry& layout, DrawingSurface surface);

Point GetDrawingOriginOffset(Point origin, Size originalImageSize, CustomFlipRotation flipRotation, Point drawingScale);

/// Flips, rotates and scales original image coordinates, and puts the corner of the result's bounds at `offset`.
Matrix3x2 GetDrawingTransform(Size originalImageSize, CustomFlipRotation flipRotation, Point drawingScale,
                              Point offset = {});

TransformOptionsWithDrawingLayoutForDisplay
GetTransformOptionsFromMediaLayoutProperties(Size sourcePixelSize, const MediaLayoutProperties& layout,
                                             double imagePixelsPerViewPixel, double rawPixelsPerViewPixel);

// Conversions that match the drawn pixels exactly. With `unrotatedImageCoordinates` the image side is in original
// image coordinates, otherwise in rotated ones.
Matrix3x2 GetImageCoordinatesToViewCoordinatesCorrectedDrawingTransform(bool unrotatedImageCoordinates,
                                                                        const LayoutGeometry& layout,
                                                                        DrawingSurface surface);
/// The identity when the image is drawn without an area.
Matrix3x2 GetViewCoordinatesToImageCoordinatesCorrectedDrawingTransform(bool unrotatedImageCoordinates,
                                                                        const LayoutGeometry& layout,
                                                                        DrawingSurface surface);
Point ImageCoordinatesToViewCoordinatesCorrectedDrawing(Point point, bool unrotatedImageCoordinates,
                                                        const LayoutGeometry& layout, DrawingSurface surface);
Point ViewCoordinatesToImageCoordinatesCorrectedDrawing(Point point, bool unrotatedImageCoordinates,
                                                        const LayoutGeometry& layout, DrawingSurface surface);

} // namespace MediaLayoutHelper
} // namespace Vistaloom
