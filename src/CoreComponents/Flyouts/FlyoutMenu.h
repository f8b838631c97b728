// A column of menu rows, as the content of a flyout:
//     auto* menu = new FlyoutMenu;
//     menu->AddCommand("clipboard"_icon, "Copy", [this] { Copy(); });
//     menu->MakeFlyout(this)->ShowAt(*button);
// Separators show only between rows that are themselves shown.
#pragma once

#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Flyouts/MenuRow.h"

#include <functional>

class QVBoxLayout;

namespace Vistaloom {

class SubFlyoutManager;

class FlyoutMenu : public QWidget {
    Q_OBJECT

public:
    explicit FlyoutMenu(QWidget* parent = nullptr);

    /// A flyout that owns the menu, with a menu's narrow padding.
    CustomFlyout* MakeFlyout(QObject* owner);

    /// Choosing the row closes the menu and its parents, and then runs the command.
    MenuRow* AddCommand(Icon icon, const QString& label, std::function<void()> command);
    /// Owns the content, which is another FlyoutMenu or any widget.
    MenuRow* AddSubMenu(Icon icon, const QString& label, QWidget* content);
    void AddSeparator();
    /// A row that somebody else has made, from edge to edge.
    void AddRow(QWidget* row);
    /// Any control, lined up with the rows' icons. Returns the widget to hide in its place.
    QWidget* AddControl(QWidget* control);
    /// Removes everything. Safe from within a command.
    void Clear();

protected:
    bool event(QEvent* event) override;

private:
    void UpdateSeparators();

    QVBoxLayout* rows;
    SubFlyoutManager* subFlyouts = nullptr;
};

} // namespace Vistaloom
