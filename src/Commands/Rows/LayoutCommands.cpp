/*
 * Makes the table rows for zoom, visible area and view mode. Rows that differ in just one option
 * come from small factories, which capture that option in the functions of the row. Those
 * functions read the layout state to tell whether a command is available or on, and change the
 * view through an edit, a tool, an overlay or a dialog.
 */
#include "Commands/Rows/CommandRows.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Tools/WorkspaceToolsManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"
#include "Workspace/Window/WorkspaceViewManager.h"

namespace Vistaloom {

namespace {

using Call = const CommandCall&;
/// Absent for the way that was last chosen.
using AreaOption = std::optional<VisibleAreaOption>;

// Asks for what is on the screen and not for the current file, which may still be loading.
bool ShowsMedium(Call call) {
    return call.Workspace.CurrentlyVisibleMediaSourceType() != CurrentlyVisibleMediaSourceType::None;
}

Command ZoomTo(MenuCommand id, Icon icon, const char* label, const char* description, ImageZoomOption option) {
    // The functions capture by value because the command outlives this call and its parameters.
    // Fit stays available with nothing shown, while Fill and 100% wait for a medium. `IsOn`
    // compares with the one option in force, so no two zoom rows are on together.
    return {.Id = id,
            .Icon = icon,
            .Label = label,
            .Description = description,
            .When = [=](Call call) { return option == ImageZoomOption::Fit || ShowsMedium(call); },
            .IsOn = [=](Call call) { return call.Workspace.Layout().State().ZoomOption() == option; },
            .Run = [=](Call call) { call.Workspace.Layout().Edit()->SetZoomOption(option); }};
}

void ChooseAreaOption(Call call, AreaOption option) {
    // No option means no edit, so the way that was last chosen stays in force.
    if (option)
        call.Workspace.Layout().Edit()->SetVisibleAreaOption(*option);
}

void PrepareSelecting(Call call, AreaOption option) {
    ChooseAreaOption(call, option);
    call.Workspace.ToggleMainMenu(false);
}

Command QuickSelect(MenuCommand id, const char* label, const char* description, AreaOption option) {
    // `Needs` sees just the registered features, whereas `When` sees the call, so a missing
    // overlay and a missing picture are judged separately.
    return {.Id = id,
            .Icon = "bounding-box"_icon,
            .Label = label,
            .Description = description,
            .Needs = [](const FeatureRegistry& features) { return features.Has(OverlayType::QuickSelect); },
            .When = ShowsMedium,
            .Run =
                [=](Call call) {
                    // The area option is set and the menu closed before the tool starts, so that
                    // the first drag already has the right meaning and the menu is not in the way.
                    PrepareSelecting(call, option);
                    call.Workspace.Tools().SelectTool(WorkspaceTool::SelectVisibleArea);
                }};
}

Command FineSelect(MenuCommand id, const char* label, AreaOption option) {
    // The same three choices as for `QuickSelect`, but tied to the other overlay. It goes through
    // `ChooseAreaOption` and not `PrepareSelecting`, which would close the menu too early for the
    // overlay to find it open.
    return {.Id = id,
            .Icon = "crop"_icon,
            .Label = label,
            .Description = "Choose an area with handles and numbers",
            .Needs = [](const FeatureRegistry& features) { return features.Has(OverlayType::AdvancedSelect); },
            .When = ShowsMedium,
            .Run =
                [=](Call call) {
                    // The overlay closes the menu itself, and opens it again as it goes if it was open.
                    ChooseAreaOption(call, option);
                    call.Workspace.UI().ToggleOverlay(OverlayType::AdvancedSelect);
                }};
}

bool HasLeftInitialViewport(Call call) {
    const MediaLayoutState& state = call.Workspace.Layout().State();
    const auto initial = state.GetVisibleAreaRatioFromSettings();
    // Without an initial viewport in the settings there is nothing to go back to. With one, a view
    // that has no area ratio differs from it as well, so Reset is offered after the viewport was
    // dropped.
    return initial && initial != state.Properties().VisibleAreaRatio;
}

bool HasVisibleArea(Call call) {
    const MediaLayoutProperties& layout = call.Workspace.Layout().State().Properties();
    // Either kind of area is enough. A view that still has its initial viewport can therefore be
    // cleared, though not reset.
    return layout.VisibleAreaRatio || layout.VisibleAreaClip;
}

Command ViewMode(MenuCommand id, Icon icon, const char* label, const char* description, UIMediaViewModeOption mode) {
    // All four modes need the thumbnail grid, even Single: without a grid there is no other mode
    // to choose between. There is no `When`, so a mode can be chosen with no picture on the
    // screen.
    return {.Id = id,
            .Icon = icon,
            .Label = label,
            .Description = description,
            .Needs = [](const FeatureRegistry& features) { return bool(features.ThumbnailGrid); },
            .IsOn = [=](Call call) { return call.Workspace.CurrentViewMode() == mode; },
            .Run = [=](Call call) { call.Workspace.View().SetCurrentViewMode(mode, true); }};
}

} // namespace

std::vector<Command> LayoutCommands() {
    using enum MenuCommand;
    using enum VisibleAreaOption;
    using Mode = UIMediaViewModeOption;
    // An empty `{}` as the last argument is the absent area option, so "Select" and "Fine select"
    // keep the last choice, while the rows after them force a viewport or a clip. Each id stands
    // for one fixed choice, which lets a menu offer the general command or the exact ones. Size
    // has no `IsOn`, as it opens a dialog and stands for no single zoom option.
    return {
        ZoomTo(ZoomToFit, "arrows-angle-contract"_icon, "Fit", "Show the whole picture", ImageZoomOption::Fit),
        ZoomTo(ZoomToFill, "arrows-angle-expand"_icon, "Fill", "Fill the window", ImageZoomOption::Fill),
        ZoomTo(ZoomOneToOne, "1-square"_icon, "100%", "Show the picture pixel for pixel", ImageZoomOption::OneToOne),
        {.Id = ZoomToSize,
         .Icon = "rulers"_icon,
         .Label = "Size\u2026",
         .Description = "Zoom to a width or a height on the screen",
         .When = ShowsMedium,
         .Run = [](Call call) { call.Workspace.Layout().ShowZoomToSizeDialog(); }},

        QuickSelect(QuickSelectVisibleArea, "Select", "Drag over the part of the picture to show", {}),
        QuickSelect(QuickSelectViewport, "Select a viewport", "Drag over a part of the picture to zoom to it",
                    ZoomedViewport),
        QuickSelect(QuickSelectClip, "Select a clip", "Drag over a part of the picture to hide the rest", Clip),
        FineSelect(FineSelectVisibleArea, "Fine select", {}),
        FineSelect(FineSelectViewport, "Fine select a viewport", ZoomedViewport),
        FineSelect(FineSelectClip, "Fine select a clip", Clip),
        {.Id = ResetVisibleArea,
         .Icon = "arrow-counterclockwise"_icon,
         .Label = "Reset",
         .Description = "Go back to the initial viewport",
         .When = HasLeftInitialViewport,
         .Run = [](Call call) { call.Workspace.Layout().ResetVisibleArea(); }},
        {.Id = ReleaseVisibleArea,
         .Icon = "x-lg"_icon,
         .Label = "Clear",
         .Description = "Drop the viewport or the clip",
         .When = HasVisibleArea,
         .Run = [](Call call) { call.Workspace.Layout().ReleaseVisibleArea(true); }},

        ViewMode(SingleImageView, "image"_icon, "Single", "One picture at a time", Mode::Single),
        ViewMode(GridView, "grid-3x3-gap"_icon, "Grid", "Thumbnails that fill the window", Mode::Grid),
        ViewMode(SidebarView, "layout-sidebar-inset"_icon, "Side bar", "Thumbnails beside the picture", Mode::Sidebar),
        ViewMode(BottomBarView, "window-dock"_icon, "Bottom bar", "Thumbnails below the picture", Mode::BottomBar),
    };
}

} // namespace Vistaloom
