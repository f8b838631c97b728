// The frame that the export panel's sub-panels share: the choice of files, the destination, the rename step and a row
// of saving buttons, with what they hand from one sub-panel to the next and what a finished job leaves behind (the
// folder it used, the next rename number). The rename step comes below the destination, as the folder choice there
// shows it, so that the choice stays under the pointer. A sub-panel puts its own options between the files and the
// destination, and decides which buttons show and what they do. Interface thread.
#pragma once

#include "ExportPanelComponents/ExportSubPanel.h"
#include "Platform/Task.h"
#include "Storage/CustomFile.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace Vistaloom {

class CombinedWorkspace;
class ExportDestinationOptionsComponent;
class ExportRenameWrapperComponent;
class OutputFileSelectionOptionComponent;
class Label;
class ProgressRing;
class WrapPanel;
struct ExportCustomFilesResult;

class ExportSubPanelBase : public QWidget, public IExportSubPanel {
    Q_OBJECT

public:
    bool IsVisible() const { return isShown; }
    void SetIsVisible(bool visible);
    /// The default names, folder and, where there is one, profile; the first time only, and a second caller waits.
    Task<> EnsureInitialDefaultsAreLoaded();
    bool AreInitialDefaultsLoaded() const { return areInitialDefaultsLoaded; }
    /// Whether a saving way is running.
    virtual bool IsSaving() const = 0;
    virtual void UpdateControls() = 0;

    OutputFileSelectionOption GetOutputFileSelectionOption() const;
    OutputFileSelectionOptionComponent& FileSelection() const { return *fileSelection; }
    ExportRenameWrapperComponent& RenameWrapper() const { return *renameWrapper; }
    ExportDestinationOptionsComponent& Destination() const { return *destination; }
    CombinedWorkspace& Workspace() const { return workspace; }
    CustomFileList GetFiles() const;

    std::optional<ExportSubPanelCommonOptions> GetExportSubPanelCommonOptions() const override;
    void LoadExportSubPanelCommonOptions(const ExportSubPanelCommonOptions& options) override;

Q_SIGNALS:
    /// A saving way ended, or found nothing to save. `hasFailed` when it told the user of a failure, which the user
    /// may want to try again.
    void ExportCompleted(bool hasFailed);

protected:
    ExportSubPanelBase(CombinedWorkspace& workspace, QWidget* parent);

    bool focusNextPrevChild(bool next) override;

    /// Between the files and the destination.
    QVBoxLayout& Options() const { return *options; }
    /// The saving buttons, in the order given.
    QPushButton* AddButton(const QString& objectName);
    /// After the buttons have been shown or hidden: a hidden one keeps its room while a button after it shows, so that
    /// each place holds one button whatever the choices, and the row ends with the last that shows; unless
    /// `keepsPlace` says otherwise of it, by its place in the row.
    void KeepPlacesOfHiddenButtons(const std::function<bool(int)>& keepsPlace = {});
    QWidget& RenameSection() const { return *renameSection; }
    /// Shows the rename step when the sub-panel is shown and `shown` holds.
    void SetRenameSectionVisible(bool shown);
    /// The rename choices for a job: renaming stays on only where it may apply.
    ExportRenameFilesOptions GetRenameFilesOptions(bool mayRename) const;
    ExportDestinationOptions GetJobDestinationOptions() const;
    /// Remembers the folder that the job used and moves the rename number on.
    void TakeJobResult(const ExportCustomFilesResult& result, bool wasRenameOn);
    /// Holds the refreshes while the defaults load; never below none.
    void BlockUpdateControls() { ++blockUpdateControlsCount; }
    void UnblockUpdateControls() { blockUpdateControlsCount = std::max(0, blockUpdateControlsCount - 1); }
    bool IsUpdateControlsBlocked() const { return blockUpdateControlsCount > 0; }

    /// What a sub-panel loads besides the default names and folder, before them.
    virtual Task<> LoadOwnInitialDefaults() { return {}; }
    /// Shows or hides the sub-panel's own components.
    virtual void SetOwnComponentsVisible(bool visible) { (void)visible; }

private:
    Task<> LoadInitialDefaults();
    void PutTabStopsInOrder();

    CombinedWorkspace& workspace;
    OutputFileSelectionOptionComponent* fileSelection;
    ExportRenameWrapperComponent* renameWrapper;
    ExportDestinationOptionsComponent* destination;
    ProgressRing* componentLoadingVisual;
    /// What the loading waits for, once it has waited a while.
    Label* waitingText;
    QVBoxLayout* options;
    QWidget* renameSection;
    WrapPanel* buttons;
    QWidget* buttonsBox;
    /// The cards and the buttons, below the loading ring.
    QWidget* content;
    std::optional<Task<>> initialDefaults;
    bool areInitialDefaultsLoaded = false;
    bool isShown = false;
    bool showsRenameSection = false;
    int blockUpdateControlsCount = 0;
};

} // namespace Vistaloom
