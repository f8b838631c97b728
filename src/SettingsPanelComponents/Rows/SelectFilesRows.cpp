/*
 * Gives one set of rows to whichever record the caller names. MemberOf joins the record and one of
 * its members into a binding, through which the form reads and writes that member.
 */
#include "SettingsPanelComponents/Rows/SelectFilesRows.h"

#include "SettingsPanelComponents/Form/SettingsForm.h"

namespace Vistaloom {
namespace {

template <class T>
Binding<T> MemberOf(Setting<SelectFilesDialogSettings> record, T SelectFilesDialogSettings::* member) {
    // Both functions hold copies of the setting and the member pointer, and look the record up in
    // the settings they are given, so they can be called after this returns. A write leaves the
    // record's other members as they are.
    return {[=](const AppSettings& settings) { return record.In(settings).*member; },
            [=](AppSettings& settings, T value) { record.In(settings).*member = value; }};
}

} // namespace

void AddSelectFilesRows(SettingsForm& form, Setting<SelectFilesDialogSettings> defaults) {
    using enum SelectFilesAddRemoveOption;
    using enum SkipSelectFilesDialogOption;
    // The texts of the last choice answer its label, not the member names: Never, which is about
    // skipping the dialog, reads "Only if no options".
    form.Check(MemberOf(defaults, &SelectFilesDialogSettings::IncludeSubfolders), "Include subfolders")
        .Choice<SelectFilesAddRemoveOption>(MemberOf(defaults, &SelectFilesDialogSettings::AddRemoveOption),
                                            {{ReplaceExisting, "Replace existing files"},
                                             {AppendToExisting, "Append to existing files"},
                                             {InsertBeforeCurrentFile, "Insert before current file"},
                                             {InsertAfterCurrentFile, "Insert after current file"}},
                                            "When files are already open")
        .Choice<SkipSelectFilesDialogOption>(
            MemberOf(defaults, &SelectFilesDialogSettings::SkipDialog),
            {{Never, "Only if no options"}, {IfNoExisting, "If no existing files"}, {Always, "Always"}},
            "Use these choices without asking");
}

} // namespace Vistaloom
