// The side panel in which a print is prepared: which files, which frame or video still, the rotation, effects and crop,
// the printed size and layout, a background colour and the colour handling. Next makes a print profile from its
// sections, has a print job made from the chosen files, asks about any warnings, and hands the job to the window's
// printer, whose print dialog takes over; the panel shows the progress meanwhile and closes when the print ends,
// unless it is pinned. It stores nothing: a new panel and Reset start again from the default print profile.
// Interface thread.
#pragma once

#include "ExportEngine/ExportImageOptions.h"
#include "ExportEngine/Profiles/PrintProfile.h"
#include "PanelCommonComponents/PanelBase.h"
#include "Platform/CustomDeferral.h"
#include "Platform/Task.h"
#include "Printing/PrintJobCreation.h"
#include "Workspace/WorkspaceCombinedEventsManager.h"

#include <memory>

class QProgressBar;
class QPushButton;

namespace Vistaloom {

class Card;
class CombinedWorkspace;
class CustomPrinter;
class Label;
class OutputCropComponent;
class OutputFileSelectionOptionComponent;
class OutputGeneralCommonOptionsComponent;
class OutputMultiFrameOptionsComponent;
class OutputOptionComponentBase;
class OutputVideoStillComponent;
class PrintAdvancedOptionsComponent;
class PrintOtherOptionsComponent;
class PrintSizeComponent;

struct CustomPrintJob;
struct WindowContext;
enum class CustomPrintProgress;

class PrintSetupPanel : public PanelBase {
    Q_OBJECT

public:
    explicit PrintSetupPanel(const WindowContext& context);
    ~PrintSetupPanel() override;

    /// Frames of multi-frame files print as images of their own.
    bool ExportAllFramesSeparately() const;
    /// The profile that the sections give now. With `useCurrentVisibilities`, hidden options count as defaults.
    std::shared_ptr<PrintProfile> CreatePrintProfileFromCurrentOptions(bool useCurrentVisibilities) const;
    /// Back to the default profile and the current image; with `newCache`, colour-profile files are read afresh.
    void Reset(bool newCache);

    bool IsPrintJobInProgress() const { return printJobInProgress; }
    /// 0 to 100, as the loading bar shows it.
    int ProgressPercent() const;

    // For tests.
    OutputFileSelectionOptionComponent& FileSelection() const { return *fileSelection; }
    PrintSizeComponent& SizeSection() const { return *sizeSection; }
    PrintOtherOptionsComponent& OtherOptionsSection() const { return *otherOptionsSection; }
    PrintAdvancedOptionsComponent& AdvancedSection() const { return *advancedSection; }
    bool IsMultiFrameSectionShown() const { return multiFrameShown; }
    bool IsVideoStillSectionShown() const { return videoStillShown; }
    bool IsOtherOptionsSectionShown() const { return otherOptionsShown; }
    bool IsLoadingShown() const { return loadingShown; }
    QString LoadingText() const;
    QPushButton& OkButton() const { return *okButton; }
    QPushButton& CancelButton() const { return *cancelButton; }

protected:
    /// Makes the job of a print; the panel's progress follows its loading.
    virtual Task<std::optional<CustomPrintJobCreationResult>>
    CreatePrintJob(CustomFileList files, std::shared_ptr<const PrintProfile> profile);
    void HandleLoadingProgress(int count);
    bool IsCancelRequested() const { return cancelPrintJob; }

    void OnOpened() override;
    void OnClosed() override;

private:
    Card* AddSection(const QString& heading, QWidget* content);
    void ConnectSection(OutputOptionComponentBase* component);
    void LoadPrintProfileInternal(const PrintProfile* profile, bool refresh);
    void SetSectionsVisible(bool visible);
    void UpdateControls();
    void HandleViewUpdated(ViewUpdates updates);

    Task<> Print();
    /// Gives up the flow that is under way: back to idle.
    void EndPrintFlow();
    void CancelPrintJob();
    void ShowLoading(const QString& text, int current, int total);
    void HideLoading();
    Task<> HandlePrintProgress(std::shared_ptr<const CustomPrintJob> job, CustomPrintProgress progress,
                               int filesProcessed, int totalFilesToProcess);
    void CloseUnlessPinned();

    CombinedWorkspace& workspace;
    CustomPrinter& printer;
    OutputFileSelectionOptionComponent* fileSelection;
    OutputGeneralCommonOptionsComponent* generalSection;
    OutputCropComponent* cropSection;
    OutputMultiFrameOptionsComponent* multiFrameSection;
    OutputVideoStillComponent* videoStillSection;
    PrintSizeComponent* sizeSection;
    PrintOtherOptionsComponent* otherOptionsSection;
    PrintAdvancedOptionsComponent* advancedSection;
    QWidget* generalWrapper = nullptr;
    QWidget* multiFrameWrapper = nullptr;
    QWidget* videoStillWrapper = nullptr;
    QWidget* otherOptionsWrapper = nullptr;
    /// The option sections, in the order they load and write a profile.
    std::vector<OutputOptionComponentBase*> sections;
    QWidget* loadingWrapper;
    Label* loadingText;
    QProgressBar* loadingProgress;
    QPushButton* resetButton;
    QPushButton* cancelButton;
    QPushButton* okButton;

    std::shared_ptr<ExportImageOptionsCreationCache> exportImageOptionsCreationCache;
    std::vector<CustomDeferral> openBlocks;
    bool printJobInProgress = false;
    bool cancelPrintJob = false;
    bool closeOnComplete = false;
    bool updatingControls = false;
    bool loadingShown = false;
    bool otherOptionsShown = false;
    bool multiFrameShown = false;
    bool videoStillShown = false;
    int progressTotal = 0;
    int progressCurrent = 0;
};

} // namespace Vistaloom
