/*
 * Turns a painter, a function from a pixel's place to four samples, into an image pyramid of one
 * frame. The painter is asked once for each pixel, and its samples are then fitted to the format's
 * channel order and sample size. Flat and Speckles supply painters or serve as one.
 */
#include "Support/Frames/Frames.h"

#include <cmath>

namespace Vistaloom::Testing {

ImagePyramidPtr MakeImage(QSize size, const Painter& painter, const FrameOptions& options) {
    PixelBuffer pixels(size, options.Format, options.Alpha);
    const int channels = ChannelCount(options.Format), bytes = BytesPerSample(options.Format);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            Samples samples = painter(x, y);
            // With four inks the last sample is an ink, not alpha, so only RGB formats have it
            // forced to 1.
            if (options.Alpha == AlphaMode::Opaque && ColorModelOf(options.Format) == ColorModel::Rgb)
                samples[3] = 1;
            // Painters give red first, while this format stores blue first.
            if (options.Format == PixelFormat::Bgra8)
                std::swap(samples[0], samples[2]);
            for (int channel = 0, i = x * channels; channel < channels; ++channel, ++i) {
                // Integer samples are rounded, not cut off, and not clamped, so painters must stay
                // within 0 to 1: 0.2 gives 51 in 8 bits and 13107 in 16.
                if (bytes == 1)
                    pixels.Row(y)[i] = static_cast<std::uint8_t>(std::lrint(samples[channel] * 255));
                else if (bytes == 2)
                    pixels.Row<std::uint16_t>(y)[i] = static_cast<std::uint16_t>(std::lrint(samples[channel] * 65535));
                else
                    pixels.Row<float>(y)[i] = samples[channel];
            }
        }
    }
    return std::make_shared<const ImagePyramid>(std::make_shared<const ImageFrame>(
        ImageFrame{std::move(pixels), options.FullSize.value_or(size), options.Color}));
}

Painter Flat(Samples color) {
    return [color](int, int) { return color; };
}

Samples Speckles(int x, int y) {
    // x fills the high half and y the low half, so no two places start from the same bits before
    // they are mixed.
    std::uint64_t bits = (std::uint64_t(x) << 32 | std::uint64_t(y)) * 0x9e3779b97f4a7c15;
    bits = (bits ^ bits >> 29) * 0xbf58476d1ce4e5b9;
    const auto sample = [bits](int shift) { return static_cast<float>(bits >> shift & 255) / 255; };
    return {sample(32), sample(40), sample(48), sample(56)};
}

} // namespace Vistaloom::Testing
