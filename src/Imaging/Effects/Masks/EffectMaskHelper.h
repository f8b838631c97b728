// The coding of a mask layer's pixels, which docs/effects.md describes. Bitmaps are QImage::Format_Alpha8.
// Everything here blocks and may run on any thread.
#pragma once

#include "Imaging/Effects/Masks/EffectMaskData.h"
#include "Platform/Cancellation.h"

#include <QImage>

#include <stdexcept>

namespace Vistaloom {

/// The bytes of a layer do not agree with what it says about them.
class InvalidMaskData : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct EncodeEffectMaskDataResult : EffectMaskEncoding {
    QByteArray Data;
    /// Where the encoded pixels lie in the bitmap.
    Vector2 DataOffset;
};

namespace EffectMaskHelper {

inline constexpr int MaxSide = 1 << 20;
inline constexpr std::int64_t MaxPixels = std::int64_t{1} << 29;

/// Encodes the part of the bitmap within `usedBounds`. If that is empty, the result's DataType is None.
EncodeEffectMaskDataResult
EncodeEffectMaskData(const QImage& bitmap, Rect usedBounds,
                     EffectMaskCompressionType compression = EffectMaskCompressionType::XpressHuff,
                     EffectMaskGpuCompressionType gpuCompression = EffectMaskGpuCompressionType::CustomRLE,
                     const CancellationToken& cancellation = {});

/// The pixels, row after row. Throws InvalidMaskData before it allocates anything that the bytes do not account for.
std::vector<std::uint8_t> DecodePixels(const EffectMaskEncoding& encoding, const QByteArray& data,
                                       const CancellationToken& cancellation = {});

/// A bitmap of `outputSize` that holds the pixels at `outputOffset` and zero elsewhere. Throws InvalidMaskData, also
/// for an offset or a size that cannot be meant; an empty size gives a null image.
QImage DecodeEffectMaskData(const EffectMaskEncoding& encoding, const QByteArray& data, Vector2 outputOffset,
                            Size outputSize, const CancellationToken& cancellation = {});

} // namespace EffectMaskHelper

} // namespace Vistaloom
