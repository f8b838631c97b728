/*
 * Removes an effect from its group, after a warning if the effect contains a mask and the session
 * settings still ask for that warning.
 */
#include "Panels/Effects/GroupedEffectManagerWithUI.h"

#include "CoreDialogs/CustomConfirmDialog.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Settings/Model/SessionSettings.h"
#include "Storage/Effects/EffectDataTreeHelper.h"
#include "Storage/Effects/GroupedEffectManager.h"

namespace Vistaloom::GroupedEffectManagerWithUI {

Task<bool> RemoveEffect(std::shared_ptr<GroupedEffectData> group, EffectDataPtr effect,
                        QPointer<EffectRootViewModel> rootViewModel, IUIManager* uiManager) {
    if (!group || !effect)
        co_return false;
    const SessionSettings* settings = rootViewModel ? rootViewModel->Settings() : nullptr;
    // With no UI manager, root view model or settings there is no way to ask, and the removal goes
    // ahead without a question.
    if (uiManager && settings && settings->EffectsSettings.ShowDeleteEffectWithMaskWarningDialog &&
        EffectDataTreeHelper::EffectContainsMask(effect.get())) {
        CustomConfirmDialog dialog(uiManager);
        dialog.SetTitle("Warning");
        dialog.SetMessage("This will discard the effect mask. Are you sure?");
        dialog.SetShowDoNotShowAgainOption(true);
        dialog.MakeNoTheDefault();
        co_await dialog.Show();
        if (!dialog.Result())
            co_return false;
        // The root may have gone while the dialog was open, so the pointer is tested again, and
        // the settings are copied afresh so that changes made meanwhile are not overwritten.
        // Answering no has already returned, so the option counts only together with a yes.
        if (dialog.DoNotShowAgainResult() && rootViewModel && rootViewModel->Settings() &&
            rootViewModel->Settings()->EffectsSettings.ShowDeleteEffectWithMaskWarningDialog) {
            SessionSettings changed = *rootViewModel->Settings();
            changed.EffectsSettings.ShowDeleteEffectWithMaskWarningDialog = false;
            rootViewModel->UpdateSessionSettings(changed);
        }
    }
    co_return GroupedEffectManager::RemoveEffect(group.get(), effect.get());
}

} // namespace Vistaloom::GroupedEffectManagerWithUI
