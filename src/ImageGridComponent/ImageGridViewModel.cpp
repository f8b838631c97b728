/*
 * Signals from the workspace, the session and the loaders mostly end in a request to the
 * coalescing loop, whose idle call runs Update. That lays out the files, picks the animations to
 * play and asks the loader for the next missing things, in this order. Resizes and scrolls refresh
 * the items at once and leave the loading to the idle call. A finished thumbnail or property read
 * requests another update while the grid is shown, so the loading carries itself on in small
 * batches.
 */
#include "ImageGridComponent/ImageGridViewModel.h"

#include "ImageGridComponent/Items/ImageGridItemInfo.h"
#include "Session/PhotoSession.h"
#include "Theme/Theme.h"
#include "Workspace/Color/WorkspaceImageProcessingResourcesManager.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

namespace Vistaloom {

// The loop is declared last in the class, so it is the first member to be destroyed, before those
// that Update uses.
ImageGridViewModel::ImageGridViewModel(CombinedWorkspace& workspace)
    : workspace(workspace),
      session(workspace.Session()),
      manager(session),
      loader(session.FileMediaLoader()),
      updates(workspace.GetDispatcher(), Priority::Idle, [this] { Update(); }) {
    using Self = ImageGridViewModel;
    const auto requestUpdate = [this] { updates.Request(); };
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, &Self::HandleViewUpdated);
    connect(&workspace, &IUIManagerExtra::ViewModeChanged, this, &Self::HandleViewModeChanged);
    connect(&workspace.ImageProcessing(), &WorkspaceImageProcessingResourcesManager::LoadedImageProcessingResources,
            this, &Self::ApplySettings);
    // In a bar, UpdateAnimations leaves out the file that is visible as the main image, so the
    // choice must be made anew when that changes.
    connect(&workspace.Media(), &WorkspaceCurrentMediaManager::CurrentlyVisibleMediaChanged, this, requestUpdate);
    connect(&workspace, &IUIManager::ApplicationSuspendingOrExiting, this, [this] {
        // Set before the cancelling, since it makes IsShown false: an update that is still waiting
        // then cannot start the loading again.
        isSuspended = true;
        loader.CancelAllFileLoading();
    });
    connect(&workspace, &IUIManager::ApplicationResuming, this, [this] {
        isSuspended = false;
        updates.Request();
    });

    connect(&session, &PhotoSession::StorageFilesLoadedOrFiltered, this, &Self::HandleFilesChanged);
    connect(&session, &PhotoSession::CurrentFileChanged, this, requestUpdate);
    // A selection can start or stop animations as well as change the look of items, hence the
    // update besides the signal below.
    connect(&session, &PhotoSession::FilesSelected, this, requestUpdate);
    connect(&session, &PhotoSession::FilesSelected, this, &Self::ItemsChanged);
    connect(&session, &PhotoSession::FilesFlagged, this, &Self::ItemsChanged);
    connect(&session.FileMediaLoader(), &CustomStorageFileMediaLoader::FileDataPartiallyLoaded, this,
            &Self::HandleFileDataLoaded);

    connect(&animator, &ThumbnailAnimator::FrameChanged, this, &Self::ItemChanged);
    connect(&loader.Thumbnails(), &ThumbnailScheduler::ThumbnailLoaded, this, [this](const CustomFileFolderPtr& item) {
        // The loader gives the scheduler nothing but files, which is what makes this cast valid.
        const auto file = std::static_pointer_cast<CustomFile>(item);
        const LoadedThumbnail* thumbnail = loader.Thumbnails().Find(*item);
        // A thumbnail with a null image is one that failed. Having no thumbnail at all does not
        // count as a failure.
        manager.NoteFailed(file, thumbnail && thumbnail->Image.isNull());
        UpdateAnimations();
        Q_EMIT ItemChanged(file);
        if (IsShown())
            updates.Request();
    });
    // Sets the metrics and the thumbnail settings that the first layout depends on, and requests
    // that first update.
    ApplySettings();
}

void ImageGridViewModel::SetSize(QSize newSize) {
    size = newSize;
    UpdateLayout();
    updates.Request();
}

// The arrangement stays as it is. Only the choice of items in view is made again, and loading for
// the new position waits for the idle call.
void ImageGridViewModel::ScrollTo(double position) {
    manager.ScrollTo(position);
    UpdateItems();
    updates.Request();
}

bool ImageGridViewModel::IsShown() const {
    return workspace.CurrentViewMode() != UIMediaViewModeOption::Single && !isSuspended;
}

void ImageGridViewModel::HandleViewUpdated(ViewUpdates changes) {
    using enum ViewUpdateType;
    if (changes.Concerns({Settings, SystemUISettings, ViewDpi}))
        ApplySettings();
}

void ImageGridViewModel::HandleViewModeChanged() {
    if (IsShown()) {
        loader.Thumbnails().RetryFailed();
    } else {
        loader.CancelAllFileLoading();
        // The items must be empty before UpdateAnimations, which then hands the animator an empty
        // set. UpdateLayout returns early while hidden and would leave the old ones in place.
        manager.NoteHidden();
        items.clear();
        UpdateAnimations();
    }
    UpdateLayout();
    updates.Request();
}

