/*
 * Turns rows of samples, stored in many depths, orders and number types, into the few formats that
 * a `PixelBuffer` holds. The layout's `OutputFormat` decides everything downstream: the buffer
 * that `MakeBuffer` creates, the type of the target samples and the channel order. For each row
 * `Unpack` then takes the cheapest route that fits: expanding bits, copying, reordering, or
 * passing each pixel through four floats. Masked pixels are reordered when their masks describe
 * plain BGR bytes, and are otherwise scaled mask by mask. No state is kept between rows, but the
 * conversions rely on a layout that `IsSupported` accepts, which they do not check themselves.
 */
#include "Imaging/Codecs/Formats/SampleLayout.h"

#include <QFloat16>

#include <bit>
#include <cstring>

namespace Vistaloom {
namespace {

using enum CustomPixelNumericRepresentation;
using Pixel = std::array<float, 4>;

// `index` counts samples, not bytes. Copying the bytes allows a sample to stand at an address that
// is not aligned for `T`.
template <typename T>
T Load(const std::uint8_t* samples, std::size_t index) {
    T value;
    std::memcpy(&value, samples + index * sizeof(T), sizeof(T));
    return value;
}

std::uint32_t LoadUnsigned(const std::uint8_t* samples, std::size_t index, int bits) {
    switch (bits) {
    case 8: return samples[index];
    case 16: return Load<std::uint16_t>(samples, index);
    case 32: return Load<std::uint32_t>(samples, index);
    // Samples here may straddle bytes, so they are gathered bit by bit. With 12 bits, sample 1
    // takes bits 12 to 23: the low half of byte 1, then all of byte 2.
    default:
        std::uint32_t value = 0;
        for (std::size_t bit = index * bits; bit < (index + 1) * bits; ++bit)
            value = value << 1 | (samples[bit / 8] >> (7 - bit % 8) & 1);
        return value;
    }
}

// Integers are scaled so that their largest value becomes 1. Floating and fixed-point samples may
// lie outside 0 to 1 and are not clamped here.
float LoadSample(const SampleLayout& layout, const std::uint8_t* samples, std::size_t index) {
    const int bits = layout.Bits;
    if (layout.Representation == Float) {
        return bits == 16   ? static_cast<float>(Load<qfloat16>(samples, index))
               : bits == 32 ? Load<float>(samples, index)
                            : static_cast<float>(Load<double>(samples, index));
    }
    if (layout.Representation == Fixed) {
        return bits == 16 ? static_cast<float>(Load<std::int16_t>(samples, index)) / (1 << 13)
                          : static_cast<float>(Load<std::int32_t>(samples, index)) / (1 << 24);
    }
    std::uint32_t value = LoadUnsigned(samples, index, bits);
    if (layout.Representation == SignedInteger) {
        const std::uint32_t sign = 1U << (bits - 1);
        // Flipping the sign bit moves the lowest value to 0. With 8 bits, -128 gives 0, 0 gives
        // 128 / 255 and 127 gives 1.
        if (layout.IsSignedAroundGrey)
            return static_cast<float>(value ^ sign) / static_cast<float>(~0U >> (32 - bits));
        // Two's complement is undone by hand because the sign bit may stand at any depth: 0xFF in
        // 8 bits is 127 - 128 = -1. The 64-bit type has room for the sign of a 32-bit sample.
        const auto signedValue = static_cast<std::int64_t>(value & (sign - 1)) - ((value & sign) ? sign : 0);
        // At 1 bit `sign - 1` is 0, and the lower limit of 1 keeps it from being the divisor.
        return static_cast<float>(signedValue) / static_cast<float>(std::max(sign - 1, 1U));
    }
    // A 10-bit value kept in 16 bits is divided by 1023, not 65535, or white would come out almost
    // black.
    return static_cast<float>(value) /
           static_cast<float>(~0U >> (32 - (layout.SignificantBits ? layout.SignificantBits : bits)));
}

// Gives red, green, blue and alpha, or the four inks of CMYK, in the order of the source. For two
// channels the third stays at 0.
Pixel LoadPixel(const SampleLayout& layout, const std::uint8_t* samples, std::size_t first) {
    Pixel pixel{};
    const float alpha = layout.HasAlpha ? LoadSample(layout, samples, first + layout.ColorChannels) : 1;
    for (int channel = 0; channel < layout.ColorChannels; ++channel) {
        float value = LoadSample(layout, samples, first + channel);
        // Alpha has to be divided out before the inversion, which applies to the plain colour:
        // 0.25 at alpha 0.5 is 0.5. A fully transparent pixel keeps its stored colour, as there is
        // nothing to divide by.
        if (layout.IsPremultiplied && alpha > 0)
            value /= alpha;
        if (layout.IsInverted)
            value = 1 - value;
        // The fourth ink takes the place of alpha, so alpha thins the inks instead; at alpha 0 all
        // four are 0.
        pixel[channel] = layout.ColorChannels == 4 ? value * alpha : value;
    }
    if (layout.ColorChannels == 1)
        pixel[1] = pixel[2] = pixel[0];
    if (layout.ColorChannels < 4)
        pixel[3] = alpha;
    return pixel;
}

/// The place of each of red, green and blue, as the source orders them, in a pixel of `format`.
std::array<int, 4> ChannelOrder(PixelFormat format, bool isBgr) {
    // Two reversals cancel out: a BGR source for `Bgra8` keeps its order, while RGB for `Bgra8` or
    // BGR for `Rgba16` swaps the outer two.
    return (format == PixelFormat::Bgra8) != isBgr ? std::array{2, 1, 0, 3} : std::array{0, 1, 2, 3};
}

template <typename Sample>
void UnpackAnything(const SampleLayout& layout, const std::uint8_t* source, Sample* target, int width) {
    const int channels = ChannelCount(layout.OutputFormat());
    const auto order = ChannelOrder(layout.OutputFormat(), layout.IsBgr);
    for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
        const Pixel pixel = LoadPixel(layout, source, x * layout.SamplesPerPixel());
        for (int channel = 0; channel < channels; ++channel) {
            const float value = pixel[order[channel]];
            // Integer targets are clamped and rounded: 0.5 in 8 bits is 127.5 + 0.5, so 128. The
            // comparison is false for NaN, which thus becomes 0. Float targets keep values beyond
            // 0 to 1.
            if constexpr (std::is_integral_v<Sample>)
                *target++ = static_cast<Sample>(
                    (value > 0 ? std::min(value, 1.0F) : 0) * std::numeric_limits<Sample>::max() + 0.5F);
            else
                *target++ = value;
        }
    }
}

/// RGB samples that only have to be put in order.
template <typename Sample>
void Reorder(const SampleLayout& layout, const std::uint8_t* source, Sample* target, int width) {
    const std::size_t step = layout.SamplesPerPixel();
    // `first` is 0 or 2, so `2 - first` is the other outer channel. The source samples must be
    // exactly as wide as `Sample`, since they are copied unscaled.
    const std::size_t first = ChannelOrder(layout.OutputFormat(), layout.IsBgr)[0];
    const bool hasAlpha = layout.HasAlpha;
    for (std::size_t at = 0; at < width * step; at += step) {
        *target++ = Load<Sample>(source, at + first);
        *target++ = Load<Sample>(source, at + 1);
        *target++ = Load<Sample>(source, at + 2 - first);
        *target++ = hasAlpha ? Load<Sample>(source, at + 3) : std::numeric_limits<Sample>::max();
    }
}

/// Scanned pages are large and come in this form.
void UnpackBilevel(const std::uint8_t* source, bool isInverted, std::uint8_t* target, int width) {
    // The highest bit is the leftmost pixel. For x = 10, byte 1 is shifted left by 2, which brings
    // its third bit to the place that 0x80 tests.
    for (int x = 0; x < width; ++x)
        target[x] = ((source[x / 8] << x % 8 & 0x80) != 0) != isInverted ? 0xFF : 0;
}

template <typename Sample>
void UnpackIntegers(const SampleLayout& layout, const std::uint8_t* source, Sample* target, int width) {
    // Whatever fails this test needs arithmetic on its values. That includes 32-bit integers,
    // whose target has only 16 bits.
    const bool isPlain = layout.Bits == 8 * sizeof(Sample) && layout.Representation == UnsignedInteger &&
                         !layout.SignificantBits && !layout.IsPremultiplied && !layout.IsInverted;
    // A straight copy is left for grey and CMYK without alpha or unused samples. Two channels
    // cannot be copied, because their target has four.
    if (isPlain && layout.ColorChannels == 3)
        Reorder(layout, source, target, width);
    else if (isPlain && layout.ColorChannels != 2 && layout.SamplesPerPixel() == layout.ColorChannels)
        std::memcpy(target, source, layout.RowBytes(width));
    else
        UnpackAnything(layout, source, target, width);
}

template <typename Sample>
void UnpackMasked(const MaskLayout& layout, const std::uint8_t* source, Sample* target, int width) {
    constexpr Sample full = std::numeric_limits<Sample>::max();
    const auto order = ChannelOrder(layout.OutputFormat(), false);
    const int bytes = layout.BitsPerPixel / 8;
    std::array<std::uint32_t, 4> masks{};
    std::array<float, 4> factors{};
    for (int channel = 0; channel < 4; ++channel) {
        masks[channel] = layout.Masks[order[channel]];
        // Dividing by the mask in place makes shifts needless: for mask 0xF800 the largest masked
        // value is 0xF800 itself, which scales to `full`. A missing channel gets the factor 0
        // instead of a division by 0.
        factors[channel] = masks[channel] ? full / static_cast<float>(masks[channel]) : 0;
    }
    for (int x = 0; x < width; ++x, target += 4) {
        std::uint32_t value = 0;
        for (int byte = 0; byte < bytes; ++byte)
            value |= std::uint32_t{*source++} << 8 * byte;
        for (int channel = 0; channel < 4; ++channel)
            target[channel] = static_cast<Sample>(static_cast<float>(value & masks[channel]) * factors[channel] + 0.5F);
        if (!masks[3])
            target[3] = full;
    }
}

} // namespace

