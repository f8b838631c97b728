// The editors of the built-in kinds, for the effects panel's cards.
#pragma once

#include "Panels/Effects/EditorBase/EffectEditorRegistry.h"

namespace Vistaloom {

/// Every kind but the group, which is a card of its own.
void RegisterBuiltInEffectEditors(EffectEditorRegistry& editors);

} // namespace Vistaloom
