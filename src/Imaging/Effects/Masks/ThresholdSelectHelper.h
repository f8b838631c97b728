// Selects the area around a clicked pixel that resembles it. Blocks, and may run on any thread.
#pragma once

#include "Platform/Cancellation.h"
#include "Platform/Geometry.h"

#include <QImage>

namespace Vistaloom {

enum class ThresholdAlphaMaskChannel {
    RgbAll = 0,
    RgbaAll = 1,
    Red = 2,
    Green = 3,
    Blue = 4,
    Alpha = 5,
    Hue = 6,
    SaturationHsl = 7,
    SaturationHsv = 8,
    Lightness = 9,
    Value = 10,
};

struct ThresholdAlphaMaskOptions {
    ThresholdAlphaMaskChannel Channel = ThresholdAlphaMaskChannel::RgbAll;
    /// The greatest difference from the clicked pixel, as a share of the greatest there can be.
    float Threshold = 0.05F;
};

struct CreateThresholdAlphaMaskResult {
    /// Format_Alpha8 and just large enough. Null when nothing is selected.
    QImage Bitmap;
    /// A pixel of the bitmap lies at Offset + Scale * pixel of the input.
    Vector2 Scale{1, 1};
    Vector2 Offset;
    /// In pixels of the bitmap.
    Rect UsedBounds;
};

namespace ThresholdSelectHelper {

/// The pixels that are within the threshold of the one at `startPoint` and joined to it, side by side, by others that
/// are. A point beyond the image counts as its nearest pixel. Input in Format_ARGB32 or Format_RGB32 is not copied, so
/// a caller that tries several options keeps it in that form.
CreateThresholdAlphaMaskResult CreateThresholdAlphaMask(const QImage& input, Point startPoint,
                                                        const ThresholdAlphaMaskOptions& options,
                                                        const CancellationToken& cancellation = {});

} // namespace ThresholdSelectHelper

} // namespace Vistaloom
