// What the drawing tool shows and is told: its sub-tool, whether drawn points stay on the image, how much freehand
// strokes are smoothed, whether a selection exists, and the selected path node with what may be done to it. The
// drawing controller writes the selection state back and hears the node and shape commands. Interface thread.
#pragma once

#include "Imaging/Effects/Masks/Drawing/CustomDrawFigure.h"
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayToolItems.h"

namespace Vistaloom {

enum class EffectMaskOverlayDrawSubTool { BezierCurve = 0, Freehand = 1, Rectangle = 2, Ellipse = 3, EditPath = 4 };
enum class SelectedEditNodeType { Bezier = 0, Shape = 1 };
enum class PathEditNodeAction { Delete = 0, InsertBefore = 1, InsertAfter = 2 };
enum class ShapeEditAction { ConvertToCurve = 0 };

using EffectMaskOverlayDrawSelectSubToolViewModel = EffectMaskOverlaySubToolViewModel<EffectMaskOverlayDrawSubTool>;
using EffectMaskOverlayPathEditNodeActionViewModel = EffectMaskOverlayActionViewModel<PathEditNodeAction>;

// One choice of node type, with its icon and tooltip. Setting IsSelected changes this entry alone:
// it neither clears its siblings nor writes SelectedBezierCurveNodeType, so the owner has to keep
// them in step.
class EffectMaskOverlayBezierCurveNodeTypeToolViewModel : public EffectMaskViewModelBase {
    Q_OBJECT

public:
    BezierCurveNodeType NodeType = BezierCurveNodeType::Symmetric;
    Icon ItemIcon;
    QString Tooltip;

    bool IsSelected() const { return isSelected; }
    void SetIsSelected(bool value) {
        if (std::exchange(isSelected, value) != value)
            Notify("IsSelected");
    }

private:
    bool isSelected = false;
};

class EffectMaskOverlayDrawingViewModel : public EffectMaskViewModelBase {
    Q_OBJECT

public:
    // The default is both the starting value of smoothing and the value that
    // FreehandSmoothingResetIsEnabled compares with, so changing it moves both.
    static constexpr double DefaultFreehandSmoothing = 4;
    static constexpr double FreehandSmoothingMinValue = 0;
    static constexpr double FreehandSmoothingMaxValue = 50;
    // For the slider alone: the smoothing number below is given only the minimum and maximum.
    static constexpr double FreehandSmoothingSliderStepFrequency = 0.1;

    using EffectMaskViewModelBase::EffectMaskViewModelBase;

    bool HasSelection() const { return hasSelection; }
    void SetHasSelection(bool value);
    EffectMaskOverlayDrawSubTool SelectedSubTool() const { return selectedSubTool; }
    void SetSelectedSubTool(EffectMaskOverlayDrawSubTool value);
    /// Drawn points outside the image are moved onto its edge.
    bool ClipToEdge() const { return clipToEdge; }
    void SetClipToEdge(bool value);

    // Empty means that no path node is selected. The three permissions are stored as passed and
    // are not cleared along with it, so the caller has to pass false for them itself.
    std::optional<SelectedEditNodeType> SelectedEditNode() const { return selectedEditNode; }
    bool SelectedEditNodeCanDelete() const { return canDelete; }
    bool SelectedEditNodeCanInsertBefore() const { return canInsertBefore; }
    bool SelectedEditNodeCanInsertAfter() const { return canInsertAfter; }
    /// Only the drawing controller calls it.
    void SetSelectedEditNode(std::optional<SelectedEditNodeType> node, bool canDelete, bool canInsertBefore,
                             bool canInsertAfter);

    BezierCurveNodeType SelectedBezierCurveNodeType() const { return selectedNodeType; }
    void SetSelectedBezierCurveNodeType(BezierCurveNodeType value);

    double FreehandSmoothing() const { return smoothing.Value(); }
    void SetFreehandSmoothing(double value);
    const QString& FreehandSmoothingRaw() const { return smoothing.Raw(); }
    void SetFreehandSmoothingRaw(const QString& text);
    // Derived, not stored, which is why SetFreehandSmoothing announces it with the number. The
    // comparison is exact: 4 gives false, 4.1 gives true.
    bool FreehandSmoothingResetIsEnabled() const { return FreehandSmoothing() != DefaultFreehandSmoothing; }

    // Commands only pass through: nothing is checked against the permissions and no state changes
    // here. Results come back through the setters above.
    void InvokePathEditNodeAction(PathEditNodeAction action) { Q_EMIT PathEditNodeActionInvoked(action); }
    void InvokeShapeEditAction(ShapeEditAction action) { Q_EMIT ShapeEditActionInvoked(action); }

Q_SIGNALS:
    // The change signals carry no value; a listener reads the getter, which already returns the
    // new one.
    void HasSelectionChanged();
    void SubToolSelected();
    void SelectedEditNodeChanged();
    void BezierCurveNodeTypeSelected();
    void FreehandSmoothingChanged();
    // The argument type is written with its namespace because Qt's meta-object keeps signatures as
    // text, and connections or queued calls that go by name need the full one.
    void PathEditNodeActionInvoked(Vistaloom::PathEditNodeAction action);
    void ShapeEditActionInvoked(Vistaloom::ShapeEditAction action);

private:
    bool hasSelection = false;
    EffectMaskOverlayDrawSubTool selectedSubTool = EffectMaskOverlayDrawSubTool::BezierCurve;
    bool clipToEdge = false;
    std::optional<SelectedEditNodeType> selectedEditNode;
    bool canDelete = false, canInsertBefore = false, canInsertAfter = false;
    // Differs from the Symmetric default of a node type entry, so an entry has to be given its
    // NodeType before it is matched with this.
    BezierCurveNodeType selectedNodeType = BezierCurveNodeType::StraightCorner;
    TextedNumber smoothing{DefaultFreehandSmoothing, FreehandSmoothingMinValue, FreehandSmoothingMaxValue};
};

} // namespace Vistaloom
