/*
 * Lays a matte under rendered pixels and writes them in the layout of one export format. Pack
 * takes 8-bit premultiplied strips to the plain 8-bit formats in integers; for the rest, Unpack
 * first makes a row of straight floats, which a switch over the format then rounds, clips and
 * stores. The constructor prepares the matte once as floats and once as bytes, one for each way.
 * Both are premultiplied, as the formulas that lay them under a pixel expect, and packing changes
 * neither.
 */
#include "Imaging/Encoders/PixelPacker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace Vistaloom {
namespace {

using enum CustomExportPixelFormat;

float SrgbToLinear(float value) {
    return value <= 0.04045F ? value / 12.92F : std::pow((value + 0.055F) / 1.055F, 2.4F);
}

/// Integer samples are clipped; NaN becomes 0.
std::uint32_t Quantize(float value, float maximum) {
    // The negated test also catches NaN, which fails every comparison. Values from 1 up, infinity
    // included, take the maximum without passing through the rounding below.
    if (!(value > 0))
        return 0;
    return value >= 1 ? static_cast<std::uint32_t>(maximum) : static_cast<std::uint32_t>(std::lrintf(value * maximum));
}

template <typename Integer>
Integer Fixed(float value, float one) {
    constexpr double low = std::numeric_limits<Integer>::min(), high = std::numeric_limits<Integer>::max();
    const double scaled = std::isnan(value) ? 0.0 : std::nearbyint(static_cast<double>(value) * one);
    return static_cast<Integer>(std::clamp(scaled, low, high));
}

std::uint16_t Half(float value) {
    const auto half = static_cast<_Float16>(std::isnan(value) ? 0.0F : value);
    std::uint16_t bits;
    std::memcpy(&bits, &half, sizeof bits);
    return bits;
}

/// Luma of the encoded values, with the weights of BT.709.
float Luma(const float* rgba) {
    return 0.2126F * rgba[0] + 0.7152F * rgba[1] + 0.0722F * rgba[2];
}

// Copies bytes rather than storing through a typed pointer, as `out` need not be aligned for the
// sample. The pointer is taken by reference and moves on by the sample's size.
template <typename Sample>
void Put(std::uint8_t*& out, Sample value) {
    std::memcpy(out, &value, sizeof value);
    out += sizeof value;
}

} // namespace

PixelPacker::PixelPacker(CustomExportPixelFormat format, Color color, bool isLinear)
    : format(format), info(ExportImageFormatHelper::GetExportPixelFormatInfo(format)) {
    // Indexed formats are refused here, so the packing below never has to think of palettes.
    if (!info || info->ColorType == CustomExportPixelFormatColorType::Indexed)
        throw std::invalid_argument("A palette is made by the quantizer.");
    // An opaque matte makes the alpha of each composited pixel come out as 1, which is how a
    // format without alpha loses transparency.
    if (!info->HasAlpha())
        color.A = 255;
    const float alpha = color.A / 255.0F;
    const float channels[3] = {color.R / 255.0F, color.G / 255.0F, color.B / 255.0F};
    // The curve is undone before the multiplication by alpha, since it applies to the straight
    // colour and not to the premultiplied one.
    for (int at = 0; at < 3; ++at)
        matte[at] = (isLinear ? SrgbToLinear(channels[at]) : channels[at]) * alpha;
    matte[3] = alpha;
    // Adding 127 rounds to the nearest: 200 at alpha 128 gives 25727 / 255, which is 100.
    const auto premultiplied = [&](std::uint8_t value) {
        return static_cast<std::uint8_t>((value * color.A + 127) / 255);
    };
    matte8[0] = premultiplied(color.B);
    matte8[1] = premultiplied(color.G);
    matte8[2] = premultiplied(color.R);
    matte8[3] = color.A;
}

std::size_t PixelPacker::RowBytes(int width) const {
    // Rounds up to whole bytes, so ten pixels of 1 bit take 2 bytes.
    return (static_cast<std::size_t>(width) * info->BitsPerPixel + 7) / 8;
}

