#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"

#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

namespace Vistaloom {

OutputOptionComponentBase::OutputOptionComponentBase(QWidget* parent) : QWidget(parent) {}

void OutputOptionComponentBase::SetWorkspace(CombinedWorkspace* newWorkspace) {
    if (newWorkspace == workspace)
        return;
    disconnect(viewUpdates);
    workspace = newWorkspace;
    if (workspace)
        viewUpdates = connect(&workspace->Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this,
                              &OutputOptionComponentBase::HandleViewUpdated);
    UpdateControls();
}

void OutputOptionComponentBase::SetOutputFileStore(CachingCustomFileStore* store) {
    if (store == fileStore)
        return;
    disconnect(filesChanged);
    fileStore = store;
    if (fileStore)
        filesChanged =
            connect(fileStore, &CachingCustomFileStore::FilesChanged, this, &OutputOptionComponentBase::UpdateControls);
    UpdateControls();
}

void OutputOptionComponentBase::SetIsOutputForPrinting(bool isForPrinting) {
    if (isForPrinting == isOutputForPrinting)
        return;
    isOutputForPrinting = isForPrinting;
    UpdateControls();
}

void OutputOptionComponentBase::SetIsVisible(bool visible) {
    if (visible == isShown)
        return;
    isShown = visible;
    if (isShown && isInitialized && workspace)
        OnShown();
    UpdateControls();
}

bool OutputOptionComponentBase::UpdateCachedLayout() {
    return significantLayout.UpdateCachedLayout(workspace ? std::optional(workspace->Layout().State().Properties())
                                                          : std::nullopt);
}

void OutputOptionComponentBase::UpdateControls() {
    if (!isInitialized || !workspace || !isShown || isUpdatingControls)
        return;
    isUpdatingControls = true;
    UpdateCachedLayout();
    RefreshControls(fileStore ? fileStore->GetFiles() : CustomFileList());
    isUpdatingControls = false;
}

void OutputOptionComponentBase::HandleViewUpdated(ViewUpdates updates) {
    using enum ViewUpdateType;
    if (!isShown || !isInitialized || !workspace)
        return;
    // A change of the current file comes through the file store.
    const bool concernsOutput = updates.Concerns({Image, FileInfo, Frame, FrameInfo, Session, Settings, EffectList});
    if (concernsOutput || (updates.Contains(Layout) && UpdateCachedLayout()))
        UpdateControls();
}

} // namespace Vistaloom
