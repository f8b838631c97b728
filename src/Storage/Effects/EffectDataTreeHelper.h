// Walks of an effect tree. Nodes are told apart by identity; a walk ends even on a tree that lists a node twice.
#pragma once

#include "Imaging/Effects/IEffectData.h"

#include <optional>
#include <unordered_set>

namespace Vistaloom {

using EffectDataSet = std::unordered_set<const IEffectData*>;

namespace EffectDataTreeHelper {

/// Everything below `effect`, depth first; with `includeSelf`, `effect` too. Nothing for null.
std::optional<EffectDataSet> GetEffectDescendants(const IEffectData* effect, bool includeSelf);
/// Adds what lies below `effect` and is not in `set` yet.
void GetChildEffectsRecursive(const IEffectData* effect, EffectDataSet& set);
/// Whether `effect` or anything below it has a mask, on or off.
bool EffectContainsMask(const IEffectData* effect);

} // namespace EffectDataTreeHelper

} // namespace Vistaloom
