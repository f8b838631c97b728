/*
 * Binds each row straight to a member of a settings record, so the form reads and writes the value
 * and nothing is kept here. A choice list pairs each enumerator with the text that stands for it.
 * The mask rows also depend on the chosen visual option, which decides whether the fill's rows,
 * the border's row or both are shown.
 */
#include "SettingsPanelComponents/Rows/EditorRows.h"

#include "Foundation/CustomColorConverter.h"
#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {
namespace {

void AddMaskColorRow(SettingsForm& form, Setting<QString> color, const QString& label) {
    // The picker's default is read from the setting's own default text, so the two can't drift
    // apart. That text has to be a color that parses, as there is no fallback here.
    const Color defaultColor = CustomColorConverter::ColorFromString(color.Default(), true).value();
    form.Color(color, {.DefaultColor = defaultColor, .CanPickAlpha = true}, label);
}

} // namespace

Options<GroupedEffectInitialExpandState> GetGroupedEffectInitialExpandStateItems() {
    using enum GroupedEffectInitialExpandState;
    return {{Collapsed, "Collapsed"}, {Expanded, "Expanded"}, {Ungrouped, "Ungrouped"}};
}

void AddEffectMaskVisualRows(SettingsForm& form) {
    using enum EffectMaskVisualOption;
    form.Choice(&EffectsSettings::MaskVisualOption,
                {{Fill, "Fill"}, {Border, "Border"}, {FillAndBorder, "Fill and border"}});

    // Holds for both fill rows, up to End(): Border hides them, Fill and FillAndBorder show them.
    // The border's row comes after End() and has a condition of its own.
    form.When([](const EffectsSettings& s) { return s.MaskVisualOption != Border; });
    AddMaskColorRow(form, &EffectsSettings::MaskVisualFillColor, "Fill color");
    form.Check(&EffectsSettings::MaskVisualFillIncludesGradient, "Show the mask's gradients in the fill").End();

    AddMaskColorRow(form, &EffectsSettings::MaskVisualBorderColor, "Border color");
    form.ShownWhen([](const EffectsSettings& s) { return s.MaskVisualOption != Fill; });
}

// The three enumerations are opened in one scope, so no two of them may have a member of the same
// name.
void AddAdvancedSelectRows(SettingsForm& form) {
    using S = AdvancedSelectSettings;
    using enum SelectGridlineOption;
    using enum SelectBackgroundOption;
    using enum ViewDuringRotateOption;
    form.Check(&S::RestrictToImage, "Keep the selection inside the image")
        .Choice(&S::GridlineOption, {{Thirds, "Thirds"}, {Halves, "Halves"}, {OuterOnly, "Outer only"}, {None, "None"}},
                "Grid lines")
        .Check(&S::ShowHandles, "Show handles")
        .Check(&S::ShowCoordinateText, "Show position and size")
        .Choice(&S::BackgroundOption,
                {{Transparent, "Transparent"},
                 {Translucent, "Translucent"},
                 {SlightlyTranslucent, "Slightly translucent"},
                 {Opaque, "Opaque"}},
                "Outside the selection")
        .Color(&S::BackgroundColor, {}, "Color outside the selection")
        .Choice(&S::ViewDuringRotate,
                {{DenseGrid, "Show dense grid"},
                 {Unchanged, "Don't change view"},
                 {BackgroundOnly, "Show background only"},
                 {NoOverlay, "Show no overlay"}},
                "While rotating");
}

} // namespace Vistaloom
