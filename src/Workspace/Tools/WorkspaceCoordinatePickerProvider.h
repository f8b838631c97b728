#pragma once

#include "ColorPickers/ICoordinatePickerProvider.h"
#include "Workspace/Tools/ToolPickProvider.h"

namespace Vistaloom {

/// Lets the controls of a panel pick a point of the window's image. Interface thread.
class WorkspaceCoordinatePickerProvider final
    : public ToolPickProvider<ICoordinatePickerProvider, WorkspaceTool::CoordinatePicker> {
public:
    explicit WorkspaceCoordinatePickerProvider(WorkspaceToolsManager& tools, QObject* parent = nullptr);

    void ShowCoordinatePicker(CoordinateSpace space, PickOwnerKey ownerKey) override;
};

} // namespace Vistaloom
