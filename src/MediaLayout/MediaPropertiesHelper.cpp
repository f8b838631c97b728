/*
 * Converts between orientation tag values, a flip with a clockwise rotation in degrees, quarter
 * turns and a readable text. The flip comes first and the rotation after it in both tables and in
 * the text, and they have to agree on that. Input outside the known values falls back to no flip
 * or no rotation instead of failing.
 */
#include "MediaLayout/MediaPropertiesHelper.h"

#include "Foundation/MathHelperCore.h"
#include "Platform/NumberText.h"

#include <QStringList>

#include <cmath>

namespace Vistaloom::MediaPropertiesHelper {

PhotoOrientation GetPhotoOrientationFromRaw(std::uint16_t orientationRaw) {
    // The values 9 to 65535 name no orientation and become Unspecified.
    return orientationRaw <= 8 ? PhotoOrientation{orientationRaw} : PhotoOrientation::Unspecified;
}

CustomFlipRotation GetCustomFlipRotation(PhotoOrientation orientation) {
    using enum CustomFlip;
    // By the tag's value.
    constexpr CustomFlipRotation table[] = {{None, 0},      {None, 0},  {Horizontal, 0},  {None, 180}, {Vertical, 0},
                                            {Vertical, 90}, {None, 90}, {Horizontal, 90}, {None, 270}};
    const auto index = static_cast<std::size_t>(orientation);
    // An index past the table takes entry 0, the identity. Tag value 6, for instance, gives no
    // flip and 90 degrees.
    return table[index < std::size(table) ? index : 0];
}

// Several pairs describe the same picture, so a round trip can return another pair: a horizontal
// flip with 180 degrees gives FlipVertical, which reads back as a vertical flip with 0 degrees.
// The identity gives Normal, never Unspecified.
PhotoOrientation GetPhotoOrientation(CustomFlipRotation flipRotation) {
    using enum PhotoOrientation;
    // By flip, then by quarter turns.
    constexpr PhotoOrientation table[3][4] = {{Normal, Rotate270, Rotate180, Rotate90},
                                              {FlipHorizontal, Transverse, FlipVertical, Transpose},
                                              {FlipVertical, Transpose, FlipHorizontal, Transverse}};
    const auto flip = static_cast<std::size_t>(flipRotation.Flip);
    // The result is 0 to 3, so the column needs no check. At 45 degrees the turn is dropped but
    // the flip is kept.
    const auto turns =
        static_cast<std::size_t>(GetBitmapRotation(flipRotation.Rotation).value_or(BitmapRotation::None));
    return table[flip < std::size(table) ? flip : 0][turns];
}

std::optional<BitmapRotation> GetBitmapRotation(double degrees) {
    const double angle = MathHelperCore::RotationInDegreesTo360Range(degrees);
    // The tolerance lets a value such as 90.00005, left by floating-point arithmetic, count as a
    // right angle. 45 matches none of the four.
    for (int turns = 0; turns < 4; ++turns)
        if (std::abs(angle - turns * 90) < 0.0001)
            return static_cast<BitmapRotation>(turns);
    return std::nullopt;
}

double GetRotation(BitmapRotation rotation) {
    const int turns = static_cast<int>(rotation);
    // Any other value is no rotation.
    return turns >= 0 && turns <= 3 ? 90.0 * turns : 0;
}

bool AreDimensionsRotated(PhotoOrientation orientation) {
    // Relies on the four orientations with a quarter turn having the adjoining values 5 to 8.
    return orientation >= PhotoOrientation::Transpose && orientation <= PhotoOrientation::Rotate90;
}

PixelSize GetOrientedDimensions(PhotoOrientation orientation, std::uint32_t width, std::uint32_t height) {
    return AreDimensionsRotated(orientation) ? PixelSize{height, width} : PixelSize{width, height};
}

QString GetCustomFlipRotationText(CustomFlipRotation flipRotation, bool capitalizeFirstLetter) {
    QStringList steps;
    // The flip has to be named before the turn, because with a quarter turn the other order
    // describes another picture.
    if (flipRotation.Flip != CustomFlip::None)
        steps << (flipRotation.Flip == CustomFlip::Horizontal ? "flip horizontal" : "flip vertical");
    if (flipRotation.Rotation != 0)
        steps << QString("rotate %1° clockwise").arg(FormatNumber(flipRotation.Rotation, u"0.##"));
    QString text = steps.join(" then ");
    // The identity leaves the text empty, and then there is no first character to change.
    if (capitalizeFirstLetter && !text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace Vistaloom::MediaPropertiesHelper
