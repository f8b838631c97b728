// Arithmetic on the sizes of pictures.
#pragma once

#include "Platform/Geometry.h"

namespace Vistaloom::MediaMathHelper {

/// A requested dimension of 0 follows from the other and the picture's proportions; two zeros mean the full size.
PixelSize ComputeThumbnailDimensions(std::uint32_t thumbnailWidth, std::uint32_t thumbnailHeight,
                                     std::uint32_t fullWidth, std::uint32_t fullHeight);

} // namespace Vistaloom::MediaMathHelper
