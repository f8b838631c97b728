/*
 * Follows mouse moves, the interface part under the pointer and session updates to set the page's
 * cursor. Moves that count are remembered in window coordinates, and that position decides whether
 * the hand is due. It only watches: the moves go on to the window.
 */
#include "MainView/Input/PageCursor.h"

#include "MainView/Image/MainViewImageContainerWrapper.h"
#include "MainView/Input/ImageTapHandler.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Tools/WorkspaceToolsManager.h"
#include "Workspace/Window/WorkspaceCursorManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QMouseEvent>

namespace Vistaloom {

PageCursor::PageCursor(CombinedWorkspace& workspace, const MainViewImageContainerWrapper& image)
    : WindowInputListener(workspace.Window()), workspace(workspace), image(image) {
    connect(&workspace.UI(), &WorkspaceUIManagerExtra::PointerOverUIPartChanged, this, [this] {
        UpdateAutoHideBlock();
        UpdateShape();
    });
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, [this](ViewUpdates updates) {
        if (updates.Concerns({ViewUpdateType::Session}))
            UpdateShape();
    });
    UpdateAutoHideBlock();
}

bool PageCursor::HandleInput(QWindow&, QEvent& event) {
    if (event.type() != QEvent::MouseMove)
        return false;
    const QPointF now = static_cast<QMouseEvent&>(event).position();
    // A resting hand trembles by less than this.
    if (position && std::abs(now.x() - position->x()) < 1 && std::abs(now.y() - position->y()) < 1)
        return false;
    // Ignored moves are not stored, so a slow drift adds up: from 100, a move to 100.6 is ignored
    // and the next, to 101.2, counts.
    position = now;
    workspace.Cursor().HandlePointerMoved();
    UpdateShape();
    return false;
}

// A single block is held for as long as the pointer is elsewhere.
void PageCursor::UpdateAutoHideBlock() {
    const WorkspaceUIManagerExtra& ui = workspace.UI();
    if (ui.IsPointerOver(UIPart::MainImage) || ui.IsPointerOver(UIPart::ThumbnailContainer))
        autoHideBlock.Dispose();
    else if (!autoHideBlock)
        autoHideBlock = workspace.BlockAutoHideCursor();
}

void PageCursor::UpdateShape() {
    // A tool has a cursor of its own.
    if (workspace.Tools().SelectedTool()) {
        // Forgotten, so that the hand is set again if the pointer is at an edge once the tool is
        // gone.
        showsHand = false;
        return;
    }
    // The cursor is set only when the answer changes, which leaves alone what others have set in
    // between.
    if (const bool isAtEdge = IsAtClickableEdge(); std::exchange(showsHand, isAtEdge) != isAtEdge)
        workspace.SetCursor(isAtEdge ? Qt::PointingHandCursor : workspace.DefaultCursor(), false);
}

bool PageCursor::IsAtClickableEdge() const {
    const WorkspaceUIManagerExtra& ui = workspace.UI();
    // A press that has moved is a drag, not a click. Before the first move there is no position to
    // test.
    if (!position || !ui.IsPointerOver(UIPart::MainImage) || (ui.IsPointerPressed && ui.HasMovedPressedPointer))
        return false;
    return image.Taps().EdgeAt(image.Viewport().mapFrom(image.window(), *position)) != FileChangeDirection::None;
}

} // namespace Vistaloom
