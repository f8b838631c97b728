/*
 * Carries settings between a window's session and the store that all windows share. A save goes to
 * the session first and then to the store; a change in the store is handed to the session, whose
 * own signal is forwarded to the listeners here.
 */
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include "CoreComponents/Contracts/IUIManager.h"
#include "CoreDialogs/AppDataLoadErrorDialog.h"
#include "Session/PhotoSession.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Workspace/Window/BlockedStoreWarning.h"

namespace Vistaloom {

WorkspaceSettingsManager::WorkspaceSettingsManager(IUIManager& ui, PhotoSession& session)
    : IWindowSettings(&ui), ui(ui), session(session) {
    connect(&session, &PhotoSession::SettingsChanged, this,
            [this](const AppSettings& previousApp, const SessionSettings& previous) {
                Q_EMIT SettingsChanged(&previousApp, &previous, !Settings().ArePropertiesEqualTo(previous));
            });
    connect(&AppSettingsManager::AppManager(), &AppSettingsManager::SettingsChanged, this,
            [&session] { session.SetSettings(AppSettingsManager::AppManager().Settings(), true); });
}

const SessionSettings& WorkspaceSettingsManager::Settings() const {
    return session.Settings();
}

const AppSettings& WorkspaceSettingsManager::SavedAppSettings() const {
    return session.SavedAppSettings();
}

AppSettings WorkspaceSettingsManager::CloneSettings() const {
    AppSettings settings = SavedAppSettings();
    settings.SavedSessionSettings = Settings();
    return settings;
}

void WorkspaceSettingsManager::SaveSettings(AppSettings settings) {
    // The session gets its copy before the store is asked, so the window need not wait for the
    // write. `Store` then takes the original, and its task is not awaited.
    session.SetSettings(settings, false);
    Store(std::move(settings));
}

Task<> WorkspaceSettingsManager::Store(AppSettings settings) {
    AppSettingsManager& store = AppSettingsManager::AppManager();
    // The warning needs both a failed update and a store that blocks saving, which is asked only
    // after the update has ended.
    if (!co_await store.UpdateSettings(std::move(settings)) && store.IsSavingBlocked())
        co_await ShowBlockedStoreWarning(&ui, &store, "Saving settings is disabled due to an error loading the data.",
                                         BlockedData::Settings);
}

void WorkspaceSettingsManager::SetCurrentSessionChangedSettings(SessionSettings settings) {
    // The stored session part is loaded around the changes that `settings` carries; as this is a
    // copy, the caller's object stays as it was.
    settings.LoadPreservingChanges(SavedAppSettings().SavedSessionSettings);
    session.SetCurrentSessionSettings(std::move(settings));
}

Task<> WorkspaceSettingsManager::ResetSettings() {
    // This window's session settings may differ from the stored ones, so they are reset directly,
    // before the store.
    session.SetCurrentSessionSettings(SessionSettings::DefaultSettings());
    co_await AppSettingsManager::AppManager().ResetSettings();
}

} // namespace Vistaloom
