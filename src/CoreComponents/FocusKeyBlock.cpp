#include "CoreComponents/FocusKeyBlock.h"

#include "CoreComponents/Contracts/IUIManager.h"
#include "CoreComponents/Flyouts/WindowLayer.h"

#include <QApplication>

namespace Vistaloom {
namespace {

/// A dialog or a menu has the keys for a while; where they go after it is what counts.
bool IsInCard(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget())
        if (qobject_cast<const WindowLayer*>(widget))
            return true;
    return false;
}

} // namespace

FocusKeyBlock::FocusKeyBlock(QWidget& container, IUIManager& uiManager, QWidget* exempt)
    : QObject(&container), container(container), uiManager(&uiManager), exempt(exempt) {
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
    container.installEventFilter(this);
}

bool FocusKeyBlock::IsControl(const QWidget* widget) const {
    return widget && widget != &container && IsWithin(widget, container) && !(exempt && exempt->isAncestorOf(widget));
}

void FocusKeyBlock::FocusChanged(QWidget* now) {
    // The focus in another window, as in a file picker, leaves this one's where it was.
    if (now && now != &container && now->window() == container.window() && !IsInCard(now)) {
        if (control && control->isVisible() && !control->isEnabled() && !isHolding)
            HoldKeys(); // Qt hands the focus of the control that was just disabled on.
        else if (IsControl(now))
            Follow(now);
        else
            Follow(nullptr);
    }
    UpdateBlock();
}

void FocusKeyBlock::Follow(QWidget* newControl) {
    isHolding = false;
    if (control == newControl)
        return;
    if (control)
        control->removeEventFilter(this);
    control = newControl;
    if (control)
        control->installEventFilter(this);
}

void FocusKeyBlock::HoldKeys() {
    isHolding = true;
    if (container.window()->focusWidget() != &container)
        container.setFocus(Qt::OtherFocusReason);
}

void FocusKeyBlock::UpdateBlock() {
    const QWidget* focused = QApplication::focusWidget();
    const bool blocks = (IsControl(focused) || (isHolding && focused == &container)) && container.isVisible();
    if (!blocks)
        block.Dispose();
    else if (!block && uiManager)
        block = uiManager->BlockWindowKeyPressEvents(BlockWindowKeyPressEventsKeyType::AllExceptEscapeAltFunction);
}

bool FocusKeyBlock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &container && event->type() == QEvent::Hide) {
        Follow(nullptr);
        block.Dispose();
    } else if (watched == control && event->type() == QEvent::EnabledChange) {
        const QWidget* focused = container.window()->focusWidget();
        if (!control->isEnabled() && !isHolding && container.isVisible() && focused != control && !IsInCard(focused)) {
            // Also while the window is inactive, as under a file picker, where Qt moves the focus without a word.
            HoldKeys();
        } else if (control->isEnabled() && std::exchange(isHolding, false) && focused == &container) {
            control->setFocus(Qt::OtherFocusReason);
        }
    }
    return false;
}

} // namespace Vistaloom
