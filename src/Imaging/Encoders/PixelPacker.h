// Turns rows of rendered pixels into the stored layout of an export pixel format. Samples are in the host's byte
// order; pixels of fewer than 8 bits are packed from the high bit. Fixed point is signed: s2.13 in 16 bits, s7.24 in
// 32. Palettes are the quantizer's job, not this one's. Usable from any thread once made.
#pragma once

#include "Imaging/Encoders/ExportFormats.h"
#include "Platform/Color.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace Vistaloom {

class PixelPacker {
public:
    /// `matte` lies under transparent pixels, and around a turned picture; in a format without alpha it shows through
    /// wholly. `isLinear` says that the output's numbers are proportional to light, so the matte is made so too.
    PixelPacker(CustomExportPixelFormat format, Color matte, bool isLinear = false);

    CustomExportPixelFormat Format() const { return format; }
    std::size_t RowBytes(int width) const;
    /// Row `y` of a strip from an EncoderPixelSource, to `out`, which holds RowBytes(strip width).
    void Pack(const QImage& strip, int y, bool isCmyk, std::uint8_t* out) const;

    /// Straight samples from 0 to 1 (floats may pass 1), four to a pixel: RGBA, or the four CMYK inks. The matte is
    /// laid under RGBA.
    void Unpack(const QImage& strip, int y, bool isCmyk, float* out) const;

private:
    CustomExportPixelFormat format;
    const CustomExportPixelFormatInfo* info;
    float matte[4];
    std::uint8_t matte8[4]; ///< Premultiplied, B, G, R, A.
};

} // namespace Vistaloom
