#include "AppShell/Features.h"

#include "Overlays/QuickSelect/QuickSelectOverlay.h"

namespace Vistaloom {

FeatureRegistry CreateFeatureRegistry() {
    FeatureRegistry features;

    features.Overlays[OverlayType::QuickSelect] = Make<QuickSelectOverlay>;

    return features;
}

} // namespace Vistaloom
