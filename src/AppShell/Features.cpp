#include "AppShell/Features.h"

#include "ImageGridComponent/ImageGrid.h"
#include "Overlays/QuickSelect/QuickSelectOverlay.h"

namespace Vistaloom {

FeatureRegistry CreateFeatureRegistry() {
    FeatureRegistry features;
    features.ThumbnailGrid = Make<ImageGrid>;

    features.Overlays[OverlayType::QuickSelect] = Make<QuickSelectOverlay>;

    return features;
}

} // namespace Vistaloom
