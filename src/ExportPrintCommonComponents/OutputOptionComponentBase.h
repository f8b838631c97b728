// The base of the option components that the export panel and the print setup are built from. A host gives each the
// window and the store of the files that its options apply to, and shows or hides it; the component then keeps its
// controls up to date for those files while it is shown, and only then. Each component's own options, the profile it
// loads and fills, and how it reports a change of them, are its own. Interface thread.
#pragma once

#include "ExportEngine/OutputSignificantMediaLayoutCache.h"
#include "Storage/CachingCustomFileStore.h"

#include <QWidget>

namespace Vistaloom {

class CombinedWorkspace;
class ViewUpdates;

class OutputOptionComponentBase : public QWidget {
    Q_OBJECT

public:
    CombinedWorkspace* Workspace() const { return workspace; }
    /// Follows the window's view updates; refreshes. The window outlives the component.
    void SetWorkspace(CombinedWorkspace* newWorkspace);
    CachingCustomFileStore* OutputFileStore() const { return fileStore; }
    /// Refreshes at every change of its files. The store outlives the component.
    void SetOutputFileStore(CachingCustomFileStore* store);
    /// The host is the print setup.
    bool IsOutputForPrinting() const { return isOutputForPrinting; }
    void SetIsOutputForPrinting(bool isForPrinting);
    /// Whether the host shows the component now; a hidden one does not refresh.
    bool IsVisible() const { return isShown; }
    void SetIsVisible(bool visible);

    /// Whether the view's flip or rotation, its own-ratio visible area or its clip changed since the last look.
    bool UpdateCachedLayout();
    /// Brings the controls up to date for the files, once the component is built, has a window and is shown.
    void UpdateControls();

protected:
    explicit OutputOptionComponentBase(QWidget* parent = nullptr);

    /// Called by a component once its controls are built: before that nothing refreshes.
    void MarkInitialized() { isInitialized = true; }
    bool IsInitialized() const { return isInitialized; }
    /// While the component sets its own controls, whose change handlers may then leave the options alone.
    bool IsUpdatingControls() const { return isUpdatingControls; }
    /// Shows, hides, enables or fills the controls for the files.
    virtual void RefreshControls(const CustomFileList& files) = 0;
    /// What a component does when the host shows it, before it refreshes.
    virtual void OnShown() {}

private:
    void HandleViewUpdated(ViewUpdates updates);

    CombinedWorkspace* workspace = nullptr;
    QMetaObject::Connection viewUpdates;
    CachingCustomFileStore* fileStore = nullptr;
    QMetaObject::Connection filesChanged;
    OutputSignificantMediaLayoutCache significantLayout;
    bool isInitialized = false;
    bool isOutputForPrinting = false;
    bool isShown = false;
    bool isUpdatingControls = false;
};

} // namespace Vistaloom
