// Shares a page out between the menu, the image, the thumbnails and the panels, by the view mode. It makes the
// thumbnails when they are first shown. Interface thread.
#pragma once

#include "Commands/FeatureRegistry.h"
#include "MainView/SettlingPass.h"

#include <QMargins>
#include <QObject>
#include <QRect>

namespace Vistaloom {

class MainViewImageContainerWrapper;
class MainViewPanelManager;
class PickerBlockingOverlay;

class MainPageLayout : public QObject {
    Q_OBJECT

public:
    MainPageLayout(const WindowContext& context, QWidget& page, MainViewImageContainerWrapper& image,
                   MainViewPanelManager& panels);
    ~MainPageLayout() override;

    void Arrange();

Q_SIGNALS:
    /// The bars of the menu lie along the top and the bottom of this part of the page.
    void MenuAreaChanged(QRect area);

private:
    void ArrangeOnce();
    /// Gives what the thumbnails take from the image.
    QMargins ArrangeThumbnails(QMargins menu);
    QRect PanelArea(QMargins menu, int bottomBarHeight) const;
    bool IsPicking() const;
    void ArrangeBlocker(QMargins menu);
    void MakeThumbnails();

    WindowContext context;
    QWidget& page;
    MainViewImageContainerWrapper& image;
    MainViewPanelManager& panels;
    std::unique_ptr<QWidget> thumbnails;
    std::unique_ptr<PickerBlockingOverlay> blocker;
    QRect menuArea;
    QMargins panelMenu; // What the menu took from the panels' room when no pick was going on.
    SettlingPass arranging;
};

} // namespace Vistaloom
