/*
 * Turns a click into one copy or move job and keeps two buttons in step with the files, the folder
 * and that job. A click goes through Export, which checks the input, to RunJob, which awaits the
 * job and reports its end by ExportCompleted. Both rely on `saving`: set while a job runs, it
 * names the button that shows the progress and turns further clicks away. Changes to the files,
 * the folder, renaming or the workspace lead back to UpdateControls, which works the state of the
 * controls out anew.
 */
#include "ExportPanelComponents/ExportCopyMoveComponent.h"

#include "ExportJobs/ExportCopyMoveCustomFilesHelper.h"
#include "ExportPanelComponents/ExportDestinationOptionsComponent.h"
#include "ExportPrintCommonComponents/ExportRenameWrapperComponent.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "Workspace/CombinedWorkspace.h"

#include <QPushButton>

namespace Vistaloom {
namespace {

/// What tells the two sub-panels apart.
struct CopyMoveRow {
    const char* Busy;
    /// For one file and for several.
    const char* ExportOne;
    const char* ExportMany;
    const char* QuickOne;
    const char* QuickMany;
    const char* ExportTip;
    const char* QuickTip;
    ExportFileOperation Operation;
};

// Indexes the table by the enum's value, so the rows must stand in the order of
// ExportCopyMoveKind: Copy is 0, Move is 1. A new kind needs a row at its own index.
const CopyMoveRow& RowOf(ExportCopyMoveKind kind) {
    static const CopyMoveRow rows[] = {
        {"Copying...", "Copy to", "Copy to", "Copy", "Copy", "Copy the files into a folder that you choose",
         "Copy the files into the folder shown above", ExportFileOperation::Copy},
        {"Moving...", "Move/rename to", "Move to", "Move/rename", "Move",
         "Move or rename the files, into a folder that you choose", "Move the files into the folder shown above",
         ExportFileOperation::Move},
    };
    return rows[static_cast<int>(kind)];
}

} // namespace

ExportCopyMoveComponent::ExportCopyMoveComponent(ExportCopyMoveKind kind, CombinedWorkspace& workspace, QWidget* parent)
    : ExportSubPanelBase(workspace, parent),
      kind(kind),
      exportButton(AddButton("exportButton")),
      quickExportButton(AddButton("quickExportButton")) {
    const CopyMoveRow& row = RowOf(kind);
    // Copies and moved files are not opened afterwards.
    Destination().SetCanOpenAfterExport(false);
    exportButton->setToolTip(row.ExportTip);
    quickExportButton->setToolTip(row.QuickTip);
    quickExportButton->setDefault(true);
    connect(quickExportButton, &QPushButton::clicked, this, [this] { Export(true); });
    connect(exportButton, &QPushButton::clicked, this, [this] { Export(false); });
    connect(&FileSelection(), &OutputFileSelectionOptionComponent::FilesSelectedChanged, this,
            &ExportCopyMoveComponent::UpdateControls);
    connect(&Destination(), &ExportDestinationOptionsComponent::ChooseExportFolderChanged, this,
            &ExportCopyMoveComponent::UpdateControls);
    connect(&Destination(), &ExportDestinationOptionsComponent::SelectedExportFolderChanged, this,
            &ExportCopyMoveComponent::UpdateControls);
    // The first file's name shows while renaming is on.
    connect(&RenameWrapper(), &ExportRenameWrapperComponent::IsRenameOnChanged, this,
            &ExportCopyMoveComponent::UpdateControls);
    connect(&Workspace().Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, [this](ViewUpdates updates) {
        using enum ViewUpdateType;
        if (IsVisible() && updates.Concerns({Session, Settings}))
            UpdateControls();
    });
    UpdateControls();
}

void ExportCopyMoveComponent::UpdateControls() {
    // The setters below can come back here through the signals connected in the constructor; a
    // nested call returns at once and the outer one finishes.
    if (!IsVisible() || isUpdatingControls || IsUpdateControlsBlocked())
        return;
    isUpdatingControls = true;
    const std::size_t count = GetFiles().size();
    const bool chooseExportFolder = Destination().ChooseExportFolder();
    // Several files need a folder whatever the switch says, one file only when it is on. With one
    // file and the switch off, the quick button is hidden even if a folder is selected.
    const bool usesFolder = count > 1 || chooseExportFolder;
    SetRenameSectionVisible(usesFolder);
    // For one file too: a typed name may not be the one it gets ("a/b" names it b.jpg).
    RenameWrapper().SetShowPreview(RenameWrapper().IsRenameOn());
    RenameWrapper().SetGivenOptions({});
    Destination().SetHasMultipleOutputs(count > 1);
    quickExportButton->setVisible(usesFolder && Destination().SelectedExportFolder());
    // isHidden tells what setVisible has just asked for, even while a parent is not on screen.
    exportButton->setDefault(quickExportButton->isHidden());

    const CopyMoveRow& row = RowOf(kind);
    exportButton->setEnabled(!saving);
    quickExportButton->setEnabled(!saving);
    // An empty `saving` equals neither value, so idle buttons show their own texts. While the
    // quick button moves three files, it reads "Moving..." and the other "Move to", and both are
    // disabled.
    exportButton->setText(saving == Saving::PickedFolder ? row.Busy : count > 1 ? row.ExportMany : row.ExportOne);
    quickExportButton->setText(saving == Saving::SelectedFolder ? row.Busy : count > 1 ? row.QuickMany : row.QuickOne);
    isUpdatingControls = false;
}

void ExportCopyMoveComponent::Reset(bool resetRenameCounter) {
    FileSelection().Reset();
    RenameWrapper().Reset(resetRenameCounter);
    // Back to the default folder and the settings' choice of a folder, as at the first showing.
    Destination().Reset();
    UpdateControls();
}

// Having no files ends with ExportCompleted(false), while a failed check returns without that
// signal.
Task<> ExportCopyMoveComponent::Export(bool quick) {
    if (saving)
        co_return;
    const CustomFileList files = GetFiles();
    if (files.empty()) {
        Q_EMIT ExportCompleted(false);
        co_return;
    }
    const ExportRenameFilesOptions rename = GetRenameFilesOptions(true);
    const ExportDestinationOptions destination = GetJobDestinationOptions();
    if (!ExportCopyMoveCustomFilesHelper::ValidateExportAndShowErrors(files, false, &rename, &destination,
                                                                      &Workspace()))
        co_return;
    co_await RunJob(files, quick && Destination().SelectedExportFolder());
}

Task<> ExportCopyMoveComponent::RunJob(CustomFileList files, bool useSelectedOutputFolder) {
    // Set before the first await, so that a second click made while the job runs finds it in
    // Export.
    saving = useSelectedOutputFolder ? Saving::SelectedFolder : Saving::PickedFolder;
    UpdateControls();
    // Kept from the start of the job, because the switch may change while it runs and the result
    // must be taken with the value that the job was given.
    const ExportRenameFilesOptions rename = GetRenameFilesOptions(true);
    std::optional<ExportCustomFilesResult> result;
    try {
        result = co_await ExportCopyMoveCustomFilesHelper::ExportFiles(
            RowOf(kind).Operation, files, rename, useSelectedOutputFolder, GetJobDestinationOptions(), &Workspace());
    } catch (...) {
        // However the job ends, the sub-panel can save again.
        saving.reset();
        UpdateControls();
        throw;
    }
    saving.reset();
    if (result)
        TakeJobResult(*result, rename.IsRenameOn);
    UpdateControls();
    // A job without a result counts as not failed. One that throws does not get here, so it sends
    // no signal.
    Q_EMIT ExportCompleted(result && result->HasFailed);
}

} // namespace Vistaloom
