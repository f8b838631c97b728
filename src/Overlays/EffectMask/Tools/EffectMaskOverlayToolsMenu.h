// The menu bar of the mask editor while a tool is in use: the tool's sub-tools (the shape group in a flyout of its
// own), a settings flyout, zoom out and in with press-and-hold, Cancel and Done, and the options of what is in use:
// the selected path node, freehand smoothing, a radial gradient's settings, the selected fill stop, or the threshold
// tool's channel, threshold, colour space and input. It holds no state of the mask: every control shows a view model
// and writes into it. Below 600 view pixels of room its less needed labels go, below 800 the options wrap under the
// bar; the main menu's settings decide its narrow and label-less forms. Interface thread.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QToolButton;

namespace Vistaloom {

class BarButton;
class CustomFlyout;
class CustomSlider;
class EffectMaskOverlayGradientFillViewModel;
class EffectMaskOverlayThresholdSelectController;
class EffectMaskOverlayToolHost;
class IconButton;
class Label;
class ProgressRing;
class Separator;
class TextBox;
class TextButton;

class EffectMaskOverlayToolsMenu : public QWidget {
    Q_OBJECT

public:
    static constexpr int hideNonEssentialLabelsWidthThreshold = 600;
    static constexpr int wrapOptionsWidthThreshold = 800;

    EffectMaskOverlayToolsMenu(EffectMaskOverlayToolHost& host, EffectMaskOverlayThresholdSelectController* threshold,
                               QWidget* parent = nullptr);
    ~EffectMaskOverlayToolsMenu() override;

    /// The room that the menu has, which its width rule follows; it watches its parent's size by itself.
    void SetContainerSize(QSize size);
    bool AreOptionsWrapped() const { return areOptionsWrapped; }
    /// Shows the controls as the view models have them.
    void UpdateControls();

    QToolButton& ZoomInButton() const;
    QToolButton& ZoomOutButton() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    /// A press between the buttons belongs to the menu, which takes the focus, and never to the tool beneath.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct Parts;

    void BuildSubTools();
    void ConnectViewModels();
    void FollowSelectedLayer();
    void ArrangeForWidth();
    /// Puts the tool's options under the bar, or back beside it.
    void WrapOptions(bool wrap);
    /// Keeps the menu as large as its content: centred as a tool is chosen or the room changes, else at its left edge.
    void PlaceLater();
    void ZoomStep(bool zoomIn, const QToolButton& button);
    EffectMaskOverlayGradientFillViewModel* SelectedFill() const;

    EffectMaskOverlayToolHost& host;
    QPointer<EffectMaskOverlayThresholdSelectController> threshold;
    std::unique_ptr<Parts> parts;
    QSize containerSize;
    bool isHandlingContainerSize = false;
    bool areOptionsWrapped = false;
    /// The options went under the bar, though the room is wide, because beside it they would have pushed the bar
    /// aside. They stay there until the menu is next centred.
    bool areOptionsWrappedForRoom = false;
    bool isZoomStepStarted = false;
    bool isUpdating = false;
    bool isPlacementQueued = false;
    bool isCentringQueued = true;
    std::vector<QMetaObject::Connection> layerConnections;
    QPointer<QWidget> watchedParent;
};

} // namespace Vistaloom