// Integers of 17 to 31 bits are refused, and 64 bits are accepted for floating point only.
bool SampleLayout::IsSupported() const {
    if (ColorChannels < 1 || ColorChannels > 4 || UnusedSamples < 0)
        return false;
    if (Representation == Float)
        return Bits == 16 || Bits == 32 || Bits == 64;
    return Representation == Fixed ? Bits == 16 || Bits == 32 : (Bits >= 1 && Bits <= 16) || Bits == 32;
}

PixelFormat SampleLayout::OutputFormat() const {
    const bool isDeep = Bits > 8;
    // CMYK is tested first, so floating-point CMYK ends in `Cmyk16` and not in `RgbaFloat`. Grey
    // with alpha, like red and green, widens to four channels.
    if (ColorChannels == 4)
        return isDeep ? PixelFormat::Cmyk16 : PixelFormat::Cmyk8;
    if (Representation == Float || Representation == Fixed)
        return PixelFormat::RgbaFloat;
    if (ColorChannels == 1 && !HasAlpha)
        return isDeep ? PixelFormat::Gray16 : PixelFormat::Gray8;
    return isDeep ? PixelFormat::Rgba16 : PixelFormat::Bgra8;
}

CustomPixelFormatInfo SampleLayout::StoredFormat() const {
    auto info = CustomPixelFormatInfo::Uniform(ColorChannels, HasAlpha, SignificantBits ? SignificantBits : Bits,
                                               Representation);
    // Unused samples are no channels, yet they take up room in the file.
    info.BitsPerPixel += static_cast<std::uint32_t>(UnusedSamples * Bits);
    return info;
}

