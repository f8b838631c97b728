#pragma once

namespace Vistaloom {

struct FeatureRegistry;

/// Registers the effects panel, which brings its shortcut, its button and its settings page.
void AddEffectsFeatures(FeatureRegistry& features);

} // namespace Vistaloom