void PixelPacker::Unpack(const QImage& strip, int y, bool isCmyk, float* out) const {
    const int width = strip.width();
    if (strip.format() == QImage::Format_RGBA32FPx4_Premultiplied) {
        const auto* in = reinterpret_cast<const float*>(strip.constScanLine(y));
        // Four inks fill the pixel and leave no alpha to composite with, so they are copied as
        // they stand.
        if (isCmyk) {
            std::copy_n(in, static_cast<std::size_t>(width) * 4, out);
            return;
        }
        for (int x = 0; x < width; ++x, in += 4, out += 4) {
            const float alpha = std::clamp(in[3], 0.0F, 1.0F);
            // The matte shows through as far as the pixel is not opaque. The sum is premultiplied
            // by the combined alpha, and dividing by that makes it straight again.
            const float under = 1 - alpha;
            const float total = alpha + under * matte[3];
            // The combined alpha is 0 when pixel and matte are both wholly transparent; a scale of
            // 0 then gives black instead of a division by zero.
            const float scale = total > 0 ? 1 / total : 0;
            for (int at = 0; at < 3; ++at)
                out[at] = (in[at] + under * matte[at]) * scale;
            out[3] = total;
        }
        return;
    }
    const auto* in = reinterpret_cast<const std::uint32_t*>(strip.constScanLine(y));
    for (int x = 0; x < width; ++x, out += 4) {
        const std::uint32_t pixel = in[x];
        const float alpha = (pixel >> 24) / 255.0F;
        const float under = 1 - alpha;
        const float total = alpha + under * matte[3];
        // The channels run to 255 here while the matte runs to 1, so the matte is raised by 255
        // and the scale takes it out again. Half-transparent white, 128 at alpha 128, over opaque
        // white gives (128 + 127) / 255, which is 1.
        const float scale = total > 0 ? 1 / (255.0F * total) : 0;
        out[0] = ((pixel >> 16 & 0xFF) + 255.0F * under * matte[0]) * scale;
        out[1] = ((pixel >> 8 & 0xFF) + 255.0F * under * matte[1]) * scale;
        out[2] = ((pixel & 0xFF) + 255.0F * under * matte[2]) * scale;
        out[3] = total;
    }
}

