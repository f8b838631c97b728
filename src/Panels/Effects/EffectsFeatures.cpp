/*
 * Adds to the feature registry a factory that makes an effects panel for a window; the panels it
 * makes share one editor registry.
 */
#include "Panels/Effects/EffectsFeatures.h"

#include "Commands/FeatureRegistry.h"
#include "Panels/Effects/EffectsPanel.h"

namespace Vistaloom {

void AddEffectsFeatures(FeatureRegistry& features, EffectEditorRegistry editors) {
    auto shared = std::make_shared<const EffectEditorRegistry>(std::move(editors));
    features.Panels[PanelType::EffectsPanel] = [shared](const WindowContext& context) {
        return new EffectsPanel(context, shared);
    };
}

} // namespace Vistaloom
