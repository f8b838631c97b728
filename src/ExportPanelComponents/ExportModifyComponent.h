// The Modify sub-panel of the export panel: the chosen files are exported or converted with every output option, and
// saved in one of five ways (to a place the user picks, into the folder already chosen, over the inputs, beside the
// one input, or onto the clipboard). It hosts the option components, keeps them consistent with the files and with
// each other by the rules of ExportModifyControls, builds the export profile from them, and remembers which stored
// profile its options came from. Interface thread.
#pragma once

#include "ExportEngine/ExportImageOptions.h"
#include "ExportEngine/OutputSignificantMediaLayoutCache.h"
#include "ExportEngine/Profiles/ExportProfilesJson.h"
#include "ExportPanelComponents/ExportModifyControls.h"
#include "ExportPanelComponents/ExportSubPanelBase.h"
#include "ExportPrintCommonComponents/ExportImageEncodingOptionsComponent.h"
#include "ExportPrintCommonComponents/ExportProfileFiles.h"
#include "Platform/CoalescingLoop.h"
#include "Workspace/WorkspaceCombinedEventsManager.h"

#include <array>

namespace Vistaloom {

class ExportGeneralOptionsComponent;
class ExportImageAdvancedOptionsComponent;
class ExportImageEncodingOptionsComponent;
class ExportPreviewComponent;
class OutputCropComponent;
class OutputGeneralCommonOptionsComponent;
class OutputMultiFrameOptionsComponent;
class OutputOptionComponentBase;
class OutputResizeComponent;
class OutputVideoStillComponent;

class ExportModifyComponent : public ExportSubPanelBase {
    Q_OBJECT

public:
    explicit ExportModifyComponent(CombinedWorkspace& workspace, QWidget* parent = nullptr);
    ~ExportModifyComponent() override;

    bool IsSaving() const override { return saving.has_value(); }
    std::optional<ExportModifySavingType> Saving() const { return saving; }
    void UpdateControls() override { UpdateControls(true); }
    void UpdateControls(bool updatePreview);
    /// Back to the current file and the default profile, names and folder; with `resetRenameCounter` to the first
    /// number, with `clearExportOptionsCache` the colour-profile files are read again.
    void Reset(bool resetRenameCounter, bool clearExportOptionsCache);
    /// What another panel hands over: its files and a few options on top of the current ones.
    void SetOptions(const ExportModifyChosenOptions& options);

    /// Shows the profile, remembering it as the one the options came from.
    void LoadExportProfile(ExportProfilePtr profile, ExportProfileSource source);
    void LoadExportProfileInternal(ExportProfilePtr profile, ExportProfileSource source,
                                   bool updateAssociatedExportProfile, bool updateControls);
    /// With `useCurrentVisibilities` for an export, a check or the preview; without it for a stored profile, so that
    /// hidden options keep their state.
    ExportProfile CreateExportProfileFromCurrentOptions(bool useCurrentVisibilities) const;
    const ExportProfilePtr& AssociatedExportProfile() const { return associatedExportProfile; }
    ExportProfileSource AssociatedExportProfileSource() const { return associatedExportProfileSource; }
    void SetAssociatedExportProfile(ExportProfilePtr profile, ExportProfileSource source);
    /// The stored profile that the settings name as the default, if it still exists.
    ExportProfilePtr GetDefaultExportProfile() const;

    /// The rules' outcome at the last refresh.
    const ExportModifyControls& Controls() const { return controls; }
    QPushButton& Button(ExportModifySavingType type) const { return *buttons[static_cast<std::size_t>(type)]; }
    /// As a click on its button does.
    Task<> Save(ExportModifySavingType type);
    ExportPreviewComponent& Preview() const { return *previewComponent; }
    ExportImageAdvancedOptionsComponent& AdvancedOptions() const { return *advancedComponent; }
    /// Completes when the preview has been given the latest options.
    Task<> WhenPreviewGiven() const { return previewLoop.WhenIdle(); }
    /// Completes when the check of the one input's folder has settled.
    Task<> WhenFolderAccessChecked() const { return accessCheck.WhenIdle(); }

protected:
    Task<> LoadOwnInitialDefaults() override;
    void SetOwnComponentsVisible(bool visible) override;

private:
    void LoadDefaultExportProfile(bool updateControls);
    /// The rename choices for a job: renaming applies only to several outputs or into a chosen folder.
    ExportRenameFilesOptions GetJobRenameOptions(const CustomFileList& files, const ExportProfile& profile) const;
    ExportModifyFacts GatherFacts(const CustomFileList& files, const ExportProfile& profile);
    bool IsMetadataRotationPossible(const CustomFileList& files, const ExportProfile& profile) const;
    Task<> RunExport(CustomFileList files, ExportFilesDestinationType destinationType);
    Task<> CopyToClipboard(CustomFilePtr file);
    void EndSaving();
    Task<> CheckOutputFolderAccess();
    void HandleViewUpdated(ViewUpdates updates);

    /// An option component, and the section that holds it when the section shows only for some files.
    struct Hosted {
        OutputOptionComponentBase* Component;
        QWidget* Section = nullptr;
        /// State, not the widget's visibility, which is false while the panel is closed.
        bool IsSectionShown = true;
    };
    /// The sub-panel refreshes after a major change; a minor one changes only the output.
    void HandleOptionsChanged(OutputOptionComponentBase* component, bool isMajorChange);
    void PushCropAndFrameSettings();
    void PushRenameOptions(const ExportProfile& profile, bool anyFileMultiFrame);
    /// The encoding options get these, with what metadata-only changes are possible; the advanced options get the
    /// same format.
    void PushEncodingOptions(ExportImageEncodingOptionsComponentOptions options, bool modifyMetadataOnly);
    void UpdatePreview();
    void SetSectionShown(Hosted& hosted, bool shown);
    Hosted& HostedOf(const OutputOptionComponentBase* component);

    ExportGeneralOptionsComponent* generalComponent;
    OutputGeneralCommonOptionsComponent* generalCommonComponent;
    OutputCropComponent* cropComponent;
    OutputResizeComponent* resizeComponent;
    OutputMultiFrameOptionsComponent* multiFrameComponent;
    OutputVideoStillComponent* videoStillComponent;
    ExportImageEncodingOptionsComponent* encodingComponent;
    ExportImageAdvancedOptionsComponent* advancedComponent;
    ExportPreviewComponent* previewComponent;
    QWidget* previewSection;
    bool isPreviewSectionShown = false;
    /// At idle priority: a burst of changes gives the preview one new profile.
    CoalescingLoop previewLoop;
    std::vector<Hosted> optionComponents;
    std::array<QPushButton*, ExportModifySavingTypeCount> buttons{};
    std::optional<ExportModifySavingType> saving;
    ExportImageOptionsCreationCache exportImageOptionsCreationCache;
    ExportModifyControls controls;
    ExportProfilePtr associatedExportProfile;
    ExportProfileSource associatedExportProfileSource = ExportProfileSource::None;
    OutputSignificantMediaLayoutCache significantMediaLayoutCache;
    bool isUpdatingControls = false;

    bool canAccessCurrentFileOutputFolder = false;
    std::string canAccessCurrentFileOutputFolderKey;
    CoalescingLoop accessCheck;
};

} // namespace Vistaloom
