/*
 * Fills a flyout menu with commands that the workspace's AppDataImportExportManager carries out,
 * and opens it when the button is clicked. Exporting and importing settings each switch off their
 * own row until they are done, and a reset that went through is announced with a signal.
 */
#include "SettingsPanelComponents/AppData/SettingsMenuButton.h"

#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "SettingsPanelComponents/AppData/AppDataImportExportManager.h"
#include "SettingsPanelComponents/SettingsViewModel.h"

#include <QScopeGuard>

namespace Vistaloom {

SettingsMenuButton::SettingsMenuButton(SettingsViewModel& viewModel, QWidget* parent)
    : IconButton("box-arrow-up"_icon, "Export, import and reset", parent), viewModel(viewModel) {
    AppDataImportExportManager& manager = AppDataImportExportManager::For(viewModel.Workspace());
    auto* menu = new FlyoutMenu;
    // The function reads `exportRow` when the row is chosen, by which time this assignment has
    // been made.
    exportRow = menu->AddCommand("box-arrow-up"_icon, "Export settings…",
                                 [this, &manager] { DisableUntilDone(exportRow, manager.ExportSettings()); });
    importRow = menu->AddCommand("box-arrow-in-down"_icon, "Import settings…",
                                 [this, &manager] { DisableUntilDone(importRow, manager.ImportSettings()); });
    MenuRow* resetRow = menu->AddCommand("arrow-counterclockwise"_icon, "Factory reset…", [this] { Reset(); });
    menu->AddSeparator();
    menu->AddCommand("database-up"_icon, "Export app data…", [&manager] { manager.ExportAppData(); });
    menu->AddCommand("database-down"_icon, "Import app data…", [&manager] { manager.ImportAppData(); });
    menu->AddCommand("database-x"_icon, "Clear app data…", [&manager] { manager.ClearAppData(); });

    CustomFlyout* flyout = menu->MakeFlyout(this);
    connect(this, &IconButton::clicked, this, [this, flyout, resetRow] {
        // Worked out at each click, so that the row fits the settings of that moment.
        // PackageVersion is masked out and cannot make the row appear by itself.
        resetRow->setVisible(this->viewModel.CanReset(~SettingsGroups(SettingsGroup::PackageVersion)));
        flyout->ShowAt(*this);
    });
}

Task<> SettingsMenuButton::DisableUntilDone(MenuRow* row, Task<> command) {
    row->setEnabled(false);
    // The guard runs however the command ends, by an exception too. The row may be destroyed
    // during the wait, and then the QPointer is null.
    const auto enable = qScopeGuard([row = QPointer(row)] {
        if (row)
            row->setEnabled(true);
    });
    co_await command;
}

Task<> SettingsMenuButton::Reset() {
    if (co_await AppDataImportExportManager::For(viewModel.Workspace()).ResetSettings())
        Q_EMIT SettingsWereReset();
}

} // namespace Vistaloom
