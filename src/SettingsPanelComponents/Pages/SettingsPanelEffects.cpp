/*
 * Builds the page for effects in one pass through the constructor, with rows bound to members of
 * the effects settings. Two parts depend on more than settings: the initial effect needs store
 * rows to exist, and the mask groups need the mask feature. Both are decided once, while the page
 * is built, whereas conditions given to ShownWhen are tested against the settings.
 */
#include "SettingsPanelComponents/Pages/SettingsPanelEffects.h"

#include "Commands/FeatureRegistry.h"
#include "SettingsPanelComponents/Rows/EditorRows.h"
#include "SettingsPanelComponents/Rows/StoreRows.h"
#include "SettingsPanelComponents/SettingsPages.h"

namespace Vistaloom {

SettingsPanelEffects::SettingsPanelEffects(SettingsViewModel& viewModel) : SettingsForm(viewModel) {
    using S = EffectsSettings;
    // Added before the first Group call, so it belongs to none of the groups below.
    Link("Color space and precision are in the render settings",
         [this] { ShowSettingsSection(Workspace(), SettingsPanelSection::ImageRendering); });

    Group(SettingsGroup::RememberEffects, "Remember effects")
        .Check(&S::RememberEffects, "Show a file's effects again when you come back to it");
    Group(SettingsGroup::KeepEffects, "Keep effects")
        .Check(&S::KeepEffects, "Carry the effects over to a file that has none of its own");

    // The group is opened only when there are rows to put in it, which avoids an empty card. The
    // choice after the store rows joins the same group and shows once an initial effect is set.
    if (HasStoreRows(SettingsGroup::InitialEffect)) {
        Group(SettingsGroup::InitialEffect, "Start every image with a saved effect");
        AddStoreRows(*this, SettingsGroup::InitialEffect);
        Choice(&S::InitialEffectExpandState, GetGroupedEffectInitialExpandStateItems(), "Show it in the list")
            .ShownWhen([](const S& s) { return !s.InitialEffect.isEmpty(); });
    }

    // Offers the same list of states as the initial effect above, but stores the answer in a
    // setting of its own.
    Group(SettingsGroup::SavedEffectGroupExpandState, "Add saved effect groups")
        .Choice(&S::SavedEffectGroupExpandState, GetGroupedEffectInitialExpandStateItems());
    Group(SettingsGroup::ShowDeleteSavedEffectWarningDialog, "Deleting saved effects")
        .Check(&S::ShowDeleteSavedEffectWarningDialog, "Ask before deleting a saved effect");

    using enum EyeDropperDisableEffectsOption;
    Group(SettingsGroup::EyeDropperDisableEffects, "Eye dropper")
        .Choice(&S::EyeDropperDisableEffects, {{None, "None"}, {Current, "Current effect"}, {All, "All effects"}},
                "Effects to switch off while picking a color")
        .Check(&S::ShowEyeDropperDisableEffectsMenu, "Offer this choice beside the eye dropper");

    // Leaves the constructor early when masks are not available. The mask groups must stay last,
    // since a group added below this point would vanish along with them.
    if (!viewModel.Features().Has(OverlayType::EffectMask))
        return;
    Group(SettingsGroup::EffectMaskVisualSettings, "Show masks as");
    AddEffectMaskVisualRows(*this);
    Group(SettingsGroup::ShowEffectMaskWarningDialogs, "Mask warnings")
        .Check(&S::ShowDeleteEffectWithMaskWarningDialog, "Ask before removing an effect that has a mask")
        .Check(&S::ShowDeleteEffectMaskWarningDialog, "Ask before deleting a mask")
        .Check(&S::ShowDeleteEffectMaskLayerWarningDialog, "Ask before filling, clearing or deleting a layer")
        .Check(&S::ShowUnsavedEffectMaskWarningDialog, "Ask before leaving a mask with unsaved changes");
}

} // namespace Vistaloom
