#pragma once

#include "CoreComponents/Contracts/IUIManagerExtra.h"
#include "MediaSources/CustomMediaLoadResult.h"
#include "MediaSources/CustomMediaSource.h"
#include "Session/SessionRequests.h"
#include "Storage/FileLoadOptions.h"

#include <chrono>
#include <deque>

namespace Vistaloom {

class CustomStorageFileMediaLoader;
class NeighborPreloader;
class PhotoSession;
class WorkspaceCurrentEffectsManager;
class WorkspaceImageProcessingResourcesManager;

/// A file as it is shown. Without a source, its load has failed.
struct LoadedMediaFile {
    CustomFilePtr File;
    CustomMediaSourcePtr MediaSource;
    CustomMediaSourceLoadInfo MediaSourceLoadInfo;
};

/// Each may be null.
struct CurrentlyVisibleMediaChangedArgs {
    CustomFilePtr OldFile;
    CustomMediaSourcePtr OldMediaSource;
    CustomFilePtr NewFile;
    CustomMediaSourcePtr NewMediaSource;
};

struct CurrentlyVisibleMediaFullyLoadedArgs : CurrentlyVisibleMediaChangedArgs {
    /// The window has to refresh, although no switch has run through its stages.
    bool IsArtificialViewUpdate = false;
};

/// How far a switch of the visible medium has come. The two middle stages are passed only when it has to wait.
enum class CurrentlyVisibleMediaChangeStage {
    None,
    Started,
    CompletedSyncPart,
    CompletedAsyncPart,
    PreFullyLoadedCallback
};

enum class FileChangeDirection { None, Next, Previous };

/// Decides what a window shows. The session's current file changes at once; the visible file follows when that file's
/// media has loaded, so the old picture stays meanwhile. A preloaded file is visible before `SetCurrentFile` returns.
/// Interface thread.
class WorkspaceCurrentMediaManager : public QObject {
    Q_OBJECT

public:
    WorkspaceCurrentMediaManager(IUIManagerExtra& ui, PhotoSession& session,
                                 WorkspaceImageProcessingResourcesManager& resources,
                                 WorkspaceCurrentEffectsManager& effects);
    ~WorkspaceCurrentMediaManager() override;

    const CustomFilePtr& CurrentlyVisibleFile() const { return visible.File; }
    const CustomMediaSourcePtr& CurrentlyVisibleMediaSource() const { return visible.MediaSource; }
    const CustomMediaSourceLoadInfo& CurrentlyVisibleMediaSourceLoadInfo() const { return visible.MediaSourceLoadInfo; }
    Vistaloom::CurrentlyVisibleMediaSourceType CurrentlyVisibleMediaSourceType() const;
    /// False during a switch, while the picture is not to be drawn yet.
    bool IsCurrentlyVisibleFileLayoutLoaded() const;
    bool IsLoadingCurrentImage() const;
    /// When the current file last changed, outside the grid.
    std::optional<std::chrono::steady_clock::time_point> PictureChangedTime() const { return pictureChangedTime; }
    /// What a panel or a command works on: a selection of several, or else the current file unless it is blanked.
    CustomFileList GetCurrentlySelectedFilesOrVisibleFile() const;
    NeighborPreloader& Preloader() const { return *preloader; }
    /// The file beyond the current one whose quick picture has decoded before its step came, or null.
    CustomFilePtr FileWithQuickPictureAhead() const { return pictureAhead ? fileAhead : nullptr; }

    // The blank step: a current file that is shown as nothing, so that a transition can pass through an empty screen.

    const CustomFilePtr& CurrentlyBlankedFile() const { return blankedFile; }
    FileChangeDirection CurrentlyBlankedDirection() const { return blankedDirection; }
    bool IsCurrentFileBlanked() const;
    void SetCurrentlyBlankedFile(CustomFilePtr file, FileChangeDirection direction);
    void ClearCurrentlyBlankedFile(bool load);

    // Loading again.

    Task<> EnsureCurrentFileLoaded();
    /// Unloads all other media, and loads the current file's again unless it is kept.
    void ReloadMediaSources(const CustomFileList& keep = {});
    void ReloadCurrentlyVisibleFile();
    /// For files that have been written to.
    void ForceReloadFiles(const CustomFileList& files);

    /// Shows nothing if the list has become empty.
    void HandleSelectedFilesAdded();

    /// When set, each quick picture awaits it once it has decoded, before it is shown or kept for its step: the way for
    /// a test to hold one back until the steps that it races have come.
    std::function<Task<>(CustomFilePtr)> BeforeShowingQuickPicture;

Q_SIGNALS:
    // Each Preview comes just before its twin, for those who must act before the window refreshes.
    void CurrentFileChangedPreview(const Vistaloom::CustomFilePtr& newFile, const Vistaloom::CustomFilePtr& oldFile);
    void CurrentFileChanged(const Vistaloom::CustomFilePtr& newFile, const Vistaloom::CustomFilePtr& oldFile);
    void CurrentlyVisibleMediaFullyLoadedPreview(const Vistaloom::CurrentlyVisibleMediaFullyLoadedArgs& args);
    void CurrentlyVisibleMediaFullyLoaded(const Vistaloom::CurrentlyVisibleMediaFullyLoadedArgs& args);

