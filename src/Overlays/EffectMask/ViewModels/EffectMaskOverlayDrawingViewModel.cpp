/*
 * Stores what the drawing tool is told and announces it. The plain setters leave early when
 * nothing changes; otherwise the new value is stored first, the property name is announced next,
 * and the typed signal, where there is one, comes last, so a listener that reads back sees the new
 * state.
 */
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayDrawingViewModel.h"

namespace Vistaloom {

void EffectMaskOverlayDrawingViewModel::SetHasSelection(bool value) {
    if (std::exchange(hasSelection, value) == value)
        return;
    Notify("HasSelection");
    Q_EMIT HasSelectionChanged();
}

void EffectMaskOverlayDrawingViewModel::SetSelectedSubTool(EffectMaskOverlayDrawSubTool value) {
    if (std::exchange(selectedSubTool, value) == value)
        return;
    Notify("SelectedSubTool");
    Q_EMIT SubToolSelected();
}

void EffectMaskOverlayDrawingViewModel::SetClipToEdge(bool value) {
    if (std::exchange(clipToEdge, value) != value)
        Notify("ClipToEdge");
}

void EffectMaskOverlayDrawingViewModel::SetSelectedEditNode(std::optional<SelectedEditNodeType> node, bool canDelete,
                                                            bool canInsertBefore, bool canInsertAfter) {
    // The node and its three permissions are compared and stored as one, so a listener hears a
    // single signal and never sees a new node with the old permissions.
    if (node == selectedEditNode && canDelete == this->canDelete && canInsertBefore == this->canInsertBefore &&
        canInsertAfter == this->canInsertAfter)
        return;
    selectedEditNode = node;
    this->canDelete = canDelete;
    this->canInsertBefore = canInsertBefore;
    this->canInsertAfter = canInsertAfter;
    for (const char* name : {"SelectedEditNode", "SelectedEditNodeCanDelete", "SelectedEditNodeCanInsertBefore",
                             "SelectedEditNodeCanInsertAfter"})
        Notify(name);
    Q_EMIT SelectedEditNodeChanged();
}

void EffectMaskOverlayDrawingViewModel::SetSelectedBezierCurveNodeType(BezierCurveNodeType value) {
    if (std::exchange(selectedNodeType, value) == value)
        return;
    Notify("SelectedBezierCurveNodeType");
    Q_EMIT BezierCurveNodeTypeSelected();
}

void EffectMaskOverlayDrawingViewModel::SetFreehandSmoothing(double value) {
    {
        // The inner block ends the scope before FreehandSmoothingChanged is emitted, so that
        // signal's handlers run without it; an empty scope means that nothing is announced.
        const auto scope = smoothing.Set(value);
        if (!scope)
            return;
        Notify("FreehandSmoothing");
        Notify("FreehandSmoothingRaw");
        Notify("FreehandSmoothingResetIsEnabled");
    }
    Q_EMIT FreehandSmoothingChanged();
}

void EffectMaskOverlayDrawingViewModel::SetFreehandSmoothingRaw(const QString& text) {
    // A number taken from the text goes through the same setter as any other value and is
    // announced the same way.
    SetTypedText(smoothing, text, "FreehandSmoothingRaw", [this](double value) { SetFreehandSmoothing(value); });
}

} // namespace Vistaloom
