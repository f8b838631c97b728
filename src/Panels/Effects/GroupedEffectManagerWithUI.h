// Removing an effect from its group, after asking when a mask would go with it. Interface thread.
#pragma once

#include "Imaging/Effects/GroupedEffectData.h"
#include "Platform/Task.h"

#include <QPointer>

namespace Vistaloom {

class EffectRootViewModel;
class IUIManager;

namespace GroupedEffectManagerWithUI {

/// Whether the effect was removed. Asks only with a window and a root view model, while the settings want it, and
/// when the effect or anything below it has a mask.
Task<bool> RemoveEffect(std::shared_ptr<GroupedEffectData> group, EffectDataPtr effect,
                        QPointer<EffectRootViewModel> rootViewModel, IUIManager* uiManager);

} // namespace GroupedEffectManagerWithUI

} // namespace Vistaloom
