/*
 * Builds descriptions of stored pixel formats and turns them into one line of text for the user.
 * `Uniform` and `Indexed` fill in the fields, and `GetInfoString` joins the words that the helpers
 * derive from them; a helper with nothing to say returns an empty string, which is dropped.
 */
#include "Imaging/Core/CustomPixelFormatInfo.h"

#include <QStringList>

#include <algorithm>

namespace Vistaloom {
namespace {

using enum CustomPixelNumericRepresentation;

const char* ColorModelName(const CustomPixelFormatInfo& info) {
    // Tested before the channel count, since CMYK has four channels, as RGBA does.
    if (info.IsCmyk)
        return info.ChannelCount == 5 && info.SupportsTransparency ? "CMYKA" : "CMYK";
    switch (info.ChannelCount) {
    // A single indexed channel holds palette positions, not grey levels.
    case 1: return info.NumericRepresentation == Indexed || info.NumericRepresentation == Unknown ? "" : "Grayscale";
    case 3: return "RGB";
    case 4: return info.SupportsTransparency ? "RGBA" : "";
    default: return "";
    }
}

QString UnevenChannelBits(const CustomPixelFormatInfo& info) {
    // For 5-6-5, 16 / 3 is 5 and 3 * 5 is not 16, so the bits are listed. Padding has the same
    // effect: 8-8-8 in 32 bits is listed too. The test for zero avoids a division by zero.
    const std::uint32_t average = info.ChannelCount ? info.BitsPerPixel / info.ChannelCount : 0;
    const bool isEven = info.ChannelCount * average == info.BitsPerPixel &&
                        std::ranges::all_of(info.BitsPerChannel, [&](std::uint32_t bits) { return bits == average; });
    if (isEven || info.BitsPerChannel.empty())
        return {};
    QStringList bits;
    for (const std::uint32_t channel : info.BitsPerChannel)
        bits << QString::number(channel);
    return QStringLiteral("(%1 bit)").arg(bits.join(u'-'));
}

const char* RepresentationName(CustomPixelNumericRepresentation representation) {
    switch (representation) {
    case Indexed: return "indexed";
    case UnsignedInteger: return "unsigned integer";
    case SignedInteger: return "signed integer";
    case Fixed: return "fixed point";
    case Float: return "floating point";
    default: return "";
    }
}

} // namespace

CustomPixelFormatInfo CustomPixelFormatInfo::Uniform(int colorChannels, bool hasAlpha, int bits,
                                                     CustomPixelNumericRepresentation representation) {
    const auto channels = static_cast<std::uint32_t>(colorChannels + (hasAlpha ? 1 : 0));
    const auto depth = static_cast<std::uint32_t>(bits);
    // Only the colour channels decide on CMYK: RGB with alpha also has four channels in all, but
    // `colorChannels` is 3.
    return {channels * depth, channels, hasAlpha, std::vector(channels, depth), representation, colorChannels == 4};
}

CustomPixelFormatInfo CustomPixelFormatInfo::Indexed(int bits, bool hasTransparency) {
    auto info = Uniform(1, false, bits, CustomPixelNumericRepresentation::Indexed);
    // Transparency is set afterwards because it lies in the palette; passing it as alpha would add
    // a second channel.
    info.SupportsTransparency = hasTransparency;
    return info;
}

std::uint32_t CustomPixelFormatInfo::MaxBitsPerChannel() const {
    // The maximum of an empty range is undefined, hence the test.
    return BitsPerChannel.empty() ? 0 : std::ranges::max(BitsPerChannel);
}

QString CustomPixelFormatInfo::GetInfoString() const {
    QStringList words{QStringLiteral("%1 bpp").arg(BitsPerPixel), QString::fromLatin1(ColorModelName(*this)),
                      UnevenChannelBits(*this), QString::fromLatin1(RepresentationName(NumericRepresentation))};
    // Without this, each empty word would leave a double space.
    words.removeAll(QString());
    return words.join(u' ');
}

} // namespace Vistaloom
