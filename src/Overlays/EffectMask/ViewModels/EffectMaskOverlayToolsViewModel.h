// The state of the mask tools: which tool is in use, whether a confirmed selection is added to the mask or removed
// from it, whether drawn selections are antialiased, the button lists of the tools menu kept in step with the three
// tools' own view models, the rules of its Done and Cancel buttons, and the busy indicator of a threshold selection
// that takes longer than 400 ms. Interface thread.
#pragma once

#include "Overlays/EffectMask/ViewModels/DelayedFlag.h"
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayDrawingViewModel.h"
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayGradientFillViewModel.h"
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayThresholdSelectViewModel.h"

namespace Vistaloom {

// None means that no tool is in use, which hides the Done and Cancel buttons and leaves
// CurrentSubTools empty.
enum class EffectMaskOverlayTool { None = 0, DrawSelect = 1, ThresholdSelect = 2, DrawGradient = 3 };

using EffectMaskOverlayDrawGradientSubToolViewModel =
    EffectMaskOverlaySubToolViewModel<EffectMaskOverlayDrawGradientSubTool>;
using EffectMaskOverlayGradientEditFillStopActionViewModel =
    EffectMaskOverlayActionViewModel<GradientEditFillStopAction>;

// Owns the three tools' view models and the buttons made for them, and computes most of its
// properties on demand from the children and a few fields of its own. Because such values are not
// stored, a change in a child reaches the interface only if a handler announces the affected
// names.
class EffectMaskOverlayToolsViewModel : public EffectMaskViewModelBase {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds OperationInProgressDelay{400};

    explicit EffectMaskOverlayToolsViewModel(QObject* parent = nullptr);

    // The children are members, so these references hold for as long as this object lives.
    EffectMaskOverlayDrawingViewModel& DrawingViewModel() { return drawing; }
    EffectMaskOverlayThresholdSelectViewModel& ThresholdSelectViewModel() { return threshold; }
    EffectMaskOverlayGradientToolsViewModel& GradientToolsViewModel() { return gradient; }

    // The list cannot be changed through this reference, but its items can, since the shared
    // pointers lead to non-const objects.
    const ItemList<EffectMaskOverlayDrawSelectSubToolViewModel>& DrawSelectSubTools() const { return drawSubTools; }
    const ItemList<EffectMaskOverlayBezierCurveNodeTypeToolViewModel>& BezierCurveNodeTypeTools() const {
        return nodeTypeTools;
    }
    const ItemList<EffectMaskOverlayPathEditNodeActionViewModel>& PathEditNodeActions() const { return nodeActions; }
    const ItemList<EffectMaskOverlayDrawGradientSubToolViewModel>& DrawGradientSubTools() const {
        return gradientSubTools;
    }
    const ItemList<EffectMaskOverlayGradientEditFillStopActionViewModel>& GradientEditFillStopActions() const {
        return stopActions;
    }
    /// The drawing or the gradient sub-tools, by the tool in use; empty otherwise.
    std::vector<std::shared_ptr<EffectMaskOverlaySubToolViewModelBase>> CurrentSubTools() const;

    EffectMaskOverlayTool SelectedTool() const { return selectedTool; }
    // Setting the tool already in use does nothing, so ToolSelected is not raised again.
    void SetSelectedTool(EffectMaskOverlayTool tool);
    bool SelectionAddToMask() const { return addToMask; }
    void SetSelectionAddToMask(bool add);
    bool IsAddToMaskSelected() const { return addToMask; }
    bool IsRemoveFromMaskSelected() const { return !addToMask; }
    // The same flag seen from the other side: true passes false to SetSelectionAddToMask, which
    // announces both the add and the remove property.
    void SetIsRemoveFromMaskSelected(bool remove) { SetSelectionAddToMask(!remove); }
    QString SelectionAddRemoveSaveText() const { return addToMask ? "Add" : "Remove"; }
    bool AntialiasDrawing() const { return antialias; }
    void SetAntialiasDrawing(bool value);
    bool HideNonEssentialLabels() const { return hideNonEssentialLabels; }
    void SetHideNonEssentialLabels(bool value);

