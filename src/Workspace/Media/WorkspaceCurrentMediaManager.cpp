#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

#include "Foundation/AppCustomMemoryManager.h"
#include "MediaSources/CustomBitmapImageSource.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "MediaSources/CustomVideoSource.h"
#include "MediaSources/PreparedImage.h"
#include "Platform/Delay.h"
#include "Platform/File.h"
#include "Platform/FileError.h"
#include "Platform/Pool.h"
#include "Platform/UnhandledException.h"
#include "Session/PhotoSession.h"
#include "Settings/Files/AppTemporaryFileManager.h"
#include "Settings/Stores/AppStoredDataManager.h"
#include "Workspace/Color/WorkspaceImageProcessingResourcesManager.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Media/NeighborPreloader.h"
#include "Workspace/Navigation/Looping.h"

namespace Vistaloom {

namespace {

/// The assets of a chain are the effects' concern: an image shows, with or without them.
Task<> WhenDoneIgnoringFailure(Task<> work) {
    try {
        co_await work;
    } catch (const OperationCanceled&) {
    } catch (...) {
        ReportUnhandledException(std::current_exception());
    }
}

using Clock = std::chrono::steady_clock;
using LoadPriority = CustomFileLoadDataPriority;
using Refresh = CustomFileDataRefreshType;
using Stage = CurrentlyVisibleMediaChangeStage;
using State = CustomFileDataLoadState;
using Part = CustomFilePart;

/// A file that is left again within this time is not worth a decode.
constexpr std::chrono::milliseconds MinImageChangeInterval{10};
/// Steps that come at least this often, as from a held key, are faster than decodes: each file that is not ready then
/// shows a quick picture while its image decodes.
constexpr std::chrono::milliseconds QuickStepInterval{500};
/// Where steps come faster even than quick pictures, those of the files just passed still come, a step or two behind:
/// a step never cancels a quick picture that is decoding, which on a busy machine would leave none to finish.
constexpr std::size_t MaxQuickPicturesDecoding = 3;

bool HasData(const CustomFile& file, CustomFilePart part) {
    return file.GetLoadState(part) == State::Loaded || file.GetLoadState(part) == State::Refreshing;
}

/// An earlier date counts too: a file that is restored from a backup keeps the date that it had.
bool IsOutdated(const CustomFile& file, CustomFilePart part) {
    const auto requested = file.DateModifiedWhenLoadRequested(part);
    return requested && file.DateModified() && file.DateModified() != requested;
}

/// The file beyond the current one, in the direction of the step from `passed`, if the window preloads neighbours.
CustomFilePtr FileAhead(const PhotoSession& session, const IUIManagerExtra& ui, const CustomFilePtr& passed) {
    const CustomFileList& files = session.FilesFiltered();
    const int count = static_cast<int>(files.size());
    const int index = session.CurrentFileFilteredIndex();
    if (!passed || count < 3 || index < 0 || GetFilesToPreload(session, ui).empty())
        return nullptr;
    const bool loops = IsLoopingAllowed(session.Settings(), ui.IsPlayingSlideshow());
    const auto at = [&](int i) { return loops || (i >= 0 && i < count) ? files[(i + count) % count] : nullptr; };
    if (at(index - 1) == passed)
        return at(index + 1);
    if (at(index + 1) == passed)
        return at(index - 1);
    return nullptr;
}

CustomMediaSourcePtr QuickPictureSource(PreparedImage picture, CustomImageRenderMode mode) {
    if (mode == CustomImageRenderMode::CanvasBitmap)
        return std::make_shared<CustomCanvasBitmapSource>(std::move(picture));
    return std::make_shared<CustomBitmapImageSource>(std::move(picture));
}

bool IsMissing(const std::filesystem::path& path) {
    try {
        GetFileStatus(path);
        return false;
    } catch (const FileError& error) {
        return error.Kind() == FileErrorKind::NotFound;
    }
}

} // namespace

WorkspaceCurrentMediaManager::WorkspaceCurrentMediaManager(IUIManagerExtra& ui, PhotoSession& session,
                                                           WorkspaceImageProcessingResourcesManager& resources,
                                                           WorkspaceCurrentEffectsManager& effects)
    : QObject(&ui),
      ui(ui),
      session(session),
      loader(session.FileMediaLoader()),
      resources(resources),
      effects(effects),
      preloader(std::make_unique<NeighborPreloader>(ui, session, *this)) {
    using Self = WorkspaceCurrentMediaManager;
    connect(&session, &PhotoSession::CurrentFileChanged, this, &Self::HandleCurrentFileChanged);
    connect(&session, &PhotoSession::SessionCleared, this, &Self::HandleSelectedFilesAdded);
    connect(&loader, &CustomStorageFileMediaLoader::FileDataPartiallyLoaded, this, &Self::HandleFileDataLoaded);
    connect(&ui, &IUIManagerExtra::ViewModeChanging, this, &Self::RequestSavingLayout);
    connect(&ui, &IUIManagerExtra::ViewModeChanged, this, &Self::HandleViewModeChanged);
    connect(&ui, &IUIManager::ApplicationResuming, this, &Self::EnsureCurrentFileLoaded);
    // All other choices about colour are applied when a frame is rendered.
    connect(&session, &PhotoSession::SettingsChanged, this,
            [this](const AppSettings&, const SessionSettings& previous) {
                const SessionSettings& settings = this->session.Settings();
                if (settings.ImageRenderMode != previous.ImageRenderMode ||
                    (settings.ImageRenderMode == CustomImageRenderMode::CanvasBitmap &&
                     settings.ImageProcessingBufferPrecision != previous.ImageProcessingBufferPrecision))
                    ReloadMediaSources();
            });
}

WorkspaceCurrentMediaManager::~WorkspaceCurrentMediaManager() = default;

CurrentlyVisibleMediaSourceType WorkspaceCurrentMediaManager::CurrentlyVisibleMediaSourceType() const {
    using enum Vistaloom::CurrentlyVisibleMediaSourceType;
    const CustomMediaSource* source = visible.MediaSource.get();
    return !source                                                 ? None
           : qobject_cast<const CustomCanvasBitmapSource*>(source) ? CanvasBitmap
           : qobject_cast<const CustomBitmapImageSource*>(source)  ? BitmapImage
           : qobject_cast<const CustomVideoSource*>(source)        ? Video
                                                                   : Unknown;
}

bool WorkspaceCurrentMediaManager::IsCurrentlyVisibleFileLayoutLoaded() const {
    return stage == Stage::None || stage == Stage::PreFullyLoadedCallback;
}

bool WorkspaceCurrentMediaManager::IsLoadingCurrentImage() const {
    // A file becomes visible only with a source or an error, and the grid loads no media at all.
    return !IsCurrentFileBlanked() && !IsInGrid() && visible.File != session.CurrentFile();
}

void WorkspaceCurrentMediaManager::UpdateIsLoadingCurrentImageCached() {
    if (std::exchange(wasLoadingCurrentImage, IsLoadingCurrentImage()) != IsLoadingCurrentImage())
        Q_EMIT IsLoadingCurrentImageChanged();
}

CustomFileList WorkspaceCurrentMediaManager::GetCurrentlySelectedFilesOrVisibleFile() const {
    if (ui.CurrentViewMode() != UIMediaViewModeOption::Single && session.SelectedFiles().size() > 1)
        return session.SelectedFiles();
    if (!session.CurrentFile() || IsCurrentFileBlanked())
        return {};
    return {session.CurrentFile()};
}

// Following the current file

void WorkspaceCurrentMediaManager::HandleCurrentFileChanged() {
    const CustomFilePtr newFile = session.CurrentFile();
    const CustomFilePtr oldFile = std::exchange(lastCurrentFile, newFile);
    std::optional<Clock::time_point> notBefore;
    bool isSteppingFast = false;
    if (newFile && !IsInGrid()) {
        if (oldFile && pictureChangedTime) {
            notBefore = *pictureChangedTime + MinImageChangeInterval;
            isSteppingFast = Clock::now() - *pictureChangedTime < QuickStepInterval || !IsShownSharp(oldFile);
        }
        pictureChangedTime = Clock::now();
    }
    loader.SetExtraAllowedLoadedFile(visible.File ? visible.File : newFile);
    if (newFile && AppTemporaryFileManager::IsInTemporaryFolder(newFile->File().get()))
        AppTemporaryFileManager::AppManager().PreventClearTemporaryFolder();
    if (newFile != blankedFile)
        ClearCurrentlyBlankedFile(false);
    RequestSavingLayout();
    Q_EMIT CurrentFileChangedPreview(newFile, oldFile);
    Q_EMIT CurrentFileChanged(newFile, oldFile);

    // An error message does not stay while the next file loads.
    if (newFile != oldFile && visible.File && !visible.MediaSource)
        Q_EMIT CurrentlyVisibleMediaFullyLoaded({SetCurrentlyVisibleMediaFile({}), true});
    if (newFile && !IsInGrid() && session.Settings().HideMenuOption == HideMenuOption::AfterChangingPhotos)
        ui.ToggleMainMenu(false);
    // A listener may have moved on already, and that change has then been dealt with.
    if (newFile != session.CurrentFile())
        return;

    loader.CancelLoadingIfNotInList(newFile ? CustomFileList{newFile} : CustomFileList{}, this);
    preloader->ForgetLastRound();
    preloader->UnloadNotNeededImages();
    if (!newFile || !IsInGrid())
        UpdateCurrentlyVisibleFileIfNeeded(newFile);
    UpdateIsLoadingCurrentImageCached();
    // There is no switch when the user comes back to the file that is still visible.
    preloader->PreloadNextPreviousImagesIfNeeded();
    // The quick picture decoded ahead is this file's, or of one that the step has left aside.
    CustomMediaSourcePtr pictureReached;
    bool isPictureReachedDecoding = false;
    if (newFile && newFile == fileAhead) {
        fileAhead = nullptr;
        pictureReached = std::exchange(pictureAhead, nullptr);
        isPictureReachedDecoding = IsQuickPictureDecoding(fileAheadQuickPicture);
    } else {
        DropQuickPictureAhead();
    }
    if (newFile && newFile != visible.File && !newFile->IsVideo() && !IsCurrentFileBlanked() && !IsInGrid()) {
        if (pictureReached) {
            // Newer than the quick picture of any file passed before.
            shownQuickPicture = ++quickPictureCount;
            SwitchTo({newFile, std::move(pictureReached), {newFile->File()->FileType(), {}, {}}});
        } else if (isSteppingFast && !isPictureReachedDecoding) {
            RequestQuickPicture(newFile);
        }
    }
    if (newFile && !IsInGrid() && !IsCurrentFileBlanked())
        RequestQuickPictureAhead(oldFile);
    if (newFile)
        LoadFile(newFile, notBefore);
}

bool WorkspaceCurrentMediaManager::IsShownSharp(const CustomFilePtr& file) const {
    return visible.File == file && visible.MediaSource &&
           visible.MediaSource->PreviewType() == CustomMediaSourcePreviewType::None;
}

/// It runs beside the load of the image itself, which it never delays, and stands in only until that has come. A quick
/// picture of a file that has been passed meanwhile is shown while nothing newer is.
/// While as many quick pictures are decoding as may, the newest file waits for one of them to end.
void WorkspaceCurrentMediaManager::RequestQuickPicture(const CustomFilePtr& file) {
    if (quickPictures.size() < MaxQuickPicturesDecoding)
        ShowQuickPicture(file);
    else
        waitingQuickPicture = file;
}

/// A step may come before its neighbour has preloaded: the quick picture of the file beyond it in the same direction
/// starts at once, so that a run of steps sees a new picture a decode sooner. It is dropped once that file's image has
/// loaded, and at any step to another file.
void WorkspaceCurrentMediaManager::RequestQuickPictureAhead(const CustomFilePtr& passed) {
    const CustomFilePtr ahead = FileAhead(session, ui, passed);
    if (!ahead || ahead == visible.File || ahead->IsVideo() || HasData(*ahead, Part::Media))
        return;
    fileAhead = ahead;
    fileAheadQuickPicture = 0;
    if (quickPictures.size() < MaxQuickPicturesDecoding)
        StartQuickPictureAhead();
    else if (!waitingQuickPicture)
        waitingQuickPicture = ahead;
}

void WorkspaceCurrentMediaManager::StartQuickPictureAhead() {
    ShowQuickPicture(fileAhead);
    // It has taken its number before it waits for the decode.
    fileAheadQuickPicture = quickPictureCount;
}

bool WorkspaceCurrentMediaManager::IsQuickPictureDecoding(std::uint64_t number) const {
    return std::ranges::any_of(quickPictures, [number](const auto& decode) {
        return decode.first == number && !decode.second.IsCancellationRequested();
    });
}

void WorkspaceCurrentMediaManager::DropQuickPictureAhead() {
    if (!fileAhead)
        return;
    for (const auto& [number, cancellation] : quickPictures) {
        if (number == fileAheadQuickPicture)
            cancellation.Cancel();
    }
    if (waitingQuickPicture == fileAhead)
        waitingQuickPicture = nullptr;
    fileAhead = nullptr;
    pictureAhead = nullptr;
}

void WorkspaceCurrentMediaManager::CancelQuickPictures() {
    for (const auto& decode : quickPictures)
        decode.second.Cancel();
    waitingQuickPicture = nullptr;
    fileAhead = nullptr;
    pictureAhead = nullptr;
}

Task<> WorkspaceCurrentMediaManager::ShowQuickPicture(CustomFilePtr file) {
    const std::uint64_t number = ++quickPictureCount;
    const BasicCancellationObject cancellation;
    quickPictures.emplace_back(number, cancellation);
    auto picture = co_await LoadQuickPicture(file->File()->Path(), cancellation.Token());
    // What is visible is laid out by its properties. They are asked for under an owner of their own, which the next
    // step does not withdraw.
    if (picture && !HasData(*file, Part::BasicProperties))
        co_await loader.LoadFileDataAndWait(file, Part::BasicProperties, {.Owner = &quickPictures});
    if (BeforeShowingQuickPicture)
        co_await BeforeShowingQuickPicture(file);
    std::erase_if(quickPictures, [number](const auto& decode) { return decode.first == number; });
    if (const CustomFilePtr waiting = std::exchange(waitingQuickPicture, nullptr);
        waiting && waiting == session.CurrentFile() && waiting != visible.File)
        ShowQuickPicture(waiting);
    else if (waiting && waiting == fileAhead)
        StartQuickPictureAhead();
    // Dropped while it decoded or waited, as the picture ahead is once its file's own image has loaded or a step has
    // gone elsewhere: shown now, it would overtake the switch to the file that the step reached.
    if (cancellation.IsCancellationRequested())
        co_return;

    const CustomImageRenderMode mode = session.Settings().ImageRenderMode;
    // Its step has not come yet.
    if (file == fileAhead && number == fileAheadQuickPicture) {
        if (picture && HasData(*file, Part::BasicProperties))
            pictureAhead = QuickPictureSource(std::move(*picture), mode);
        co_return;
    }
    // None shows once the current file's own image is shown, or while a switch waits to show it.
    const CustomFilePtr current = session.CurrentFile();
    if (!picture || !HasData(*file, Part::BasicProperties) || number <= shownQuickPicture || file == visible.File ||
        visible.File == current || arrivingFile == current || IsInGrid() || IsCurrentFileBlanked())
        co_return;
    // A file that has been passed may also have left the list meanwhile.
    if (file != current && std::ranges::find(session.FilesFiltered(), file) == session.FilesFiltered().end())
        co_return;
    shownQuickPicture = number;
    SwitchTo({file, QuickPictureSource(std::move(*picture), mode), {file->File()->FileType(), {}, {}}});
}

Task<> WorkspaceCurrentMediaManager::LoadFile(CustomFilePtr file, std::optional<Clock::time_point> notBefore) {
    // These come first because they tell the size to decode at.
    const bool hadProperties = file->BasicPropertiesLoadState() != State::Unloaded;
    co_await loader.LoadFileDataAndWait(file, Part::BasicProperties, {.Owner = this});
    if (notBefore > Clock::now() && file == session.CurrentFile() && !file->HasMediaSource())
        co_await Delay(std::chrono::ceil<std::chrono::milliseconds>(*notBefore - Clock::now()));
    if (file != session.CurrentFile())
        co_return;

    const auto media = IsInGrid() ? Task<CustomFileDataLoadResultExtra>::FromResult({})
                                  : loader.LoadFileDataAndWait(file, Part::Media, {.Owner = this});
    co_await loader.LoadFileDataAndWait(file, Part::ExtraProperties, {.Owner = this});
    co_await media;
    // What was loaded some time ago may be of an earlier version of the file.
    if (hadProperties && file == session.CurrentFile() && !IsInGrid())
        loader.LoadFileData(
            file, Part::BasicProperties,
            {.Owner = this, .Refresh = Refresh::IfNotLoadingAndModified, .DoNotFireLoadedIfUnchanged = true});
}

Task<> WorkspaceCurrentMediaManager::EnsureCurrentFileLoaded() {
    const CustomFilePtr file = session.CurrentFile();
    if (!file)
        co_return;
    if (!IsInGrid())
        UpdateCurrentlyVisibleFileIfNeeded(file);
    UpdateIsLoadingCurrentImageCached();
    preloader->ForgetLastRound();
    preloader->PreloadNextPreviousImagesIfNeeded();
    co_await LoadFile(file, {});
}

void WorkspaceCurrentMediaManager::HandleViewModeChanged(UIMediaViewModeOption newMode, UIMediaViewModeOption oldMode) {
    if (newMode == UIMediaViewModeOption::Grid) {
        loader.CancelLoadingIfNotInList({}, this, Part::Media);
        UpdateIsLoadingCurrentImageCached();
    } else if (oldMode == UIMediaViewModeOption::Grid) {
        pictureChangedTime = Clock::now();
        EnsureCurrentFileLoaded();
    }
}

void WorkspaceCurrentMediaManager::RequestSavingLayout() {
    if (visible.File && !IsInGrid())
        Q_EMIT SaveMediaLayoutRequested(CustomFilePtr(visible.File));
}

// Switching the visible file

void WorkspaceCurrentMediaManager::UpdateCurrentlyVisibleFileIfNeeded(CustomFilePtr file,
                                                                      const CustomMediaIOErrorWithDetail& outcome) {
    LoadedMediaFile next;
    if (file && file != blankedFile) {
        const bool isReady = (HasData(*file, Part::Media) || file->IsMediaSourceInitialPreview()) &&
                             (file->HasMediaSource() || outcome.Error);
        if (!isReady)
            return;
        next = {file, file->MediaSource(), {file->File()->FileType(), outcome.Error, outcome.DetailedException}};
    }
    if (isVisibleFileOutdated || next.File != visible.File || next.MediaSource != visible.MediaSource ||
        next.MediaSourceLoadInfo.Error != visible.MediaSourceLoadInfo.Error)
        SwitchTo(std::move(next));
}

Task<> WorkspaceCurrentMediaManager::SwitchTo(LoadedMediaFile next) {
    const std::uint64_t number = ++switchCount;
    // A file that remembers effects is shown with them, never first without.
    if (Task<> assets = effects.LoadEffectAssetsForNewCurrentlyVisibleFileIfNeeded(next.File); !assets.IsCompleted()) {
        // A file's own media is newer than every quick picture: none that ends meanwhile may take its place.
        if (next.File && next.MediaSource == next.File->MediaSource())
            std::tie(arrivingFile, arrivingSwitch) = std::pair(next.File, number);
        co_await WhenDoneIgnoringFailure(std::move(assets));
        if (arrivingSwitch == number)
            arrivingFile = nullptr;
        if (number != switchCount || next.File != session.CurrentFile()) {
            UpdateIsLoadingCurrentImageCached();
            co_return;
        }
    }
    SetStage(Stage::Started);
    CurrentlyVisibleMediaFullyLoadedArgs args{SetCurrentlyVisibleMediaFile(std::move(next))};

    const Task<> profiles = resources.EnsureRequiredImageProcessingResources();
    const Task<> assets = effects.LoadCurrentEffectAssets(false);
    if (args.NewFile && (!profiles.IsCompleted() || !assets.IsCompleted())) {
        SetStage(Stage::CompletedSyncPart);
        co_await profiles;
        co_await WhenDoneIgnoringFailure(assets);
        if (number != switchCount)
            co_return;
        SetStage(Stage::CompletedAsyncPart);
        args.NewFile = visible.File;
        args.NewMediaSource = visible.MediaSource;
    }
    SetStage(Stage::PreFullyLoadedCallback);
    Q_EMIT CurrentlyVisibleMediaFullyLoadedPreview(args);
    Q_EMIT CurrentlyVisibleMediaFullyLoaded(args);
    if (number != switchCount)
        co_return;
    SetStage(Stage::None);

    if (auto* left = qobject_cast<CustomImageSource*>(args.OldMediaSource.get());
        left && left != visible.MediaSource.get())
        left->ReleaseDetail();
    AppCustomMemoryManager::AppManager().GarbageCollectIfHighMemoryUsage();
    preloader->ForgetLastRound();
    preloader->PreloadNextPreviousImagesIfNeeded();
    if (args.NewFile)
        RemoveFileIfNotExists(args.NewFile);
}

CurrentlyVisibleMediaChangedArgs WorkspaceCurrentMediaManager::SetCurrentlyVisibleMediaFile(LoadedMediaFile next) {
    // The current file's own media, or its error, is newer than every quick picture so far.
    if (next.File && next.File == session.CurrentFile() && next.MediaSource == next.File->MediaSource()) {
        shownQuickPicture = quickPictureCount;
        CancelQuickPictures();
    }
    const CurrentlyVisibleMediaChangedArgs args{visible.File, visible.MediaSource, next.File, next.MediaSource};
    isVisibleFileOutdated = false;
    Q_EMIT CurrentlyVisibleMediaChanging(args);
    visible = std::move(next);
    loader.SetExtraAllowedLoadedFile(visible.File ? visible.File : session.CurrentFile());
    UpdateIsLoadingCurrentImageCached();
    Q_EMIT CurrentlyVisibleMediaChanged(args);
    return args;
}

void WorkspaceCurrentMediaManager::SetStage(Stage value) {
    if (std::exchange(stage, value) != value)
        Q_EMIT CurrentlyVisibleMediaChangeStageChanged(value);
}

// The blank step

bool WorkspaceCurrentMediaManager::IsCurrentFileBlanked() const {
    return blankedFile && blankedFile == session.CurrentFile();
}

void WorkspaceCurrentMediaManager::SetCurrentlyBlankedFile(CustomFilePtr file, FileChangeDirection direction) {
    blankedDirection = direction;
    if (const CustomFilePtr previous = std::exchange(blankedFile, file); previous != file)
        Q_EMIT CurrentlyBlankedFileChanged(previous);
}

void WorkspaceCurrentMediaManager::ClearCurrentlyBlankedFile(bool load) {
    const bool wasCurrent = IsCurrentFileBlanked();
    SetCurrentlyBlankedFile(nullptr, FileChangeDirection::None);
    if (load && wasCurrent)
        EnsureCurrentFileLoaded();
}

// What the loader reports

void WorkspaceCurrentMediaManager::HandleFileDataLoaded(const CustomFileDataLoadResultExtra& result) {
    const CustomFilePtr file = result.File;
    if (!file)
        return;
    if (result.IsError() && result.Error == CustomMediaIOError::NotFound)
        return RemoveNotFoundFile(file);
    if (result.IsUnchanged || result.FilePart == Part::Thumbnail)
        return;
    if (result.FilePart == Part::BasicProperties && result.IsSuccess() && result.DidFileModifiedDateChange)
        HandlePossibleFileUpdated(file);
    if (result.FilePart == Part::Media) {
        preloader->CancelLoadingNotNeededImages();
        preloader->UnloadNotNeededImages();
        if (file == fileAhead && HasData(*file, Part::Media))
            DropQuickPictureAhead();
    }
    if (file != session.CurrentFile())
        return;
    if (result.FilePart == Part::Media)
        UpdateCurrentlyVisibleFileIfNeeded(file, result);
    else if (HasData(*file, result.FilePart))
        Q_EMIT CurrentFileInfoLoaded();
}

void WorkspaceCurrentMediaManager::HandlePossibleFileUpdated(const CustomFilePtr& file) {
    const bool isCurrent = file == session.CurrentFile();
    const LoadPriority priority = isCurrent ? LoadPriority::High : LoadPriority::Medium;
    for (const CustomFilePart part : {Part::ExtraProperties, Part::Media}) {
        const State state = file->GetLoadState(part);
        if (state == State::Unloaded || state == State::CancelLoading || !IsOutdated(*file, part) ||
            loader.IsFileDataAwaitingLoad(file, part, this, priority, Refresh::IfModified, true))
            continue;
        if (isCurrent || state != State::Loaded) {
            loader.LoadFileData(file, part, {.Owner = this, .Priority = priority, .Refresh = Refresh::IfModified});
        } else {
            file->UnloadFileData(part);
            preloader->ForgetLastRound();
            preloader->PreloadNextPreviousImagesIfNeeded();
        }
    }
}

Task<> WorkspaceCurrentMediaManager::RemoveFileIfNotExists(CustomFilePtr file) {
    const std::filesystem::path path = file->File()->Path();
    const bool isMissing = co_await RunOnPool([path] { return IsMissing(path); });
    if (isMissing && file->File()->Path() == path)
        RemoveNotFoundFile(file);
}

void WorkspaceCurrentMediaManager::RemoveNotFoundFile(const CustomFilePtr& file) {
    AppStoredDataManager::AppManager().RecentFiles().RemoveItemsMatchingStorageItem(*file->File());
    session.RemoveFile(file, false);
}

// Loading again

void WorkspaceCurrentMediaManager::ReloadMediaSources(const CustomFileList& keep) {
    loader.CancelLoadingIfNotInList(keep, this, Part::Media);
    loader.UnloadMediaIfNotInList(keep);
    if (const CustomFilePtr current = session.CurrentFile(); current && !IsInGrid())
        loader.LoadFileData(current, Part::Media, {.Owner = this});
}

void WorkspaceCurrentMediaManager::ReloadCurrentlyVisibleFile() {
    if (!visible.File || visible.File != session.CurrentFile())
        return;
    isVisibleFileOutdated = true;
    loader.RefreshFileDataForFiles({visible.File}, {.Owner = this, .Refresh = Refresh::Full}, this);
}

void WorkspaceCurrentMediaManager::ForceReloadFiles(const CustomFileList& files) {
    for (const CustomFilePtr& file : files)
        file->SetEffectChainAssetLoader(nullptr);
    if (std::ranges::find(files, visible.File) != files.end())
        effects.ReloadCurrentEffectAssets();
    const LoadPriority priority = files == CustomFileList{visible.File} ? LoadPriority::High : LoadPriority::Medium;
    // The properties have an owner of their own, so that stepping to another file does not cancel them.
    loader.RefreshFileDataForFiles(files, {.Owner = &visible, .Priority = priority, .Refresh = Refresh::Full}, this);
}

void WorkspaceCurrentMediaManager::HandleSelectedFilesAdded() {
    if (!session.FilesFiltered().empty())
        return;
    ClearCurrentlyBlankedFile(false);
    if (const CustomFilePtr file = SetCurrentlyVisibleMediaFile({}).OldFile) {
        file->UnloadFileData(Part::Media);
        file->SetEffectChainAssetLoader(nullptr);
    }
}

} // namespace Vistaloom
