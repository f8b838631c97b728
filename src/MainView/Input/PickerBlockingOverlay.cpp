/*
 * Sizes itself to the page and masks out a hole through which the mouse still reaches what lies
 * below. CoverAllBut can be called again when the hole or the page changes, and Dismiss ends the
 * cover.
 */
#include "MainView/Input/PickerBlockingOverlay.h"

#include "CoreComponents/IsPointerOverManager.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Tools/WorkspaceToolsManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

namespace Vistaloom {

PickerBlockingOverlay::PickerBlockingOverlay(CombinedWorkspace& workspace, QWidget& page)
    : QWidget(&page), workspace(workspace) {
    // Clicks on the sheet must not travel on to the page, its parent.
    setAttribute(Qt::WA_NoMousePropagation);
    hide();
    connect(new IsPointerOverManager(*this), &IsPointerOverManager::IsPointerOverChanged, this,
            [&workspace](bool isOver) { workspace.UI().SetIsPointerOver(UIPart::BlockingOverlay, isOver); });
}

void PickerBlockingOverlay::CoverAllBut(const QRegion& hole) {
    // Only the first call since the last Dismiss moves the focus; later ones just refit the sheet.
    if (!std::exchange(isCovering, true))
        parentWidget()->setFocus();
    setGeometry(parentWidget()->rect());
    // An empty mask would be none at all, and cover everything.
    const QRegion covered = QRegion(rect()) - hole;
    setMask(covered);
    setVisible(!covered.isEmpty());
    raise();
}

void PickerBlockingOverlay::Dismiss() {
    isCovering = false;
    hide();
}

void PickerBlockingOverlay::mouseReleaseEvent(QMouseEvent*) {
    workspace.Tools().SelectTool({});
}

} // namespace Vistaloom
