// Between a flip and rotation and the ways in which files and people speak of one. Pure functions.
#pragma once

#include "MediaLayout/CustomFlipRotation.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace Vistaloom {

/// The values of the EXIF orientation tag. The names count anticlockwise: `Rotate270` is 90 degrees clockwise.
enum class PhotoOrientation : std::uint16_t {
    Unspecified = 0,
    Normal = 1,
    FlipHorizontal = 2,
    Rotate180 = 3,
    FlipVertical = 4,
    Transpose = 5,
    Rotate270 = 6,
    Transverse = 7,
    Rotate90 = 8,
};

enum class BitmapRotation { None = 0, Clockwise90Degrees = 1, Clockwise180Degrees = 2, Clockwise270Degrees = 3 };

namespace MediaPropertiesHelper {

PhotoOrientation GetPhotoOrientationFromRaw(std::uint16_t orientationRaw);
CustomFlipRotation GetCustomFlipRotation(PhotoOrientation orientation);
/// A rotation that is not a right angle counts as none.
PhotoOrientation GetPhotoOrientation(CustomFlipRotation flipRotation);

/// Nothing unless the degrees are a right angle.
std::optional<BitmapRotation> GetBitmapRotation(double degrees);
double GetRotation(BitmapRotation rotation);

bool AreDimensionsRotated(PhotoOrientation orientation);
PixelSize GetOrientedDimensions(PhotoOrientation orientation, std::uint32_t width, std::uint32_t height);

/// For example "flip horizontal then rotate 90° clockwise"; empty for the identity.
QString GetCustomFlipRotationText(CustomFlipRotation flipRotation, bool capitalizeFirstLetter);

} // namespace MediaPropertiesHelper
} // namespace Vistaloom
