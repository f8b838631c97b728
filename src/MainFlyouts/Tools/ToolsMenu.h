// The flyout of the commands that act on the current file, or on a selection of several. Interface thread.
#pragma once

#include "MainFlyouts/MainFlyoutBase.h"

namespace Vistaloom {

class CommandMenu;

class ToolsMenu : public MainFlyoutBase {
    Q_OBJECT

public:
    explicit ToolsMenu(const WindowContext& context);

private:
    void UpdateControls() override;

    CommandMenu* menu;
};

} // namespace Vistaloom
