// One line of a menu: icon, label, and a shortcut or the arrow of a sub-menu. A checked row shows a tick. A label too
// long for the row is elided, and shown whole in the tool tip.
#pragma once

#include "Theme/Icon.h"

#include <QPushButton>

namespace Vistaloom {

class MenuRow : public QPushButton {
    Q_OBJECT

public:
    /// The label is plain text.
    MenuRow(Icon icon, const QString& label, QWidget* parent = nullptr);

    void SetIcon(Icon newIcon);
    void SetLabel(const QString& label);
    /// Only shown; the window handles the keys.
    void SetShortcutText(const QString& text);
    void SetHasSubMenu(bool value);
    /// Keeps the row lit while its sub-menu is open.
    void SetSubMenuOpen(bool value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    int TrailerWidth() const;
    QRect TrailerRect() const;
    QRect LabelRect() const;
    /// The label as it shows, elided to its room.
    QString ShownLabel() const;

    Icon icon;
    QString shortcutText;
    bool hasSubMenu = false;
    bool isSubMenuOpen = false;
};

} // namespace Vistaloom
