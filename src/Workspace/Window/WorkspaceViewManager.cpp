/*
 * Moves a window between the single view and its thumbnail views, and follows the stored thumbnail
 * mode when that changes. SetCurrentViewMode is the way in: it announces the coming change, saves
 * the thumbnail mode if asked, then sets the mode, brings the selection in line and announces the
 * result. Saving can lead back here through the session's settings signal, so isSaving turns away
 * calls that arrive during a save.
 */
#include "Workspace/Window/WorkspaceViewManager.h"

#include "Session/PhotoSession.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QScopedValueRollback>
#include <QWidget>

#include <cmath>

namespace Vistaloom {

WorkspaceViewManager::WorkspaceViewManager(IUIManagerExtra& ui, const QWidget& window, PhotoSession& session,
                                           WorkspaceSettingsManager& settings)
    : QObject(&ui), ui(ui), window(window), session(session), settings(settings) {
    connect(&session, &PhotoSession::SettingsChanged, this,
            [this](const AppSettings&, const SessionSettings& previous) {
                const ThumbnailViewModeOption mode = this->session.Settings().ThumbnailViewSettings.ThumbnailViewMode;
                // The mode is compared with the previous settings, so that a change of some other
                // setting does not pull the window out of a view that was chosen without being
                // saved.
                if (currentViewMode != UIMediaViewModeOption::Single &&
                    mode != previous.ThumbnailViewSettings.ThumbnailViewMode)
                    SetCurrentViewMode(ThumbnailViewModeToCurrentViewMode(mode));
            });
}

std::optional<ThumbnailViewModeOption>
WorkspaceViewManager::CurrentViewModeToThumbnailViewMode(UIMediaViewModeOption mode) {
    switch (mode) {
    case UIMediaViewModeOption::Grid: return ThumbnailViewModeOption::Grid;
    case UIMediaViewModeOption::Sidebar: return ThumbnailViewModeOption::Sidebar;
    case UIMediaViewModeOption::BottomBar: return ThumbnailViewModeOption::BottomBar;
    default: return {};
    }
}

UIMediaViewModeOption WorkspaceViewManager::ThumbnailViewModeToCurrentViewMode(ThumbnailViewModeOption mode) {
    switch (mode) {
    case ThumbnailViewModeOption::Sidebar: return UIMediaViewModeOption::Sidebar;
    case ThumbnailViewModeOption::BottomBar: return UIMediaViewModeOption::BottomBar;
    default: return UIMediaViewModeOption::Grid;
    }
}

void WorkspaceViewManager::SetCurrentViewMode(UIMediaViewModeOption mode, bool saveAsDefault) {
    const UIMediaViewModeOption oldMode = currentViewMode;
    // During a save, currentViewMode still holds the old mode, so the equality test alone would
    // let the settings signal start a second switch inside this one.
    if (mode == oldMode || isSaving || (mode == UIMediaViewModeOption::Grid && IsGridViewModeBlocked()))
        return;
    Q_EMIT ui.ViewModeChanging(mode, oldMode);

    const auto thumbnailMode = CurrentViewModeToThumbnailViewMode(mode);
    if (saveAsDefault && thumbnailMode && thumbnailMode != session.Settings().ThumbnailViewSettings.ThumbnailViewMode)
        SaveThumbnailViewMode(*thumbnailMode);
    // Set before MakeSpaceForThumbnails, which reads it to choose its width and height.
    currentViewMode = mode;
    if (thumbnailMode) {
        session.Selection().SetSelectedFile(session.CurrentFile());
        MakeSpaceForThumbnails();
    } else {
        session.Selection().ClearSelectedFiles();
    }
    Q_EMIT ui.ViewModeChanged(mode, oldMode);
}

void WorkspaceViewManager::SaveThumbnailViewMode(ThumbnailViewModeOption mode) {
    const QScopedValueRollback saving(isSaving, true);
    AppSettings changed = settings.CloneSettings();
    changed.SavedSessionSettings.ThumbnailViewSettings.ThumbnailViewMode = mode;
    // Choosing the mode that is already in the saved settings clears the mark again.
    changed.SavedSessionSettings.SetHasChanged(
        SettingsGroup::ThumbnailViewMode,
        mode != session.SavedAppSettings().SavedSessionSettings.ThumbnailViewSettings.ThumbnailViewMode);
    settings.SaveSettings(std::move(changed));
}

void WorkspaceViewManager::MakeSpaceForThumbnails() {
    const double scale = window.devicePixelRatioF();
    const double thumbnailHeight = session.Settings().ThumbnailViewSettings.GetThumbnailHeightInDipPixels(
        {session.Settings().VirtualPixelSize, scale});
    // A sidebar is counted as one column of 16:9 thumbnails: a height of 90 gives a width of 160.
    const double width = currentViewMode == UIMediaViewModeOption::Sidebar ? thumbnailHeight * 16 / 9 : window.width();
    const double height = currentViewMode == UIMediaViewModeOption::BottomBar ? thumbnailHeight : window.height();
    constexpr int screenfuls = 3;
    constexpr int bytesPerPixel = 4;
    // The scale counts twice, once for each side. A grid of 1000 by 800 at scale 2 asks for 1000 *
    // 800 * 4 * 3 * 4 = 38,400,000 bytes.
    const double bytes = std::ceil(width * height * scale * scale * screenfuls * bytesPerPixel);
    session.FileMediaLoader().TryMakeSpace(static_cast<std::int64_t>(bytes), true);
}

} // namespace Vistaloom
