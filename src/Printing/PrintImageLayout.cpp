#include "Printing/PrintImageLayout.h"

#include "MediaLayout/MediaLayoutHelper.h"

namespace Vistaloom::PrintImageLayout {

namespace {

/// The part that prints, carried into the frame that the extra rotation turns to. None without a crop.
std::optional<Rect> VisiblePart(const CustomPrintJobImage& jobImage, CustomFlipRotation extraRotation) {
    if (!jobImage.ImageArea)
        return std::nullopt;
    const Size rotated = MediaLayoutHelper::GetRotatedImageSize(jobImage.ImageSize, jobImage.FlipRotation);
    return MediaLayoutHelper::GetRectWithinRotatedImage(*jobImage.ImageArea, extraRotation, rotated);
}

LayoutGeometry Geometry(const CustomPrintJobImage& jobImage, CustomFlipRotation extraRotation, Size container) {
    LayoutGeometry layout;
    layout.VisibleAreaClip = VisiblePart(jobImage, extraRotation);
    layout.OriginalImageSize = jobImage.ImageSize;
    layout.FlipRotation = CustomFlipRotation::Combine(jobImage.FlipRotation, extraRotation);
    layout.ContainerSize = container;
    return layout;
}

} // namespace

Point GetScale(CustomPrintScaleOption scaleOption, Size imageContainerSize, const CustomPrintJobImage& jobImage,
               CustomFlipRotation extraRotation) {
    const Point stretch = MediaLayoutHelper::GetStretchScale(Geometry(jobImage, extraRotation, imageContainerSize));
    switch (scaleOption) {
    case CustomPrintScaleOption::Fill: {
        const double scale = std::max(stretch.X, stretch.Y);
        return {scale, scale};
    }
    case CustomPrintScaleOption::Stretch: return stretch;
    default: {
        const double scale = std::min(stretch.X, stretch.Y);
        return {scale, scale};
    }
    }
}

void UpdateImageLayout(CustomPrintImage& printImage, CustomPrintScaleOption scaleOption, Size imageContainerSize,
                       const CustomPrintJobImage& jobImage, CustomFlipRotation extraRotation) {
    const Point scale = GetScale(scaleOption, imageContainerSize, jobImage, extraRotation);
    // Every option, Fill too, centres the part that prints: centring Fill on the whole image would print the middle of
    // the image at the crop's scale, and miss an off-centre crop.
    const LayoutGeometry layout = Geometry(jobImage, extraRotation, imageContainerSize).WithScale(scale);
    const Point translation =
        MediaLayoutHelper::GetViewTranslationFromImageAlignOption(ImageAlignOption::Center, layout);
    const LayoutGeometry placed = layout.WithTranslation(translation);

    printImage.Clip.reset();
    if (layout.VisibleAreaClip) {
        const Rect view = MediaLayoutHelper::ImageRectToViewRect(*layout.VisibleAreaClip, placed);
        const Rect clip = view.Intersected(Rect(0, 0, imageContainerSize.Width, imageContainerSize.Height));
        printImage.Clip = clip.IsEmpty() || clip.Width <= 0 || clip.Height <= 0 ? Rect() : clip;
    }

    // Source pixels about their centre: flip, rotate clockwise, scale on the page's axes, then centre in the box.
    const CustomFlipRotation turn = layout.FlipRotation;
    QTransform transform;
    transform.translate(imageContainerSize.Width / 2.0 + translation.X,
                        imageContainerSize.Height / 2.0 + translation.Y);
    transform.scale(scale.X, scale.Y);
    transform.rotate(turn.Rotation);
    if (turn.Flip != CustomFlip::None)
        transform.scale(turn.Flip == CustomFlip::Horizontal ? -1 : 1, turn.Flip == CustomFlip::Vertical ? -1 : 1);
    transform.translate(-jobImage.ImageSize.Width / 2.0, -jobImage.ImageSize.Height / 2.0);
    printImage.Transform = transform;
}

} // namespace Vistaloom::PrintImageLayout
