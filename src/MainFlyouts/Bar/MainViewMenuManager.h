// Answers a window's requests to show and hide its menu bar, and keeps the bar and the window's state in step.
// Interface thread.
#pragma once

#include <QObject>

#include <optional>

namespace Vistaloom {

class CombinedWorkspace;
class MainViewMenu;

class MainViewMenuManager : public QObject {
    Q_OBJECT

public:
    MainViewMenuManager(CombinedWorkspace& workspace, MainViewMenu& menu);

private:
    /// Only `force` hides a bar that the settings keep open.
    void ToggleMainMenu(std::optional<bool> showOrHide, bool force);

    CombinedWorkspace& workspace;
    MainViewMenu& menu;
};

} // namespace Vistaloom
