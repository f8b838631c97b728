/*
 * Ties the bar's visibility to whether the settings store is blocked from saving, and turns the
 * bar's two requests into calls on that store. Neither handler hides the bar: that is left to the
 * store's signal.
 */
#include "SettingsPanelComponents/AppData/SettingsLoadErrorBar.h"

#include "CoreDialogs/AppDataLoadErrorDialog.h"
#include "Settings/Stores/AppSettingsManager.h"

namespace Vistaloom {

SettingsLoadErrorBar::SettingsLoadErrorBar(IUIManager& uiManager, QWidget& parent)
    : AppDataLoadErrorControl("The settings file could not be read, so changes are not being saved.", &parent),
      uiManager(uiManager) {
    const auto update = [this] { setVisible(AppSettingsManager::AppManager().IsSavingBlocked()); };
    connect(&AppSettingsManager::AppManager(), &JsonStore::IsSavingBlockedChanged, this, update);
    connect(this, &AppDataLoadErrorControl::RetryLoadRequested, this, [this] { RetryLoad(); });
    connect(this, &AppDataLoadErrorControl::ForceEnableRequested, this, [this] { ForceEnable(); });
    // The signal tells only of later changes, so the state at the start is read here.
    update();
}

Task<> SettingsLoadErrorBar::RetryLoad() {
    // Keeps a second press from starting another attempt during the wait.
    SetAreButtonsDisabled(true);
    co_await AppSettingsManager::AppManager().TryUnblock();
    SetAreButtonsDisabled(false);
}

Task<> SettingsLoadErrorBar::ForceEnable() {
    if (!co_await ConfirmForceEnable(&uiManager, BlockedData::Settings))
        co_return;
    SetAreButtonsDisabled(true);
    co_await AppSettingsManager::AppManager().ForceUnblock();
    SetAreButtonsDisabled(false);
}

} // namespace Vistaloom
