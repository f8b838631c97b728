/*
 * Links a new view model to one format in the settings, in both directions. An edit in the picker
 * is written through the form's view model, and each refresh of the form loads the stored format
 * back. Loading does not emit SettingsUpdated, so a refresh never causes a write.
 */
#include "SettingsPanelComponents/DateFormat/DateFormatRow.h"

#include "SettingsPanelComponents/DateFormat/DateFormatSettingsPicker.h"
#include "SettingsPanelComponents/Form/SettingsForm.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {

DateTimeFormatSettingsViewModel& AddDateFormatRow(SettingsForm& form, Setting<DateTimeFormatSettings> format,
                                                  const QString& label, DateTimeFormatEditorOptions options) {
    // Replaces whatever default the caller put in the options.
    options.DefaultSettings = format.Default();
    auto* model = new DateTimeFormatSettingsViewModel(std::move(options));
    QObject::connect(model, &DateTimeFormatSettingsViewModel::SettingsUpdated, &form, [&form, model, format] {
        form.ViewModel().Edit([&](AppSettings& settings) { format.In(settings) = model->GetSettings(); });
    });
    form.OnRefresh([model, format](const AppSettings& settings) { model->LoadSettings(format.In(settings)); })
        .Add(new DateFormatSettingsPicker(*model, form.Workspace()), label);
    model->setParent(&form); // After its picker, so that it outlives it.
    return *model;
}

} // namespace Vistaloom
