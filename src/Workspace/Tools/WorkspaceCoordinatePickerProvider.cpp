/*
 * Selects the coordinate picker for a control and passes on the picked point with the space it was
 * asked for in.
 */
#include "Workspace/Tools/WorkspaceCoordinatePickerProvider.h"

namespace Vistaloom {

WorkspaceCoordinatePickerProvider::WorkspaceCoordinatePickerProvider(WorkspaceToolsManager& tools, QObject* parent)
    : ToolPickProvider(tools, parent) {
    connect(&tools, &WorkspaceToolsManager::ImageCoordinatePicked, this, [this, &tools](Point point, Point imagePoint) {
        // Without a key the pick belongs to someone else. ShowCoordinatePicker fills in
        // CoordinateSpace, which the dereference below relies on.
        if (CurrentOwnerKey())
            Q_EMIT CoordinatePicked({point, imagePoint, *tools.SelectedToolOptions().CoordinateSpace});
    });
}

void WorkspaceCoordinatePickerProvider::ShowCoordinatePicker(CoordinateSpace space, PickOwnerKey ownerKey) {
    Show({.ToolOwnerKey = ownerKey, .CoordinateSpace = space});
}

} // namespace Vistaloom
