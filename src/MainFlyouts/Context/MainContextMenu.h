// The menu of a right click on the image. Its commands act on the current file. Interface thread.
#pragma once

#include "Commands/Menus/CommandContextMenu.h"

namespace Vistaloom {

class MainContextMenu : public CommandContextMenu {
public:
    explicit MainContextMenu(const WindowContext& context);
};

} // namespace Vistaloom
