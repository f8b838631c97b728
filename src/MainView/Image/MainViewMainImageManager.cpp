/*
 * Feeds the workspace's picture, file and display state into the current MainImage and manages the
 * pair that a transition needs. SwitchCurrentImage swaps the two and leaves the old one visible
 * below; SetIsInTransition with None hides and clears it. While the outgoing image still shows
 * what the workspace shows, UpdateMainImage holds back, so the new one stays empty until something
 * new is ready. Playback, margins and the loading graphic follow whichever image is current.
 */
#include "MainView/Image/MainViewMainImageManager.h"

#include "MainImageComponent/MainImage.h"
#include "MediaPlayback/MainViewPlaybackManager.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/LoadingIndicator.h"
#include "Workspace/Media/MediaViews.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

namespace Vistaloom {

namespace {

using enum ViewUpdateType;

// An update with none of these types leaves the image's state as it is.
constexpr ViewUpdates DisplayUpdates{Settings,
                                     Layout,
                                     ViewDpi,
                                     CurrentFileDisplaySettings,
                                     EffectList,
                                     EffectProperties,
                                     EffectAssets,
                                     ExtraProcessingEffectProperties,
                                     ExtraProcessingEffectAssets,
                                     Image,
                                     ViewMode};
constexpr int MaxMediaControlsHeight = 100;

} // namespace

// The order of the members matters: `current` needs the workspace and the area, and the playback
// manager needs `current`. On destruction the playback manager goes first, before the images it
// refers to.
MainViewMainImageManager::MainViewMainImageManager(CombinedWorkspace& workspace, QWidget& area)
    : workspace(workspace),
      area(area),
      current(CreateNewImage()),
      playback(std::make_unique<MainViewPlaybackManager>(workspace, *current)) {
    connect(playback.get(), &MainViewPlaybackManager::CurrentMediaControlsHeightChanged, this,
            &MainViewMainImageManager::CurrentMediaControlsHeightChanged);
    connect(&workspace.Loading(), &LoadingIndicator::ShouldShowLoadingGraphicChanged, this,
            &MainViewMainImageManager::UpdateLoadingGraphic);
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, [this](ViewUpdates updates) {
        if (updates.Concerns({Settings}))
            UpdateLoadingGraphic();
        if (updates.Concerns(DisplayUpdates))
            UpdateMainImage();
    });
    UpdateLoadingGraphic();
}

// Defined here because the unique_ptr members need the complete types to delete them.
MainViewMainImageManager::~MainViewMainImageManager() = default;

// The image is a child of the area but owned by the unique_ptr, so this manager must be destroyed
// before the area, which would otherwise delete the image too.
std::unique_ptr<MainImage> MainViewMainImageManager::CreateNewImage() {
    auto image = std::make_unique<MainImage>(workspace, &workspace.Views().Prepared(), &area);
    image->setGeometry(area.rect());
    connect(image.get(), &MainImage::ReloadRequested, this, [this, sender = image.get()] {
        // Compared when the signal arrives, since the images change roles. A request from the
        // outgoing image must not reload the new file.
        if (sender == current.get())
            workspace.Media().ReloadCurrentlyVisibleFile();
    });
    return image;
}

// Once made, the second image stays allocated between transitions, so being hidden is what tells
// that none is leaving.
MainImage* MainViewMainImageManager::LeavingImage() const {
    return other && !other->isHidden() ? other.get() : nullptr;
}

void MainViewMainImageManager::SwitchCurrentImage() {
    if (!other) {
        other = CreateNewImage();
        // The setters reach just the images that exist, so one made late has to catch up with the
        // values set before.
        other->SetImageVisibleAreaMargin(current->ImageVisibleAreaMargin());
        other->SetPanelsOverRight(current->PanelsOverRight());
    }
    SwapImages();
}

