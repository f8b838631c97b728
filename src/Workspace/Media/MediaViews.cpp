/*
 * Builds the state an image is drawn with through one private function, used both for the visible
 * file and for the neighbours. Neighbour passes start directly when a preload round completes or
 * new media arrives, but after a pause when the layout, settings, colour resources or effects
 * change. Both routes request the same idle loop, which collects a view request for each loaded
 * neighbour and hands over the list.
 */
#include "Workspace/Media/MediaViews.h"

#include "Foundation/MathHelperCore.h"
#include "MediaSources/CustomImageSource.h"
#include "Session/PhotoSession.h"
#include "Workspace/Color/WorkspaceImageProcessingResourcesManager.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/NeighborPreloader.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

namespace Vistaloom {

MediaViews::MediaViews(PhotoSession& session, WorkspaceCurrentMediaManager& media,
                       const WorkspaceMediaLayoutManager& layout,
                       const WorkspaceImageProcessingResourcesManager& resources,
                       WorkspaceCurrentEffectsManager& effects)
    : QObject(&media),
      media(media),
      layout(layout),
      resources(resources),
      effectOptions(effects),
      preparing(Dispatcher::Of(&media), Priority::Idle, [this] { PrepareNeighbors(); }) {
    const auto prepare = [this] { preparing.Request(); };
    connect(&media.Preloader(), &NeighborPreloader::RoundCompleted, this, prepare);
    connect(&session.FileMediaLoader(), &CustomStorageFileMediaLoader::FileDataPartiallyLoaded, this,
            [prepare](const CustomFileDataLoadResultExtra& result) {
                // A failed or unchanged load brings no new pixels to prepare. The file need not be
                // a neighbour, since each pass chooses its files afresh.
                if (result.FilePart == CustomFilePart::Media && result.IsSuccess() && !result.IsUnchanged)
                    prepare();
            });

    settling.setSingleShot(true);
    settling.setInterval(150);
    connect(&settling, &QTimer::timeout, this, prepare);
    // Starting a running timer restarts it, so signals at 0, 100 and 200 ms lead to one pass, at
    // 350 ms.
    const auto settle = [this] { settling.start(); };
    connect(&layout, &WorkspaceMediaLayoutManager::LayoutUpdated, this, settle);
    connect(&session, &PhotoSession::SettingsChanged, this, settle);
    connect(&resources, &WorkspaceImageProcessingResourcesManager::LoadedImageProcessingResources, this, settle);
    connect(&effects, &WorkspaceCurrentEffectsManager::CurrentEffectsUpdated, this, settle);
}

MainImageState MediaViews::GetMainImageState() const {
    const CustomFile* file = media.CurrentlyVisibleFile().get();
    MainImageState state = GetState(file, layout.State().Properties());
    if (file)
        state.LoadInfo = media.CurrentlyVisibleMediaSourceLoadInfo();
    return state;
}

MainImageState MediaViews::GetState(const CustomFile* file, const MediaLayoutProperties& properties) const {
    const bool isTilted = !MathHelperCore::IsRightAngleRotation(properties.FlipRotation.Rotation);
    MainImageState state{resources.GetOptionsForDisplay(file, isTilted)};
    effectOptions.Apply(file, state);
    state.LayoutProperties = properties;
    // Only the layout properties come from the caller. Both ratios are read from the current
    // layout state, for a neighbour too.
    state.ImagePixelsPerViewPixel = layout.State().ImagePixelsPerViewPixel();
    state.RawPixelsPerViewPixel = layout.State().RawPixelsPerViewPixel();
    return state;
}

// A pass given up here is made up for later: when the switch to the current file ends, the manager
// requests a new preload round, and its completion leads back here.
void MediaViews::PrepareNeighbors() {
    // The current file comes first.
    if (media.IsLoadingCurrentImage())
        return;
    std::vector<ViewRequest> requests;
    for (const CustomFilePtr& file : media.Preloader().GetFilesToPreload()) {
        // The cast gives null for media that has not arrived as well as for a source that is not
        // an image. Media that arrives later requests another pass.
        const auto* source = qobject_cast<const CustomImageSource*>(file->MediaSource().get());
        if (!source)
            continue;
        const MediaLayoutProperties properties = layout.GetMediaLayoutPropertiesIfLoaded(*file, source->Dimensions());
        if (auto request = ViewRequest::For(*source, GetState(file.get(), properties)))
            requests.push_back(std::move(*request));
    }
    prepared.Prepare(requests);
}

} // namespace Vistaloom
