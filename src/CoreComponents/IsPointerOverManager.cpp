/*
 * Follows the enter, leave and hide events of a widget through an event filter, starting from
 * underMouse() in case the pointer is already there.
 */
#include "CoreComponents/IsPointerOverManager.h"

#include <QEvent>
#include <QWidget>

namespace Vistaloom {

IsPointerOverManager::IsPointerOverManager(QWidget& element) : QObject(&element), isPointerOver(element.underMouse()) {
    element.installEventFilter(this);
}

bool IsPointerOverManager::eventFilter(QObject*, QEvent* event) {
    const bool hasEntered = event->type() == QEvent::Enter;
    const bool hasLeft = event->type() == QEvent::Leave || event->type() == QEvent::Hide;
    // Hide and Leave may both come; the second changes nothing and sends no signal.
    if ((hasEntered || hasLeft) && std::exchange(isPointerOver, hasEntered) != hasEntered)
        Q_EMIT IsPointerOverChanged(hasEntered);
    return false;
}

} // namespace Vistaloom
