/*
 * Selects the eye dropper for a control and joins each picked colour with the colour space and
 * alpha mode of the request behind it.
 */
#include "Workspace/Tools/WorkspaceEyeDropperProvider.h"

namespace Vistaloom {

WorkspaceEyeDropperProvider::WorkspaceEyeDropperProvider(WorkspaceToolsManager& tools, QObject* parent)
    : ToolPickProvider(tools, parent) {
    connect(&tools, &WorkspaceToolsManager::ImageColorPicked, this,
            [this](const WorkspaceImageRenderedColorResult& at) {
                if (CurrentOwnerKey())
                    Q_EMIT EyeDropperColorPicked({at.Color, at.ColorForDisplay, at.OffsetInImageCoordinates,
                                                  lastRequest.ColorSpace, lastRequest.AlphaMode});
            });
}

void WorkspaceEyeDropperProvider::ShowEyeDropper(const EyeDropperRequest& request, PickOwnerKey ownerKey) {
    // Kept because the picked result carries neither the colour space nor the alpha mode. Stored
    // before Show(), so it is in place when the tool becomes selected.
    lastRequest = request;
    Show({.ToolOwnerKey = ownerKey,
          .PickColorOptions = {request.ColorSpace, request.AlphaMode, request.IncludeVersionForDisplay,
                               request.IsHdrDisabled},
          .CoordinateSpace = request.ShowCoordinates});
}

} // namespace Vistaloom
