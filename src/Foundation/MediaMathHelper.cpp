/*
 * Fills in the missing side of a thumbnail request from the picture's proportions, once the two
 * cases that leave nothing to scale are answered.
 */
#include "Foundation/MediaMathHelper.h"

#include <algorithm>
#include <cmath>

namespace Vistaloom::MediaMathHelper {
namespace {

/// However thin the picture, its thumbnail has a pixel.
std::uint32_t InProportion(double requested, double numerator, double denominator) {
    constexpr double largest = std::numeric_limits<std::uint32_t>::max();
    // The clamp comes before the cast, since converting a double outside the integer's range is
    // undefined. For a 4000x3000 picture and a width of 150, 3000 / 4000 * 150 = 112.5 rounds to
    // the even 112.
    return static_cast<std::uint32_t>(std::clamp(std::nearbyint(numerator / denominator * requested), 1.0, largest));
}

} // namespace

PixelSize ComputeThumbnailDimensions(std::uint32_t thumbnailWidth, std::uint32_t thumbnailHeight,
                                     std::uint32_t fullWidth, std::uint32_t fullHeight) {
    if (thumbnailWidth == 0 && thumbnailHeight == 0)
        return {fullWidth, fullHeight};
    if (fullWidth == 0 || fullHeight == 0)
        return {thumbnailWidth, thumbnailHeight};
    return {thumbnailWidth != 0 ? thumbnailWidth : InProportion(thumbnailHeight, fullWidth, fullHeight),
            thumbnailHeight != 0 ? thumbnailHeight : InProportion(thumbnailWidth, fullHeight, fullWidth)};
}

} // namespace Vistaloom::MediaMathHelper
