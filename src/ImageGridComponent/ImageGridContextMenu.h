// The menu of a right click on the thumbnails. Its commands act on the selection. Interface thread.
#pragma once

#include "Commands/Menus/CommandContextMenu.h"

namespace Vistaloom {

class ImageGridContextMenu : public CommandContextMenu {
public:
    explicit ImageGridContextMenu(const WindowContext& context);
};

} // namespace Vistaloom
