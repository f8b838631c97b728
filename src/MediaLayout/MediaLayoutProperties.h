// Where and how large an image is shown in its container. A plain value, compared exactly.
#pragma once

#include "MediaLayout/CustomFlipRotation.h"

#include <optional>

namespace Vistaloom {

struct MediaLayoutProperties {
    static constexpr Size InitialContainerSize{100, 100};

    /// When above 0, the image is laid out in the largest centred part of the container that has this width to height.
    std::optional<double> VisibleAreaRatio;
    /// When set, only this part counts as the image. In rotated image coordinates.
    std::optional<Rect> VisibleAreaClip;
    CustomFlipRotation FlipRotation;
    Size ContainerSize = InitialContainerSize;
    /// 1 is the one-to-one zoom.
    double Scale = 1;
    /// From the centre of the container to the centre of the rotated image, in view units.
    Point Translation;
    bool DisableImageLayoutRounding = false;

    bool operator==(const MediaLayoutProperties&) const = default;
};

} // namespace Vistaloom
