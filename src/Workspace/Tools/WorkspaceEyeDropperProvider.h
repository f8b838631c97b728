#pragma once

#include "Workspace/Tools/ToolPickProvider.h"

namespace Vistaloom {

/// Gives the colour controls of a panel the window's eye dropper. Interface thread.
class WorkspaceEyeDropperProvider final
    : public ToolPickProvider<IColorPickerEyeDropperProvider, WorkspaceTool::EyeDropper> {
public:
    explicit WorkspaceEyeDropperProvider(WorkspaceToolsManager& tools, QObject* parent = nullptr);

    void ShowEyeDropper(const EyeDropperRequest& request, PickOwnerKey ownerKey) override;

private:
    EyeDropperRequest lastRequest;
};

} // namespace Vistaloom
