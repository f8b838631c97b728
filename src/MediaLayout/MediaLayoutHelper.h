// The arithmetic of showing one image in a view. Pure functions, which compute in double precision.
//
// There are three coordinate spaces. Original image coordinates are the pixels of the image. Rotated image
// coordinates, or just image coordinates, are the pixels of its bounding box after the flip and rotation. View
// coordinates are the device-independent units of the container.
#pragma once

#include "Foundation/MathHelperGeometry.h"
#include "MediaLayout/LayoutOptions.h"
#include "MediaLayout/MediaLayoutProperties.h"

#include <array>

namespace Vistaloom {

/// An image in a container: what nearly every function here needs to know. Each ignores what it has no use for.
struct LayoutGeometry {
    std::optional<double> VisibleAreaRatio;
    std::optional<Rect> VisibleAreaClip;
    Size OriginalImageSize;
    CustomFlipRotation FlipRotation;
    Size ContainerSize = MediaLayoutProperties::InitialContainerSize;
    Point Scale{1, 1};
    Point Translation;
    /// How many image pixels make one view unit at scale 1.
    double ImagePixelsPerViewPixel = 1;

    static LayoutGeometry From(const MediaLayoutProperties& layout, Size originalImageSize,
                               double imagePixelsPerViewPixel);

    [[nodiscard]] LayoutGeometry WithScale(Point scale) const;
    [[nodiscard]] LayoutGeometry WithScale(double scale) const { return WithScale(Point{scale, scale}); }
    [[nodiscard]] LayoutGeometry WithTranslation(Point translation) const;
};

namespace MediaLayoutHelper {

inline constexpr double Epsilon = 0.0001;

// Sizes and scales.
Size GetRotatedImageSize(Size originalImageSize, CustomFlipRotation flipRotation);
Size GetClippedSizeUsingRatio(Size size, double aspectRatio);
Size GetVisibleContainerSize(std::optional<double> visibleAreaRatio, Size containerSize);
Size GetScaledImageSize(const LayoutGeometry& layout);
Size GetScaledImageViewSize(const LayoutGeometry& layout);
Point GetStretchScale(const LayoutGeometry& layout, bool allowClipLargerThanImage = false);
double GetFitScale(const LayoutGeometry& layout, bool allowClipLargerThanImage = false);
double GetFillScale(const LayoutGeometry& layout, bool allowClipLargerThanImage = false);
/// Nothing for a custom zoom, whose scale only the caller knows.
std::optional<double> GetScaleFromCurrentZoomOption(ImageZoomOption zoomOption, const LayoutGeometry& layout);

// Alignment and the limits of panning.
/// The aligned point of a box, as an offset from its centre.
Point GetFixedPointForImageAlignOption(ImageAlignOption imageAlign, Size boundingSize);
Point GetViewTranslationFromImageAlignOption(ImageAlignOption imageAlign, const LayoutGeometry& layout);
Point GetCenterViewTranslation(const LayoutGeometry& layout);
/// The part of the visible container that the image, or its clip, covers.
Size GetImagePanContainerSize(const LayoutGeometry& layout);
Point GetMinimumTranslation(const LayoutGeometry& layout);
Point GetMaximumTranslation(const LayoutGeometry& layout);
Point GetCorrectedTranslation(Point newTranslation, const LayoutGeometry& layout);
/// The translation that keeps a point of the view fixed, by default the aligned one, when `layout` takes a new scale.
Point GetCorrectedTranslationAfterScale(const LayoutGeometry& layout, Point newScale, ImageAlignOption imageAlign,
                                        std::optional<Point> centerInViewCoordinates = {});

// Between image and view coordinates.
Point ImageCoordinatesToViewCoordinates(Point point, const LayoutGeometry& layout);
Point ViewCoordinatesToImageCoordinates(Point point, const LayoutGeometry& layout, bool clipToImage);
Rect ImageRectToViewRect(Rect rect, const LayoutGeometry& layout);
Rect ViewRectToImageRect(Rect rect, const LayoutGeometry& layout, bool clipToImage);
Matrix3x2 ImageCoordinatesToViewCoordinatesTransform(const LayoutGeometry& layout);
Point OriginalImageCoordinatesToViewCoordinates(Point point, const LayoutGeometry& layout);

// Between original and rotated image coordinates.
Point GetPointInRotatedImageCoords(Point point, CustomFlipRotation flipRotation, Size originalImageSize);
Point GetPointInUnrotatedImageCoords(Point point, CustomFlipRotation flipRotation, Size originalImageSize);
Rect GetRectWithinRotatedImage(Rect rect, CustomFlipRotation flipRotation, Size originalImageSize);
Rect ImageRectToOriginalImageRect(Rect rect, Size originalImageSize, CustomFlipRotation flipRotation,
                                  bool clipToOriginalImage);
std::array<Point, 4> GetRotatedImageAsPolygon(Size originalImageSize, CustomFlipRotation flipRotation);

// What can be seen: in image, view and original image coordinates.
Rect GetVisibleArea(const LayoutGeometry& layout);
Rect GetVisibleAreaView(const LayoutGeometry& layout);
/// The rotated image, or as much of it as the clip leaves.
Rect GetClippedImageRect(std::optional<Rect> visibleAreaClip, Size originalImageSize, CustomFlipRotation flipRotation);

Point ClipPointToRect(Point point, Rect rect);
std::optional<Rect> FitRectInRotatedImageCoordinatesToVisibleImage(Rect rect, std::optional<Point> anchorPoint,
                                                                   FitRectMethod fitMethod, bool allowEnlarge,
                                                                   Size originalImageSize,
                                                                   CustomFlipRotation flipRotation);

} // namespace MediaLayoutHelper
} // namespace Vistaloom
