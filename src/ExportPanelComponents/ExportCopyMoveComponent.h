// The Copy and Move sub-panels of the export panel: the chosen files go into a folder, unchanged, under their own or
// new names. One class serves both; its kind picks the job and the button texts from one table. "Copy to" and
// "Move to" ask for the folder; the quick button uses the folder already chosen. Interface thread.
#pragma once

#include "ExportPanelComponents/ExportSubPanelBase.h"

namespace Vistaloom {

enum class ExportCopyMoveKind { Copy = 0, Move = 1 };

class ExportCopyMoveComponent : public ExportSubPanelBase {
    Q_OBJECT

public:
    ExportCopyMoveComponent(ExportCopyMoveKind kind, CombinedWorkspace& workspace, QWidget* parent = nullptr);

    ExportCopyMoveKind Kind() const { return kind; }
    bool IsSaving() const override { return saving.has_value(); }
    void UpdateControls() override;
    /// Back to the current file, the default names and folder; with `resetRenameCounter` to the first number.
    void Reset(bool resetRenameCounter);

    QPushButton& ExportButton() const { return *exportButton; }
    QPushButton& QuickExportButton() const { return *quickExportButton; }
    /// As a click on the button does: with `quick`, into the folder already chosen when there is one.
    Task<> Export(bool quick);

private:
    /// Which button's job is running.
    enum class Saving { PickedFolder = 0, SelectedFolder = 1 };

    Task<> RunJob(CustomFileList files, bool useSelectedOutputFolder);

    ExportCopyMoveKind kind;
    QPushButton* exportButton;
    /// After the other, where it comes and goes without moving it.
    QPushButton* quickExportButton;
    std::optional<Saving> saving;
    bool isUpdatingControls = false;
};

} // namespace Vistaloom
