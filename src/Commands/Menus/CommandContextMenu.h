// The menu of a right click, made from a layout when it is first shown. While it is open, the slideshow waits and the
// window takes no keys and no dropped files. Interface thread.
#pragma once

#include "Commands/Menus/MenuEntry.h"
#include "Platform/CustomDeferral.h"

#include <QObject>
#include <QPoint>

namespace Vistaloom {

class CustomFlyout;

/// A flyout cannot leave its window, and lines of several buttons need a wide one.
bool AreRichContextMenusSupported(const CombinedWorkspace& workspace);

class CommandContextMenu : public QObject {
public:
    using Layout = MenuLayout (*)();

    CommandContextMenu(const WindowContext& context, Layout rich, Layout plain);

    /// `position` is in the coordinates of `target`.
    void Show(QWidget& target, QPoint position);
    void Hide();

private:
    CustomFlyout* MakeFlyout(Layout layout);

    const WindowContext context;
    const Layout rich;
    const Layout plain;
    std::map<Layout, CustomFlyout*> flyouts;
    std::vector<CustomDeferral> blocks;
};

} // namespace Vistaloom
