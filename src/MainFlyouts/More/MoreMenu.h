// The flyout of what concerns the program as a whole: help, its logs and what it is. Interface thread.
#pragma once

#include "MainFlyouts/MainFlyoutBase.h"

namespace Vistaloom {

class CommandMenu;

class MoreMenu : public MainFlyoutBase {
    Q_OBJECT

public:
    explicit MoreMenu(const WindowContext& context);

private:
    void UpdateControls() override;

    CommandMenu* menu;
};

} // namespace Vistaloom
