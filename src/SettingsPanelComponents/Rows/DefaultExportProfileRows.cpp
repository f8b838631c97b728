/*
 * Provides the settings rows for the default export profile and the default rename pattern. The
 * first row writes the chosen name straight to the settings. The second opens the rename dialog
 * and hands the result to SetDefaultExportRenameProfile, which updates store and settings. Both
 * take their shown text from the settings on refresh, so neither sets its own text after a choice.
 */
#include "SettingsPanelComponents/Rows/DefaultExportProfileRows.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "SettingsPanelComponents/Form/SettingsForm.h"
#include "SettingsPanelComponents/Rename/ExportRenameProfileDialog.h"
#include "SettingsPanelComponents/Rows/StoreRows.h"
#include "SettingsPanelComponents/SettingsViewModel.h"
#include "Workspace/CombinedWorkspace.h"

#include <QPushButton>

namespace Vistaloom {

namespace {

// The member pointer lets one helper serve both settings. The value is captured by reference, so
// the change has to run before this call returns.
void Edit(SettingsViewModel& viewModel, QString AppSettings::* member, const QString& value) {
    viewModel.Edit([member, &value](AppSettings& settings) { settings.*member = value; });
}

// Waits for the store first, since an unloaded list would look like an empty one. The notice tells
// a list that could not be read from one that has no profiles yet.
Task<ChoosableNames> StoredProfileNames() {
    auto& store = ExportProfilesManager::AppManager();
    co_await store.EnsureLoaded();
    ChoosableNames choosable;
    // A profile without a name could never be found again by it.
    for (const auto& profile : store.GetExportProfileList())
        if (!profile->Name.isEmpty())
            choosable.Names << profile->Name;
    choosable.NoneNotice = store.IsSavingBlocked()
                               ? "The export profiles could not be read. Close what else may be using them, and try "
                                 "again."
                               : "There are no export profiles yet. Save one in the export panel to start every "
                                 "export with it.";
    co_return choosable;
}

} // namespace

// The names are fetched through a function instead of being passed in, so profiles saved after the
// row was made can still be offered. The view model is captured by reference and must outlive the
// row.
DefaultExportProfileRow::DefaultExportProfileRow(SettingsViewModel& viewModel, QWidget* parent)
    : NameChooserRow(
          StoredProfileNames,
          [&viewModel](const QString& name) { Edit(viewModel, &AppSettings::DefaultExportProfile, name); }, parent) {}

DefaultRenamePatternRow::DefaultRenamePatternRow(SettingsViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel(viewModel), label(new Label) {
    auto* changeButton = new QPushButton("Change");
    label->SetElideMode(Qt::ElideRight);
    setLayout(Row({changeButton, Stretch{label}}));
    connect(changeButton, &QPushButton::clicked, this, &DefaultRenamePatternRow::ShowDialog);
}

void DefaultRenamePatternRow::SetLabel(const QString& text) {
    ShowNameOrNone(*label, text);
}

// The store must be loaded before its default pattern is put into the dialog. The make-default box
// is hidden because confirming here always sets the default. The dialog lives in the coroutine's
// frame, so its pattern can still be read after Show has finished.
Task<> DefaultRenamePatternRow::ShowDialog() {
    auto& store = ExportProfilesManager::AppManager();
    co_await store.EnsureLoaded();
    ExportRenameProfileDialog dialog(&viewModel.Workspace());
    dialog.SetShowMakeDefault(false);
    dialog.LoadExportRenameProfile(store.DefaultRenameProfile());
    co_await dialog.Show();
    // A cancel ends the condition at once, so nothing is stored and no message appears; the
    // message follows only a confirmed pattern that could not be stored.
    if (dialog.Result() && !co_await SetDefaultExportRenameProfile(dialog.GetExportRenameProfile()))
        co_await ShowDefaultExportRenameProfileNotStored(&viewModel.Workspace());
}

void RegisterDefaultExportProfileRows() {
    RegisterStoreRows(SettingsGroup::DefaultExportProfile, [](SettingsForm& form) {
        auto* row = new DefaultExportProfileRow(form.ViewModel());
        form.Add(row, "Export profile").OnRefresh([row](const AppSettings& settings) {
            row->SetName(settings.DefaultExportProfile);
        });
        // An empty name means no default. With "Web" stored the link is shown; clicking it writes
        // the empty name, for which the ShownWhen condition is false.
        form.Link("Clear", [&viewModel = form.ViewModel()] { Edit(viewModel, &AppSettings::DefaultExportProfile, {}); })
            .ShownWhen([](const AppSettings& settings) { return !settings.DefaultExportProfile.isEmpty(); });
    });
    // The pattern itself lives in the store of profiles; the settings keep its label, and clearing that clears it.
    RegisterStoreRows(SettingsGroup::DefaultExportRenameProfile, [](SettingsForm& form) {
        // This row gets only the label from the settings; ShowDialog reads the pattern itself from
        // the store.
        auto* row = new DefaultRenamePatternRow(form.ViewModel());
        form.Add(row, "Names of exported files").OnRefresh([row](const AppSettings& settings) {
            row->SetLabel(settings.DefaultExportRenameProfile);
        });
        form.Link("Clear",
                  [&viewModel = form.ViewModel()] { Edit(viewModel, &AppSettings::DefaultExportRenameProfile, {}); })
            .ShownWhen([](const AppSettings& settings) { return !settings.DefaultExportRenameProfile.isEmpty(); });
    });
}

} // namespace Vistaloom
