#pragma once

#include "Panels/Effects/EditorBase/EffectEditorRegistry.h"

namespace Vistaloom {

struct FeatureRegistry;

/// Registers the effects panel, which brings its shortcut, its button and its settings page. Its cards take their
/// editors from `editors`.
void AddEffectsFeatures(FeatureRegistry& features, EffectEditorRegistry editors = {});

} // namespace Vistaloom
