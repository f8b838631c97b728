/*
 * Lets the list diff work on a box layout, hiding a fixed number of trailing items from it. Count
 * marks the border, and appending and clearing both rely on it.
 */
#include "Panels/Effects/VisualTreeListDiff.h"

#include <QBoxLayout>
#include <QWidget>

namespace Vistaloom::VisualTreeList {

int BoxLayoutChildren::Count() const {
    return std::max(0, layout.count() - trailing);
}

QWidget* BoxLayoutChildren::At(int index) const {
    QLayoutItem* item = layout.itemAt(index);
    return item ? item->widget() : nullptr;
}

void BoxLayoutChildren::InsertAt(int index, QWidget* widget) {
    layout.insertWidget(index, widget);
}

void BoxLayoutChildren::RemoveAt(int index) {
    // An item without a widget, such as a spacer, is owned by the caller once taken, so it is
    // deleted here.
    if (QWidget* widget = At(index))
        layout.removeWidget(widget);
    else
        delete layout.takeAt(index);
}

void BoxLayoutChildren::Append(QWidget* widget) {
    // Inserting at Count() lands before the trailing items.
    layout.insertWidget(Count(), widget);
}

void BoxLayoutChildren::Clear() {
    while (Count() > 0)
        RemoveAt(Count() - 1);
}

void BoxLayoutChildren::Detach(QWidget* widget) {
    if (QWidget* parent = widget ? widget->parentWidget() : nullptr)
        if (QLayout* holder = parent->layout())
            holder->removeWidget(widget);
}

} // namespace Vistaloom::VisualTreeList
