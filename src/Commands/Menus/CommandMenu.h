// The content of a flyout, made from a layout of commands. It follows the window for as long as it is visible; call
// `Update` before showing it. Interface thread.
#pragma once

#include "Commands/Menus/CommandButtons.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"

namespace Vistaloom {

class CommandMenu : public FlyoutMenu {
    Q_OBJECT

public:
    CommandMenu(const WindowContext& context, const MenuLayout& layout, QWidget* parent = nullptr);

    void Update();

private:
    /// A line or a sub-menu, which shows while one of its members does.
    struct Container {
        QWidget* Widget;
        MenuEntry Entry;
        QWidgetList Members;
    };

    /// These give the widgets that they add to `menu`.
    QWidgetList AddEntries(FlyoutMenu& menu, const MenuEntries& entries);
    QWidget* AddLine(FlyoutMenu& menu, const MenuEntry& line);
    QWidget* AddSubMenu(FlyoutMenu& menu, const MenuEntry& subMenu);
    void UpdateIfVisible();
    Task<> UpdateWhenDesktopAnswers();

    const WindowContext context;
    CommandButtons buttons;
    /// Inner ones first.
    std::vector<Container> containers;
};

} // namespace Vistaloom
