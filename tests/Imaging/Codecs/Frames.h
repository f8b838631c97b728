// Looking at decoded frames in tests.
#pragma once

#include "Imaging/Codecs/DecodeImage.h"
#include "Support/Media/MediaFixtures.h"

#include <gtest/gtest.h>

namespace Vistaloom::Testing {

inline MediaInput InputOf(const std::string& bytes) {
    return MediaInput::FromBytes(QByteArray::fromStdString(bytes));
}

inline ImageFramePtr Decode(const std::string& bytes, const DecodeOptions& options = {}) {
    return DecodeImage(InputOf(bytes), options).Frame;
}

/// A pixel's samples from 0 to 1, with RGBA in that order whatever the format.
inline std::vector<float> SamplesAt(const ImageFrame& frame, int x, int y) {
    const PixelBuffer& pixels = frame.Pixels;
    const int count = ChannelCount(pixels.Format());
    std::vector<float> samples;
    for (int at = x * count; at < (x + 1) * count; ++at) {
        const int bytes = BytesPerSample(pixels.Format());
        samples.push_back(bytes == 1   ? pixels.Row(y)[at] / 255.0F
                          : bytes == 2 ? pixels.Row<std::uint16_t>(y)[at] / 65535.0F
                                       : pixels.Row<float>(y)[at]);
    }
    if (pixels.Format() == PixelFormat::Bgra8)
        std::swap(samples[0], samples[2]);
    return samples;
}

/// The initial of the nearest pure colour (K is black), or '.' where the pixel is transparent.
inline char ColorAt(const ImageFrame& frame, int x, int y) {
    const std::vector<float> samples = SamplesAt(frame, x, y);
    if (samples.size() == 1)
        return samples[0] > 0.5F ? 'W' : 'K';
    return samples[3] < 0.5F ? '.'
                             : "KRGYBMCW"[(samples[0] > 0.5F) + 2 * (samples[1] > 0.5F) + 4 * (samples[2] > 0.5F)];
}

/// The colours of the four quarters, row by row: "RGBY" for an upright test card.
inline std::string Quarters(const ImageFrame& frame) {
    std::string colors;
    for (const int y : {1, 3}) {
        for (const int x : {1, 3})
            colors += ColorAt(frame, frame.Pixels.Width() * x / 4, frame.Pixels.Height() * y / 4);
    }
    return colors;
}

template <typename Operation>
std::optional<CustomMediaIOError> ErrorOf(Operation operation) {
    try {
        operation();
        return {};
    } catch (const MediaLoadError& error) {
        return error.Kind();
    }
}

} // namespace Vistaloom::Testing
