#pragma once

#include "Commands/FeatureRegistry.h"
#include "Platform/EnumNames.h"

namespace Vistaloom::Testing {

/// Claims to have every panel and overlay, for whatever shows only beside one. It can make none of them.
inline const FeatureRegistry& EveryFeature() {
    static const FeatureRegistry features = [] {
        FeatureRegistry all;
        for (const auto& panel : EnumNames(PanelType{}))
            all.Panels[panel.Value];
        for (const auto& overlay : EnumNames(OverlayType{}))
            all.Overlays[overlay.Value];
        return all;
    }();
    return features;
}

} // namespace Vistaloom::Testing
