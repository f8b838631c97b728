/*
 * Maps the settings for advanced selection and for effects to their keys in the settings file. The
 * two tables are independent of each other; each is a local static, built on the first call and
 * returned by reference from then on. A new member is not stored through these tables until it has
 * a row here.
 */
#include "Settings/Model/AdvancedSelectSettings.h"
#include "Settings/Model/EffectsSettings.h"
#include "Settings/Tables/TableBuilder.h"

namespace Vistaloom::Tables {

// The rows carry no group, unlike those for effects, so a group for these settings has to come
// from whatever nests the table.
const SettingsTable& AdvancedSelectTable() {
    using S = AdvancedSelectSettings;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"RestrictToImage", &S::RestrictToImage},
        {"GridlineOption", &S::GridlineOption},
        {"ShowHandles", &S::ShowHandles},
        {"ShowCoordinateText", &S::ShowCoordinateText},
        {"BackgroundOption", &S::BackgroundOption},
        {"BackgroundColor", &S::BackgroundColor},
        {"ViewDuringRotate", &S::ViewDuringRotate},
    }.Build();
    // clang-format on
    return table;
}

// Each row names its group, and rows that belong together repeat the same one: the four mask
// warnings share ShowEffectMaskWarningDialogs, the four mask visuals share
// EffectMaskVisualSettings, and InitialEffectExpandState goes with InitialEffect. A new row has to
// pick the group of its neighbours or bring its own.
const SettingsTable& EffectsTable() {
    using S = EffectsSettings;
    // clang-format off
    static const SettingsTable table = Table<S>{
        {"RememberEffects", &S::RememberEffects, Group::RememberEffects},
        {"KeepEffects", &S::KeepEffects, Group::KeepEffects},
        {"ShowDeleteSavedEffectWarningDialog", &S::ShowDeleteSavedEffectWarningDialog, Group::ShowDeleteSavedEffectWarningDialog},
        {"EyeDropperDisableEffects", &S::EyeDropperDisableEffects, Group::EyeDropperDisableEffects},
        {"ShowEyeDropperDisableEffectsMenu", &S::ShowEyeDropperDisableEffectsMenu, Group::EyeDropperDisableEffects},
        {"InitialEffect", &S::InitialEffect, Group::InitialEffect},
        {"InitialEffectExpandState", &S::InitialEffectExpandState, Group::InitialEffect},
        {"SavedEffectGroupExpandState", &S::SavedEffectGroupExpandState, Group::SavedEffectGroupExpandState},
        {"ShowDeleteEffectWithMaskWarningDialog", &S::ShowDeleteEffectWithMaskWarningDialog, Group::ShowEffectMaskWarningDialogs},
        {"ShowDeleteEffectMaskWarningDialog", &S::ShowDeleteEffectMaskWarningDialog, Group::ShowEffectMaskWarningDialogs},
        {"ShowDeleteEffectMaskLayerWarningDialog", &S::ShowDeleteEffectMaskLayerWarningDialog, Group::ShowEffectMaskWarningDialogs},
        {"ShowUnsavedEffectMaskWarningDialog", &S::ShowUnsavedEffectMaskWarningDialog, Group::ShowEffectMaskWarningDialogs},
        {"MaskVisualOption", &S::MaskVisualOption, Group::EffectMaskVisualSettings},
        {"MaskVisualFillColor", &S::MaskVisualFillColor, Group::EffectMaskVisualSettings},
        {"MaskVisualFillIncludesGradient", &S::MaskVisualFillIncludesGradient, Group::EffectMaskVisualSettings},
        {"MaskVisualBorderColor", &S::MaskVisualBorderColor, Group::EffectMaskVisualSettings},
    }.Build();
    // clang-format on
    return table;
}

} // namespace Vistaloom::Tables
