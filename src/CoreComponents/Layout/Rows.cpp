/*
 * Builds box layouts from lists of widgets, layouts and stretches. The row and column builders
 * differ only in the layout class they hand to one shared template, which adds the entries in list
 * order.
 */
#include "CoreComponents/Layout/Rows.h"

#include "Theme/Theme.h"

#include <QWidget>

namespace Vistaloom {
namespace {

template <class Layout>
Layout* Fill(std::initializer_list<LayoutEntry> entries) {
    auto* box = new Layout;
    box->setSpacing(Theme::Spacing);
    for (const LayoutEntry& entry : entries) {
        // Once neither pointer kind matches, only Stretch is left, so `std::get` cannot throw.
        if (const auto* widget = std::get_if<QWidget*>(&entry))
            box->addWidget(*widget);
        else if (const auto* layout = std::get_if<QLayout*>(&entry))
            box->addLayout(*layout);
        else if (QWidget* stretched = std::get<Stretch>(entry).Widget)
            box->addWidget(stretched, 1);
        else
            box->addStretch(1);
    }
    return box;
}

} // namespace

QHBoxLayout* Row(std::initializer_list<LayoutEntry> entries) {
    return Fill<QHBoxLayout>(entries);
}

QVBoxLayout* Column(std::initializer_list<LayoutEntry> entries) {
    return Fill<QVBoxLayout>(entries);
}

QWidget* Group(QLayout* layout) {
    auto* group = new QWidget;
    group->setLayout(layout);
    return group;
}

void KeepRoomWhenHidden(QWidget& widget) {
    // `sizePolicy()` returns a copy, so the change counts only once it is set back.
    QSizePolicy policy = widget.sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget.setSizePolicy(policy);
}

} // namespace Vistaloom
