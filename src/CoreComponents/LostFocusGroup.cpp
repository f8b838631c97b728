#include "CoreComponents/LostFocusGroup.h"

#include "CoreComponents/Flyouts/WindowLayer.h"

#include <QApplication>

namespace Vistaloom {

LostFocusGroup::LostFocusGroup(std::initializer_list<QWidget*> elements, QObject* parent)
    : QObject(parent), elements(elements.begin(), elements.end()) {
    connect(qApp, &QApplication::focusChanged, this, [this](const QWidget*, const QWidget* now) { FocusChanged(now); });
}

bool LostFocusGroup::Contains(const QWidget* widget) const {
    return std::ranges::any_of(elements, [&](const auto& element) { return element && IsWithin(widget, *element); });
}

void LostFocusGroup::FocusChanged(const QWidget* now) {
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
