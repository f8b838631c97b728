/*
 * Switches between the tools and rearranges the window around the two pickers. SelectTool is the
 * single way in and out: it stores the new state, lets ClearTheWay hide and block what is in the
 * way or PutBack undo that, then updates the overlay and the cursor, and emits ToolSelected last,
 * so that listeners find the switch complete. Escape and panel changes end a pick through the same
 * call.
 */
#include "Workspace/Tools/WorkspaceToolsManager.h"

#include "CoreComponents/Contracts/IUIManagerExtra.h"
#include "Session/PhotoSession.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QScopedValueRollback>

namespace Vistaloom {

namespace {

// False for no tool as well, so callers can pass the selection without checking it first.
bool IsPicker(std::optional<WorkspaceTool> tool) {
    return tool && tool != WorkspaceTool::SelectVisibleArea;
}

} // namespace

WorkspaceToolsManager::WorkspaceToolsManager(IUIManagerExtra& ui, WorkspaceUIManagerExtra& uiState,
                                             const PhotoSession& session)
    : QObject(&ui), ui(ui), uiState(uiState), session(session) {
    using Self = WorkspaceToolsManager;
    // View mode and visible media are what CanSelectTool depends on, so a change of either asks
    // listeners to check again.
    connect(&ui, &IUIManagerExtra::ViewModeChanged, this, &Self::CanSelectToolChanged);
    connect(&ui, &IUIManagerExtra::CurrentlyVisibleMediaSourceChanged, this, &Self::CanSelectToolChanged);
    connect(&uiState, &WorkspaceUIManagerExtra::PointerOverUIPartChanged, this, &Self::UpdateCursor);
    connect(&uiState, &WorkspaceUIManagerExtra::OngoingManipulationsCanceled, this, [this] {
        if (selectedTool == WorkspaceTool::SelectVisibleArea)
            SelectTool({});
    });
    // Escape ends a pick, and so does a panel that opens or closes: the control that started the pick may be gone
    // with it, and the panels put aside would come back over the new one.
    connect(&ui, &IUIManager::WindowKeyDownPreview, this, [this](WindowKeyDownPreviewEventArgs& key) {
        // With a dialog open, or the key blocked, Escape is left to others and the pick goes on.
        if (IsPicker(selectedTool) && key.KeyCode == VirtualKey::Escape && !key.IsKeyBlocked &&
            !this->ui.CurrentlyOpenDialog()) {
            key.ShouldPreventDefault = true;
            SelectTool({});
        }
    });
    connect(&uiState, &WorkspaceUIManagerExtra::PanelToggled, this, [this] {
        // ClearTheWay hides panels while a picker is already selected; without the flag that would
        // end the pick it prepares.
        if (!IsPicker(selectedTool) || isTogglingPanels)
            return;
        // Emptied before deselecting, because PutBack reopens whatever is still listed. Media
        // controls, captions and menu still come back.
        putAside.Panels.clear();
        SelectTool({});
    });
}

// Neither picker works in the grid. Elsewhere the eye dropper needs a canvas bitmap, while the
// coordinate picker takes any visible medium.
bool WorkspaceToolsManager::CanSelectTool(WorkspaceTool tool) const {
    if (!IsPicker(tool))
        return true;
    const auto type = ui.CurrentlyVisibleMediaSourceType();
    return ui.CurrentViewMode() != UIMediaViewModeOption::Grid &&
           (tool == WorkspaceTool::EyeDropper ? type == CurrentlyVisibleMediaSourceType::CanvasBitmap
                                              : type != CurrentlyVisibleMediaSourceType::None);
}

bool WorkspaceToolsManager::SelectTool(std::optional<WorkspaceTool> tool, const WorkspaceToolOptions& options) {
    // Repeating a selection emits nothing. The same tool with other options goes on: an eye
    // dropper passing from key A to key B emits ToolSelected, so the holder of A learns that it
    // lost the tool.
    if (tool == selectedTool && (!tool || options == selectedOptions))
        return true;
    if (tool && !CanSelectTool(*tool))
        return false;
    // Changed before anything is shown or hidden, so handlers that run meanwhile judge by the new
    // tool.
    const auto previous = std::exchange(selectedTool, tool);
    selectedOptions = tool ? options : WorkspaceToolOptions{};

    // Going from one picker to the other takes neither branch. A second ClearTheWay would record
    // everything as already hidden, and nothing would come back at the end.
    if (IsPicker(tool) && !IsPicker(previous))
        ClearTheWay();
    else if (!IsPicker(tool) && IsPicker(previous))
        PutBack();
    // The overlay of this tool blocks what it needs to, and sets its own cursor.
    if (tool == WorkspaceTool::SelectVisibleArea)
        uiState.ToggleOverlay(OverlayType::QuickSelect, {.ShowOrHide = true});
    else if (previous == WorkspaceTool::SelectVisibleArea)
        uiState.ToggleOverlay(OverlayType::QuickSelect,
                              {.ShowOrHide = false, .HideOthers = false, .HideFlyouts = false});
    // UpdateCursor does nothing without a picker, so the cross or forbidden cursor would otherwise
    // stay.
    if (!tool)
        ui.SetCursorToDefault();
    UpdateCursor();
    Q_EMIT ToolSelected(tool, previous);
    return true;
}

// Records what is visible, hides it, then takes the blocks that hold until PutBack. The main menu
// counts only if it is set to overlap.
void WorkspaceToolsManager::ClearTheWay() {
    putAside = {.MediaControls = uiState.CurrentMediaControlsInfo().AreMediaControlsShown,
                .Captions = uiState.IsCurrentImageCaptionVisible,
                .MainMenu = session.Settings().MainMenuOverlap && uiState.IsMainMenuOpen()};
    for (const auto& [type, properties] : uiState.OpenPanels) {
        // Panels beside the image do not hinder a tap and stay open.
        if (properties.OverlapsImage)
            putAside.Panels.push_back(type);
    }
    // Each is hidden first, since its block would refuse that.
    uiState.ToggleMediaControls(false);
    uiState.ToggleCaptions(false);
    if (putAside.MainMenu)
        uiState.ToggleMainMenu(false);

    blocks.push_back(ui.BlockAutoHideCursor());
    blocks.push_back(ui.BlockChangePicture());
    blocks.push_back(ui.BlockGridViewMode());
    for (const UIFeature feature : {UIFeature::DropFiles, UIFeature::ShowMediaControls, UIFeature::ShowCaptions,
                                    UIFeature::AlwaysOnOverlay, UIFeature::MainMenuToggle})
        blocks.push_back(uiState.Block(feature));
    // Passes a copy, because the PanelToggled handler and PutBack both change the member list,
    // which must not happen under the running loop.
    TogglePanels(std::vector(putAside.Panels), false);
}

void WorkspaceToolsManager::PutBack() {
    const PutAside before = std::exchange(putAside, {});
    // The blocks go first, since they would refuse the toggles below.
    std::exchange(blocks, {}).clear();
    if (before.MediaControls)
        uiState.ToggleMediaControls(true);
    if (before.Captions)
        uiState.ToggleCaptions(true);
    if (before.MainMenu)
        uiState.ToggleMainMenu(true);
    TogglePanels(before.Panels, true);
}

void WorkspaceToolsManager::TogglePanels(const std::vector<PanelType>& panels, bool show) {
    // Restores the earlier value on leaving, so the flag covers exactly these toggles.
    const QScopedValueRollback guard(isTogglingPanels, true);
    for (const PanelType panel : panels)
        uiState.TogglePanel(
            panel, {.ShowOrHide = show, .HideOthers = false, .HideFlyouts = false, .DoNotHidePinnedPanels = true});
}

// Runs on each selection and whenever the pointer enters or leaves a part of the window; the image
// takes precedence over the blocking overlay.
void WorkspaceToolsManager::UpdateCursor() {
    if (!IsPicker(selectedTool))
        return;
    if (uiState.IsPointerOver(UIPart::MainImage))
        ui.SetCursorByType(Qt::CrossCursor);
    else if (uiState.IsPointerOver(UIPart::BlockingOverlay))
        ui.SetCursorByType(Qt::ForbiddenCursor);
    else
        ui.SetCursorToDefault();
}

Task<WorkspaceToolsManager::ColorResult>
WorkspaceToolsManager::GetColorFromImage(Point offsetInImageCoordinates,
                                         const WorkspaceImageRenderedColorOptions& options) {
    // Already finished with an empty result, which is what the caller gets if no slot replaces it.
    // The signal passes it by reference, so a slot has to fill it in before the emit returns.
    auto result = Task<ColorResult>::FromResult({});
    Q_EMIT GetColorFromImageRequested(offsetInImageCoordinates, options, result);
    return result;
}

} // namespace Vistaloom
