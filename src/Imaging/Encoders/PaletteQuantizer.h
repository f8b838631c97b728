// Palettes for indexed pixel formats, made by libimagequant: one per frame, one for all frames, or the input's own.
// Colours are dithered (Floyd-Steinberg, as libimagequant does it) unless the palette already holds every colour.
#pragma once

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

/// The pixels of a frame as straight 8-bit RGBA, the matte laid under them. `opaque` lays it under wholly.
std::vector<std::uint8_t> StraightRgba8(const EncoderPixelSource& source, Color matte, bool opaque,
                                        const CancellationToken& cancellation);

class PaletteQuantizer {
public:
    /// Up to `maxColors`, from 2 to 256.
    explicit PaletteQuantizer(int maxColors);

    /// A palette made for these frames alone, each given as StraightRgba8 gives it.
    std::vector<Color> MakePalette(std::span<const std::vector<std::uint8_t>* const> frames, QSize size,
                                   const CancellationToken& cancellation) const;
    /// The frame in the colours of `palette`, or of a palette made for it in the same pass when that is empty.
    IndexedFrame Remap(const std::vector<std::uint8_t>& rgba, QSize size, std::vector<Color> palette,
                       const CancellationToken& cancellation) const;

private:
    int maxColors;
};

/// A frame in a palette of up to `maxColors`: the input's own when the settings keep it and it fits, else a new one.
/// `opaque` lays the matte under wholly, for formats whose palettes have no alpha.
IndexedFrame QuantizeFrame(const EncoderFrame& frame, const EncoderSettings& settings, int maxColors, bool opaque,
                           const CancellationToken& cancellation);

} // namespace Vistaloom
