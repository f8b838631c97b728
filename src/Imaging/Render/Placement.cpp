/*
 * Looks at the matrix to choose how a picture is drawn: sides that stay parallel to the axes,
 * swapped or not, go to UprightPlacement, and the rest to RotatedPlacement.
 */
#include "Imaging/Render/Placement.h"

#include "Imaging/Render/RotatedPlacement.h"
#include "Imaging/Render/UprightPlacement.h"

#include <algorithm>
#include <cmath>

namespace Vistaloom {

std::unique_ptr<Placement> Placement::Create(const ImagePyramid& image, const Matrix3x2& m,
                                             CustomImageInterpolationMode mode) {
    const double width = image.FullSize().width(), height = image.FullSize().height();
    const double area = std::abs(m.Determinant()) * width * height;
    // The negated comparison also turns away a NaN area, and the sum is finite only when both
    // offsets are.
    if (!(area > 1e-6) || !std::isfinite(area + m.M31 + m.M32))
        return nullptr;

    // A side counts as parallel to an axis when it strays by less than a hundredth of a pixel over its length.
    const auto vanishes = [&](float alongWidth, float alongHeight) {
        // A width of 4000 with 0.000002 along it strays by 0.008, and passes if the other term is
        // 0.
        return std::abs(alongWidth) * width + std::abs(alongHeight) * height < 0.01;
    };
    if (m.M11 != 0 && m.M22 != 0 && vanishes(m.M12, m.M21))
        return std::make_unique<UprightPlacement>(image, m, false, mode);
    if (m.M12 != 0 && m.M21 != 0 && vanishes(m.M11, m.M22))
        return std::make_unique<UprightPlacement>(image, m, true, mode);
    return std::make_unique<RotatedPlacement>(image, m, mode);
}

int Placement::GridLength(double length, int available) {
    // Rounds up, so 100.2 gives 101. The clamp needs `available` to be at least 1.
    return static_cast<int>(std::clamp<double>(std::ceil(length), 1, available));
}

} // namespace Vistaloom
