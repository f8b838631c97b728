/*
 * Turns a decoded frame into a mip map of 16-bit RGBA samples in an RGB space, with colour
 * multiplied by alpha. `SpaceOf` settles the space that the frame's numbers are in, then each row
 * is widened to floats by `ReadRow`, converted in place and rounded into the sample array.
 */
#include "Imaging/Effects/Assets/EffectTexture.h"

#include "Imaging/Color/ColorTransform.h"
#include "Imaging/Core/ImageFrame.h"
#include "Imaging/Effects/Graph/PixelMath.h"

namespace Vistaloom {

namespace {

template <class Sample>
void ReadRow(const PixelBuffer& pixels, int y, std::span<Rgba> row) {
    // Integer samples are scaled so that their maximum becomes 1, as 255 does for 8 bits; floats
    // keep their values.
    constexpr float Unit = std::is_integral_v<Sample> ? 1.0F / float(std::numeric_limits<Sample>::max()) : 1;
    const Sample* sample = pixels.Row<Sample>(y);
    const int channels = ChannelCount(pixels.Format());
    // Bgra8 has red at index 2, so `2 - red` finds blue at 0; the other four-channel layouts are
    // read in order, which puts the K of CMYK in `A`.
    const int red = pixels.Format() == PixelFormat::Bgra8 ? 2 : 0;
    const auto at = [&](int channel) { return PixelMath::Finite(float(sample[channel]) * Unit); };
    for (Rgba& pixel : row) {
        pixel = channels == 1 ? Rgba{at(0), at(0), at(0), 1} : Rgba{at(red), at(1), at(2 - red), at(3)};
        sample += channels;
    }
}

ColorProfilePtr SpaceOf(const ImageFrame& frame, bool requireMatch) {
    const PixelFormat format = frame.Pixels.Format();
    auto embedded = ColorProfile::LoadFromDescription(frame.Color);
    // An embedded profile serves only if it and the pixels agree on whether the fourth channel is
    // a colour; otherwise a default for the pixel layout is taken.
    if (embedded && embedded->AlphaChannelIsColor() == (ColorModelOf(format) == ColorModel::Cmyk) &&
        (!requireMatch || frame.ColorProfileMatchesPixelFormat()))
        return embedded;
    return format == PixelFormat::RgbaFloat ? ColorProfile::ScRgb() : ColorProfile::DefaultFor(ColorModelOf(format));
}

} // namespace

EffectTexturePtr EffectTexture::FromFrame(const ImageFrame& frame, bool requireProfileMatchesPixelFormat) {
    const PixelBuffer& pixels = frame.Pixels;
    const auto own = SpaceOf(frame, requireProfileMatchesPixelFormat);
    // Grey and CMYK frames are converted to sRGB, because the texture's space has to be an RGB
    // one.
    const int bytes = BytesPerSample(pixels.Format());
    // The ST 2084 curve lets 16 bits hold the range of float pixels.
    auto space = own->Model() == ColorModel::Rgb ? own : ColorProfile::Srgb();
    if (bytes == 4 && own->IsExtendedOutputLuminanceSupported())
        space = ColorProfile::LoadFromColorSpace(BuiltInColorSpaceSetting::Bt2020G2084);
    const auto transform = ColorTransform::Get(own, space);
    const auto read = bytes == 1 ? ReadRow<std::uint8_t> : bytes == 2 ? ReadRow<std::uint16_t> : ReadRow<float>;

    std::vector<std::uint16_t> samples(std::size_t(pixels.Width()) * pixels.Height() * 4);
    auto sample = samples.begin();
    std::vector<Rgba> row(pixels.Width());
    for (int y = 0; y < pixels.Height(); ++y) {
        read(pixels, y, row);
        transform->Apply(&row[0].R, row.size());
        // The added 1.0 makes the fourth sample the alpha itself. A channel of 0.5 under an alpha
        // of 0.5 gives 0.25 * 65535 + 0.5, stored as 16384.
        for (const Rgba& pixel : row)
            for (const float channel : {pixel.R, pixel.G, pixel.B, 1.0F})
                *sample++ = std::uint16_t(PixelMath::Clamp(channel) * PixelMath::Clamp(pixel.A) * 65535 + 0.5F);
    }
    return std::make_shared<const EffectTexture>(TextureMipMap(pixels.Size(), std::move(samples)), space);
}

} // namespace Vistaloom
