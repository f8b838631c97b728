// The window's export side panel. It shows one of three sub-panels, chosen by its switch: Modify (export or convert
// with every output option), Copy, or Move and rename; on a switch the files, the names and the destination follow
// the user. For Modify it hosts the export profiles menu and keeps the default profile. It closes after an export
// unless pinned or something failed, and while open it holds the slideshow and the dropping of files. Interface thread.
#pragma once

#include "CoreComponents/Contracts/PanelOptions.h"
#include "ExportEngine/Profiles/ExportProfilesJson.h"
#include "ExportPrintCommonComponents/ExportProfileFiles.h"
#include "PanelCommonComponents/PanelBase.h"
#include "Platform/CustomDeferral.h"
#include "Platform/Task.h"

class QButtonGroup;
class QRadioButton;

namespace Vistaloom {

class CombinedWorkspace;
class CustomFlyout;
class ExportCopyMoveComponent;
class ExportModifyComponent;
class ExportProfilesMenu;
class ExportSubPanelBase;
class LinkButton;
struct WindowContext;

class ExportPanel : public PanelBase {
    Q_OBJECT

public:
    enum class ExportSubPanelType { Modify = 0, Copy = 1, Move = 2 };

    explicit ExportPanel(const WindowContext& context);
    ~ExportPanel() override;

    /// Takes ExportPanelChosenOptions; anything else is ignored.
    void SetOptions(const std::any& options) override;

    ExportSubPanelType SelectedSubPanelType() const { return selectedSubPanelType; }
    void SelectSubPanel(ExportSubPanelType type);
    ExportModifyComponent& Modify() const { return *modifyComponent; }
    ExportCopyMoveComponent& Copy() const { return *copyComponent; }
    ExportCopyMoveComponent& Move() const { return *moveComponent; }
    ExportSubPanelBase& SubPanel(ExportSubPanelType type) const;
    /// Completes when the shown sub-panel has loaded its defaults and taken over the shared options.
    Task<> WhenSubPanelShown() const { return shownSubPanel; }

    /// As the reset button does.
    Task<> Reset();
    /// As the profiles link does.
    void OpenExportProfilesMenu();
    ExportProfilesMenu* ProfilesMenu() const { return exportProfilesMenu; }
    /// As the menu's requests do.
    Task<> SaveCurrentExportProfile(bool toFile);
    Task<> SetCurrentExportProfileAsDefault();
    void SetExportProfileAsDefault(const ExportProfilePtr& profile);
    bool IsSavingExportProfile() const { return isSavingExportProfile; }

protected:
    void OnOpened() override;
    void OnClosed() override;

private:
    void UpdateControls();
    Task<> ShowSubPanel(ExportSubPanelType previousType);
    Task<> HandOverOptions(ExportModifyChosenOptions options);
    Task<> LoadRequestedProfile(ExportProfilePtr profile, ExportProfileSource source);
    void HandleExportCompleted(bool hasFailed);

    CombinedWorkspace& workspace;
    QRadioButton* exportTypeModifyButton;
    QRadioButton* exportTypeCopyButton;
    QRadioButton* exportTypeMoveButton;
    QButtonGroup* exportTypeGroup;
    LinkButton* exportProfilesButton;
    ExportModifyComponent* modifyComponent;
    ExportCopyMoveComponent* copyComponent;
    ExportCopyMoveComponent* moveComponent;
    ExportProfilesMenu* exportProfilesMenu = nullptr;
    CustomFlyout* exportProfilesFlyout = nullptr;

    ExportSubPanelType selectedSubPanelType = ExportSubPanelType::Modify;
    bool isUpdatingControls = false;
    bool isSavingExportProfile = false;
    Task<> shownSubPanel;
    CustomDeferral slideshowBlock;
    CustomDeferral dropFilesBlock;
};

} // namespace Vistaloom
