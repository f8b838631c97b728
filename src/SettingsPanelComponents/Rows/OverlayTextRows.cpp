/*
 * Adds rows for settings that the caller passes in, so the same rows can serve several kinds of
 * text.
 */
#include "SettingsPanelComponents/Rows/OverlayTextRows.h"

#include "Foundation/CustomColorConverter.h"

namespace Vistaloom {

void AddDateTakenRows(SettingsForm& form, Condition showsDate, Binding<bool> dateModifiedFallback,
                      Binding<BasicDateTimeFormatOption> format) {
    // The format has two values here, so a check box stands for it: ticked is Compact, unticked
    // Standard.
    form.Under(std::move(showsDate))
        .Check(std::move(dateModifiedFallback), "Use the date modified if there is no date taken")
        .Check(Switch(std::move(format), BasicDateTimeFormatOption::Compact, BasicDateTimeFormatOption::Standard),
               "Use the compact date format")
        .End();
}

void AddFillAndStrokeGroups(SettingsForm& form, Setting<QString> fill, Setting<QString> stroke, Condition shownWhen) {
    form.Group(fill.Group(), "Text color").ShownWhen(shownWhen).Color(fill, {.DefaultColor = Colors::White});

    // Made apart from the row, because its default color is not fixed and the refresh below needs
    // the pointer to set it.
    CompactColorPicker* picker = form.MakeColor(stroke, {.HasAutoOption = true, .HasNoneOption = true});
    form.Group(stroke.Group(), "Outline color", {.HelpTip = "SettingsOutlineColor"})
        .ShownWhen(shownWhen)
        .Add(picker)
        .OnRefresh([picker, fill](const AppSettings& settings) {
            using namespace CustomColorConverter;
            // Follows the fill at each refresh. A fill that is no valid color counts as white, the
            // same default that its own picker has.
            picker->SetDefaultColor(
                GetBlackOrWhiteComplimentaryColor(ColorFromString(fill.In(settings)).value_or(Colors::White)));
        });
}

} // namespace Vistaloom