PixelBuffer SampleLayout::MakeBuffer(QSize size) const {
    // The alpha of CMYK has already gone into the inks, so the buffer counts as opaque.
    return {size, OutputFormat(), HasAlpha && ColorChannels != 4 ? AlphaMode::Straight : AlphaMode::Opaque};
}

void SampleLayout::Unpack(const std::uint8_t* source, std::uint8_t* target, int width) const {
    if (Bits == 1 && SamplesPerPixel() == 1)
        return UnpackBilevel(source, IsInverted, target, width);
    // The width of the output decides, not that of the source: 10-bit samples are written as
    // 16-bit ones.
    switch (BytesPerSample(OutputFormat())) {
    case 1: return UnpackIntegers(*this, source, target, width);
    case 2: return UnpackIntegers(*this, source, reinterpret_cast<std::uint16_t*>(target), width);
    default: return UnpackAnything(*this, source, reinterpret_cast<float*>(target), width);
    }
}

PixelBuffer SampleLayout::UnpackAll(const std::uint8_t* source, std::size_t stride, QSize size) const {
    PixelBuffer pixels = MakeBuffer(size);
    for (int y = 0; y < size.height(); ++y)
        Unpack(source + stride * y, pixels.Row(y), size.width());
    return pixels;
}

PixelFormat MaskLayout::OutputFormat() const {
    // Counting bits gives a channel's depth wherever its mask stands; 0x3FF00000 has 10.
    const bool isDeep = std::ranges::any_of(Masks, [](std::uint32_t mask) { return std::popcount(mask) > 8; });
    return isDeep ? PixelFormat::Rgba16 : PixelFormat::Bgra8;
}

