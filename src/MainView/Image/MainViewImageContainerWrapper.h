// The image area of a window. Inside it lies the viewport, which is what the menu and the scroll bars leave to the
// picture; that holds the images and the overlays, and takes the pointer. Interface thread.
#pragma once

#include "Commands/FeatureRegistry.h"
#include "MainView/SettlingPass.h"

#include <QWidget>

namespace Vistaloom {

class ImageTapHandler;
class MainViewImageScrollBarManager;
class MainViewMainImageManager;

class MainViewImageContainerWrapper : public QWidget {
    Q_OBJECT

public:
    MainViewImageContainerWrapper(const WindowContext& context, QWidget& page);
    ~MainViewImageContainerWrapper() override;

    QWidget& Viewport() const { return *viewport; }
    MainViewMainImageManager& Images() const;
    MainViewImageScrollBarManager& ScrollBars() const;
    ImageTapHandler& Taps() const;

    /// Takes effect at once, which a resize does not for a widget that is yet to be shown.
    void SetBounds(QRect bounds);
    void SetIsVisible(bool isVisible);
    /// Lays a hidden widget over the picture, above or below the other overlays.
    void AddOverlay(QWidget& overlay, bool isOnTop);

Q_SIGNALS:
    void ViewportResized();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    struct Parts;

    void Arrange();
    void ArrangeOnce();

    CombinedWorkspace& workspace;
    QWidget* viewport;
    /// The viewport less the margin that the layout keeps free.
    QWidget* imageArea;
    std::unique_ptr<Parts> parts;
    SettlingPass arranging;
};

} // namespace Vistaloom
