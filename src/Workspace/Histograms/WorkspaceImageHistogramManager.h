// Owns a window's histogram manager: keeps its render settings those that the window renders with, drops the
// histograms of media that are no longer loaded, and empties it with the session. The inspector and the editors
// take the manager from here. Interface thread.
#pragma once

#include "Imaging/Histograms/ImageHistogramManager.h"

#include <QObject>

namespace Vistaloom {

class CustomFile;
class PhotoSession;
class WorkspaceCurrentMediaManager;
class WorkspaceImageProcessingResourcesManager;

class WorkspaceImageHistogramManager : public QObject {
    Q_OBJECT

public:
    /// The edits of a file that may choose its input colour space, taken on the interface thread; null for none.
    using ExtraImagePropertiesProvider = std::function<EffectSnapshotPtr(const CustomFile&)>;

    WorkspaceImageHistogramManager(QObject& parent, PhotoSession& session, const WorkspaceCurrentMediaManager& media,
                                   const WorkspaceImageProcessingResourcesManager& resources);
    ~WorkspaceImageHistogramManager() override;

    const ImageHistogramManagerPtr& ImageHistogramManager() const { return manager; }

    /// The edits of the file, for a histogram of it. None until an effects manager provides them.
    EffectSnapshotPtr GetImageHistogramManagerExtraImageProperties(const CustomFile& file) const;
    /// The effects manager answers the request; `ExtraImagePropertiesChanged` is its to raise.
    void SetExtraImagePropertiesProvider(ExtraImagePropertiesProvider provider);

    void ClearImageHistograms();
    /// Keeps the histograms of media that are still loaded, but for `unloaded`, and those of the visible medium.
    void ClearUnusedImageHistograms(const std::vector<std::shared_ptr<CustomFile>>& unloaded);

Q_SIGNALS:
    /// The edits that decide a file's input colour space may have changed.
    void ExtraImagePropertiesChanged();

private:
    void UpdateImageHistogramManagerSettings();

    PhotoSession& session;
    const WorkspaceCurrentMediaManager& media;
    const WorkspaceImageProcessingResourcesManager& resources;
    ImageHistogramManagerPtr manager = ImageHistogramManager::Create();
    ExtraImagePropertiesProvider extraImageProperties;
};

} // namespace Vistaloom
