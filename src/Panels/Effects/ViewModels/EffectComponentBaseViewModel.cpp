/*
 * Keeps the two flags of a card's frame and signals only real changes, of which the collapsed flag
 * alone is carried to and from the saved state.
 */
#include "Panels/Effects/ViewModels/EffectComponentBaseViewModel.h"

#include "Storage/Effects/EffectsExtraState.h"

namespace Vistaloom {

void EffectComponentBaseViewModel::SetIsCollapsed(bool value) {
    if (value == isCollapsed)
        return;
    isCollapsed = value;
    Q_EMIT Changed();
    Q_EMIT EffectComponentSavedStateUpdateRequested();
}

void EffectComponentBaseViewModel::SetIsInInsertEffectMode(bool value) {
    if (value == isInInsertEffectMode)
        return;
    isInInsertEffectMode = value;
    Q_EMIT Changed();
}

void EffectComponentBaseViewModel::LoadFromEffectComponentSavedState(const EffectComponentSavedStateBase* state) {
    // Goes through the setter, so a loaded value that differs also raises Changed and asks for the
    // state to be stored.
    if (state)
        SetIsCollapsed(state->IsCollapsed);
}

void EffectComponentBaseViewModel::UpdateEffectComponentSavedState(EffectComponentSavedStateBase* state) const {
    if (state)
        state->IsCollapsed = isCollapsed;
}

} // namespace Vistaloom
