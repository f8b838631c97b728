#pragma once

#include "Imaging/Render/ImageCanvasProcessingOptions.h"
#include "Workspace/Color/ColorProfileSource.h"

namespace Vistaloom {

class CustomFile;
class PhotoSession;
class WorkspaceDisplayInfoManager;

/// The colour profiles that a window renders with besides an image's own, and the rendering options that follow from
/// them and the settings. Only the colour-managed render mode has profiles. Interface thread.
class WorkspaceImageProcessingResourcesManager : public QObject {
    Q_OBJECT

public:
    WorkspaceImageProcessingResourcesManager(const PhotoSession& session, WorkspaceDisplayInfoManager& display);

    /// Complete already, unless a profile is being read.
    Task<> EnsureRequiredImageProcessingResources() const;

    /// How the file, which may be null, is to be rendered in this window. The image background is given only to types
    /// of file that can be transparent, unless it is forced.
    ImageCanvasProcessingOptions GetOptionsForDisplay(const CustomFile* file, bool forceBackground = false) const;

    // What the settings come to. Null leaves the choice to the renderer.
    ColorProfilePtr GetComputedInputImageFallbackColorProfile() const;
    ColorProfilePtr GetComputedDisplayColorProfile() const;

Q_SIGNALS:
    /// A profile has changed, the display's included.
    void LoadedImageProcessingResources();

private:
    void Update();

    const PhotoSession& session;
    const WorkspaceDisplayInfoManager& display;
    ColorProfileSource inputFallback{this};
    ColorProfileSource processing{this};
};

} // namespace Vistaloom
