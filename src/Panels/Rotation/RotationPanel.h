// The side panel in which the user flips and turns pictures: the current file, the selected ones or all of them.
// Its buttons change only the view that the window remembers for each file; Quick save makes that permanent in the
// files, by their orientation tag or by their pixels, and Export hands the same files to the export panel. It also
// says what flip and turn are in effect, and what the files' orientation tags hold. Interface thread.
#pragma once

#include "ExportEngine/OutputSignificantMediaLayoutCache.h"
#include "PanelCommonComponents/PanelBase.h"
#include "Panels/Rotation/RotateCustomFilesHelper.h"
#include "Platform/CustomDeferral.h"
#include "Workspace/WorkspaceCombinedEventsManager.h"

namespace Vistaloom {

class CombinedWorkspace;
class Label;
class OutputFileSelectionOptionComponent;
struct WindowContext;
template <class T>
class OptionComboBox;

class RotationPanel : public PanelBase {
    Q_OBJECT

public:
    explicit RotationPanel(const WindowContext& context);
    ~RotationPanel() override;

    OutputFileSelectionOptionComponent& FileSelection() const { return *fileSelection; }
    /// The method chosen, or else the one that every chosen file allows.
    CustomRotationMethod GetSelectedRotationType() const;
    bool IsSaving() const { return isSaving; }

    // As the buttons do.
    void FlipRotateFilesTemporary(CustomFlip flip, double degrees);
    Task<> ResetFlipRotation();
    Task<> QuickSave();
    void Export();
    void RotateByOtherAngle();

    // What the panel shows, for whoever checks it.
    const Label& CurrentFlipRotationText() const { return *currentFlipRotationText; }
    const Label& CurrentMetadataRotationText() const { return *currentMetadataRotationText; }
    const Label& ActionExplanationText() const { return *actionExplanationText; }
    QWidget& ResetButton() const { return *flipRotateResetButton; }
    QWidget& SaveSection() const { return *saveSection; }
    QWidget& MethodRow() const { return *rotationTypeWrapper; }
    OptionComboBox<CustomRotationMethod>& MethodList() const { return *rotationTypeComboBox; }
    QPushButton& SaveButton() const { return *saveButton; }
    QPushButton& ExportButton() const { return *exportButton; }

protected:
    void OnOpened() override;
    void OnClosed() override;

private:
    void UpdateControls();
    void UpdateMetadataText(const CustomFileList& files);
    void HandleViewUpdated(ViewUpdates updates);
    CustomRotationMethod MethodForSave(const CustomFileList& files) const;
    bool HasClip(const CustomFile& file) const;
    Task<bool> RotateGivenFiles(CustomFileList files, CustomRotationMethod method, bool allowModifyMetadataInPlace);
    Task<bool> RotateGivenFileInPlace(CustomFilePtr file);

    CombinedWorkspace& workspace;
    bool canExport;
    bool canRotateByOtherAngle;
    OutputSignificantMediaLayoutCache significantMediaLayoutCache;
    /// The view's flip and turn when the texts were last made: a change from one turn to another, by a command or
    /// another panel, is no change to the cache above, yet changes what this panel says.
    CustomFlipRotation shownViewFlipRotation;
    OutputFileSelectionOptionComponent* fileSelection;
    Label* currentFlipRotationText;
    QPushButton* flipRotateResetButton;
    QWidget* saveSection;
    QWidget* rotationTypeWrapper;
    OptionComboBox<CustomRotationMethod>* rotationTypeComboBox;
    Label* currentMetadataRotationText;
    Label* actionExplanationText;
    Label* saveExplanationText;
    QPushButton* saveButton;
    QPushButton* exportButton;
    std::optional<Task<>> updateTask;
    CustomDeferral slideshowBlock;
    CustomDeferral dropFilesBlock;
    bool isSaving = false;
    bool isUpdatingControls = false;
};

} // namespace Vistaloom