CustomPixelFormatInfo MaskLayout::StoredFormat() const {
    CustomPixelFormatInfo info{.BitsPerPixel = static_cast<std::uint32_t>(BitsPerPixel),
                               .SupportsTransparency = HasAlpha(),
                               .NumericRepresentation = UnsignedInteger};
    // Grey is written as three equal masks.
    const std::size_t first = Masks[0] == Masks[1] && Masks[1] == Masks[2] ? 2 : 0;
    // For grey, starting at the third mask counts the shared channel once and still reaches alpha.
    for (const std::uint32_t mask : std::span(Masks).subspan(first)) {
        if (mask)
            info.BitsPerChannel.push_back(static_cast<std::uint32_t>(std::popcount(mask)));
    }
    info.ChannelCount = static_cast<std::uint32_t>(info.BitsPerChannel.size());
    return info;
}

PixelBuffer MaskLayout::MakeBuffer(QSize size) const {
    return {size, OutputFormat(), HasAlpha() ? AlphaMode::Straight : AlphaMode::Opaque};
}

void MaskLayout::Unpack(const std::uint8_t* source, std::uint8_t* target, int width) const {
    // Pixels are little-endian, so red at 0xFF0000 means that the bytes follow each other as blue,
    // green, red.
    const bool isBgr = Masks[0] == 0xFF0000 && Masks[1] == 0xFF00 && Masks[2] == 0xFF && BitsPerPixel >= 24;
    if (isBgr && (!HasAlpha() || (Masks[3] == 0xFF000000 && BitsPerPixel == 32))) {
        // 32 bits without alpha leave one byte to pass over, 24 bits none.
        const int unused = BitsPerPixel / 8 - (HasAlpha() ? 4 : 3);
        Reorder({.HasAlpha = HasAlpha(), .UnusedSamples = unused, .IsBgr = true}, source, target, width);
    } else if (OutputFormat() == PixelFormat::Bgra8) {
        UnpackMasked(*this, source, target, width);
    } else {
        UnpackMasked(*this, source, reinterpret_cast<std::uint16_t*>(target), width);
    }
}

} // namespace Vistaloom
