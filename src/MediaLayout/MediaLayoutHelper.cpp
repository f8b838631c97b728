/*
 * Computes sizes, scales, pan limits and coordinate conversions for one image in a container,
 * mostly from a LayoutGeometry and with no state between calls. The bounds of the rotated image
 * give its size in view units, on which the alignment, panning and conversion functions build. A
 * translation is the offset of the image's centre from the container's, so zero centres the whole
 * image. Pan limits lie around the translation that centres the image or its clip. Original image
 * points pass through rotated image coordinates on their way to the view.
 */
#include "MediaLayout/MediaLayoutHelper.h"

#include "Foundation/MathHelperCore.h"

#include <algorithm>

namespace Vistaloom {

// The single stored scale goes to both axes; they can come to differ later, as when a rounded
// scale is set with WithScale.
LayoutGeometry LayoutGeometry::From(const MediaLayoutProperties& layout, Size originalImageSize,
                                    double imagePixelsPerViewPixel) {
    return {.VisibleAreaRatio = layout.VisibleAreaRatio,
            .VisibleAreaClip = layout.VisibleAreaClip,
            .OriginalImageSize = originalImageSize,
            .FlipRotation = layout.FlipRotation,
            .ContainerSize = layout.ContainerSize,
            .Scale = {layout.Scale, layout.Scale},
            .Translation = layout.Translation,
            .ImagePixelsPerViewPixel = imagePixelsPerViewPixel};
}

// Works on a copy, so a caller can try out another scale and keep its own layout unchanged.
LayoutGeometry LayoutGeometry::WithScale(Point scale) const {
    LayoutGeometry changed = *this;
    changed.Scale = scale;
    return changed;
}

LayoutGeometry LayoutGeometry::WithTranslation(Point translation) const {
    LayoutGeometry changed = *this;
    changed.Translation = translation;
    return changed;
}

namespace MediaLayoutHelper {
namespace {

using CustomMediaTransformHelper::GetRotatedPoint;
using CustomMediaTransformHelper::GetRotatedRect;
using MathHelperCore::IntersectRects;

bool HasZeroSide(Size size) {
    return size.Width == 0 || size.Height == 0;
}

Size Smaller(Size a, Size b) {
    return {std::min(a.Width, b.Width), std::min(a.Height, b.Height)};
}

Size RotatedSize(const LayoutGeometry& layout) {
    return GetRotatedImageSize(layout.OriginalImageSize, layout.FlipRotation);
}

Size VisibleContainerSize(const LayoutGeometry& layout) {
    return GetVisibleContainerSize(layout.VisibleAreaRatio, layout.ContainerSize);
}

// The rotation is about the origin, so the bounds can start at negative coordinates: 400 by 300
// turned 90 degrees clockwise has its corner at (-300, 0). The conversions between original and
// rotated coordinates subtract or add this corner.
Rect RotatedBounds(Size originalImageSize, CustomFlipRotation flipRotation) {
    return GetRotatedRect({{}, originalImageSize}, flipRotation);
}

// VisibleAreaClip must be set. The translation is dropped because the result is used to work out a
// translation, or only for its size.
Rect ClipInCenteredView(const LayoutGeometry& layout) {
    return ImageRectToViewRect(*layout.VisibleAreaClip, layout.WithTranslation({}));
}

/// The view size of the image, or of its clip where that is smaller.
Size PannedSize(const LayoutGeometry& layout) {
    const Size view = GetScaledImageViewSize(layout);
    return layout.VisibleAreaClip ? Smaller(view, ClipInCenteredView(layout).GetSize()) : view;
}

/// The centred translation, moved as far as it may go in the positive (1) or the negative (-1) direction.
Point TranslationLimit(const LayoutGeometry& layout, double direction) {
    // The pan container is at most as large as the panned size, so the difference is not negative
    // and the minimum does not pass the maximum. An image 1000 wide in a container 800 wide can
    // move by 100 either way; one 600 wide gets a difference of 0 and stays centred.
    const Size image = PannedSize(layout), container = GetImagePanContainerSize(layout);
    const Point center = GetCenterViewTranslation(layout);
    return {center.X + direction * (double{image.Width} - container.Width) / 2,
            center.Y + direction * (double{image.Height} - container.Height) / 2};
}

template <class Convert>
Rect ConvertRect(Rect rect, Convert convert) {
    // Two opposite corners are enough, because rotated image and view coordinates differ by scale
    // and shift alone. An empty rectangle is not converted and loses its position.
    return rect.IsEmpty() ? Rect()
                          : Rect::FromPoints(convert(rect.Location()), convert(Point(rect.Right(), rect.Bottom())));
}

} // namespace

Size GetRotatedImageSize(Size originalImageSize, CustomFlipRotation flipRotation) {
    // A free angle enlarges the box: 400 by 300 at 45 degrees gives about 495 by 495.
    return RotatedBounds(originalImageSize, flipRotation).GetSize();
}

Size GetClippedSizeUsingRatio(Size size, double aspectRatio) {
    // Written this way round, the test turns away NaN as well as zero and negative ratios, and the
    // size stays whole.
    if (!(aspectRatio > 0))
        return size;
    // The side that would overflow sets the result: 400 by 300 at a ratio of 2 would need a width
    // of 600, so it becomes 400 by 200.
    return size.Height * aspectRatio > size.Width ? Size(size.Width, size.Width / aspectRatio)
                                                  : Size(size.Height * aspectRatio, size.Height);
}

Size GetVisibleContainerSize(std::optional<double> visibleAreaRatio, Size containerSize) {
    // A missing ratio is passed on as 0, which leaves the container whole.
    return GetClippedSizeUsingRatio(containerSize, visibleAreaRatio.value_or(0));
}

Size GetScaledImageSize(const LayoutGeometry& layout) {
    const Size rotated = RotatedSize(layout);
    return {double{rotated.Width} * layout.Scale.X, double{rotated.Height} * layout.Scale.Y};
}

Size GetScaledImageViewSize(const LayoutGeometry& layout) {
    const Size scaled = GetScaledImageSize(layout);
    // With 2 image pixels to a view unit, an image 1000 pixels wide at scale 0.5 is 250 units
    // wide. The divisor must not be zero.
    return {scaled.Width / layout.ImagePixelsPerViewPixel, scaled.Height / layout.ImagePixelsPerViewPixel};
}

Point GetStretchScale(const LayoutGeometry& layout, bool allowClipLargerThanImage) {
    Size image = RotatedSize(layout);
    // A clip stands in for the image, so that zooming fits or fills with the clip. Unless it may
    // be larger, it is cut to the image's size on each axis.
    if (const auto& clip = layout.VisibleAreaClip; clip && !HasZeroSide(image))
        image = allowClipLargerThanImage ? clip->GetSize() : Smaller(image, clip->GetSize());
    // This also catches a clip without area, which would otherwise be a divisor below.
    if (!(image.Width > 0 && image.Height > 0))
        return {1, 1};
    const Size container = VisibleContainerSize(layout);
    // For 4000 by 2000 pixels in 800 by 600 units, at one pixel to a unit, the factors are 0.2 and
    // 0.3: GetFitScale takes the smaller, GetFillScale the larger.
    return {container.Width * layout.ImagePixelsPerViewPixel / image.Width,
            container.Height * layout.ImagePixelsPerViewPixel / image.Height};
}

double GetFitScale(const LayoutGeometry& layout, bool allowClipLargerThanImage) {
    const Point stretch = GetStretchScale(layout, allowClipLargerThanImage);
    return std::min(stretch.X, stretch.Y);
}

double GetFillScale(const LayoutGeometry& layout, bool allowClipLargerThanImage) {
    const Point stretch = GetStretchScale(layout, allowClipLargerThanImage);
    return std::max(stretch.X, stretch.Y);
}

std::optional<double> GetScaleFromCurrentZoomOption(ImageZoomOption zoomOption, const LayoutGeometry& layout) {
    switch (zoomOption) {
    case ImageZoomOption::Fit: return GetFitScale(layout);
    case ImageZoomOption::Fill: return GetFillScale(layout);
    case ImageZoomOption::OneToOne: return 1.0;
    default: return std::nullopt;
    }
}

Point GetFixedPointForImageAlignOption(ImageAlignOption imageAlign, Size boundingSize) {
    // In the order of the enumeration.
    static constexpr Point directions[] = {{0, 0}, {-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                           {1, 0}, {-1, 1},  {0, 1},  {1, 1}};
    const auto index = static_cast<std::size_t>(imageAlign);
    // A number outside the enumeration counts as Center; a negative one turns into a huge index
    // and fails the same test. TopLeft in a box of 800 by 600 gives (-400, -300).
    const Point direction = directions[index < std::size(directions) ? index : 0];
    return {direction.X * boundingSize.Width / 2, direction.Y * boundingSize.Height / 2};
}

Point GetViewTranslationFromImageAlignOption(ImageAlignOption imageAlign, const LayoutGeometry& layout) {
    const Size view = GetScaledImageViewSize(layout), container = layout.ContainerSize;
    // The translation brings these two points together. With TopLeft, an image 1000 wide in a
    // container 800 wide gets -400 - (-500) = 100, which lines up the left edges.
    const Point ofImage = GetFixedPointForImageAlignOption(imageAlign, view);
    const Point ofContainer = GetFixedPointForImageAlignOption(imageAlign, container);
    // Along an axis on which the image is the smaller, it is centred whatever the alignment.
    double x = view.Width < container.Width ? 0 : double{ofContainer.X} - ofImage.X;
    double y = view.Height < container.Height ? 0 : double{ofContainer.Y} - ofImage.Y;
    if (layout.VisibleAreaClip) {
        // Adds the way from the clip's centre to the container's, so that Center puts the middle
        // of the clip, not of the image, in the middle of the view.
        const Rect clip = ClipInCenteredView(layout);
        x += container.Width / 2.0 - (clip.X + clip.Width / 2.0);
        y += container.Height / 2.0 - (clip.Y + clip.Height / 2.0);
    }
    return {x, y};
}

Point GetCenterViewTranslation(const LayoutGeometry& layout) {
    return GetViewTranslationFromImageAlignOption(ImageAlignOption::Center, layout);
}

Size GetImagePanContainerSize(const LayoutGeometry& layout) {
    return Smaller(VisibleContainerSize(layout), PannedSize(layout));
}

Point GetMinimumTranslation(const LayoutGeometry& layout) {
    return TranslationLimit(layout, -1);
}

Point GetMaximumTranslation(const LayoutGeometry& layout) {
    return TranslationLimit(layout, 1);
}

Point GetCorrectedTranslation(Point newTranslation, const LayoutGeometry& layout) {
    const Point low = GetMinimumTranslation(layout), high = GetMaximumTranslation(layout);
    // The order of arguments matters: std::max returns its first one when the comparison fails, so
    // a NaN coordinate ends at the lower limit.
    return {std::min(std::max(low.X, newTranslation.X), high.X), std::min(std::max(low.Y, newTranslation.Y), high.Y)};
}

Point GetCorrectedTranslationAfterScale(const LayoutGeometry& layout, Point newScale, ImageAlignOption imageAlign,
                                        std::optional<Point> centerInViewCoordinates) {
    const Size container = layout.ContainerSize;
    // Either way the point is an offset from the container's centre, the same origin that the
    // translation has.
    const Point fixed = centerInViewCoordinates
                            ? *centerInViewCoordinates - Point(container.Width / 2, container.Height / 2)
                            : GetFixedPointForImageAlignOption(imageAlign, container);
    const auto keepFixed = [](double point, double translation, double before, double after) {
        // The distance from the image's centre to the fixed point grows with the scale. With the
        // point at 100, a translation of 20 and a scale going from 1 to 2, 80 becomes 160 and the
        // translation 20 - (160 - 80) = -60. An old scale of 0 cannot be divided by, so the
        // translation is kept.
        const double distance = point - translation;
        return before == 0 ? translation : translation - (after * distance / before - distance);
    };
    // The limits are those of the new scale and take precedence over the fixed point: an image
    // that has become smaller than the container is centred again.
    return GetCorrectedTranslation({keepFixed(fixed.X, layout.Translation.X, layout.Scale.X, newScale.X),
                                    keepFixed(fixed.Y, layout.Translation.Y, layout.Scale.Y, newScale.Y)},
                                   layout.WithScale(newScale));
}

Point ImageCoordinatesToViewCoordinates(Point point, const LayoutGeometry& layout) {
    const Size image = RotatedSize(layout), view = GetScaledImageViewSize(layout);
    if (HasZeroSide(image))
        return {};
    // The offset from the image's centre is scaled and then counted from the container's centre.
    // With an image 1000 wide at scale 0.5, one pixel to a unit, a container 800 wide and a
    // translation of 10, pixel 0 lands at -250 + 400 + 10 = 160.
    return {(point.X - image.Width / 2.0) / image.Width * view.Width + layout.ContainerSize.Width / 2.0 +
                layout.Translation.X,
            (point.Y - image.Height / 2.0) / image.Height * view.Height + layout.ContainerSize.Height / 2.0 +
                layout.Translation.Y};
}

Point ViewCoordinatesToImageCoordinates(Point point, const LayoutGeometry& layout, bool clipToImage) {
    const Size image = RotatedSize(layout), view = GetScaledImageViewSize(layout);
    // The view size is the divisor here, and it is zero for a zero scale as well as for an image
    // without area.
    if (HasZeroSide(view))
        return {};
    const double x = point.X - layout.ContainerSize.Width / 2.0 - layout.Translation.X;
    const double y = point.Y - layout.ContainerSize.Height / 2.0 - layout.Translation.Y;
    const Point result(image.Width * x / view.Width + image.Width / 2.0,
                       image.Height * y / view.Height + image.Height / 2.0);
    return clipToImage ? ClipPointToRect(result, {{}, image}) : result;
}

Rect ImageRectToViewRect(Rect rect, const LayoutGeometry& layout) {
    return ConvertRect(rect, [&](Point point) { return ImageCoordinatesToViewCoordinates(point, layout); });
}

Rect ViewRectToImageRect(Rect rect, const LayoutGeometry& layout, bool clipToImage) {
    // With clipToImage each corner is clamped by itself, so a rectangle wholly outside the image
    // collapses onto its edge.
    return ConvertRect(rect,
                       [&](Point point) { return ViewCoordinatesToImageCoordinates(point, layout, clipToImage); });
}

Matrix3x2 ImageCoordinatesToViewCoordinatesTransform(const LayoutGeometry& layout) {
    const Size image = RotatedSize(layout), view = GetScaledImageViewSize(layout);
    if (HasZeroSide(image))
        return {};
    // The shift of the matrix is the place where the image's own (0, 0) lands, so the centring
    // need not be worked out again.
    const Point corner = ImageCoordinatesToViewCoordinates({}, layout);
    return {view.Width / image.Width, 0, 0, view.Height / image.Height, corner.X, corner.Y};
}

Point OriginalImageCoordinatesToViewCoordinates(Point point, const LayoutGeometry& layout) {
    return ImageCoordinatesToViewCoordinates(
        GetPointInRotatedImageCoords(point, layout.FlipRotation, layout.OriginalImageSize), layout);
}

Point GetPointInRotatedImageCoords(Point point, CustomFlipRotation flipRotation, Size originalImageSize) {
    // For 400 by 300 turned 90 degrees clockwise, (0, 0) is unmoved by the rotation; less the
    // corner (-300, 0) it becomes (300, 0), the top right of the rotated image.
    return GetRotatedPoint(point, flipRotation) - RotatedBounds(originalImageSize, flipRotation).Location();
}

Point GetPointInUnrotatedImageCoords(Point point, CustomFlipRotation flipRotation, Size originalImageSize) {
    // The corner has to be added back before the inverse rotation, as it was subtracted after the
    // forward one.
    return GetRotatedPoint(point + RotatedBounds(originalImageSize, flipRotation).Location(),
                           flipRotation.GetInverse());
}

Rect GetRectWithinRotatedImage(Rect rect, CustomFlipRotation flipRotation, Size originalImageSize) {
    const Rect bounds = RotatedBounds(originalImageSize, flipRotation), rotated = GetRotatedRect(rect, flipRotation);
    // At a free angle the rectangle grows to the bounds of its turned corners; the intersection
    // cuts off what then reaches outside the image's box.
    return IntersectRects({rotated.Location() - bounds.Location(), rotated.GetSize()}, {{}, bounds.GetSize()});
}

Rect ImageRectToOriginalImageRect(Rect rect, Size originalImageSize, CustomFlipRotation flipRotation,
                                  bool clipToOriginalImage) {
    const Rect moved(rect.Location() + RotatedBounds(originalImageSize, flipRotation).Location(), rect.GetSize());
    // Bounds are taken here too, so at a free angle a rectangle converted there and back need not
    // return to its first size.
    const Rect original = GetRotatedRect(moved, flipRotation.GetInverse());
    return clipToOriginalImage ? IntersectRects(original, {{}, originalImageSize}) : original;
}

std::array<Point, 4> GetRotatedImageAsPolygon(Size originalImageSize, CustomFlipRotation flipRotation) {
    // A mirror reverses the direction in which the corners run round the image.
    auto corners = MathHelperCore::GetRectCorners({{}, originalImageSize});
    for (Point& corner : corners)
        corner = GetPointInRotatedImageCoords(corner, flipRotation, originalImageSize);
    return corners;
}

Rect GetVisibleArea(const LayoutGeometry& layout) {
    if (HasZeroSide(GetScaledImageViewSize(layout)))
        return {};
    const Size container = layout.ContainerSize, visible = VisibleContainerSize(layout);
    // The visible part sits in the middle of the container: a ratio of 1 in 800 by 600 gives 600
    // by 600 at (100, 0).
    const Point corner((double{container.Width} - visible.Width) / 2, (double{container.Height} - visible.Height) / 2);
    const Rect area = ViewRectToImageRect({corner, visible}, layout, true);
    return layout.VisibleAreaClip ? IntersectRects(area, *layout.VisibleAreaClip) : area;
}

Rect GetVisibleAreaView(const LayoutGeometry& layout) {
    // The way through image coordinates trims off the parts of the container that the image or its
    // clip does not cover.
    return ImageRectToViewRect(GetVisibleArea(layout), layout);
}

Rect GetClippedImageRect(std::optional<Rect> visibleAreaClip, Size originalImageSize, CustomFlipRotation flipRotation) {
    const Rect whole({}, GetRotatedImageSize(originalImageSize, flipRotation));
    return visibleAreaClip ? IntersectRects(whole, *visibleAreaClip) : whole;
}

Point ClipPointToRect(Point point, Rect rect) {
    // The right and bottom limits are applied last, so they decide if the rectangle has a negative
    // size.
    return {std::min<double>(std::max(point.X, rect.X), rect.Right()),
            std::min<double>(std::max(point.Y, rect.Y), rect.Bottom())};
}

std::optional<Rect> FitRectInRotatedImageCoordinatesToVisibleImage(Rect rect, std::optional<Point> anchorPoint,
                                                                   FitRectMethod fitMethod, bool allowEnlarge,
                                                                   Size originalImageSize,
                                                                   CustomFlipRotation flipRotation) {
    // The polygon is the turned outline itself, so at a free angle the empty corners of the
    // bounding box do not count as image.
    return MathHelperGeometry::FitRectToConvexPolygon(rect, GetRotatedImageAsPolygon(originalImageSize, flipRotation),
                                                      anchorPoint, fitMethod, allowEnlarge);
}

} // namespace MediaLayoutHelper
} // namespace Vistaloom
