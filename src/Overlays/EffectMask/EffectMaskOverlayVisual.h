// The picture of the mask over the image: each enabled layer as a translucent fill, an outline or both, in the
// colours of the settings, feathered and graded as the render does when the settings ask for it. It is composed off
// the interface thread from immutable copies, at the view's size in device pixels. Any thread.
#pragma once

#include "Imaging/Effects/Masks/EffectMaskOverlayMaskBitmapHelper.h"
#include "Overlays/EffectMask/EffectMaskOverlayController.h"

#include <QImage>
#include <QTransform>

namespace Vistaloom {

struct EffectMaskVisualLayer {
    std::shared_ptr<const EffectMaskBitmap> Bitmap;
    /// Image pixels.
    float FeatherRadius = 0;
    CustomFillType FillType = CustomFillType::Solid;
    std::vector<CustomFillStop> FillStops;
    CustomLinearGradientProperties Linear;
    CustomRadialGradientProperties Radial;
};

struct EffectMaskVisualInput {
    std::vector<EffectMaskVisualLayer> Layers;
    QSize PixelSize;
    /// Image pixels to device pixels of the picture.
    QTransform ImageToDevice;
    Size ImageSize;
    EffectMaskVisualStyle Style;
};

namespace EffectMaskOverlayVisual {

/// Premultiplied; null for an empty size.
QImage Compose(const EffectMaskVisualInput& input, const CancellationToken& cancellation = {});

/// A Gaussian blur of an alpha bitmap by `sigma` pixels, on a reduced copy when it is wide, as the render blurs.
QImage BlurAlpha(const QImage& alpha, double sigma);

} // namespace EffectMaskOverlayVisual

} // namespace Vistaloom
