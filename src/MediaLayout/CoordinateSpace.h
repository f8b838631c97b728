#pragma once

namespace Vistaloom {

/// The spaces in which a point of the image can be told to the user.
enum class CoordinateSpace {
    OriginalImage = 0,
    RotatedImage = 1,
    /// The rotated image, from the corner of its clip.
    ClippedImage = 2,
    ViewPhysicalPixels = 3,
    ViewDipPixels = 4,
};

} // namespace Vistaloom
