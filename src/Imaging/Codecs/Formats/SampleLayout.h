// The many ways in which files lay out a row of pixels, and their conversion to the few that a `PixelBuffer` holds.
#pragma once

#include "Imaging/Core/CustomPixelFormatInfo.h"
#include "Imaging/Core/PixelBuffer.h"

#include <array>

namespace Vistaloom {

/// Pixels whose samples are all alike: the colour channels, then alpha, then samples to be passed over.
struct SampleLayout {
    int ColorChannels = 3; ///< 1 grey, 2 red and green, 3 RGB or 4 CMYK.
    bool HasAlpha = false;
    int UnusedSamples = 0;
    /// Samples of 8, 16, 32 or 64 bits are in the host's byte order; others are packed from the highest bit down.
    int Bits = 8;
    /// For unsigned samples that do not fill their bits; 0 when they do.
    int SignificantBits = 0;
    /// `Fixed` is JPEG XR's: 13 fraction bits of 16, or 24 of 32.
    CustomPixelNumericRepresentation Representation = CustomPixelNumericRepresentation::UnsignedInteger;
    /// Signed samples run from black at zero to white at their largest, the negative half lying below black; textures
    /// instead span the whole range, with zero as mid-grey.
    bool IsSignedAroundGrey = false;
    bool IsBgr = false;
    bool IsPremultiplied = false;
    bool IsInverted = false; ///< Zero is white.

    int SamplesPerPixel() const { return ColorChannels + (HasAlpha ? 1 : 0) + UnusedSamples; }
    std::size_t RowBytes(std::size_t width) const { return (width * SamplesPerPixel() * Bits + 7) / 8; }
    bool IsSupported() const;

    PixelFormat OutputFormat() const;
    CustomPixelFormatInfo StoredFormat() const;
    PixelBuffer MakeBuffer(QSize size) const;

    /// Converts `width` pixels to `OutputFormat`. CMYK has no alpha there: what is transparent becomes bare paper.
    void Unpack(const std::uint8_t* source, std::uint8_t* target, int width) const;
    /// The same for a whole picture whose rows are `stride` bytes apart.
    PixelBuffer UnpackAll(const std::uint8_t* source, std::size_t stride, QSize size) const;
};

/// Little-endian pixels of up to 32 bits, whose channels are picked out by masks.
struct MaskLayout {
    int BitsPerPixel = 32;
    std::array<std::uint32_t, 4> Masks{}; ///< Red, green, blue, alpha; 0 for one that is missing.

    bool HasAlpha() const { return Masks[3] != 0; }
    /// `Rgba16` when a channel has more than 8 bits, otherwise `Bgra8`.
    PixelFormat OutputFormat() const;
    CustomPixelFormatInfo StoredFormat() const;
    PixelBuffer MakeBuffer(QSize size) const;
    void Unpack(const std::uint8_t* source, std::uint8_t* target, int width) const;
};

} // namespace Vistaloom
