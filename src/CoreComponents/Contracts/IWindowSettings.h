// A window's door to the settings, for the components that lie below its workspace. Interface thread only.
#pragma once

#include "Settings/Model/AppSettings.h"

#include <QObject>

namespace Vistaloom {

class IWindowSettings : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// What holds in this window, its own changes included.
    virtual const SessionSettings& Settings() const = 0;
    /// What is stored; its SavedSessionSettings are the defaults of new windows.
    virtual const AppSettings& SavedAppSettings() const = 0;
    /// Applies the settings to the window at once, and stores all but the session groups that are marked as changed.
    virtual void SaveSettings(AppSettings settings) = 0;

Q_SIGNALS:
    /// The old values are null the first time, and are valid only during the call.
    void SettingsChanged(const Vistaloom::AppSettings* oldAppSettings,
                         const Vistaloom::SessionSettings* oldSessionSettings, bool haveSessionSettingsChanged);
};

} // namespace Vistaloom
