/*
 * Stacks rows in a vertical layout and ties them to the flyouts around them: a command looks up
 * the flyout that contains the menu when it is clicked, and a sub-menu gets a flyout of its own,
 * which one SubFlyoutManager for the whole menu opens from its row. Showing the menu, or a change
 * of its layout while it shows, works out the separators anew.
 */
#include "CoreComponents/Flyouts/FlyoutMenu.h"

#include "CoreComponents/Flyouts/SubFlyoutManager.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Separator.h"

#include <QEvent>

namespace Vistaloom {

FlyoutMenu::FlyoutMenu(QWidget* parent) : QWidget(parent), rows(new QVBoxLayout(this)) {
    rows->setSpacing(0);
    setMinimumWidth(180);
}

CustomFlyout* FlyoutMenu::MakeFlyout(QObject* owner) {
    auto* flyout = new CustomFlyout(this, owner);
    flyout->SetPadding(4);
    return flyout;
}

MenuRow* FlyoutMenu::AddCommand(Icon icon, const QString& label, std::function<void()> command) {
    auto* row = new MenuRow(icon, label);
    rows->addWidget(row);
    connect(row, &MenuRow::clicked, this, [this, command = std::move(command)] {
        if (CustomFlyout* flyout = CustomFlyout::Containing(this))
            flyout->HideWithParents();
        command();
    });
    return row;
}

MenuRow* FlyoutMenu::AddSubMenu(Icon icon, const QString& label, QWidget* content) {
    auto* row = new MenuRow(icon, label);
    row->SetHasSubMenu(true);
    rows->addWidget(row);

    auto* subMenu = qobject_cast<FlyoutMenu*>(content);
    // A nested menu brings its own narrow padding; other content keeps the padding that a flyout
    // starts with.
    CustomFlyout* flyout = subMenu ? subMenu->MakeFlyout(row) : new CustomFlyout(content, row);
    connect(flyout, &CustomFlyout::Opened, row, [row] { row->SetSubMenuOpen(true); });
    connect(flyout, &CustomFlyout::Closed, row, [row] { row->SetSubMenuOpen(false); });
    if (!subFlyouts)
        subFlyouts = new SubFlyoutManager(*this);
    subFlyouts->AddSubFlyoutTarget(*row, *flyout);
    return row;
}

void FlyoutMenu::AddSeparator() {
    auto* separator = new Separator;
    separator->setContentsMargins(0, 4, 0, 4);
    rows->addWidget(separator);
}

void FlyoutMenu::AddRow(QWidget* row) {
    rows->addWidget(row);
}

QWidget* FlyoutMenu::AddControl(QWidget* control) {
    QWidget* line = Group(Column({control}));
    line->layout()->setContentsMargins(10, 4, 10, 4);
    rows->addWidget(line);
    return line;
}

void FlyoutMenu::Clear() {
    // The layout gives null once it is empty, which ends the loop. The item goes at once but its
    // widget only later, since a row may be in the middle of its click; hiding it takes it off the
    // screen until then.
    while (const std::unique_ptr<QLayoutItem> item{rows->takeAt(0)}) {
        item->widget()->hide();
        item->widget()->deleteLater();
    }
}

bool FlyoutMenu::event(QEvent* event) {
    // Changing a separator can request another layout, but the next pass then finds nothing to
    // change, so this settles.
    if (event->type() == QEvent::Show || (event->type() == QEvent::LayoutRequest && isVisible()))
        UpdateSeparators();
    return QWidget::event(event);
}

// Of separator A, row, B, C, row, D only B stays: A has no row above, C follows B directly, and D
// has no row below.
void FlyoutMenu::UpdateSeparators() {
    QWidgetList separators;
    QWidgetList needed;
    QWidget* pending = nullptr; // The first separator since the last row that shows.
    bool hasRowAbove = false;
    for (int i = 0; i < rows->count(); ++i) {
        QWidget* widget = rows->itemAt(i)->widget();
        if (qobject_cast<Separator*>(widget)) {
            separators << widget;
            if (hasRowAbove && !pending)
                pending = widget;
        } else if (!widget->isHidden()) {
            needed << std::exchange(pending, nullptr);
            hasRowAbove = true;
        }
    }
    for (QWidget* separator : separators)
        separator->setVisible(needed.contains(separator));
}

} // namespace Vistaloom