    /// The old medium is still the visible one.
    void CurrentlyVisibleMediaChanging(const Vistaloom::CurrentlyVisibleMediaChangedArgs& args);
    void CurrentlyVisibleMediaChanged(const Vistaloom::CurrentlyVisibleMediaChangedArgs& args);
    void CurrentlyVisibleMediaChangeStageChanged(Vistaloom::CurrentlyVisibleMediaChangeStage stage);
    /// The window is about to leave the visible file: what is to be remembered for it is due now.
    void SaveMediaLayoutRequested(const Vistaloom::CustomFilePtr& file);
    /// Properties of the current file have arrived.
    void CurrentFileInfoLoaded();
    void IsLoadingCurrentImageChanged();
    void CurrentlyBlankedFileChanged(const Vistaloom::CustomFilePtr& previouslyBlankedFile);

private:
    void HandleCurrentFileChanged();
    void HandleViewModeChanged(UIMediaViewModeOption newMode, UIMediaViewModeOption oldMode);
    void HandleFileDataLoaded(const CustomFileDataLoadResultExtra& result);
    void HandlePossibleFileUpdated(const CustomFilePtr& file);
    Task<> LoadFile(CustomFilePtr file, std::optional<std::chrono::steady_clock::time_point> notBefore);
    bool IsShownSharp(const CustomFilePtr& file) const;
    void RequestQuickPicture(const CustomFilePtr& file);
    void RequestQuickPictureAhead(const CustomFilePtr& passed);
    void StartQuickPictureAhead();
    bool IsQuickPictureDecoding(std::uint64_t number) const;
    void DropQuickPictureAhead();
    void CancelQuickPictures();
    Task<> ShowQuickPicture(CustomFilePtr file);
    void UpdateCurrentlyVisibleFileIfNeeded(CustomFilePtr file, const CustomMediaIOErrorWithDetail& outcome = {});
    Task<> SwitchTo(LoadedMediaFile next);
    CurrentlyVisibleMediaChangedArgs SetCurrentlyVisibleMediaFile(LoadedMediaFile next);
    void SetStage(CurrentlyVisibleMediaChangeStage value);
    void RequestSavingLayout();
    void UpdateIsLoadingCurrentImageCached();
    Task<> RemoveFileIfNotExists(CustomFilePtr file);
    void RemoveNotFoundFile(const CustomFilePtr& file);
    bool IsInGrid() const { return ui.CurrentViewMode() == UIMediaViewModeOption::Grid; }

    IUIManagerExtra& ui;
    PhotoSession& session;
    CustomStorageFileMediaLoader& loader;
    WorkspaceImageProcessingResourcesManager& resources;
    WorkspaceCurrentEffectsManager& effects;
    const std::unique_ptr<NeighborPreloader> preloader;

    LoadedMediaFile visible;
    /// The next update switches even if it finds nothing new, as when Retry fails in the same way.
    bool isVisibleFileOutdated = false;
    CurrentlyVisibleMediaChangeStage stage = CurrentlyVisibleMediaChangeStage::None;
    /// Tells a switch that has waited whether a later one has overtaken it.
    std::uint64_t switchCount = 0;
    /// The file whose own media a switch waits to show until its effects' assets have loaded, and that switch's number.
    CustomFilePtr arrivingFile;
    std::uint64_t arrivingSwitch = 0;
    CustomFilePtr lastCurrentFile;
    std::optional<std::chrono::steady_clock::time_point> pictureChangedTime;
    bool wasLoadingCurrentImage = false;
    /// The quick pictures that are being decoded, newest last, for files that are passed faster than their images
    /// decode. They are numbered in the order of the steps.
    std::deque<std::pair<std::uint64_t, BasicCancellationObject>> quickPictures;
    std::uint64_t quickPictureCount = 0;
    /// The newest file passed, or the file ahead, while the most quick pictures were decoding.
    CustomFilePtr waitingQuickPicture;
    /// What is visible is at least as new as the quick picture of this number.
    std::uint64_t shownQuickPicture = 0;
    /// The file one step beyond the current one, in the direction of the last step, whose quick picture decodes before
    /// its step comes: the next step then waits for less than a decode. Null when there is none.
    CustomFilePtr fileAhead;
    /// The number of its quick picture, or 0 while that waits for a decode to end.
    std::uint64_t fileAheadQuickPicture = 0;
    /// That quick picture, once it has decoded.
    CustomMediaSourcePtr pictureAhead;
    CustomFilePtr blankedFile;
    FileChangeDirection blankedDirection = FileChangeDirection::None;
};

} // namespace Vistaloom
