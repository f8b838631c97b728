/*
 * Ties one histogram manager to the session's life. Changed settings and newly loaded processing
 * resources both lead to `UpdateImageHistogramManagerSettings`, which translates the display
 * options into render settings. Unloaded files and a cleared session lead to the cache instead,
 * which is trimmed or emptied.
 */
#include "Workspace/Histograms/WorkspaceImageHistogramManager.h"

#include "MediaSources/CustomMediaSource.h"
#include "Session/PhotoSession.h"
#include "Workspace/Color/WorkspaceImageProcessingResourcesManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

#include <set>

namespace Vistaloom {

WorkspaceImageHistogramManager::WorkspaceImageHistogramManager(
    QObject& parent, PhotoSession& session, const WorkspaceCurrentMediaManager& media,
    const WorkspaceImageProcessingResourcesManager& resources)
    : QObject(&parent), session(session), media(media), resources(resources) {
    using Self = WorkspaceImageHistogramManager;
    connect(&session, &PhotoSession::SettingsChanged, this, &Self::UpdateImageHistogramManagerSettings);
    connect(&resources, &WorkspaceImageProcessingResourcesManager::LoadedImageProcessingResources, this,
            &Self::UpdateImageHistogramManagerSettings);
    connect(&session, &PhotoSession::MediaSourcesUnloaded, this, [this](const CustomFileList& files) {
        if (!files.empty())
            ClearUnusedImageHistograms(files);
    });
    // The cache is emptied only if no filtered files are left. `this->` is needed because plain
    // `session` would name the constructor's parameter, which the lambda does not capture.
    connect(&session, &PhotoSession::SessionCleared, this, [this] {
        if (this->session.FilesFiltered().empty())
            ClearImageHistograms();
    });
    // The signals report later changes only, so the first settings are set here.
    UpdateImageHistogramManagerSettings();
}

// Computations still under way finish on the pool, and their results go with the manager.
WorkspaceImageHistogramManager::~WorkspaceImageHistogramManager() {
    manager->ClearCache();
}

EffectSnapshotPtr
WorkspaceImageHistogramManager::GetImageHistogramManagerExtraImageProperties(const CustomFile& file) const {
    return extraImageProperties ? extraImageProperties(file) : nullptr;
}

// The signal tells listeners that edits they fetched earlier may no longer hold.
void WorkspaceImageHistogramManager::SetExtraImagePropertiesProvider(ExtraImagePropertiesProvider provider) {
    extraImageProperties = std::move(provider);
    Q_EMIT ExtraImagePropertiesChanged();
}

void WorkspaceImageHistogramManager::UpdateImageHistogramManagerSettings() {
    // What the renderer is given, so that a histogram describes the picture as it is shown. There is no HDR output.
    const ImageCanvasProcessingOptions options = resources.GetOptionsForDisplay(nullptr);
    // A new object each time, so that whoever still holds the earlier settings sees them
    // unchanged.
    auto settings = std::make_shared<ImageHistogramManagerImageProcessingSettings>();
    settings->InputImageUseEmbeddedProfile = options.InputImageUseEmbeddedProfile;
    settings->InputImageFallbackColorSpace = options.InputImageFallbackColorSpace;
    settings->InputImageFallbackColorProfile = options.CustomInputImageColorProfile;
    settings->DisplayColorProfileOption = options.DisplayColorProfileOption;
    settings->IsDisplayInHdrMode = options.DisplayMode == CustomDisplayMode::Hdr;
    settings->CustomDisplayColorProfile = options.DisplayColorProfile;
    settings->RequireColorProfileMatchesPixelFormat = options.RequireEmbeddedProfileMatchesPixelFormat;
    settings->ImageProcessingInputRenderingIntent = options.InputRenderingIntent;
    manager->SetImageRenderSettings(std::move(settings));
}

void WorkspaceImageHistogramManager::ClearImageHistograms() {
    manager->ClearCache();
}

// Works by listing what to keep. With A and B loaded, B unloaded and C visible, the keys of A and
// C are kept.
void WorkspaceImageHistogramManager::ClearUnusedImageHistograms(
    const std::vector<std::shared_ptr<CustomFile>>& unloaded) {
    if (manager->CachedHistogramCount() == 0)
        return;
    // The loader may still list the files being unloaded, so they are left out by address.
    const std::set<const CustomFile*> dropped = [&] {
        std::set<const CustomFile*> files;
        for (const auto& file : unloaded)
            if (file)
                files.insert(file.get());
        return files;
    }();
    std::vector<std::uint64_t> kept;
    for (const CustomFilePtr& file : session.FileMediaLoader().GetLoadedMediaFiles())
        if (file && !dropped.contains(file.get()) && file->MediaSource())
            kept.push_back(file->MediaSource()->Key());
    // Added without a look at `dropped`: the visible medium keeps its histogram even if its file
    // is among the unloaded. Its key may then be in the list twice.
    if (const CustomMediaSourcePtr& visible = media.CurrentlyVisibleMediaSource())
        kept.push_back(visible->Key());
    manager->ClearCacheIfNotInImageList(kept);
}

} // namespace Vistaloom
