#pragma once

#include "CoreComponents/Contracts/IUIManagerExtra.h"
#include "Settings/Model/ThumbnailViewSettings.h"

namespace Vistaloom {

class PhotoSession;
class WorkspaceSettingsManager;

/// Holds the view mode of a window, and keeps the selection and the thumbnail setting in step with it. Its changes are
/// announced by the window's `ViewModeChanging` and `ViewModeChanged`. Interface thread.
class WorkspaceViewManager : public QObject {
    Q_OBJECT

public:
    WorkspaceViewManager(IUIManagerExtra& ui, const QWidget& window, PhotoSession& session,
                         WorkspaceSettingsManager& settings);

    static std::optional<ThumbnailViewModeOption> CurrentViewModeToThumbnailViewMode(UIMediaViewModeOption mode);
    static UIMediaViewModeOption ThumbnailViewModeToCurrentViewMode(ThumbnailViewModeOption mode);

    UIMediaViewModeOption CurrentViewMode() const { return currentViewMode; }
    /// With `saveAsDefault`, a thumbnail mode becomes the one that this window's thumbnails next open in.
    void SetCurrentViewMode(UIMediaViewModeOption mode, bool saveAsDefault = false);

    CustomDeferral BlockGridViewMode() { return gridBlocks.GetDeferral(); }
    bool IsGridViewModeBlocked() const { return gridBlocks.IsDeferred(); }

private:
    void SaveThumbnailViewMode(ThumbnailViewModeOption mode);
    void MakeSpaceForThumbnails();

    IUIManagerExtra& ui;
    const QWidget& window;
    PhotoSession& session;
    WorkspaceSettingsManager& settings;
    UIMediaViewModeOption currentViewMode = UIMediaViewModeOption::Single;
    CustomDeferralSource gridBlocks;
    bool isSaving = false;
};

} // namespace Vistaloom
