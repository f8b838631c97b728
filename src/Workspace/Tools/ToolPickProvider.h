/*
 * Ties one tool of the manager to the key of the control that asked for it. Show() records the key
 * and selects the tool, and the manager's ToolSelected signal then either confirms the key or
 * drops it once another key, another tool or no tool is selected. Toggled reports both outcomes.
 */
#pragma once

#include "Workspace/Tools/WorkspaceToolsManager.h"

#include <QPointer>

namespace Vistaloom {

/// What the two providers share: selecting a tool on behalf of a control, and knowing whether that control still
/// holds it. Destroying a provider ends its pick. Interface thread.
template <class Provider, WorkspaceTool Tool>
class ToolPickProvider : public Provider {
public:
    ToolPickProvider(WorkspaceToolsManager& tools, QObject* parent) : Provider(parent), tools(&tools) {
        QObject::connect(&tools, &WorkspaceToolsManager::CanSelectToolChanged, this, [this] {
            // The manager signals whenever something behind the answer may have changed, so this
            // passes on only a real change.
            if (std::exchange(couldShow, CanShow()) != CanShow())
                Q_EMIT this->CanShowChanged();
        });
        QObject::connect(&tools, &WorkspaceToolsManager::ToolSelected, this, [this] {
            if (!ownerKey)
                return;
            if (!IsHeldBy(ownerKey))
                ownerKey = nullptr;
            Q_EMIT this->Toggled(ownerKey != nullptr);
        });
    }
    ~ToolPickProvider() override {
        // Hide() below still reaches the ToolSelected handler, which would otherwise emit Toggled
        // from a half-destroyed object.
        this->blockSignals(true);
        Hide(ownerKey);
    }

    bool CanShow() const final { return tools && tools->CanSelectTool(Tool); }
    PickOwnerKey CurrentOwnerKey() const final { return ownerKey; }
    void Hide(PickOwnerKey key) final {
        if (key && IsHeldBy(key))
            tools->SelectTool({});
    }

protected:
    void Show(const WorkspaceToolOptions& options) {
        if (!CanShow())
            return;
        // Set before SelectTool, which emits ToolSelected before it returns: with a null key the
        // handler would skip Toggled.
        ownerKey = options.ToolOwnerKey;
        tools->SelectTool(Tool, options);
    }

private:
    bool IsHeldBy(PickOwnerKey key) const {
        return tools && tools->SelectedTool() == Tool && tools->SelectedToolOptions().ToolOwnerKey == key;
    }

    QPointer<WorkspaceToolsManager> tools;
    PickOwnerKey ownerKey = nullptr;
    // Declared after `tools`, since its initializer calls CanShow(), which reads that pointer.
    bool couldShow = CanShow();
};

} // namespace Vistaloom
