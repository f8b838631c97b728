/*
 * Builds the command rows that change how media is shown: zooming, panning, switching between view
 * modes, and toggling captions and media controls. Zoom and pan go to the layout's edit object,
 * view modes go to the view manager, and overlays, captions and controls go to the UI manager. The
 * zoom and pan rows share one condition, and leaving a view reuses the thumbnail toggle, so a
 * change to that toggle changes both commands.
 */
#include "Commands/Rows/CommandRows.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"
#include "Workspace/Window/WorkspaceViewManager.h"

namespace Vistaloom {

namespace {

using Action = AppKeyboardShortcutAction;
using Call = const CommandCall&;
using Mode = UIMediaViewModeOption;

// Both parts are needed: the grid has no single image to zoom or pan, and a blanked file has none
// on show.
bool ShowsImage(Call call) {
    return call.Workspace.CurrentViewMode() != Mode::Grid && !call.Workspace.IsCurrentFileBlanked();
}

bool HasThumbnails(Call call) {
    return bool(call.Features.ThumbnailGrid);
}

// The edit object is fetched when the command runs, not when the row is built, so the row keeps no
// pointer to it.
Command Zoom(Action action, Icon icon, const char* label, bool zoomIn) {
    return {.Id = action, .Icon = icon, .Label = label, .When = ShowsImage, .Run = [zoomIn](Call call) {
                call.Workspace.Layout().Edit()->ZoomByStep(zoomIn, true);
            }};
}

/// `direction` is the way that the image moves, which is against the view.
Command Pan(Action action, Icon icon, const char* label, Point direction) {
    // Pan left has the direction (1, 0): with a step of 40, a translation of (0, 0) becomes (40,
    // 0) and then (80, 0). No limit is applied here.
    return {.Id = action, .Icon = icon, .Label = label, .When = ShowsImage, .Run = [direction](Call call) {
                const auto edit = call.Workspace.Layout().Edit();
                edit->SetTranslation(edit->Translation() + direction * WorkspaceMediaLayoutManager::TranslationStep);
            }};
}

// Goes round from Fit to Fill to OneToOne and back to Fit. Any other zoom option also leads to
// Fit, so the cycle can be entered from every state.
void SwitchZoomLevel(Call call) {
    using enum ImageZoomOption;
    const auto edit = call.Workspace.Layout().Edit();
    const ImageZoomOption now = edit->ZoomOption();
    edit->SetZoomOption(now == Fit ? Fill : now == Fill ? OneToOne : Fit);
}

// The settings are a parameter because the callers differ: ToggleThumbnailView passes those of the
// workspace, ToggleGridView the saved ones.
Mode ThumbnailModeOf(const SessionSettings& settings) {
    return WorkspaceViewManager::ThumbnailViewModeToCurrentViewMode(settings.ThumbnailViewSettings.ThumbnailViewMode);
}

// Every mode other than Single leads back to Single, the grid included.
void ToggleThumbnailView(Call call) {
    const bool isSingle = call.Workspace.CurrentViewMode() == Mode::Single;
    call.Workspace.View().SetCurrentViewMode(isSingle ? ThumbnailModeOf(call.Workspace.Settings()) : Mode::Single);
}

// Outside the grid this opens the grid, and inside it returns to the saved thumbnail mode. If that
// mode is the grid itself, going back to it would change nothing, so Single is used instead.
void ToggleGridView(Call call) {
    WorkspaceViewManager& view = call.Workspace.View();
    const Mode usual = ThumbnailModeOf(call.Workspace.Session().SavedAppSettings().SavedSessionSettings);
    if (view.CurrentViewMode() != Mode::Grid)
        view.SetCurrentViewMode(Mode::Grid, true);
    else if (usual != Mode::Grid)
        view.SetCurrentViewMode(usual, true);
    else
        view.SetCurrentViewMode(Mode::Single);
}

// One call does one thing: a blocking overlay is closed first and the view stays as it is, so
// leaving the view takes a further call. The row has no condition, so the thumbnail feature is
// tested here; without it, and without an overlay, nothing happens.
void ExitCurrentView(Call call) {
    WorkspaceUIManagerExtra& ui = call.Workspace.UI();
    if (std::ranges::any_of(ui.OpenOverlays, WorkspaceUIManagerExtra::IsBlockingOverlay))
        ui.ToggleOverlay(OverlayType::None);
    else if (HasThumbnails(call))
        ToggleThumbnailView(call);
}

// A template, so that it fits any option type that has these two values.
template <class Option>
bool IsToggledByHand(Option option) {
    return option == Option::OnManualToggle || option == Option::Always;
}

// Video is decided first and by its own settings. The settings for multi-frame images count only
// when the visible media is no video and has its frames enabled.
bool HasControlsToToggle(Call call) {
    const SessionSettings& settings = call.Workspace.Settings();
    const WorkspacePlaybackManager& playback = call.Workspace.Playback();
    if (playback.CurrentlyVisibleMediaIsVideo())
        return IsToggledByHand(settings.VideoSettings.ShowControls);
    return playback.CurrentlyVisibleMediaIsMultiFrameEnabled() &&
           IsToggledByHand(settings.MultiFrameImageSettings.ShowControls);
}

} // namespace

std::vector<Command> ViewCommands() {
    // The pan directions are those of the image, so each is the opposite of its label. The media
    // controls row has its condition in `MenuWhen`, which leaves its key free of it.
    return {
        Zoom(Action::ZoomIn, "zoom-in"_icon, "Zoom in", true),
        Zoom(Action::ZoomOut, "zoom-out"_icon, "Zoom out", false),
        {.Id = Action::SwitchZoomLevel,
         .Icon = "aspect-ratio"_icon,
         .Label = "Switch zoom level",
         .When = ShowsImage,
         .Run = SwitchZoomLevel},
        Pan(Action::PanLeft, "arrow-left"_icon, "Pan left", {1, 0}),
        Pan(Action::PanRight, "arrow-right"_icon, "Pan right", {-1, 0}),
        Pan(Action::PanUp, "arrow-up"_icon, "Pan up", {0, 1}),
        Pan(Action::PanDown, "arrow-down"_icon, "Pan down", {0, -1}),
        {.Id = Action::ExitCurrentView, .Icon = "x-lg"_icon, .Label = "Exit current view", .Run = ExitCurrentView},
        {.Id = Action::ToggleThumbnailView,
         .Icon = "images"_icon,
         .Label = "Thumbnails",
         .When = HasThumbnails,
         .Run = ToggleThumbnailView},
        {.Id = Action::ToggleGridView,
         .Icon = "grid"_icon,
         .Label = "Grid",
         .When = HasThumbnails,
         .Run = ToggleGridView},
        {.Id = Action::ToggleCaptions,
         .Icon = "card-text"_icon,
         .Label = "Captions",
         .When = [](Call call) { return call.Workspace.Settings().ShowCaptions != ShowCaptionsOption::Never; },
         .IsOn = [](Call call) { return call.Workspace.UI().IsCurrentImageCaptionVisible; },
         .Run = [](Call call) { call.Workspace.UI().ToggleCaptions({}); }},
        {.Id = Action::ToggleMediaControls,
         .Icon = "play-btn"_icon,
         .Label = "Media controls",
         .MenuWhen = HasControlsToToggle,
         .Run = [](Call call) { call.Workspace.UI().ToggleMediaControls({}, true); }},
    };
}

} // namespace Vistaloom
