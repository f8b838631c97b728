/*
 * Builds the button lists of the tools menu and keeps them in step with the drawing, threshold and
 * gradient view models. The constructor fills the lists first and then connects the children's
 * signals. From there on state flows one way: a child signals, a handler reads the child's current
 * state, updates the buttons and announces the properties computed from it. Changing the tool goes
 * through SetSelectedTool, which announces everything that depends on the tool. Properties are
 * announced by name, and the names ending in "Visibility" stand for the getters ending in
 * "Visible".
 */
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayToolsViewModel.h"

namespace Vistaloom {

namespace {

// Returns a plain pointer that the list's shared pointer still owns, or null when nothing matches.
// Item appears only in the return type, so the caller has to name it.
template <class Item, class List>
Item* FirstWith(const List& list, auto predicate) {
    for (const auto& item : list)
        if (predicate(*item))
            return item.get();
    return nullptr;
}

// setUp runs before the pointer is returned, so an item is complete by the time it enters a list.
template <class Item>
std::shared_ptr<Item> MakeItem(auto setUp) {
    auto item = std::make_shared<Item>();
    setUp(*item);
    return item;
}

} // namespace

EffectMaskOverlayToolsViewModel::EffectMaskOverlayToolsViewModel(QObject* parent) : EffectMaskViewModelBase(parent) {
    // Connecting runs no handler, so the buttons start in the states BuildItems gives them and not
    // in states read from the children.
    BuildItems();
    using D = EffectMaskOverlayDrawingViewModel;
    connect(&drawing, &D::HasSelectionChanged, this, &EffectMaskOverlayToolsViewModel::OnDrawingHasSelectionChanged);
    connect(&drawing, &D::SubToolSelected, this, &EffectMaskOverlayToolsViewModel::OnDrawingSubToolSelected);
    connect(&drawing, &D::SelectedEditNodeChanged, this, &EffectMaskOverlayToolsViewModel::OnDrawingEditNodeChanged);
    // Goes over all the items, so selecting one type also clears the mark on the one before it.
    connect(&drawing, &D::BezierCurveNodeTypeSelected, this, [this] {
        for (const auto& item : nodeTypeTools)
            item->SetIsSelected(item->NodeType == drawing.SelectedBezierCurveNodeType());
    });
    using S = EffectMaskOverlayThresholdSelectViewModel;
    connect(&threshold, &S::HasSelectionChanged, this, [this] {
        Notify("HasSelection");
        Notify("IsDoneButtonEnabled");
    });
    connect(&threshold, &S::IsThresholdSelectOperationInProgressChanged, this, [this] {
        // IsOperationInProgress follows the threshold model at once, while ShowOperationInProgress
        // waits for the delayed flag. An operation of 150 ms therefore changes the first without
        // the busy indicator appearing.
        operationInProgress.SetCondition(threshold.IsThresholdSelectOperationInProgress());
        Notify("IsOperationInProgress");
        Notify("ShowOperationInProgressCancelButton");
    });
    connect(&operationInProgress, &DelayedFlag::ValueChanged, this, [this] {
        Notify("ShowOperationInProgress");
        Notify("ShowOperationInProgressCancelButton");
    });
    using G = EffectMaskOverlayGradientToolsViewModel;
    connect(&gradient, &G::SubToolSelected, this, &EffectMaskOverlayToolsViewModel::OnGradientSubToolSelected);
    connect(&gradient, &G::SelectedEditFillStopChanged, this,
            &EffectMaskOverlayToolsViewModel::OnGradientEditFillStopChanged);
}

void EffectMaskOverlayToolsViewModel::BuildItems() {
    using T = EffectMaskOverlayDrawSubTool;
    using Sub = EffectMaskOverlayDrawSelectSubToolViewModel;
    // An empty tool marks a group, whose selected state is worked out from its children.
    const auto subTool = [](std::optional<T> tool, Icon icon, const char* tooltip, const char* label,
                            const char* shortLabel) {
        return MakeItem<Sub>([&](Sub& item) {
            item.Tool = tool;
            item.ItemIcon = icon;
            item.Tooltip = tooltip;
            item.Label = label;
            item.ShortLabel = shortLabel;
        });
    };
    auto shape = subTool({}, "square"_icon, "Shape", "Shape", "Shape");
    shape->SubTools = {subTool(T::Rectangle, {}, "Rectangle", "Rectangle", "Rectangle"),
                       subTool(T::Ellipse, {}, "Ellipse", "Ellipse", "Ellipse")};
    // The order matters below: front() has to be the Bezier curve and back() has to be Edit path.
    drawSubTools = {subTool(T::BezierCurve, "bezier2"_icon, "Bezier curve", "Bezier", "Bezier"),
                    subTool(T::Freehand, "pencil"_icon, "Freehand", "Freehand", "Free"), shape,
                    subTool(T::EditPath, "bounding-box"_icon, "Edit path", "Edit path", "Edit")};
    drawSubTools.front()->SetIsSelected(true);
    // Edit path needs a drawn selection to work on. OnDrawingHasSelectionChanged enables it when
    // there is one.
    drawSubTools.back()->SetIsEnabled(false);

    using NodeItem = EffectMaskOverlayBezierCurveNodeTypeToolViewModel;
    const auto nodeType = [](BezierCurveNodeType type, Icon icon, const char* tooltip) {
        return MakeItem<NodeItem>([&](NodeItem& item) {
            item.NodeType = type;
            item.ItemIcon = icon;
            item.Tooltip = tooltip;
        });
    };
    nodeTypeTools = {nodeType(BezierCurveNodeType::StraightCorner, "vector-pen"_icon, "Straight corner node"),
                     nodeType(BezierCurveNodeType::Corner, "bezier"_icon, "Corner node"),
                     nodeType(BezierCurveNodeType::Smooth, "bezier2"_icon, "Smooth node"),
                     nodeType(BezierCurveNodeType::Symmetric, "symmetry-vertical"_icon, "Symmetric node")};
    nodeTypeTools.front()->SetIsSelected(true);

    // A template lambda, so that one helper serves both the node and the fill stop actions. The
    // shown argument sets the enabled and the visible state together.
    const auto action = []<class A>(A value, Icon icon, const char* tooltip, bool shown) {
        return MakeItem<EffectMaskOverlayActionViewModel<A>>([&](EffectMaskOverlayActionViewModel<A>& item) {
            item.Action = value;
            item.ItemIcon = icon;
            item.SetTooltip(tooltip);
            item.SetIsEnabled(shown);
            item.SetIsVisible(shown);
        });
    };
    // These start hidden and disabled, until OnDrawingEditNodeChanged sets them for the selected
    // node.
    nodeActions = {action(PathEditNodeAction::Delete, "trash"_icon, "Delete", false),
                   action(PathEditNodeAction::InsertBefore, "node-plus"_icon, "Insert node before", false),
                   action(PathEditNodeAction::InsertAfter, "node-plus-fill"_icon, "Insert node after", false)};

    using GSub = EffectMaskOverlayDrawGradientSubToolViewModel;
    const auto gradientTool = [](EffectMaskOverlayDrawGradientSubTool tool, Icon icon, const char* tooltip,
                                 const char* label) {
        return MakeItem<GSub>([&](GSub& item) {
            item.Tool = tool;
            item.ItemIcon = icon;
            item.Tooltip = tooltip;
            item.Label = item.ShortLabel = label;
        });
    };
    gradientSubTools = {
        gradientTool(EffectMaskOverlayDrawGradientSubTool::GradientProperties, "bounding-box-circles"_icon,
                     "Edit start/end points", "Ends"),
        gradientTool(EffectMaskOverlayDrawGradientSubTool::FillStops, "three-dots"_icon, "Edit fill stops", "Stops")};
    gradientSubTools.front()->SetIsSelected(true);
    // These start visible and stay so. Later only their enabled state changes, and
    // EditFillStopToolsVisible decides about the row as a whole.
    stopActions = {action(GradientEditFillStopAction::Delete, "trash"_icon, "Delete stop", true),
                   action(GradientEditFillStopAction::InsertBefore, "node-plus"_icon, "Insert stop before", true),
                   action(GradientEditFillStopAction::InsertAfter, "node-plus-fill"_icon, "Insert stop after", true)};
}

std::vector<std::shared_ptr<EffectMaskOverlaySubToolViewModelBase>>
EffectMaskOverlayToolsViewModel::CurrentSubTools() const {
    // The iterator pair builds a new vector with the pointers converted to the base type. The
    // items themselves are shared, so a change to a button shows through either list.
    if (IsDrawSelectToolSelected())
        return {drawSubTools.begin(), drawSubTools.end()};
    if (IsDrawGradientToolSelected())
        return {gradientSubTools.begin(), gradientSubTools.end()};
    return {};
}

void EffectMaskOverlayToolsViewModel::SetSelectedTool(EffectMaskOverlayTool tool) {
    if (std::exchange(selectedTool, tool) == tool)
        return;
    // Names the properties whose getters read selectedTool; a new getter that does so belongs here
    // too, or its bindings keep the old value. HasSelection is absent because it does not depend
    // on the tool.
    for (const char* name :
         {"SelectedTool", "ShowDoneButton", "IsDoneButtonEnabled", "ShowCancelButton", "IsDrawSelectToolSelected",
          "IsThresholdSelectToolSelected", "IsDrawGradientToolSelected", "IsAnyToolSelected", "ShowSubTools",
          "ShowMainSettingsButton", "CurrentSubTools", "EditPathNodeToolsVisibility",
          "FreehandSelectToolOptionsVisibility", "ThresholdSelectToolOptionsVisibility", "EditGradientToolsVisibility",
          "EditFillStopToolsVisibility"})
        Notify(name);
    // Comes last, when selectedTool is already stored and announced, so a listener reads the new
    // tool.
    Q_EMIT ToolSelected();
}

void EffectMaskOverlayToolsViewModel::SetSelectionAddToMask(bool add) {
    if (std::exchange(addToMask, add) == add)
        return;
    // All four are computed from addToMask, so they change together.
    for (const char* name :
         {"SelectionAddToMask", "IsAddToMaskSelected", "IsRemoveFromMaskSelected", "SelectionAddRemoveSaveText"})
        Notify(name);
}

void EffectMaskOverlayToolsViewModel::SetAntialiasDrawing(bool value) {
    if (std::exchange(antialias, value) != value)
        Notify("AntialiasDrawing");
}

void EffectMaskOverlayToolsViewModel::SetHideNonEssentialLabels(bool value) {
    if (std::exchange(hideNonEssentialLabels, value) != value)
        Notify("HideNonEssentialLabels");
}

// Asks only the model of the tool in use: a drawn selection does not enable Done while the
// threshold tool is active. A gradient needs no selection, so its Done button is always enabled.
bool EffectMaskOverlayToolsViewModel::IsDoneButtonEnabled() const {
    switch (selectedTool) {
    case EffectMaskOverlayTool::DrawSelect: return drawing.HasSelection();
    case EffectMaskOverlayTool::ThresholdSelect: return threshold.HasSelection();
    case EffectMaskOverlayTool::DrawGradient: return true;
    case EffectMaskOverlayTool::None: break;
    }
    return false;
}

// Needs a selected node as well as the Edit path sub-tool; a Bezier node and a shape both count.
bool EffectMaskOverlayToolsViewModel::EditPathNodeToolsVisible() const {
    return IsDrawSelectToolSelected() && drawing.SelectedSubTool() == EffectMaskOverlayDrawSubTool::EditPath &&
           drawing.SelectedEditNode().has_value();
}

bool EffectMaskOverlayToolsViewModel::FreehandSelectToolOptionsVisible() const {
    return IsDrawSelectToolSelected() && drawing.SelectedSubTool() == EffectMaskOverlayDrawSubTool::Freehand;
}

bool EffectMaskOverlayToolsViewModel::EditGradientToolsVisible() const {
    return IsDrawGradientToolSelected() &&
           gradient.SelectedSubTool() == EffectMaskOverlayDrawGradientSubTool::GradientProperties;
}

// The sub-tool alone is not enough: with no fill stop selected there is nothing for the stop
// actions to act on.
bool EffectMaskOverlayToolsViewModel::EditFillStopToolsVisible() const {
    return IsDrawGradientToolSelected() &&
           gradient.SelectedSubTool() == EffectMaskOverlayDrawGradientSubTool::FillStops &&
           gradient.HasSelectedEditFillStop();
}

void EffectMaskOverlayToolsViewModel::OnDrawingHasSelectionChanged() {
    Notify("HasSelection");
    Notify("IsDoneButtonEnabled");
    // Searches by tool and not by position. The Shape group cannot match, since an empty optional
    // never equals a value. Only the enabled state changes here; the selected mark is left to
    // OnDrawingSubToolSelected.
    if (auto* editPath = FirstWith<EffectMaskOverlayDrawSelectSubToolViewModel>(
            drawSubTools, [](const auto& item) { return item.Tool == EffectMaskOverlayDrawSubTool::EditPath; }))
        editPath->SetIsEnabled(drawing.HasSelection());
}

// Marks the chosen sub-tool and, if it sits in a group, the group too. For Ellipse, the Ellipse
// child and the Shape group become selected, while Rectangle, Bezier curve, Freehand and Edit path
// are cleared.
void EffectMaskOverlayToolsViewModel::OnDrawingSubToolSelected() {
    const EffectMaskOverlayDrawSubTool selected = drawing.SelectedSubTool();
    for (const auto& item : drawSubTools) {
        bool childSelected = false;
        for (const auto& child : item->SubTools) {
            // SubTools holds base pointers, which have no Tool. The cast is valid because
            // BuildItems puts only drawing sub-tools into these groups.
            const auto* sub = static_cast<const EffectMaskOverlayDrawSelectSubToolViewModel*>(child.get());
            child->SetIsSelected(sub->Tool == selected);
            childSelected = childSelected || sub->Tool == selected;
        }
        // An item with its own tool compares that; a group takes the result gathered from its
        // children.
        item->SetIsSelected(item->Tool ? *item->Tool == selected : childSelected);
    }
    Notify("EditPathNodeToolsVisibility");
    Notify("FreehandSelectToolOptionsVisibility");
    Q_EMIT SubToolSelected();
}

// Refits the three node actions to the selected node. A Bezier node shows all three, with "Delete
// node"; a shape shows only the first, as "Delete shape". With no node the inserts are hidden and
// EditPathNodeToolsVisible turns false.
void EffectMaskOverlayToolsViewModel::OnDrawingEditNodeChanged() {
    Notify("IsSelectedEditNodeBezier");
    Notify("IsSelectedEditNodeShape");
    Notify("EditPathNodeToolsVisibility");
    const auto find = [this](PathEditNodeAction action) {
        return FirstWith<EffectMaskOverlayPathEditNodeActionViewModel>(
            nodeActions, [action](const auto& item) { return item.Action == action; });
    };
    if (auto* item = find(PathEditNodeAction::Delete)) {
        item->SetIsEnabled(drawing.SelectedEditNodeCanDelete());
        item->SetIsVisible(true);
        item->SetTooltip(IsSelectedEditNodeShape() ? "Delete shape" : "Delete node");
    }
    if (auto* item = find(PathEditNodeAction::InsertBefore)) {
        // Enabled and visible are set separately: an insert can be shown for a Bezier node and
        // still be disabled when the drawing model does not allow it.
        item->SetIsEnabled(drawing.SelectedEditNodeCanInsertBefore());
        item->SetIsVisible(IsSelectedEditNodeBezier());
    }
    if (auto* item = find(PathEditNodeAction::InsertAfter)) {
        item->SetIsEnabled(drawing.SelectedEditNodeCanInsertAfter());
        item->SetIsVisible(IsSelectedEditNodeBezier());
    }
}

// Both visibilities are announced because a switch between the two sub-tools turns one row off and
// may turn the other on.
void EffectMaskOverlayToolsViewModel::OnGradientSubToolSelected() {
    for (const auto& item : gradientSubTools)
        item->SetIsSelected(item->Tool == gradient.SelectedSubTool());
    Notify("EditGradientToolsVisibility");
    Notify("EditFillStopToolsVisibility");
    Q_EMIT SubToolSelected();
}

void EffectMaskOverlayToolsViewModel::OnGradientEditFillStopChanged() {
    Notify("EditFillStopToolsVisibility");
    // Whatever is neither Delete nor InsertBefore takes the InsertAfter rule, so a further action
    // would need a branch of its own.
    for (const auto& item : stopActions)
        item->SetIsEnabled(item->Action == GradientEditFillStopAction::Delete ? gradient.SelectedEditFillStopCanDelete()
                           : item->Action == GradientEditFillStopAction::InsertBefore
                               ? gradient.SelectedEditFillStopCanInsertBefore()
                               : gradient.SelectedEditFillStopCanInsertAfter());
}

} // namespace Vistaloom
