// The layouts in which pixels are held in memory. Files store many more;
// decoders widen each to the nearest of these without losing depth.
#pragma once

#include <cstdint>

namespace Vistaloom {

/// Samples are in the host's byte order.
enum class PixelFormat : std::uint8_t {
    Gray8,
    Gray16,
    Bgra8,     ///< Bytes B, G, R, A: the layout of QImage's 32-bit formats.
    Rgba16,    ///< Four 16-bit samples.
    RgbaFloat, ///< Four 32-bit floats. Values may lie outside 0 to 1, and may be
               ///< NaN or infinite.
    Cmyk8,     ///< Bytes C, M, Y, K; 0 is no ink.
    Cmyk16,
};

enum class ColorModel : std::uint8_t { Gray, Rgb, Cmyk };

enum class AlphaMode : std::uint8_t {
    Opaque, ///< The format has no alpha, or every alpha sample is at its maximum.
    Straight,
    Premultiplied,
};

constexpr ColorModel ColorModelOf(PixelFormat format) {
    switch (format) {
    case PixelFormat::Gray8:
    case PixelFormat::Gray16: return ColorModel::Gray;
    case PixelFormat::Cmyk8:
    case PixelFormat::Cmyk16: return ColorModel::Cmyk;
    default: return ColorModel::Rgb;
    }
}

constexpr int ChannelCount(PixelFormat format) {
    return ColorModelOf(format) == ColorModel::Gray ? 1 : 4;
}

constexpr int BytesPerSample(PixelFormat format) {
    switch (format) {
    case PixelFormat::Gray8:
    case PixelFormat::Bgra8:
    case PixelFormat::Cmyk8: return 1;
    case PixelFormat::RgbaFloat: return 4;
    default: return 2;
    }
}

constexpr int BytesPerPixel(PixelFormat format) {
    return ChannelCount(format) * BytesPerSample(format);
}

} // namespace Vistaloom
