/*
 * Holds blocks on the window's keys and on the hiding of its cursor from Open to Close, and has
 * the derived flyout refresh its controls on opening and on the updates it asked for.
 */
#include "MainFlyouts/MainFlyoutBase.h"

#include "CoreComponents/Layout/Rows.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {

MainFlyoutBase::MainFlyoutBase(const WindowContext& context, ViewUpdates interests) : context(context) {
    connect(&context.Workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this,
            [this, interests](ViewUpdates updates) {
                if (IsOpen() && updates.Concerns(interests))
                    UpdateControls();
            });
}

void MainFlyoutBase::Open() {
    if (IsOpen())
        return;
    keyBlock = context.Workspace.BlockWindowKeyPressEvents(BlockWindowKeyPressEventsKeyType::AllExceptAltFunction);
    cursorBlock = context.Workspace.BlockAutoHideCursor();
    UpdateControls();
}

void MainFlyoutBase::Close() {
    if (!IsOpen())
        return;
    // Both blocks go before the signal, so a listener that calls Close again finds the flyout
    // closed and gets no further.
    keyBlock = {};
    cursorBlock = {};
    Q_EMIT Closed();
}

QWidget* MainFlyoutBase::Inset(QLayout* controls) {
    controls->setContentsMargins(10, 8, 10, 8);
    return Group(controls);
}

} // namespace Vistaloom
