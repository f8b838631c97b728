/*
 * Keeps a row for an ICC file in step with the session settings. Choosing a file only edits the
 * settings; the row shows the new path when SettingsUpdated leads to Refresh, which also loads the
 * profile and sets or clears the error.
 */
#include "SettingsPanelComponents/Rendering/ColorProfileFileRow.h"

#include "Platform/Desktop/FilePicker.h"
#include "SettingsPanelComponents/SettingsViewModel.h"

namespace Vistaloom {

// Writes the remembered item and the path together, so that they name the same file. Clearing an
// item that has no value leaves the item alone and just empties the path.
void ColorProfileFileSetting::Choose(SessionSettings& settings, const StorageFilePtr& file) const {
    if (file || (settings.*File).HasValue())
        (settings.*File).Choose(file);
    settings.*Path = file ? file->Path() : std::filesystem::path();
}

ColorProfileFileRow::ColorProfileFileRow(SettingsViewModel& viewModel, ColorProfileFileSetting setting)
    : ChosenPathRow("No profile chosen"), viewModel(viewModel), setting(setting) {
    connect(this, &ChosenPathRow::SelectRequested, this, [this] { SelectColorProfileFile(); });
    connect(&viewModel, &SettingsViewModel::SettingsUpdated, this, [this] { Refresh(); });
    Refresh();
}

// Runs at each settings update, so several calls may be waiting at once. WhenLoaded is asked again
// after the wait: if the source has moved on to a file that is still loading, this call leaves the
// error to the later one. Without a path there is no error.
Task<> ColorProfileFileRow::Refresh() {
    const SessionSettings& settings = viewModel.Settings().SavedSessionSettings;
    SetPath(settings.*setting.Path);
    source.UseFile(settings.*setting.File, settings.*setting.Path);
    co_await source.WhenLoaded();
    if (source.WhenLoaded().IsCompleted()) // Otherwise another file has been chosen meanwhile.
        SetError(HasPath() && !source.Profile() ? "This profile could not be loaded. Please choose another." : "");
}

// A cancelled picker gives no path and leaves the settings as they were.
Task<> ColorProfileFileRow::SelectColorProfileFile() {
    const auto path = co_await PickSingleFile(window(), {.SettingsIdentifier = "ColorProfilePicker",
                                                         .CommitButtonText = "Select",
                                                         .FileTypes = {{"Color profiles", {".icc", ".icm"}}},
                                                         .SuggestedStartLocation = PickerStartLocation::Home,
                                                         .SuggestedFileName = {}});
    if (path)
        viewModel.Edit([&](AppSettings& s) { setting.Choose(s.SavedSessionSettings, StorageFile::FromPath(*path)); });
}

} // namespace Vistaloom
