// The base of the option components that the export panel and the print setup are built from. A host gives each the
// window and the store of the files that its options apply to, and shows or hides it; the component then keeps its
// controls up to date for those files while it is shown, and only then. Sibling components never talk to each other:
// the host loads one profile into all of them and has each write its part of a fresh one, and each tells the host
// of a change through OptionsChanged, which a deferral holds back and merges. Components that keep no profile options
// (destination, rename step, preview) leave the two profile hooks alone. Interface thread.
#pragma once

#include "ExportEngine/OutputSignificantMediaLayoutCache.h"
#include "Platform/CustomDeferral.h"
#include "Storage/CachingCustomFileStore.h"

#include <QWidget>

namespace Vistaloom {

class CombinedWorkspace;
class ViewUpdates;
struct ExportImageProfile;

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

    /// Shows the profile's values, or the default profile's for null; once built.
    void LoadExportProfile(const ExportImageProfile* profile);
    /// Writes this component's fields of `profile`; once built. With `useCurrentVisibilities`, options that the
    /// component hides now count as off or default: for an export, a check or the preview, never for a stored profile.
    void PopulateExportProfileFromCurrentOptions(ExportImageProfile& profile, bool useCurrentVisibilities = false);

    /// Raises OptionsChanged, or merges it into the one that the open deferrals hold back.
    void OnOptionsChanged(bool isMajorChange);
    /// Holds OptionsChanged back until the deferral ends; then one is raised, major if any held back was.
    CustomDeferral DeferOptionsChanged() { return optionsChangedDeferralSource.GetDeferral(); }

Q_SIGNALS:
    /// A major change may alter which sections apply or how many outputs there are; a minor one only the output.
    void OptionsChanged(bool isMajorChange);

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
    /// After the host gave another window, store, print flag or visibility, before the refresh, which a hidden
    /// component skips: for a component that hands them on to one that it hosts.
    virtual void OnHostSettingsChanged() {}
    /// Writes the profile's values into the controls, while IsUpdatingControls() holds.
    virtual void LoadProfileValues(const ExportImageProfile& profile) { (void)profile; }
    /// Writes the component's fields of the profile from its controls.
    virtual void PopulateProfile(ExportImageProfile& profile, bool useCurrentVisibilities) {
        (void)profile;
        (void)useCurrentVisibilities;
    }

private:
    void HandleViewUpdated(ViewUpdates updates);
    void HandleDeferralChanged();

    CombinedWorkspace* workspace = nullptr;
    QMetaObject::Connection viewUpdates;
    CachingCustomFileStore* fileStore = nullptr;
    QMetaObject::Connection filesChanged;
    OutputSignificantMediaLayoutCache significantLayout;
    CustomDeferralSource optionsChangedDeferralSource{[this] { HandleDeferralChanged(); }};
    /// Whether a change held back was major; empty when none is.
    std::optional<bool> deferredOptionsChanged;
    bool isInitialized = false;
    bool isOutputForPrinting = false;
    bool isShown = false;
    bool isUpdatingControls = false;
};

} // namespace Vistaloom
