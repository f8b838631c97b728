// A pixel format as a file stores it, before the decoder widened it. A plain
// value, for showing to the user.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace Vistaloom {

enum class CustomPixelNumericRepresentation {
    Unknown = 0,
    Indexed = 1,
    UnsignedInteger = 2,
    SignedInteger = 3,
    Fixed = 4,
    Float = 5,
};

struct CustomPixelFormatInfo {
    std::uint32_t BitsPerPixel = 0;
    std::uint32_t ChannelCount = 0;
    bool SupportsTransparency = false;
    std::vector<std::uint32_t> BitsPerChannel;
    CustomPixelNumericRepresentation NumericRepresentation = CustomPixelNumericRepresentation::Unknown;
    bool IsCmyk = false;

    /// `colorChannels` (1 grey, 3 RGB, 4 CMYK) and perhaps alpha, all of `bits`
    /// bits.
    static CustomPixelFormatInfo
    Uniform(int colorChannels, bool hasAlpha, int bits,
            CustomPixelNumericRepresentation representation = CustomPixelNumericRepresentation::UnsignedInteger);

    static CustomPixelFormatInfo Indexed(int bits, bool hasTransparency);

    std::uint32_t MaxBitsPerChannel() const;

    /// For example "16 bpp RGB (5-6-5 bit) unsigned integer".
    QString GetInfoString() const;

    bool operator==(const CustomPixelFormatInfo&) const = default;
};

} // namespace Vistaloom
