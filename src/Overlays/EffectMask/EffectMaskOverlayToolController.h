// The seam between the mask editor and its tools. A tool controller is registered with the overlay once, through
// EffectMaskOverlayToolHost::AddToolController, and the overlay then:
//   - enables it while the overlay is shown and the tool that it serves is selected with a layer to draw on (a
//     controller that serves no particular tool, as panning does, while any tool is selected);
//   - hands it the pointer and keys that reach the drawing area, in view units of the overlay, until one takes them;
//   - asks it to draw, on the overlay's one drawing widget, after the mask picture, with a painter in device pixels
//     and the matrix from image pixels to them;
//   - takes its selection when the user completes the tool, and asks whether cancelling would lose one.
// Interface thread.
#pragma once

#include "Imaging/Effects/Masks/Drawing/CustomDrawFigure.h"
#include "Imaging/Effects/Masks/ThresholdSelectHelper.h"
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayToolsViewModel.h"
#include "Platform/Task.h"

#include <QObject>
#include <QTransform>

#include <optional>
#include <vector>

class QKeyEvent;
class QMouseEvent;
class QPainter;
class QWidget;

namespace Vistaloom {

class CombinedWorkspace;
class EffectMaskOverlayViewModel;
class IEffectMaskOverlayMediaLayoutController;

/// What a completed tool hands over to be added to the selected layer or removed from it.
struct EffectMaskSelection {
    /// In image pixels; each is filled alone.
    std::vector<std::shared_ptr<const CustomDrawFigure>> Figures;
    std::optional<CreateThresholdAlphaMaskResult> Threshold;

    bool IsEmpty() const { return Figures.empty() && !Threshold; }
};

class EffectMaskOverlayToolController : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// The tool that enables it; none for a controller that serves every tool and needs no layer.
    virtual std::optional<EffectMaskOverlayTool> Tool() const = 0;

    bool IsEnabled() const { return isEnabled; }
    /// The overlay's rule decides; a controller that is switched off drops what it was drawing.
    void SetIsEnabled(bool value) {
        if (std::exchange(isEnabled, value) != value)
            OnIsEnabledChanged();
    }

    // Input, in view units of the drawing area. Each returns whether it took the event. The overlay offers an event to
    // the enabled controllers in the order of registration; panning, on the right button, comes last.
    virtual bool MousePress(QMouseEvent& event) { return (void)event, false; }
    virtual bool MouseMove(QMouseEvent& event) { return (void)event, false; }
    virtual bool MouseRelease(QMouseEvent& event) { return (void)event, false; }
    virtual bool MouseDoubleClick(QMouseEvent& event) { return (void)event, false; }
    /// The pointer went away in the middle of a gesture (a dialog, the window losing the pointer).
    virtual void PointerCanceled() {}
    /// While the overlay has the focus: Enter ends a figure, Delete deletes a node or stop.
    virtual bool KeyPress(QKeyEvent& event) { return (void)event, false; }

    /// `imageToDevice` maps image pixels to the painter's device pixels. Only called while enabled.
    virtual void Draw(QPainter& painter, const QTransform& imageToDevice) const { (void)painter, (void)imageToDevice; }
    /// The pointer over the drawing area while enabled; none leaves the overlay's choice.
    virtual std::optional<Qt::CursorShape> Cursor() const { return std::nullopt; }
    /// The points of the image that its handles stand on, which may lie outside the picture: the view keeps room
    /// for them. None by default.
    virtual std::vector<Vector2> HandleImagePoints() const { return {}; }
    /// While one of its handles is dragged, the view keeps its room as it is.
    virtual bool IsDraggingHandle() const { return false; }

    /// Whether cancelling the tool would lose a selection.
    virtual bool HasUnsavedChanges() const { return false; }
    /// Hands over the selection made, finishing a figure under way, and forgets it.
    virtual EffectMaskSelection TakeSelection() { return {}; }
    virtual void Clear() {}

Q_SIGNALS:
    /// What Draw would draw has changed; repaints coalesce.
    void DrawingVisualInvalidated();

protected:
    virtual void OnIsEnabledChanged() {}

private:
    bool isEnabled = false;
};

/// What the overlay offers its tools.
class EffectMaskOverlayToolHost {
public:
    virtual CombinedWorkspace& Workspace() const = 0;
    virtual EffectMaskOverlayViewModel& ViewModel() const = 0;
    EffectMaskOverlayToolsViewModel& Tools() const;
    virtual IEffectMaskOverlayMediaLayoutController& LayoutController() const = 0;
    /// The drawing area: its coordinates are the view coordinates; on-image handles may be its children.
    virtual QWidget& DrawWidget() const = 0;

    virtual void AddToolController(std::unique_ptr<EffectMaskOverlayToolController> controller) = 0;
    /// Shown over the image while a tool is selected, in place of the side panel. The overlay owns it.
    virtual void SetToolsMenu(QWidget* menu) = 0;
    virtual void ToggleToolsMenu(std::optional<bool> open) = 0;
    /// The tools menu's or context menu's Done and Cancel. Cancel may ask first.
    virtual void CompleteTool() = 0;
    virtual Task<> CancelTool() = 0;
    /// Moves the image by a delta in view units.
    virtual void PanBy(Point viewDelta) = 0;
    virtual void ZoomByStep(bool zoomIn, bool isOngoing) = 0;
    virtual void ZoomByStepEnded() = 0;
    virtual void InvokeGradientEditFillStopAction(GradientEditFillStopAction action) = 0;
    /// Image pixels to device pixels of the drawing area.
    QTransform ImageToDeviceTransform() const;

protected:
    ~EffectMaskOverlayToolHost() = default;
};

/// Registers a set of tools with an overlay as it is made: the overlay's row in AppShell/Features.cpp hands one to
/// EffectMaskOverlay's constructor, which calls it once its parts exist.
using EffectMaskOverlayToolsFactory = std::function<void(EffectMaskOverlayToolHost& host)>;

} // namespace Vistaloom
