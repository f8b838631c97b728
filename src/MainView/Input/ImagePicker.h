// The image's side of the eye dropper and the coordinate picker: it labels the pointer with its coordinates, carries
// out the pick, and reads colours for whoever asks the tools manager. Points are the viewport's. Interface thread.
#pragma once

#include "Workspace/Tools/WorkspaceToolsManager.h"

namespace Vistaloom {

class CombinedWorkspace;
class CurrentCoordinateGraphic;
class MainViewMainImageManager;

class ImagePicker : public QObject {
public:
    ImagePicker(CombinedWorkspace& workspace, QWidget& viewport, const MainViewMainImageManager& images);

    /// Nothing when the pointer has left.
    void Hover(std::optional<Point> position);
    /// With the selected tool, which it then deselects. Need not be awaited.
    Task<> Pick(Point position);

private:
    Task<WorkspaceToolsManager::ColorResult> ReadColor(Point imagePoint, WorkspaceImageRenderedColorOptions options);
    void UpdateLabel();
    Point ToImagePoint(Point position) const;
    Point ToToolSpace(Point imagePoint) const;

    CombinedWorkspace& workspace;
    QWidget& viewport;
    const MainViewMainImageManager& images;
    CurrentCoordinateGraphic* label = nullptr;
    std::optional<Point> pointer;
};

} // namespace Vistaloom
