#include "Panels/Effects/ViewModels/EffectComponentBaseViewModel.h"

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

void EffectComponentBaseViewModel::LoadFromEffectComponentSavedState(std::optional<bool> savedIsCollapsed) {
    if (savedIsCollapsed)
        SetIsCollapsed(*savedIsCollapsed);
}

} // namespace Vistaloom
