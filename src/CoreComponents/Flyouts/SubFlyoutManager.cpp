#include "CoreComponents/Flyouts/SubFlyoutManager.h"

#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "Theme/Theme.h"

#include <QAbstractButton>
#include <QEvent>

namespace Vistaloom {

SubFlyoutManager::SubFlyoutManager(QWidget& menu, bool showOnHover, bool isFlyoutPlacementLeft)
    : QObject(&menu), menu(menu), showOnHover(showOnHover), isFlyoutPlacementLeft(isFlyoutPlacementLeft) {
    showTimer.setSingleShot(true);
    showTimer.setInterval(WaitToShowSubFlyoutDelay);
    showTimer.callOnTimeout(this, [this] {
        auto* target = qobject_cast<QAbstractButton*>(waitingTarget.data());
        if (target && target->isVisible() && target->isEnabled() && !IsBeingTypedIn())
            Show(*target);
    });
    hideTimer.setSingleShot(true);
    hideTimer.setInterval(WaitToHideSubFlyoutDelay);
    hideTimer.callOnTimeout(this, [this] {
        if (this->menu.underMouse() && openTarget && !openTarget->underMouse())
            HideOpenFlyout();
    });
    if (showOnHover)
        menu.installEventFilter(this);
}

void SubFlyoutManager::AddSubFlyoutTarget(QAbstractButton& target, CustomFlyout& flyout) {
    flyouts.insert(&target, &flyout);
    flyout.SetPlacement(isFlyoutPlacementLeft ? FlyoutPlacement::LeftEdgeAlignedTop
                                              : FlyoutPlacement::RightEdgeAlignedTop);
    flyout.SetIsSubMenu(true);
    // Opened with the keys, the flyout shows its first row focused.
    connect(&target, &QAbstractButton::clicked, &flyout, [this, &target] { Show(target); });
    connect(&target, &QObject::destroyed, this, [this](const QObject* gone) { flyouts.remove(gone); });
    if (showOnHover)
        target.installEventFilter(this);
}

void SubFlyoutManager::Show(QAbstractButton& target) {
    showTimer.stop();
    hideTimer.stop();
    if (openTarget != &target)
        HideOpenFlyout();
    openTarget = &target;
    if (CustomFlyout* flyout = flyouts.value(&target); flyout && !flyout->IsOpen())
        flyout->ShowAt(target);
}

// A pointer that comes to rest on a row while a box of the menu is being typed in, as a name is, opens nothing: the
// flyout would take the keys, and what is typed next would be lost. A click still opens it.
bool SubFlyoutManager::IsBeingTypedIn() const {
    const QWidget* focused = menu.window()->focusWidget();
    return focused && focused->testAttribute(Qt::WA_InputMethodEnabled) && menu.isAncestorOf(focused);
}

void SubFlyoutManager::HideOpenFlyout() {
    if (CustomFlyout* flyout = flyouts.value(std::exchange(openTarget, nullptr)))
        flyout->Hide();
}

bool SubFlyoutManager::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        PointerEntered(watched);
    } else if (event->type() == QEvent::Leave) {
        showTimer.stop();
        if (watched == openTarget)
            hideTimer.start();
    }
    return false;
}

void SubFlyoutManager::PointerEntered(QObject* widget) {
    if (widget == &menu) {
        hideTimer.start();
        return;
    }
    waitingTarget = qobject_cast<QWidget*>(widget);
    showTimer.start();
}

} // namespace Vistaloom
