// The mask editor: over the whole image area, the picture stays visible and zoomable underneath, the mask is drawn
// over it, the side panel edits the layers, and a selected tool takes the pointer. While it shows it holds back what
// the window would otherwise do with drops, the cursor, the picture and frame, grid view, panels, the menu, media
// controls, captions, always-on overlays and the default context menu. Every way out ends in Hide, which calls the
// close callback once. Interface thread.
#pragma once

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Contracts/IBaseOverlay.h"
#include "CoreComponents/Contracts/OverlayOptions.h"
#include "Overlays/EffectMask/EffectMaskOverlayController.h"
#include "Overlays/EffectMask/EffectMaskOverlayVisual.h"
#include "Overlays/OverlayWindowHold.h"
#include "Platform/CoalescingLoop.h"

namespace Vistaloom {

class EffectMaskOverlaySidePanel;
struct WindowKeyDownPreviewEventArgs;

class EffectMaskOverlay : public IBaseOverlay, public EffectMaskOverlayToolHost {
    Q_OBJECT

public:
    /// The smallest margin of the image on each side while a tool is selected.
    static constexpr double MinRequiredImageMargin = 43;
    /// Narrower than this, the side panel floats over the image even when asked not to.
    static constexpr double PanelsDoNotOverlapImageMinWidth = 600;

    EffectMaskOverlay(const WindowContext& context, EffectMaskOverlayToolsFactory tools = {});
    ~EffectMaskOverlay() override;

    bool IsShown() const override { return isShown; }
    void Show() override;
    void Hide() override;
    void SetOptions(const std::any& options) override;

    EffectMaskOverlayController& Controller() { return controller; }
    EffectMaskOverlaySidePanel& SidePanel() const { return *sidePanel; }
    /// The last composed mask picture, in device pixels.
    const QImage& MaskVisual() const { return maskVisual; }
    /// Completes when the mask picture has been composed with the state of now.
    Task<> WhenMaskVisualComposed() { return maskVisualLoop.Request(); }

    // What the tools are offered.
    CombinedWorkspace& Workspace() const override { return workspace; }
    EffectMaskOverlayViewModel& ViewModel() const override {
        return const_cast<EffectMaskOverlayController&>(controller).ViewModel();
    }
    IEffectMaskOverlayMediaLayoutController& LayoutController() const override {
        return const_cast<EffectMaskOverlayController&>(controller).LayoutController();
    }
    QWidget& DrawWidget() const override { return const_cast<EffectMaskOverlay&>(*this); }
    void AddToolController(std::unique_ptr<EffectMaskOverlayToolController> toolController) override;
    void SetToolsMenu(QWidget* menu) override;
    void ToggleToolsMenu(std::optional<bool> open) override;
    void CompleteTool() override;
    Task<> CancelTool() override;
    void PanBy(Point viewDelta) override;
    void ZoomByStep(bool zoomIn, bool isOngoing) override;
    void ZoomByStepEnded() override;
    void InvokeGradientEditFillStopAction(GradientEditFillStopAction action) override;
    /// Whether any tool has been registered.
    bool HasTools() const { return !toolControllers.empty(); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void UpdateImageMarginAndMenuWidth();
    void PlaceChildren();
    void UpdateControllersIsEnabled();
    void UpdateDrawCursor();
    void OnToolSelected();
    void OnWindowKeyDownPreview(WindowKeyDownPreviewEventArgs& key);
    void FocusChanged(QWidget* now);
    void ShowContextMenu(QPoint at);
    Task<> SaveDrawSelection();
    Task<> ComposeMaskVisual();
    void InvalidateMaskVisual();
    bool IsToolSelected() const;
    /// How far the handles of the tool in use reach out of the picture, in view units at the zoom that fits the
    /// picture and them into the room that `base` leaves.
    QMarginsF HandlesReach(const QMarginsF& base) const;
    /// After the handles changed: the margins follow them, unless a handle is being dragged.
    void FollowHandles();
    template <class Handler>
    bool OfferToTools(Handler handler);

    CombinedWorkspace& workspace;
    EffectMaskOverlayController controller;
    EffectMaskOverlaySidePanel* sidePanel;
    QWidget* toolsMenu = nullptr;
    std::vector<std::unique_ptr<EffectMaskOverlayToolController>> toolControllers;
    std::optional<EffectMaskOverlayOptions> currentOptions;
    bool isShown = false;
    // The application outlives the overlay and reports focus changes while the overlay's own children are destroyed.
    QMetaObject::Connection focusConnection;
    OverlayWindowHold hold;
    CustomDeferral coreKeyBlock;
    bool wasCurrentMediaSourcePlaying = false;
    /// Whether the view was smaller than fit when the editor opened, as the user may have wanted it.
    bool wasBelowFitOnShow = false;
    bool isToolsMenuOpen = false;
    /// Added to a tool's margins, so that at fit every handle is in view and beside the picture's edge.
    QMarginsF handlesReach;
    bool isFollowHandlesQueued = false;
    bool pointerIsOver = false;
    // A right press that no tool took: its release without a drag opens the context menu.
    std::optional<QPointF> rightPress;
    QImage maskVisual;
    CoalescingLoop maskVisualLoop;
};

} // namespace Vistaloom
