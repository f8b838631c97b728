// Shorthand for the usual layouts, which have the theme's spacing and no margins:
//     Column({Row({numberBox, new Label("seconds", TextRole::Quiet), Stretch{}}), checkBox})
#pragma once

#include <QBoxLayout>

#include <initializer_list>
#include <variant>

namespace Vistaloom {

/// Takes up the spare room: as an empty space, or for the widget given.
struct Stretch {
    QWidget* Widget = nullptr;
};

using LayoutEntry = std::variant<QWidget*, QLayout*, Stretch>;

QHBoxLayout* Row(std::initializer_list<LayoutEntry> entries);
QVBoxLayout* Column(std::initializer_list<LayoutEntry> entries);

/// A widget around a layout, so that all of it can be hidden or disabled at once.
QWidget* Group(QLayout* layout);

/// Keeps the widget's room in its layout while it is hidden, so that its showing moves nothing around it.
void KeepRoomWhenHidden(QWidget& widget);

} // namespace Vistaloom
