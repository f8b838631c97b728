// The channel that a histogram counts and the space that it counts in. The levels and curves effects store the
// channel that they adjust by these numbers too.
#pragma once

namespace Vistaloom {

/// Value is the brightness of red, green and blue together; the tone editors adjust all three with it.
enum class ImageHistogramChannel { Red = 0, Green = 1, Blue = 2, Alpha = 3, Value = 4 };

/// The space that values are counted in.
enum class SdrImageHistogramColorSpace {
    Image = 0,
    /// The image's primaries with a non-linear curve: its own curve, or sRGB's where the image is linear.
    ImageNonLinearGamma = 1,
    SrgbGamma = 2,
    LinearGamma = 3,
    Srgb = 4,
    ScRgb = 5,
};

} // namespace Vistaloom