void ImageGridViewModel::HandleFilesChanged() {
    manager.InvalidateFiles();
    if (session.FilesFiltered().empty())
        manager.Clear();
    // Those that a filter hides are kept.
    loader.Thumbnails().ReleaseIf([this](const CustomFileFolderPtr& item) {
        // The index is the one among the ordered files rather than the filtered ones. A negative
        // one marks a file that the session no longer holds.
        return session.GetFileOrderedIndex(std::static_pointer_cast<CustomFile>(item)) < 0;
    });
    updates.Request();
}

void ImageGridViewModel::HandleFileDataLoaded(const CustomFileDataLoadResultExtra& result) {
    const bool isBasic = result.FilePart == CustomFilePart::BasicProperties;
    if (!isBasic && result.FilePart != CustomFilePart::ExtraProperties)
        return;
    // Basic properties can alter the layout, so the manager has to look at the file again. Extra
    // ones only change what is written on the item.
    if (!result.IsUnchanged) {
        if (isBasic)
            manager.InvalidateFile(result.File);
        Q_EMIT ItemChanged(result.File);
    }
    // Requested even if nothing changed, because a finished read frees a place in the loader's
    // queue for the next file.
    if (IsShown())
        updates.Request();
}

void ImageGridViewModel::ApplySettings() {
    const SessionSettings& settings = workspace.Settings();
    const ThumbnailViewSettings& view = settings.ThumbnailViewSettings;
    metrics = ImageGridMetrics::FromSettings(view, workspace.Layout().Metrics(), Theme::TextScale());

    const bool isColorManaged = settings.ImageRenderMode == CustomImageRenderMode::CanvasBitmap;
    loader.Thumbnails().SetTimeoutSystemGeneratedImages(session.SavedAppSettings().TimeoutSystemGeneratedImages);
    // The height is in device pixels: an image height of 150 at 1.5 raw pixels per view pixel asks
    // for thumbnails 225 high.
    loader.Thumbnails().SetSettings({
        .Height = static_cast<int>(std::nearbyint(metrics.ImageHeight * metrics.RawPixelsPerViewPixel)),
        .InterpolationMode = view.InterpolationMode,
        .ThumbnailType = view.ThumbnailType,
        .MaxQuality = view.MaxQuality,
        .UseRawPreviews = view.UseRawPreviews,
        .PreserveAnimatedBitmaps = view.PlayAnimatedBitmaps != PlayAnimatedBitmapsOption::Never,
        .OutputColorProfile = workspace.ImageProcessing().GetComputedDisplayColorProfile(),
        .InputImageFallbackColorProfile = workspace.ImageProcessing().GetComputedInputImageFallbackColorProfile(),
        .InputImageUseEmbeddedProfile = isColorManaged && settings.InputImageUseEmbeddedProfile,
    });
    Q_EMIT ItemsChanged();
    updates.Request();
}

void ImageGridViewModel::Update() {
    // While hidden, nothing is laid out or queued; the update only has the scheduler make space.
    if (!IsShown()) {
        // The main image comes first.
        loader.Thumbnails().MakeSpace(2 * session.FileMediaLoader().DesiredMemoryRemaining());
        return;
    }
    // The layout goes first, as both the animations and the nearby files are taken from its
    // result.
    UpdateLayout();
    UpdateAnimations();
    loader.Load(manager.NearbyFiles(),
                ImageGridItemInfo::NeedsExtraProperties(workspace.Settings().ThumbnailViewSettings));
}

void ImageGridViewModel::UpdateLayout() {
    if (!IsShown())
        return;
    ImageGridItemsManager::Arrangement arrangement{workspace.CurrentViewMode(), metrics, size};
    if (arrangement.Mode == UIMediaViewModeOption::BottomBar)
        arrangement.Metrics.MinImageContainerHeight = metrics.ImageHeight;
    manager.Update(arrangement);
    UpdateItems();
}

void ImageGridViewModel::UpdateItems() {
    // Equal items are not announced again, which spares a repaint of everything. Updated follows
    // regardless, since the scroll range can change while the items in view do not.
    if (auto inView = manager.ItemsInView(); inView != items) {
        items = std::move(inView);
        Q_EMIT ItemsChanged();
    }
    Q_EMIT Updated();
}

void ImageGridViewModel::UpdateAnimations() {
    const auto option = workspace.Settings().ThumbnailViewSettings.PlayAnimatedBitmaps;
    // A bar does not play what the main image is playing beside it.
    const bool isBar = workspace.CurrentViewMode() != UIMediaViewModeOption::Grid;
    // With WhenSelected in a bar, a selected file plays unless it is also the main image. With
    // Never, both alternatives fail and the set stays empty.
    const auto plays = [&](const CustomFilePtr& file) {
        return !(isBar && file == workspace.Media().CurrentlyVisibleFile()) &&
               (option == PlayAnimatedBitmapsOption::WhenVisible ||
                (option == PlayAnimatedBitmapsOption::WhenSelected && session.Selection().IsSelected(file)));
    };

    ThumbnailAnimator::Animations animations;
    for (const ImageGridItem& item : items) {
        if (const auto* thumbnail = ThumbnailOf(*item.File); thumbnail && thumbnail->Animation && plays(item.File))
            animations[thumbnail->Animation] = item.File;
    }
    animator.SetPlaying(std::move(animations));
}

} // namespace Vistaloom
