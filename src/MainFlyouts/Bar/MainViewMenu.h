// A window's menu bar: the window's own commands, what is in view, and the controls that move through the files. In a
// narrow window the controls have a bar of their own. It opens nothing itself, but asks the window to.
// Interface thread.
#pragma once

#include "Commands/Menus/CommandButtons.h"

#include <QPointer>
#include <QRect>

namespace Vistaloom {

class BarButton;
class IconButton;
class MenuBarSurface;
class MenuInfoArea;

class MainViewMenu : public QObject {
public:
    /// Its bars become children of `page`, hidden until they are opened.
    MainViewMenu(const WindowContext& context, QWidget& page);
    ~MainViewMenu() override;

    /// The part of the page along whose top and bottom the bars lie.
    void SetArea(const QRect& newArea);
    void SetOpen(bool value);
    /// The button that each flyout opens from.
    const std::map<MainFlyoutType, IconButton*>& GetMainFlyoutTargets() const { return flyoutTargets; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ButtonRow;

    QWidget* MakeButtons(std::initializer_list<ButtonRow> rows);
    void UpdateMenuLayout();
    void PlaceBars();

    const WindowContext context;
    CommandButtons commands;
    std::vector<BarButton*> buttons;
    std::map<MainFlyoutType, IconButton*> flyoutTargets;
    // The page may go first.
    QPointer<MenuBarSurface> topBar;
    QPointer<MenuBarSurface> bottomBar;
    MenuInfoArea* info;
    QWidget* controls;
    QRect area;
    bool isOpen = false;
};

} // namespace Vistaloom
