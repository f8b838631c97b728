// The export panel's profiles menu: load a stored profile, a profile file, the default or the factory options; save
// the current options to the list, to a file or as the default; rename, delete, save or make default one stored
// profile; import, export and clear the list; and, while the store could not be read, its retry and force choices.
//
// The menu never changes the panel's options: what concerns them it asks of its owner by a signal. The owner shows the
// menu in its flyout (MakeFlyout), calls Open when that has opened and Close when it has closed, and hides its flyout
// on Closed. Interface thread.
#pragma once

#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "ExportEngine/Profiles/ExportProfilesJson.h"
#include "ExportPrintCommonComponents/ExportProfileFiles.h"
#include "Platform/CustomDeferral.h"
#include "Platform/Task.h"

class QVBoxLayout;

namespace Vistaloom {

class AppDataLoadErrorControl;
class FlyoutListDrag;
class Label;
class CombinedWorkspace;
class ImportExportProfileListOptionsDialog;

class ExportProfilesMenu : public FlyoutMenu {
    Q_OBJECT

public:
    explicit ExportProfilesMenu(CombinedWorkspace& workspace, QWidget* parent = nullptr);
    ~ExportProfilesMenu() override;

    bool IsOpen() const { return isOpen; }
    /// Follows the store and the default profile's name until Close.
    void Open();
    void Close();

Q_SIGNALS:
    void Closed();
    /// Null for the factory options.
    void LoadExportProfileRequested(ExportProfilePtr profile, ExportProfileSource source);
    /// Null to have no default.
    void SetExportProfileAsDefaultRequested(ExportProfilePtr profile);
    void SaveCurrentExportProfileToListRequested();
    void SaveCurrentExportProfileToFileRequested();
    void SetCurrentExportProfileAsDefaultRequested();

private:
    struct Rename {
        ExportProfilePtr Profile;
        QString NewName;
        /// Until its box first shows, with the name selected so that what is typed replaces it.
        bool IsStarting = true;
    };

    void UpdateControls(bool updateExportProfileList);
    Task<> UpdateExportProfiles();
    QWidget* MakeRow(const ExportProfilePtr& profile);
    Rename* FindRename(const ExportProfilePtr& profile);
    void StartRename(const ExportProfilePtr& profile);
    void EndRename(const ExportProfilePtr& profile);
    /// Closes the menu and its flyouts, before an action that leaves it.
    void CloseAll();

    Task<> LoadDefault();
    Task<> LoadFromFile();
    Task<> SaveRename(ExportProfilePtr profile, QString newName);
    Task<> Delete(ExportProfilePtr profile, QWidget* target);
    Task<> ImportList();
    Task<> ExportList();
    Task<> ClearList();
    Task<> RetryLoad();
    Task<> ForceEnable();
    /// After the store refused a change.
    void WarnIfBlocked();

    CombinedWorkspace& workspace;
    bool isOpen = false;
    QList<QMetaObject::Connection> followed;
    CustomDeferral keyBlock;
    CustomDeferral cursorBlock;
    std::vector<Rename> renames;
    std::unique_ptr<ImportExportProfileListOptionsDialog> importOptionsDialog;

    MenuRow* loadDefaultRow;
    MenuRow* clearDefaultRow;
    FlyoutMenu* loadMenu;
    AppDataLoadErrorControl* loadError;
    QWidget* loadErrorLine;
    /// Says so while the list holds changes that its file does not.
    Label* unsavedLabel;
    QWidget* unsavedLine;
    QWidget* rowsBox;
    QVBoxLayout* rows;
    /// The profiles in the order their rows show them, and the dragging of those rows.
    std::vector<ExportProfilePtr> shownProfiles;
    FlyoutListDrag* rowsDrag;
    MenuRow* exportListRow;
    MenuRow* clearListRow;
};

} // namespace Vistaloom