void MainViewMainImageManager::SwapImages() {
    // Swapped first, so that the calls below act on the new roles. The signal comes last, when
    // playback and visibility are settled, and hands over the image that was current before.
    std::swap(current, other);
    playback->SetCurrentImage(*current);
    other->SetLoadingGraphicVisible(false);
    current->show();
    current->raise();
    // In a hidden container the image stays in the background; SetIsContainerVisible wakes it
    // later.
    if (isContainerVisible)
        current->LeaveBackgroundState();
    UpdateLoadingGraphic();
    Q_EMIT CurrentImageChanged(*other);
}

void MainViewMainImageManager::SetIsInTransition(IsInTransitionType value) {
    isInTransition = value;
    if (value == IsInTransitionType::None && LeavingImage()) {
        // Nothing new has arrived in all that time, so the old picture stays.
        if (ShowsVisibleMedium(*other))
            SwapImages();
        // After swapping back, `other` is the image that never got its picture; otherwise it is
        // the old one. Either way it is the one to let go of.
        other->hide();
        other->Clear();
        // Updates may have been held back while the leaving image showed the visible medium. With
        // that image hidden, LeavingImage is null and the state gets through.
        UpdateMainImage();
    }
    playback->SetIsInTransition(value != IsInTransitionType::None);
    Q_EMIT IsInTransitionChanged();
}

void MainViewMainImageManager::FillArea() {
    for (MainImage* image : {current.get(), other.get()}) {
        if (image)
            image->setGeometry(area.rect());
    }
}

void MainViewMainImageManager::SetImageVisibleAreaMargin(QMarginsF margin) {
    for (MainImage* image : {current.get(), other.get()}) {
        if (image)
            image->SetImageVisibleAreaMargin(margin);
    }
}

void MainViewMainImageManager::SetPanelsOverRight(int width) {
    for (MainImage* image : {current.get(), other.get()}) {
        if (image)
            image->SetPanelsOverRight(width);
    }
}

void MainViewMainImageManager::SetIsContainerVisible(bool isVisible) {
    // A repeated value does nothing, so the background state is entered and left once per change.
    if (std::exchange(isContainerVisible, isVisible) == isVisible)
        return;
    if (isVisible)
        current->LeaveBackgroundState();
    else
        current->EnterBackgroundState({.HideControls = false, .PauseMedia = true});
}

int MainViewMainImageManager::GetShownMediaControlsHeight() const {
    // Capped so that tall controls push the panels no further than this.
    return std::min(static_cast<int>(playback->ShownMediaControlsHeight()), MaxMediaControlsHeight);
}

QRect MainViewMainImageManager::GetShownMediaControlsArea() const {
    return playback->ShownMediaControlsArea();
}

// Both must match, since one file can be shown from different media sources.
bool MainViewMainImageManager::ShowsVisibleMedium(const MainImage& image) const {
    return image.CurrentFile() == workspace.Media().CurrentlyVisibleFile() &&
           image.CurrentMediaSource() == workspace.Media().CurrentlyVisibleMediaSource();
}

void MainViewMainImageManager::UpdateMainImage() {
    const WorkspaceCurrentMediaManager& media = workspace.Media();
    // Without a loaded layout the image keeps what it shows, so the old picture stays until the
    // new one can be laid out.
    if (!media.IsCurrentlyVisibleFileLayoutLoaded() || (LeavingImage() && ShowsVisibleMedium(*other)))
        return;
    current->SetState(workspace.Views().GetMainImageState(), media.CurrentlyVisibleMediaSource(),
                      media.CurrentlyVisibleFile());
}

void MainViewMainImageManager::UpdateLoadingGraphic() {
    using enum ShowImageLoadingIconOption;
    const ShowImageLoadingIconOption option = workspace.Settings().ShowImageLoadingIcon;
    // Set on the current image alone, which is why SwapImages clears it on the other and calls
    // this again.
    current->SetLoadingGraphicVisible(workspace.Loading().ShouldShowLoadingGraphic() &&
                                      (option == ScreenCenter || option == ScreenCenterMainMenu));
}

} // namespace Vistaloom
