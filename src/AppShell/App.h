// The program as a whole: it starts the services that exist once, turns each launch into a window, and ends when the
// last window has closed and everything is saved. Interface thread.
#pragma once

#include "Commands/FeatureRegistry.h"
#include "Launch/AppLaunchOptions.h"

#include <QObject>
#include <QString>

#include <optional>

namespace Vistaloom {

class MainWindow;

class App : public QObject {
    Q_OBJECT

public:
    App();
    ~App() override;

    /// Every start of the program ends here. The settings say whether it gets a new window.
    Task<> DoLaunch(AppLaunchOptions options);
    Task<> ExitApp();

    /// The open ones, with the one that was active last at the end.
    const std::vector<std::unique_ptr<MainWindow>>& Windows() const { return windows; }

Q_SIGNALS:
    /// No launch is taken from here on.
    void Exiting();
    /// Everything is saved and the windows are gone.
    void Exited();

private:
    void OpenNewWindow(const AppLaunchOptions& options);
    void HandleWindowClosed(const MainWindow* window);
    Task<> FinishStarting();
    /// What a store found wrong with its file, once, in the window that the user is in; and that the start's own
    /// write of the settings failed.
    void TellOfStoreFiles();

    const FeatureRegistry features;
    Task<> initialLoadSettingsTask;
    std::vector<std::unique_ptr<MainWindow>> windows;
    bool isExiting = false;
    bool isStarted = false;
    /// Why the start's write of the settings failed, until the user is told.
    std::optional<QString> settingsWriteNotice;
};

} // namespace Vistaloom
