#pragma once

#include "Settings/Lifecycle/DesktopRecentFiles.h"
#include "Settings/Model/AppSettings.h"

#include <QObject>

namespace Vistaloom {

/// Puts the settings in force for what exists once in the program: the error log, the recent files and the desktop's
/// list of them. What lies above this layer listens to its signals. Interface thread.
class AppCombinedSettingsManager : public QObject {
    Q_OBJECT

public:
    static AppCombinedSettingsManager& AppManager();

    /// Loads the settings and applies them, now and after every change. Call it once, with the signals connected.
    Task<> LoadSettingsAndInitialize();

Q_SIGNALS:
    /// Whether text follows the desktop's text size. Also raised when the settings are first applied.
    void SystemTextScalingChanged(bool isEnabled);
    /// The rename pattern that was kept as the default is no longer wanted.
    void DefaultExportRenameProfileCleared();

private:
    AppCombinedSettingsManager() = default;

    void ApplySettings();
    Task<> ForgetRecentFiles();
    void OnFileOpened(const LastOpenedItem& item);

    std::optional<AppSettings> applied;
    DesktopRecentFiles desktopRecentFiles;
};

} // namespace Vistaloom
