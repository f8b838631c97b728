// Starts a window's session: with what the launch brings or else with what the settings name, in the view mode, with
// the panel and with the slideshow that they ask for. Interface thread.
#pragma once

#include "Launch/AppLaunchOptions.h"
#include "MainView/Launch/LaunchInputsLoader.h"

#include <QObject>

namespace Vistaloom {

class MainViewLaunchSessionLoader : public QObject {
public:
    MainViewLaunchSessionLoader(CombinedWorkspace& workspace, QObject& page);

    /// Completes when the files have been listed. Need not be awaited.
    Task<> StartSession(AppLaunchOptions options);

private:
    void ApplyStartupViewMode(bool hasInputs);
    Task<> StartWithoutInputs();
    Task<> OpenStartupFolder(bool withStartupFile);
    void ShowInitialPanel();

    CombinedWorkspace& workspace;
    LaunchInputsLoader inputs;
};

} // namespace Vistaloom