    bool IsDrawSelectToolSelected() const { return selectedTool == EffectMaskOverlayTool::DrawSelect; }
    bool IsThresholdSelectToolSelected() const { return selectedTool == EffectMaskOverlayTool::ThresholdSelect; }
    bool IsDrawGradientToolSelected() const { return selectedTool == EffectMaskOverlayTool::DrawGradient; }
    bool IsAnyToolSelected() const { return selectedTool != EffectMaskOverlayTool::None; }
    bool ShowMainSettingsButton() const { return IsDrawSelectToolSelected(); }
    bool ShowDoneButton() const { return IsAnyToolSelected(); }
    bool IsDoneButtonEnabled() const;
    // The gradient tool has a Done button but no Cancel button.
    bool ShowCancelButton() const { return IsDrawSelectToolSelected() || IsThresholdSelectToolSelected(); }
    // The threshold tool has no sub-tools, in line with CurrentSubTools, which returns an empty
    // list for it.
    bool ShowSubTools() const { return IsDrawSelectToolSelected() || IsDrawGradientToolSelected(); }
    // True if either tool holds a selection, whichever tool is in use, unlike IsDoneButtonEnabled.
    bool HasSelection() const { return drawing.HasSelection() || threshold.HasSelection(); }

    bool IsOperationInProgress() const { return threshold.IsThresholdSelectOperationInProgress(); }
    // Follows the operation itself and not the delayed flag, so cancelling is offered before the
    // busy indicator appears.
    bool ShowOperationInProgressCancelButton() const { return IsOperationInProgress(); }
    /// The operation has run for at least 400 ms.
    bool ShowOperationInProgress() const { return operationInProgress.Value(); }

    // With no node selected the optional is empty and equals neither type, so this and
    // IsSelectedEditNodeShape are both false.
    bool IsSelectedEditNodeBezier() const { return drawing.SelectedEditNode() == SelectedEditNodeType::Bezier; }
    bool IsSelectedEditNodeShape() const { return drawing.SelectedEditNode() == SelectedEditNodeType::Shape; }
    bool EditPathNodeToolsVisible() const;
    bool FreehandSelectToolOptionsVisible() const;
    bool ThresholdSelectToolOptionsVisible() const { return IsThresholdSelectToolSelected(); }
    bool EditGradientToolsVisible() const;
    bool EditFillStopToolsVisible() const;

Q_SIGNALS:
    void ToolSelected();
    // Raised for the drawing and the gradient sub-tools alike, after the buttons have been
    // updated. It does not say which, so a listener has to look at SelectedTool.
    void SubToolSelected();

private:
    // Runs once, from the constructor. The handlers below change the items it made and do not
    // replace them.
    void BuildItems();
    void OnDrawingHasSelectionChanged();
    void OnDrawingSubToolSelected();
    void OnDrawingEditNodeChanged();
    void OnGradientSubToolSelected();
    void OnGradientEditFillStopChanged();

    EffectMaskOverlayDrawingViewModel drawing;
    EffectMaskOverlayThresholdSelectViewModel threshold;
    EffectMaskOverlayGradientToolsViewModel gradient;
    // Buttons in menu order. A group keeps its children in its own SubTools, so Rectangle and
    // Ellipse are not found at this level.
    ItemList<EffectMaskOverlayDrawSelectSubToolViewModel> drawSubTools;
    ItemList<EffectMaskOverlayBezierCurveNodeTypeToolViewModel> nodeTypeTools;
    ItemList<EffectMaskOverlayPathEditNodeActionViewModel> nodeActions;
    ItemList<EffectMaskOverlayDrawGradientSubToolViewModel> gradientSubTools;
    ItemList<EffectMaskOverlayGradientEditFillStopActionViewModel> stopActions;
    EffectMaskOverlayTool selectedTool = EffectMaskOverlayTool::None;
    bool addToMask = true, antialias = true, hideNonEssentialLabels = false;
    // Fed with the threshold model's progress state; it turns that into the delayed value behind
    // ShowOperationInProgress.
    DelayedFlag operationInProgress{OperationInProgressDelay};
};

} // namespace Vistaloom
