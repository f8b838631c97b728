// The lists of choices that videos and animated images have in common.
#pragma once

#include "CoreComponents/OptionComboBox.h"
#include "Settings/Model/VideoSettings.h"

namespace Vistaloom {

inline Options<ShowMediaControlsOption> ShowMediaControlsOptions() {
    using enum ShowMediaControlsOption;
    return {
        {Always, "Always"},
        {OnMouseMove, "On mouse move"},
        {OnMouseMoveNearBottomEdge, "On mouse move near bottom edge"},
        {OnTap, "On click"},
        {OnTapNearBottomEdge, "On click near bottom edge"},
        {OnManualToggle, "When manually toggled"},
        {Never, "Never"},
    };
}

/// For the enumerations that have these three members, each in an order of its own.
template <class When>
Options<When> NeverDuringSlideshowOrAlways() {
    return {{When::Never, "Never"}, {When::DuringSlideshow, "When playing slideshow"}, {When::Always, "Always"}};
}

} // namespace Vistaloom
