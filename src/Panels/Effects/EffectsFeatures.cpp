#include "Panels/Effects/EffectsFeatures.h"

#include "Commands/FeatureRegistry.h"
#include "Panels/Effects/EffectsPanel.h"

namespace Vistaloom {

void AddEffectsFeatures(FeatureRegistry& features) {
    features.Panels[PanelType::EffectsPanel] = Make<EffectsPanel>;
}

} // namespace Vistaloom
