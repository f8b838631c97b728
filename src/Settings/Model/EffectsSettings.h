/*
 * Groups the preferences for effects, their warning dialogs and the look of masks into a plain
 * value, which SessionSettings embeds. Equality covers all fields, so a new field joins the
 * comparison without further code.
 */
#pragma once

#include <QString>

namespace Vistaloom {

enum class EyeDropperDisableEffectsOption { None, Current, All };
enum class GroupedEffectInitialExpandState { Collapsed, Expanded, Ungrouped };
enum class EffectMaskVisualOption { Fill, Border, FillAndBorder };

/// The effect editor, and how it shows masks.
struct EffectsSettings {
    bool RememberEffects = true;
    bool KeepEffects = false;
    bool ShowDeleteSavedEffectWarningDialog = true;
    EyeDropperDisableEffectsOption EyeDropperDisableEffects = EyeDropperDisableEffectsOption::Current;
    bool ShowEyeDropperDisableEffectsMenu = true;
    /// The saved effect that every image starts with.
    QString InitialEffect;
    // Shares its enum with the next field, but the two are set independently; a new enumerator
    // becomes possible for both.
    GroupedEffectInitialExpandState InitialEffectExpandState = GroupedEffectInitialExpandState::Collapsed;
    GroupedEffectInitialExpandState SavedEffectGroupExpandState = GroupedEffectInitialExpandState::Collapsed;

    bool ShowDeleteEffectWithMaskWarningDialog = true;
    bool ShowDeleteEffectMaskWarningDialog = true;
    bool ShowDeleteEffectMaskLayerWarningDialog = true;
    bool ShowUnsavedEffectMaskWarningDialog = true;

    EffectMaskVisualOption MaskVisualOption = EffectMaskVisualOption::FillAndBorder;
    QString MaskVisualFillColor = QStringLiteral("#ff00007f");
    bool MaskVisualFillIncludesGradient = true;
    QString MaskVisualBorderColor = QStringLiteral("#ff000099");

    // Colours are compared as text, case included: "#FF00007F" and "#ff00007f" count as different
    // settings.
    bool operator==(const EffectsSettings&) const = default;
};

} // namespace Vistaloom
