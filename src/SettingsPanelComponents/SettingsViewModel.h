// The one editor of a window's settings, behind the settings panel and the menus that show some of its rows. There is
// no OK: an edit holds at once, in this window alone where its group allows that, and otherwise everywhere.
// Interface thread.
#pragma once

#include "Settings/Model/AppSettings.h"

#include <QObject>

#include <functional>

namespace Vistaloom {

class CombinedWorkspace;
struct FeatureRegistry;
struct WindowContext;

class SettingsViewModel : public QObject {
    Q_OBJECT

public:
    explicit SettingsViewModel(const WindowContext& context, QObject* parent = nullptr);
    /// For a menu, whose rows do not depend on the features.
    explicit SettingsViewModel(CombinedWorkspace& workspace, QObject* parent = nullptr);

    CombinedWorkspace& Workspace() const { return workspace; }
    /// A row is shown only when the program has what it configures.
    const FeatureRegistry& Features() const { return features; }
    /// The application's settings, with this window's own as their session part.
    const AppSettings& Settings() const { return edited; }

    /// Lets `change` work on a copy of the settings, and puts that in force.
    void Edit(const std::function<void(AppSettings&)>& change);

    /// Whether this window differs from the saved defaults in any of the groups.
    bool CanMakeDefault(const SettingsGroups& groups) const { return !(overridden & groups).IsEmpty(); }
    void MakeDefault(const SettingsGroups& groups);

    /// Whether this window or the saved defaults differ from the factory's in any of the groups.
    bool CanReset(const SettingsGroups& groups) const { return !(resettable & groups).IsEmpty(); }
    /// Restores the factory's values, in this window and as the defaults.
    void Reset(const SettingsGroups& groups);

Q_SIGNALS:
    /// After any change from anywhere, and also after an edit that came to nothing, so that its control goes back.
    void SettingsUpdated();

private:
    void LoadSettings();
    /// The groups of `asDefault` become the defaults; every other difference stays with this window.
    void Save(AppSettings settings, const SettingsGroups& asDefault);

    CombinedWorkspace& workspace;
    const FeatureRegistry& features;
    AppSettings edited;
    SettingsGroups overridden;
    SettingsGroups resettable;
};

} // namespace Vistaloom
