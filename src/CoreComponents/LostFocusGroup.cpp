/*
 * Follows the application's focus changes and emits one signal once the focus has gone from the
 * elements to a widget outside them. Each change that counts updates hasFocus at once, while the
 * signal waits in the event queue and is dropped if the focus is back by then.
 */
#include "CoreComponents/LostFocusGroup.h"

#include "CoreComponents/Flyouts/WindowLayer.h"

#include <QApplication>

namespace Vistaloom {

namespace {

// The nearest layer, starting with the widget itself, or null if it lies in none.
const WindowLayer* LayerOf(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget())
        if (const auto* layer = qobject_cast<const WindowLayer*>(widget))
            return layer;
    return nullptr;
}

} // namespace

LostFocusGroup::LostFocusGroup(const QList<QWidget*>& elements, QObject* parent)
    : QObject(parent), elements(elements.begin(), elements.end()) {
    connect(qApp, &QApplication::focusChanged, this, [this](const QWidget*, const QWidget* now) { FocusChanged(now); });
}

bool LostFocusGroup::Contains(const QWidget* widget) const {
    // A deleted element reads as null through its QPointer and is skipped.
    return std::ranges::any_of(elements, [&](const auto& element) { return element && IsWithin(widget, *element); });
}

void LostFocusGroup::FocusChanged(const QWidget* now) {
    // A dialog or flyout of its own is another place, not a way out of the group.
    const WindowLayer* layer = LayerOf(now);
    // Returning here leaves hasFocus as it was, so a later move from the layer to an outside
    // widget still counts as a loss. A layer that holds one of the elements gets no such
    // exception.
    if (!now || (layer && !Contains(now) && std::ranges::none_of(elements, [&](const auto& element) {
                     return element && LayerOf(element) == layer;
                 })))
        return;
    const bool hadFocus = std::exchange(hasFocus, Contains(now));
    if (!hadFocus || hasFocus)
        return;
    const auto reportIfStillLost = [this] {
        if (!hasFocus)
            Q_EMIT LostFocus();
    };
    QMetaObject::invokeMethod(this, reportIfStillLost, Qt::QueuedConnection);
}

} // namespace Vistaloom
