// The zoom that a file gets when it is shown without a remembered layout. A pure function.
#pragma once

#include "MediaLayout/MediaLayoutHelper.h"

namespace Vistaloom {

struct ZoomResult {
    ImageZoomOption ZoomOption = ImageZoomOption::Fit;
    double Scale = 1;

    bool operator==(const ZoomResult&) const = default;
};

namespace MediaLayoutSettingsHelper {

/// `customInitialZoom` is a percentage. `maxFitFillZoomScale` caps the scale of a fit or a fill, and no other.
ZoomResult GetZoomFromInitialZoomOption(InitialImageZoomOption initialZoomOption,
                                        std::optional<double> customInitialZoom,
                                        std::optional<double> maxFitFillZoomScale, const LayoutGeometry& layout);

} // namespace MediaLayoutSettingsHelper
} // namespace Vistaloom
