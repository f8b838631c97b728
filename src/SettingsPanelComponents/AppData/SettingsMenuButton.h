// The settings panel's menu of what concerns the settings as a whole: export, import and factory reset.
// Interface thread.
#pragma once

#include "CoreComponents/IconButton.h"
#include "Platform/Task.h"

namespace Vistaloom {

class MenuRow;
class SettingsViewModel;

class SettingsMenuButton : public IconButton {
    Q_OBJECT

public:
    explicit SettingsMenuButton(SettingsViewModel& viewModel, QWidget* parent = nullptr);

Q_SIGNALS:
    void SettingsWereReset();

private:
    Task<> DisableUntilDone(MenuRow* row, Task<> command);
    Task<> Reset();

    SettingsViewModel& viewModel;
    MenuRow* exportRow;
    MenuRow* importRow;
};

} // namespace Vistaloom
