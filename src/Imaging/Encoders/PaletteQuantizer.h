// Palettes for indexed pixel formats: one per frame, one for all frames, or the input's own. Colours are dithered
// (Floyd-Steinberg) unless the palette already holds every colour. They are made in a `vistaloom-codec` worker, as the
// picture's colours steer the quantizer as a file's bytes steer a decoder: a fault there costs only that output.
#pragma once

#include "Imaging/Codecs/MediaInput.h"
#include "Imaging/Encoders/ImageEncoder.h"
#include "Platform/Color.h"

#include <span>
#include <vector>

namespace Vistaloom {

struct IndexedFrame {
    QSize Size;
    std::vector<Color> Palette;        ///< Straight alpha.
    std::vector<std::uint8_t> Indices; ///< One byte per pixel, row by row.

    /// Row `y` with `bits` to an index, from the high bit, into `out`, which holds (width * bits + 7) / 8 bytes.
    void PackRow(int y, int bits, std::uint8_t* out) const;
};

/// What becomes of alpha in straight RGBA.
enum class RgbaAlpha {
    Kept,
    /// All or nothing, as GIF has it: below half a pixel is wholly transparent, and black.
    AllOrNothing,
    /// The matte lies under wholly, for formats whose palettes have no alpha.
    Opaque,
};

/// Frames as straight 8-bit RGBA, one after another, in memory that a worker can read.
struct RgbaFrames {
    std::vector<QSize> Sizes;
    MediaInput Pixels;
};

/// The frames' pixels as straight 8-bit RGBA, the matte laid under them, each frame at its own size.
RgbaFrames StraightRgba8(std::span<const EncoderFrame> frames, Color matte, RgbaAlpha alpha,
                         const CancellationToken& cancellation);

class PaletteQuantizer {
public:
    /// Up to `maxColors`, from 2 to 256.
    explicit PaletteQuantizer(int maxColors);

    /// A palette made for these frames together.
    std::vector<Color> MakePalette(const RgbaFrames& frames, const CancellationToken& cancellation) const;
    /// The first frame in the colours of `palette`, or of a palette made for it in the same pass when that is empty.
    IndexedFrame Remap(const RgbaFrames& frame, std::vector<Color> palette,
                       const CancellationToken& cancellation) const;

private:
    int maxColors;
};

/// A frame in a palette of up to `maxColors`: the input's own when the settings keep it and it fits, else a new one.
IndexedFrame QuantizeFrame(const EncoderFrame& frame, const EncoderSettings& settings, int maxColors, RgbaAlpha alpha,
                           const CancellationToken& cancellation);

} // namespace Vistaloom
