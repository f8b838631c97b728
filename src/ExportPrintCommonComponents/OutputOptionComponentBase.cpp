/*
 * Funnels host settings, file changes and view updates into one guarded refresh, and merges the
 * notices that go back to the host. A setter ignores an unchanged value, swaps its connection
 * where it has one, calls OnHostSettingsChanged and then UpdateControls, which does nothing until
 * the component is built, has a window and is shown. Loads and refreshes run with
 * isUpdatingControls set and a deferral open, so the change handlers they trigger start no nested
 * refresh.
 */
#include "ExportPrintCommonComponents/OutputOptionComponentBase.h"

#include "ExportEngine/Profiles/ExportProfile.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

namespace Vistaloom {

OutputOptionComponentBase::OutputOptionComponentBase(QWidget* parent) : QWidget(parent) {}

void OutputOptionComponentBase::SetWorkspace(CombinedWorkspace* newWorkspace) {
    if (newWorkspace == workspace)
        return;
    // Cut the old window off before its connection handle is overwritten, or its updates would go
    // on refreshing this component.
    disconnect(viewUpdates);
    workspace = newWorkspace;
    if (workspace)
        viewUpdates = connect(&workspace->Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this,
                              &OutputOptionComponentBase::HandleViewUpdated);
    OnHostSettingsChanged();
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
    OnHostSettingsChanged();
    UpdateControls();
}

void OutputOptionComponentBase::SetIsOutputForPrinting(bool isForPrinting) {
    if (isForPrinting == isOutputForPrinting)
        return;
    isOutputForPrinting = isForPrinting;
    OnHostSettingsChanged();
    UpdateControls();
}

void OutputOptionComponentBase::SetIsVisible(bool visible) {
    if (visible == isShown)
        return;
    isShown = visible;
    OnHostSettingsChanged();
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
    // A change that the refresh itself raises reaches the host once, at the end.
    const auto deferral = DeferOptionsChanged();
    isUpdatingControls = true;
    UpdateCachedLayout();
    RefreshControls(fileStore ? fileStore->GetFiles() : CustomFileList());
    isUpdatingControls = false;
}

void OutputOptionComponentBase::LoadExportProfile(const ExportImageProfile* profile) {
    if (!isInitialized)
        return;
    const auto deferral = DeferOptionsChanged();
    // The old flag is put back rather than cleared, since a load may run inside a refresh. The
    // UpdateControls below then returns early and the outer refresh goes on.
    const bool wasUpdating = std::exchange(isUpdatingControls, true);
    LoadProfileValues(profile ? *profile : ExportImageProfile::Default());
    isUpdatingControls = wasUpdating;
    UpdateControls();
}

void OutputOptionComponentBase::PopulateExportProfileFromCurrentOptions(ExportImageProfile& profile,
                                                                        bool useCurrentVisibilities) {
    if (isInitialized)
        PopulateProfile(profile, useCurrentVisibilities);
}

void OutputOptionComponentBase::OnOptionsChanged(bool isMajorChange) {
    if (optionsChangedDeferralSource.IsDeferred()) {
        // One major change makes the merged one major: minor, major, minor gives false, true,
        // true.
        deferredOptionsChanged = deferredOptionsChanged.value_or(false) || isMajorChange;
        return;
    }
    // Emptied before the signal, so that a deferral which a receiver opens and ends does not raise
    // the old change again.
    deferredOptionsChanged.reset();
    Q_EMIT OptionsChanged(isMajorChange);
}

void OutputOptionComponentBase::HandleDeferralChanged() {
    if (!optionsChangedDeferralSource.IsDeferred() && deferredOptionsChanged)
        OnOptionsChanged(*deferredOptionsChanged);
}

void OutputOptionComponentBase::HandleViewUpdated(ViewUpdates updates) {
    using enum ViewUpdateType;
    if (!isShown || !isInitialized || !workspace)
        return;
    // A change of the current file comes through the file store.
    const bool concernsOutput = updates.Concerns({Image, FileInfo, Frame, FrameInfo, Session, Settings, EffectList});
    // A layout update alone refreshes only if the cached layout differs. When the first test
    // holds, UpdateControls brings the cache up to date itself.
    if (concernsOutput || (updates.Contains(Layout) && UpdateCachedLayout()))
        UpdateControls();
}

} // namespace Vistaloom
