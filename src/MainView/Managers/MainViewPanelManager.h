// Opens, closes, pins and places the panels of a window. Each is made from the registry when it is first opened, and
// kept. Interface thread.
#pragma once

#include "Commands/FeatureRegistry.h"
#include "MainView/Managers/PanelLayout.h"

#include <QObject>
#include <QPointer>
#include <QRegion>

namespace Vistaloom {

class MainViewPanelManager : public QObject {
public:
    MainViewPanelManager(const WindowContext& context, QWidget& page);
    ~MainViewPanelManager() override;

    /// What the open panels take from the right of the page.
    struct RightEdge {
        /// What the image leaves to the panels that are set not to lie over it.
        int BesideImage = 0;
        /// What every side panel covers: the thumbnail grid is laid out beside it, since a tile under a panel could
        /// be neither seen nor clicked.
        int Covered = 0;
    };

    /// Places the open panels in `area` of the page. `availableWidth` is what the image and a side panel have
    /// between them. A panel that lies over the image and over the columns of `keepClear`, where the image has its
    /// transport bar, ends above it; one beside the image, or to the side of the bar, does not.
    RightEdge Arrange(QRect area, int availableWidth, QRect keepClear);
    QRegion OpenPanelsRegion() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Toggle(PanelType type, const PanelToggleOptions& options);
    IBasePanel* GetPanel(PanelType type, bool create);
    void Close(PanelType type);
    void CloseAllBut(PanelType kept, bool keepPinned);
    void HandleClosed(PanelType type);
    void ApplyInitialPin(PanelType type, IBasePanel& panel) const;
    PanelLayout LayoutOf(PanelType type) const;

    WindowContext context;
    QWidget& page;
    std::map<PanelType, std::unique_ptr<IBasePanel>> panels;
    struct Placement {
        QRect Place;
        /// Where it is to be whenever it fits there.
        int Top = 0;
    };
    /// Where each open panel was last placed.
    std::map<PanelType, Placement> placed;
    /// The panel that took the window's last press, if one did.
    QPointer<QWidget> lastPressed;
    int availableWidth = 0;
};

} // namespace Vistaloom
