#include "MainView/Image/MainViewMainImageManager.h"

#include "Foundation/MathHelperCore.h"
#include "MainImageComponent/MainImage.h"
#include "MediaPlayback/MainViewPlaybackManager.h"
#include "MediaSources/CustomImageSource.h"
#include "Session/PhotoSession.h"
#include "Workspace/Color/WorkspaceImageProcessingResourcesManager.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/LoadingIndicator.h"
#include "Workspace/Media/NeighborPreloader.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

namespace Vistaloom {

namespace {

using enum ViewUpdateType;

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
/// The neighbours are not rendered anew for every frame of a resize or a zoom.
constexpr std::chrono::milliseconds PrepareDelayAfterChange{60};

} // namespace

MainViewMainImageManager::MainViewMainImageManager(CombinedWorkspace& workspace, QWidget& area)
    : workspace(workspace),
      area(area),
      current(CreateNewImage()),
      playback(std::make_unique<MainViewPlaybackManager>(workspace, *current)) {
    connect(playback.get(), &MainViewPlaybackManager::CurrentMediaControlsHeightChanged, this,
            &MainViewMainImageManager::CurrentMediaControlsHeightChanged);
    using Self = MainViewMainImageManager;
    prepareTimer.setSingleShot(true);
    connect(&prepareTimer, &QTimer::timeout, this, &Self::PrepareNeighbors);
    connect(&workspace.Media().Preloader(), &NeighborPreloader::RoundCompleted, this,
            [this] { prepareTimer.start(0); });
    connect(&workspace.Session().FileMediaLoader(), &CustomStorageFileMediaLoader::FileDataPartiallyLoaded, this,
            [this](const CustomFileDataLoadResultExtra& result) {
                if (result.FilePart == CustomFilePart::Media)
                    prepareTimer.start(0);
            });
    connect(&workspace.Loading(), &LoadingIndicator::ShouldShowLoadingGraphicChanged, this,
            &Self::UpdateLoadingGraphic);
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, [this](ViewUpdates updates) {
        if (updates.Concerns({Settings}))
            UpdateLoadingGraphic();
        if (!updates.Concerns(DisplayUpdates))
            return;
        UpdateMainImage();
        if (!prepareTimer.isActive())
            prepareTimer.start(PrepareDelayAfterChange);
    });
    UpdateLoadingGraphic();
}

MainViewMainImageManager::~MainViewMainImageManager() = default;

std::unique_ptr<MainImage> MainViewMainImageManager::CreateNewImage() {
    auto image = std::make_unique<MainImage>(workspace, &preparedViews, &area);
    image->setGeometry(area.rect());
    connect(image.get(), &MainImage::ReloadRequested, this, [this, sender = image.get()] {
        if (sender == current.get())
            workspace.Media().ReloadCurrentlyVisibleFile();
    });
    return image;
}

MainImage* MainViewMainImageManager::LeavingImage() const {
    return other && !other->isHidden() ? other.get() : nullptr;
}

void MainViewMainImageManager::SwitchCurrentImage() {
    if (!other) {
        other = CreateNewImage();
        other->SetImageVisibleAreaMargin(current->ImageVisibleAreaMargin());
    }
    SwapImages();
}

void MainViewMainImageManager::SwapImages() {
    std::swap(current, other);
    playback->SetCurrentImage(*current);
    other->SetLoadingGraphicVisible(false);
    current->show();
    current->raise();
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
        other->hide();
        other->Clear();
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

void MainViewMainImageManager::SetIsContainerVisible(bool isVisible) {
    if (std::exchange(isContainerVisible, isVisible) == isVisible)
        return;
    if (isVisible)
        current->LeaveBackgroundState();
    else
        current->EnterBackgroundState({.HideControls = false, .PauseMedia = true});
}

int MainViewMainImageManager::GetCurrentMediaControlsHeight() const {
    return std::min(static_cast<int>(playback->CurrentMediaControlsHeight()), MaxMediaControlsHeight);
}

bool MainViewMainImageManager::ShowsVisibleMedium(const MainImage& image) const {
    return image.CurrentFile() == workspace.Media().CurrentlyVisibleFile() &&
           image.CurrentMediaSource() == workspace.Media().CurrentlyVisibleMediaSource();
}

MainImageState MainViewMainImageManager::StateFor(const CustomFile* file, const MediaLayoutProperties& layout) const {
    // A slanted picture has corners to fill, whatever its type.
    const bool isSlanted = !MathHelperCore::IsRightAngleRotation(layout.FlipRotation.Rotation);
    MainImageState state{workspace.ImageProcessing().GetOptionsForDisplay(file, isSlanted)};
    state.LayoutProperties = layout;
    state.ImagePixelsPerViewPixel = workspace.Layout().State().ImagePixelsPerViewPixel();
    state.RawPixelsPerViewPixel = workspace.Layout().State().RawPixelsPerViewPixel();
    return state;
}

void MainViewMainImageManager::UpdateMainImage() {
    const WorkspaceCurrentMediaManager& media = workspace.Media();
    if (!media.IsCurrentlyVisibleFileLayoutLoaded() || (LeavingImage() && ShowsVisibleMedium(*other)))
        return;
    MainImageState state = StateFor(media.CurrentlyVisibleFile().get(), workspace.Layout().State().Properties());
    state.LoadInfo = media.CurrentlyVisibleMediaSourceLoadInfo();
    current->SetState(state, media.CurrentlyVisibleMediaSource(), media.CurrentlyVisibleFile());
}

void MainViewMainImageManager::UpdateLoadingGraphic() {
    using enum ShowImageLoadingIconOption;
    const ShowImageLoadingIconOption option = workspace.Settings().ShowImageLoadingIcon;
    current->SetLoadingGraphicVisible(workspace.Loading().ShouldShowLoadingGraphic() &&
                                      (option == ScreenCenter || option == ScreenCenterMainMenu));
}

void MainViewMainImageManager::PrepareNeighbors() {
    std::vector<ViewRequest> requests;
    for (const CustomFilePtr& file : workspace.Media().Preloader().GetFilesToPreload()) {
        const auto* source = qobject_cast<const CustomImageSource*>(file->MediaSource().get());
        if (!source)
            continue;
        const auto layout = workspace.Layout().GetMediaLayoutPropertiesIfLoaded(*file, source->Dimensions());
        if (auto request = ViewRequest::For(*source, StateFor(file.get(), layout)))
            requests.push_back(std::move(*request));
    }
    preparedViews.Prepare(requests);
}

} // namespace Vistaloom
