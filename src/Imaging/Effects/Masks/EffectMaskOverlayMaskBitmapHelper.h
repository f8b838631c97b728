// The pixels of a mask layer while it is edited: an alpha bitmap placed over part of the image, and the operations
// that decode a layer into it, make room in it, fill, invert, add or remove a selection, and encode it back. A bitmap
// is a value: each operation works on its own copy, so a finished one can be drawn from any thread. Blocks, and may
// run on any thread.
#pragma once

#include "Imaging/Effects/Masks/Drawing/CustomDrawFigure.h"
#include "Imaging/Effects/Masks/EffectMaskHelper.h"
#include "Imaging/Effects/Masks/ThresholdSelectHelper.h"

#include <QImage>
#include <QPainterPath>

#include <optional>
#include <span>

namespace Vistaloom {

/// A bitmap of QImage::Format_Alpha8, 255 inside the mask. An image point is Offset + Scale × bitmap pixel.
struct EffectMaskBitmap {
    /// Null while the layer has no pixels.
    QImage Bitmap;
    Vector2 Offset;
    Vector2 Scale{1, 1};
    /// In bitmap pixels; all is clear outside it, and only it is encoded.
    Rect UsedBounds;
};

/// A layer's new pixels, placed in the image.
struct EncodeEffectMaskDataResultWithExtra {
    EncodeEffectMaskDataResult EncodedData;
    /// The image position of the first encoded pixel.
    Vector2 DataOffset;
    Vector2 DataScale{1, 1};
};

/// A bitmap that could not be had: too large, or no memory.
class MaskBitmapAllocationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace EffectMaskOverlayMaskBitmapHelper {

/// A new bitmap is half as large again as the area that must fit.
inline constexpr double LayerMaskBitmapOversize = 1.5;
/// The longest edge of a bitmap; a larger area is kept at a coarser scale.
inline constexpr int MaxBitmapSide = 32767;

/// The area, 1.5 times `usedBounds` about its centre, within the image (and `usedBounds` itself, unless `shrink`).
Rect GetRecommendedMaskLayerBitmapBounds(Rect usedBounds, Size imageSize, bool shrinkUsedBoundsToImageSize);

/// Whether the layer's placement and size can be used at all. A layer that cannot fails alone.
bool HasUsablePlacement(const EffectMaskLayerData& layer);

/// The layer's pixels, from `bytes` (its data, or its file's), with room around them when it is at scale 1. A layer
/// without pixels gives a bitmap without pixels. Throws InvalidMaskData or MaskBitmapAllocationError.
EffectMaskBitmap LoadLayerBitmap(const EffectMaskLayerData& layer, const QByteArray& bytes,
                                 std::optional<Size> suggestedImageSize, const CancellationToken& cancellation = {});

/// Makes the bitmap cover `bounds` (image pixels) as well as what it holds, within the image, keeping every pixel at
/// its image position. Throws MaskBitmapAllocationError.
void EnsureRoomForMaskData(EffectMaskBitmap& bitmap, Rect bounds, Size imageSize);

/// The whole image in the mask.
bool FillAll(EffectMaskBitmap& bitmap, Size imageSize);
/// Alpha becomes 1 − alpha within the image; outside it, clear.
bool Invert(EffectMaskBitmap& bitmap, Size imageSize);
/// Each figure filled alone, even-odd; adding paints it opaque, removing clears it. False when nothing was drawn.
bool AddFigures(EffectMaskBitmap& bitmap, std::span<const std::shared_ptr<const CustomDrawFigure>> figures,
                bool addOrRemove, Size imageSize, bool antialias);
/// Adding lays the selection over the alpha; removing gives alpha × (1 − selection).
bool AddThreshold(EffectMaskBitmap& bitmap, const CreateThresholdAlphaMaskResult& selection, bool addOrRemove,
                  Size imageSize);

EncodeEffectMaskDataResultWithExtra Encode(const EffectMaskBitmap& bitmap, const CancellationToken& cancellation = {});

/// The figure's outline in image pixels; empty for one that contributes nothing.
QPainterPath FigurePath(const CustomDrawFigure& figure);

} // namespace EffectMaskOverlayMaskBitmapHelper

} // namespace Vistaloom
