#include "CoreComponents/FocusKeyBlock.h"

#include "CoreComponents/Contracts/IUIManager.h"
#include "CoreComponents/Flyouts/WindowLayer.h"

#include <QApplication>

namespace Vistaloom {

FocusKeyBlock::FocusKeyBlock(QWidget& container, IUIManager& uiManager, QWidget* exempt)
    : QObject(&container), container(container), uiManager(&uiManager), exempt(exempt) {
    connect(qApp, &QApplication::focusChanged, this, [this](const QWidget*, const QWidget* now) { FocusChanged(now); });
    container.installEventFilter(this);
}

void FocusKeyBlock::FocusChanged(const QWidget* now) {
    const bool isInControl = now != &container && IsWithin(now, container) && !(exempt && exempt->isAncestorOf(now));
    if (!isInControl || !container.isVisible())
        block.Dispose();
    else if (!block && uiManager)
        block = uiManager->BlockWindowKeyPressEvents(BlockWindowKeyPressEventsKeyType::AllExceptEscapeAltFunction);
}

bool FocusKeyBlock::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Hide)
        block.Dispose();
    return false;
}

} // namespace Vistaloom
