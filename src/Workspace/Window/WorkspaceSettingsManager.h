#pragma once

#include "CoreComponents/Contracts/IWindowSettings.h"
#include "Platform/Task.h"
#include "Settings/Model/AppSettings.h"

namespace Vistaloom {

class IUIManager;
class PhotoSession;

/// A window's one door to the settings: what is saved here holds in the window at once and then reaches the others,
/// and what they save arrives here. Interface thread.
class WorkspaceSettingsManager : public IWindowSettings {
    Q_OBJECT

public:
    WorkspaceSettingsManager(IUIManager& ui, PhotoSession& session);

    const SessionSettings& Settings() const override;
    const AppSettings& SavedAppSettings() const override;
    /// What to change and hand to `SaveSettings`: the stored settings, with this window's own as their session part.
    AppSettings CloneSettings() const;
    void SaveSettings(AppSettings settings) override;

    /// For an import: takes the groups that `settings` marks as changed, and the rest from the defaults. Stores
    /// nothing.
    void SetCurrentSessionChangedSettings(SessionSettings settings);
    /// Restores the factory settings, in every window.
    Task<> ResetSettings();

private:
    Task<> Store(AppSettings settings);

    IUIManager& ui;
    PhotoSession& session;
};

} // namespace Vistaloom
