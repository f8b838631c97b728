#include "SettingsPanelComponents/Rows/DefaultExportProfileRows.h"

#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "SettingsPanelComponents/Form/SettingsForm.h"
#include "SettingsPanelComponents/Rows/StoreRows.h"

#include <QPushButton>

namespace Vistaloom {

namespace {

void Edit(SettingsViewModel& viewModel, QString AppSettings::* member, const QString& value) {
    viewModel.Edit([member, &value](AppSettings& settings) { settings.*member = value; });
}

/// A name, or a quiet "None".
void ShowName(Label& label, const QString& name) {
    label.setText(name.isEmpty() ? "None" : name);
    label.SetRole(name.isEmpty() ? TextRole::Quiet : TextRole::Body);
}

} // namespace

DefaultExportProfileRow::DefaultExportProfileRow(SettingsViewModel& viewModel, QWidget* parent)
    : QWidget(parent),
      viewModel(viewModel),
      nameLabel(new Label),
      chooseButton(new QPushButton("Choose")),
      menu(new FlyoutMenu),
      flyout(menu->MakeFlyout(this)) {
    nameLabel->SetElideMode(Qt::ElideRight);
    setLayout(Row({chooseButton, Stretch{nameLabel}}));
    connect(chooseButton, &QPushButton::clicked, this, &DefaultExportProfileRow::ShowChooser);
}

void DefaultExportProfileRow::SetName(const QString& name) {
    ShowName(*nameLabel, name);
}

Task<> DefaultExportProfileRow::ShowChooser() {
    auto& store = ExportProfilesManager::AppManager();
    co_await store.EnsureLoaded();
    menu->Clear();
    int count = 0;
    // A profile without a name could never be found again by it.
    for (const auto& profile : store.GetExportProfileList())
        if (const QString name = profile->Name; !name.isEmpty()) {
            menu->AddCommand({}, name, [this, name] { Edit(viewModel, &AppSettings::DefaultExportProfile, name); });
            ++count;
        }
    if (count == 0) {
        auto* notice = new Label(store.IsSavingBlocked()
                                     ? "The export profiles could not be read. Close what else may be using them, and "
                                       "try again."
                                     : "There are no export profiles yet. Save one in the export panel to start every "
                                       "export with it.",
                                 TextRole::Quiet);
        notice->setWordWrap(true);
        notice->setMaximumWidth(320);
        menu->AddControl(notice);
    }
    flyout->ShowAt(*chooseButton);
}

void RegisterDefaultExportProfileRows() {
    RegisterStoreRows(SettingsGroup::DefaultExportProfile, [](SettingsForm& form) {
        auto* row = new DefaultExportProfileRow(form.ViewModel());
        form.Add(row, "Export profile").OnRefresh([row](const AppSettings& settings) {
            row->SetName(settings.DefaultExportProfile);
        });
        form.Link("Clear", [&viewModel = form.ViewModel()] { Edit(viewModel, &AppSettings::DefaultExportProfile, {}); })
            .ShownWhen([](const AppSettings& settings) { return !settings.DefaultExportProfile.isEmpty(); });
    });
    // The pattern itself lives in the store of profiles; the settings keep its label, and clearing that clears it.
    RegisterStoreRows(SettingsGroup::DefaultExportRenameProfile, [](SettingsForm& form) {
        auto* label = new Label;
        label->SetElideMode(Qt::ElideRight);
        form.Add(label, "Names of exported files").OnRefresh([label](const AppSettings& settings) {
            ShowName(*label, settings.DefaultExportRenameProfile);
        });
        form.Link("Clear",
                  [&viewModel = form.ViewModel()] { Edit(viewModel, &AppSettings::DefaultExportRenameProfile, {}); })
            .ShownWhen([](const AppSettings& settings) { return !settings.DefaultExportRenameProfile.isEmpty(); });
    });
}

} // namespace Vistaloom
