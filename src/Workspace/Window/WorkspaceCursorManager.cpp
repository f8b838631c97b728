/*
 * Shows the cursor last set, or a blank one once the pointer has rested long enough. Pointer
 * moves, the setting, blocks and timer ticks all lead to `Update`, which decides afresh from the
 * stored state.
 */
#include "Workspace/Window/WorkspaceCursorManager.h"

#include "Platform/SharedDispatcherTimer.h"

#include <QWidget>

namespace Vistaloom {

WorkspaceCursorManager::WorkspaceCursorManager(QObject& parent, QWidget& window, SharedDispatcherTimer& mainTimer)
    : QObject(&parent), window(window), mainTimer(mainTimer) {
    connect(&mainTimer, &SharedDispatcherTimer::Tick, this, &WorkspaceCursorManager::Update);
}

WorkspaceCursorManager::~WorkspaceCursorManager() {
    window.unsetCursor();
}

void WorkspaceCursorManager::SetCursor(const QCursor& cursor, bool setLastMovedTime) {
    originalCursor = cursor;
    if (!isAutoHidden)
        window.setCursor(cursor);
    if (setLastMovedTime)
        HandlePointerMoved();
}

void WorkspaceCursorManager::HandlePointerMoved() {
    lastPointerMoveTime = std::chrono::steady_clock::now();
    Update();
}

void WorkspaceCursorManager::SetAutoHideCursor(bool isOn) {
    autoHides = isOn;
    Update();
}

void WorkspaceCursorManager::Update() {
    const bool mayHide = autoHides && !blocks.IsDeferred();
    const bool hides = mayHide && std::chrono::steady_clock::now() - lastPointerMoveTime >= AutoHideCursorTime;
    if (std::exchange(isAutoHidden, hides) != hides)
        window.setCursor(hides ? Qt::BlankCursor : originalCursor);

    // The shared timer is needed only while a hide is pending: 300 ms after a move it is held, at
    // the first tick from 800 ms on the cursor hides and it is released, and the next move takes
    // it again.
    if (!mayHide || hides)
        timerUse.Dispose();
    else if (!timerUse)
        timerUse = mainTimer.Use();
}

} // namespace Vistaloom