void PixelPacker::Pack(const QImage& strip, int y, bool isCmyk, std::uint8_t* out) const {
    const int width = strip.width();
    // The common case of 8-bit pixels to 8-bit samples stays in integers.
    if (strip.format() == QImage::Format_ARGB32_Premultiplied &&
        (format == RGB24Bit || format == RGB32Bit || format == RGBA32Bit || format == Gray8Bit)) {
        // Read byte by byte, a pixel lies in memory as B, G, R, A on a little-endian host, the
        // order in which matte8 is kept.
        const auto* in = reinterpret_cast<const std::uint8_t*>(strip.constScanLine(y));
        for (int x = 0; x < width; ++x, in += 4) {
            std::uint8_t b = in[0], g = in[1], r = in[2], a = in[3];
            if (a != 255) {
                const int under = 255 - a;
                b = static_cast<std::uint8_t>(b + (under * matte8[0] + 127) / 255);
                g = static_cast<std::uint8_t>(g + (under * matte8[1] + 127) / 255);
                r = static_cast<std::uint8_t>(r + (under * matte8[2] + 127) / 255);
                a = static_cast<std::uint8_t>(a + (under * matte8[3] + 127) / 255);
                // Only a partly transparent result needs its colours divided by alpha: at 255 they
                // are straight already, and at 0 the division would fail. A channel of 64 at alpha
                // 128 becomes (16320 + 64) / 128, which is 128.
                if (a != 255 && a != 0) {
                    b = static_cast<std::uint8_t>(std::min(255, (b * 255 + a / 2) / a));
                    g = static_cast<std::uint8_t>(std::min(255, (g * 255 + a / 2) / a));
                    r = static_cast<std::uint8_t>(std::min(255, (r * 255 + a / 2) / a));
                }
            }
            switch (format) {
            // The weights add up to 256, so white stays 255 after the shift: (255 * 256 + 128) >>
            // 8.
            case Gray8Bit: *out++ = static_cast<std::uint8_t>((54 * r + 183 * g + 19 * b + 128) >> 8); break;
            case RGBA32Bit: *out++ = r, *out++ = g, *out++ = b, *out++ = a; break;
            case RGB32Bit: *out++ = r, *out++ = g, *out++ = b, *out++ = 255; break;
            default: *out++ = r, *out++ = g, *out++ = b; break;
            }
        }
        return;
    }

    std::vector<float> row(static_cast<std::size_t>(width) * 4);
    Unpack(strip, y, isCmyk, row.data());
    const float* pixel = row.data();
    // Both helpers advance the shared `pixel`, so one call of Pack can run just one of them, once.
    const auto eachPixel = [&](auto put) {
        for (int x = 0; x < width; ++x, pixel += 4)
            put(pixel);
    };
    const auto subByteGray = [&](int bits) {
        // The levels are combined with OR and need cleared bytes. With 2 bits, pixel 1 is shifted
        // by 8 - 2 - 2 = 4, just below pixel 0 in the top two bits.
        std::memset(out, 0, RowBytes(width));
        const float maximum = static_cast<float>((1 << bits) - 1);
        for (int x = 0; x < width; ++x, pixel += 4) {
            const std::uint32_t level = Quantize(Luma(pixel), maximum);
            const int bit = x * bits;
            out[bit / 8] = static_cast<std::uint8_t>(out[bit / 8] | level << (8 - bits - bit % 8));
        }
    };
    // What 1.0 becomes in fixed point: 2 to the 13th and 2 to the 24th.
    constexpr float s213 = 8192.0F, s724 = 16777216.0F;
    switch (format) {
    case Gray1Bit: subByteGray(1); break;
    case Gray2Bit: subByteGray(2); break;
    case Gray4Bit: subByteGray(4); break;
    case Gray8Bit: eachPixel([&](const float* p) { Put<std::uint8_t>(out, Quantize(Luma(p), 255)); }); break;
    case Gray16Bit: eachPixel([&](const float* p) { Put<std::uint16_t>(out, Quantize(Luma(p), 65535)); }); break;
    case Gray16BitFixedPoint: eachPixel([&](const float* p) { Put(out, Fixed<std::int16_t>(Luma(p), s213)); }); break;
    case Gray16BitFloat: eachPixel([&](const float* p) { Put(out, Half(Luma(p))); }); break;
    case Gray32BitFixedPoint: eachPixel([&](const float* p) { Put(out, Fixed<std::int32_t>(Luma(p), s724)); }); break;
    case Gray32BitFloat: eachPixel([&](const float* p) { Put(out, Luma(p)); }); break;
    case RGB24Bit:
    case RGB32Bit:
    case RGBA32Bit:
    case CMYK32Bit:
    case CMYKA40Bit:
        // RGB24Bit takes three samples and the others four. The fourth is a constant 255 in
        // RGB32Bit, alpha in RGBA32Bit and the last ink in the CMYK formats; CMYKA40Bit adds a
        // fifth, opaque byte, as the four inks leave no room for an alpha in the row.
        eachPixel([&](const float* p) {
            for (int at = 0; at < 3 + (format != RGB24Bit); ++at)
                Put<std::uint8_t>(out, format == RGB32Bit && at == 3 ? 255 : Quantize(p[at], 255));
            if (format == CMYKA40Bit)
                Put<std::uint8_t>(out, 255);
        });
        break;
    case RGB48Bit:
    case RGBA64Bit:
    case CMYK64Bit:
    case CMYKA80Bit:
        eachPixel([&](const float* p) {
            for (int at = 0; at < 3 + (format != RGB48Bit); ++at)
                Put<std::uint16_t>(out, Quantize(p[at], 65535));
            if (format == CMYKA80Bit)
                Put<std::uint16_t>(out, 65535);
        });
        break;
    case RGB48BitFixedPoint:
    case RGBA64BitFixedPoint:
        eachPixel([&](const float* p) {
            for (int at = 0; at < 3 + (format == RGBA64BitFixedPoint); ++at)
                Put(out, Fixed<std::int16_t>(p[at], s213));
        });
        break;
    case RGB96BitFixedPoint:
    case RGBA128BitFixedPoint:
        eachPixel([&](const float* p) {
            for (int at = 0; at < 3 + (format == RGBA128BitFixedPoint); ++at)
                Put(out, Fixed<std::int32_t>(p[at], s724));
        });
        break;
    case RGB48BitFloat:
    case RGBA64BitFloat:
        eachPixel([&](const float* p) {
            for (int at = 0; at < 3 + (format == RGBA64BitFloat); ++at)
                Put(out, Half(p[at]));
        });
        break;
    case RGB128BitFloat:
    case RGBA128BitFloat:
        // Floats are not clipped, so values above 1 survive; NaN alone is replaced by 0. The
        // format without alpha still has a fourth float, which is held at 1.
        eachPixel([&](const float* p) {
            for (int at = 0; at < 4; ++at)
                Put(out, format == RGB128BitFloat && at == 3 ? 1.0F : (std::isnan(p[at]) ? 0.0F : p[at]));
        });
        break;
    case RGB16Bit555:
        // Red is the highest of three 5-bit fields and bit 15 stays 0, so white is 0x7FFF.
        eachPixel([&](const float* p) {
            Put(out,
                static_cast<std::uint16_t>(Quantize(p[0], 31) << 10 | Quantize(p[1], 31) << 5 | Quantize(p[2], 31)));
        });
        break;
    case RGB16Bit565:
        // Green has one bit more than the others, hence its maximum of 63 and red's shift of 11;
        // white fills all 16 bits.
        eachPixel([&](const float* p) {
            Put(out,
                static_cast<std::uint16_t>(Quantize(p[0], 31) << 11 | Quantize(p[1], 63) << 5 | Quantize(p[2], 31)));
        });
        break;
    case RGB32Bit101010:
        // Three fields of 10 bits with red highest; the top two bits stay 0.
        eachPixel([&](const float* p) {
            Put(out, Quantize(p[0], 1023) << 20 | Quantize(p[1], 1023) << 10 | Quantize(p[2], 1023));
        });
        break;
    default: throw std::invalid_argument("Not a pixel format of samples.");
    }
}

} // namespace Vistaloom
