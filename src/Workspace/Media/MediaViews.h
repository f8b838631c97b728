#pragma once

#include "MainImageComponent/PreparedViews.h"
#include "Platform/CoalescingLoop.h"
#include "Workspace/Effects/EffectViewOptions.h"

#include <QObject>
#include <QTimer>

namespace Vistaloom {

class CustomFile;
class PhotoSession;
class WorkspaceCurrentEffectsManager;
class WorkspaceCurrentMediaManager;
class WorkspaceImageProcessingResourcesManager;
class WorkspaceMediaLayoutManager;

/// Says how the visible medium is to be drawn, and has the preloaded neighbours rendered ahead by the same rule, so
/// that a step finds its pixels ready. Interface thread.
class MediaViews : public QObject {
public:
    MediaViews(PhotoSession& session, WorkspaceCurrentMediaManager& media, const WorkspaceMediaLayoutManager& layout,
               const WorkspaceImageProcessingResourcesManager& resources, WorkspaceCurrentEffectsManager& effects);

    /// The shown chain's snapshot, as the visible file is drawn with it.
    EffectSnapshotPtr CurrentEffectSnapshot() const { return effectOptions.CurrentSnapshot(); }

    // These two are what a MainImage is given.
    MainImageState GetMainImageState() const;
    const PreparedViews& Prepared() const { return prepared; }

private:
    MainImageState GetState(const CustomFile* file, const MediaLayoutProperties& properties) const;
    void PrepareNeighbors();

    const WorkspaceCurrentMediaManager& media;
    const WorkspaceMediaLayoutManager& layout;
    const WorkspaceImageProcessingResourcesManager& resources;
    EffectViewOptions effectOptions;
    PreparedViews prepared;
    CoalescingLoop preparing;
    /// Keeps the neighbours from competing with a resize or a zoom that is under way.
    QTimer settling;
};

} // namespace Vistaloom
