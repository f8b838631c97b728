// Frames drawn by a function, for tests and benchmarks of what comes after decoding.
#pragma once

#include "Imaging/Render/ImagePyramid.h"

#include <array>
#include <functional>

namespace Vistaloom::Testing {

/// Red, green, blue and straight alpha, or the four inks; 1 is an integer format's maximum. Grey takes the first.
using Samples = std::array<float, 4>;
using Painter = std::function<Samples(int x, int y)>;

struct FrameOptions {
    PixelFormat Format = PixelFormat::Bgra8;
    AlphaMode Alpha = AlphaMode::Opaque;
    ColorDescription Color;
    /// For a frame that was decoded at a reduced scale.
    std::optional<QSize> FullSize;
};

ImagePyramidPtr MakeImage(QSize size, const Painter& painter, const FrameOptions& options = {});

Painter Flat(Samples color);
/// Every sample differs from its neighbours, and is a whole number of 255ths.
Samples Speckles(int x, int y);

} // namespace Vistaloom::Testing
