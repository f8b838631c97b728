// Drives the cursor over a page: it may hide only over the image and the thumbnails, comes back when the pointer moves,
// and is a hand where a click on the edge would change the picture. Interface thread.
#pragma once

#include "MainView/Input/WindowInputListener.h"
#include "Platform/CustomDeferral.h"

#include <QPointF>

namespace Vistaloom {

class CombinedWorkspace;
class MainViewImageContainerWrapper;

class PageCursor : public WindowInputListener {
public:
    PageCursor(CombinedWorkspace& workspace, const MainViewImageContainerWrapper& image);

private:
    bool HandleInput(QWindow& handle, QEvent& event) override;
    void UpdateAutoHideBlock();
    void UpdateShape();
    bool IsAtClickableEdge() const;

    CombinedWorkspace& workspace;
    const MainViewImageContainerWrapper& image;
    CustomDeferral autoHideBlock;
    /// In the window.
    std::optional<QPointF> position;
    bool showsHand = false;
};

} // namespace Vistaloom
