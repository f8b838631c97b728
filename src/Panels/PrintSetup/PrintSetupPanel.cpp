/*
 * Gathers the print options from a set of sections, turns them into a print job and follows that
 * job to its end. UpdateControls is the one place that decides which sections apply and which
 * buttons work; it runs on opening, on major option changes, on view updates and on printer
 * progress. Print builds a profile, awaits the job and any confirmation, then hands the job to the
 * printer, whose progress signal finishes the flow in HandlePrintProgress. printJobInProgress
 * spans that whole flow, cancelPrintJob asks it to stop, and updatingControls keeps changes made
 * by the panel itself from starting another refresh.
 */
#include "Panels/PrintSetup/PrintSetupPanel.h"

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Card.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "ExportJobs/ExportImageOptionsFromProfileHelper.h"
#include "ExportPrintCommonComponents/OutputCropComponent.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "ExportPrintCommonComponents/OutputGeneralCommonOptionsComponent.h"
#include "ExportPrintCommonComponents/OutputImageProcessingSettingsComponent.h"
#include "ExportPrintCommonComponents/OutputMultiFrameOptionsComponent.h"
#include "ExportPrintCommonComponents/OutputVideoStillComponent.h"
#include "PanelCommonComponents/PanelActionsBar.h"
#include "Panels/PrintSetup/PrintAdvancedOptionsComponent.h"
#include "Panels/PrintSetup/PrintOtherOptionsComponent.h"
#include "Panels/PrintSetup/PrintSizeComponent.h"
#include "Printing/CustomPrinter.h"
#include "Printing/PrintJobCreation.h"
#include "Session/PhotoSession.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QProgressBar>
#include <QPushButton>

namespace Vistaloom {
namespace {

using enum CustomPrinterStatus;

const QString processingText = QStringLiteral("Processing...");
const QString failedText = QStringLiteral("Failed to print the image.");

} // namespace

PrintSetupPanel::PrintSetupPanel(const WindowContext& context)
    : PanelBase(PanelType::PrintSetupPanel, "Print", context.Workspace, context.Workspace.SettingsManager()),
      workspace(context.Workspace),
      printer(CustomPrinter::Of(context.Workspace)),
      fileSelection(new OutputFileSelectionOptionComponent),
      generalSection(new OutputGeneralCommonOptionsComponent),
      cropSection(new OutputCropComponent),
      multiFrameSection(new OutputMultiFrameOptionsComponent),
      videoStillSection(new OutputVideoStillComponent),
      sizeSection(new PrintSizeComponent),
      otherOptionsSection(new PrintOtherOptionsComponent),
      advancedSection(new PrintAdvancedOptionsComponent),
      loadingWrapper(new QWidget),
      loadingText(new Label({}, TextRole::Quiet)),
      loadingProgress(new QProgressBar),
      resetButton(new QPushButton("Reset")),
      cancelButton(new QPushButton("Cancel")),
      okButton(new QPushButton("Next")),
      exportImageOptionsCreationCache(std::make_shared<ExportImageOptionsCreationCache>()) {
    AddSection("Files", fileSelection);
    // The shared sections carry their own headings. Those that only some files bring, as a click on "All files" may
    // find, come below the crop and the size, so that they push neither of those down under the next click.
    AddSection({}, cropSection);
    AddSection("Size and layout", sizeSection);
    generalWrapper = AddSection("Rotation and effects", generalSection);
    multiFrameWrapper = AddSection({}, multiFrameSection);
    videoStillWrapper = AddSection({}, videoStillSection);
    otherOptionsWrapper = AddSection("Background", otherOptionsSection);
    AddSection({}, advancedSection);
    Body().addStretch();
    // These share one base, so workspace, file store and visibility can be handed out in a loop.
    // The file selection is not among them: it owns the store that the others read.
    sections = {sizeSection,       generalSection,      cropSection,    multiFrameSection,
                videoStillSection, otherOptionsSection, advancedSection};
    for (OutputOptionComponentBase* section : sections) {
        section->SetIsOutputForPrinting(true);
        section->SetWorkspace(&workspace);
        section->SetOutputFileStore(&fileSelection->OutputFileStore());
        ConnectSection(section);
    }
    fileSelection->SetSession(&workspace.Session());
    connect(fileSelection, &OutputFileSelectionOptionComponent::FilesSelectedChanged, this,
            &PrintSetupPanel::UpdateControls);
    // The crop follows the rotation that the general options give it.
    connect(generalSection, &OutputOptionComponentBase::OptionsChanged, this, [this](bool isMajorChange) {
        if (isMajorChange)
            cropSection->SetIncludeCurrentRotation(generalSection->IncludeCurrentRotation());
    });
    connect(cropSection, &OutputCropComponent::ToggleParentPanelRequsted, this,
            [this](const PanelToggleOptions& options) { workspace.TogglePanel(PanelType::PrintSetupPanel, options); });
    // Every profile that the panel loads into the sections or builds from them carries this same
    // format, so the frame options are judged for what is printed.
    multiFrameSection->SetSelectedExportFormat(CreatePrintJobHelper::VirtualExportImageFormat);
    advancedSection->SetExportImageOptionsCreationCache(exportImageOptionsCreationCache.get());
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this,
            &PrintSetupPanel::HandleViewUpdated);
    connect(&printer, &CustomPrinter::PrintProgressChanged, this, &PrintSetupPanel::HandlePrintProgress);

    loadingProgress->setRange(0, 100);
    loadingProgress->setTextVisible(false);
    loadingText->setWordWrap(true);
    loadingWrapper->setLayout(Column({loadingText, loadingProgress}));
    loadingWrapper->hide();
    okButton->setDefault(true);
    resetButton->setToolTip("Go back to the default options and the current image");
    auto* footer = new QWidget;
    footer->setLayout(Column({loadingWrapper, Row({resetButton, Stretch{}, cancelButton, okButton})}));
    AddFooter(footer);
    connect(okButton, &QPushButton::clicked, this, [this] { Print(); });
    connect(cancelButton, &QPushButton::clicked, this, &PrintSetupPanel::CancelPrintJob);
    connect(resetButton, &QPushButton::clicked, this, [this] { Reset(true); });

    LoadPrintProfileInternal(nullptr, false);
    UpdateControls();
}

PrintSetupPanel::~PrintSetupPanel() = default;

// The card is returned so that a caller can hide the heading together with its content.
Card* PrintSetupPanel::AddSection(const QString& heading, QWidget* content) {
    auto* card = new Card(heading);
    card->Body().addWidget(content);
    Body().addWidget(card);
    return card;
}

void PrintSetupPanel::ConnectSection(OutputOptionComponentBase* component) {
    // A minor change affects neither which sections apply nor the buttons, so it needs no refresh;
    // the value is read from the section when the profile is built.
    connect(component, &OutputOptionComponentBase::OptionsChanged, this, [this](bool isMajorChange) {
        if (isMajorChange)
            UpdateControls();
    });
}

bool PrintSetupPanel::ExportAllFramesSeparately() const {
    // A hidden section may still hold AllSeparate from earlier files, and that must not count for
    // files with single frames.
    return multiFrameShown && multiFrameSection->OutputFrameOption() == OutputFrameOption::AllSeparate;
}

void PrintSetupPanel::LoadPrintProfileInternal(const PrintProfile* profile, bool refresh) {
    PrintProfile copy;
    // Works on a copy, since the format is forced next and neither the caller's profile nor the
    // shared default may change.
    copy.Load(profile ? *profile : PrintProfile::Default());
    copy.ExportProfile.ExportFormat = CreatePrintJobHelper::VirtualExportImageFormat;
    // Loading makes sections report changes, and a refresh halfway would see some sections old and
    // some new. The former value is put back rather than false, so calls can nest: Reset has
    // already set the flag to true, this call restores true, and the refresh waits until Reset has
    // finished.
    const bool wasUpdating = std::exchange(updatingControls, true);
    sizeSection->LoadPrintProfile(&copy);
    for (OutputOptionComponentBase* section :
         {static_cast<OutputOptionComponentBase*>(generalSection), static_cast<OutputOptionComponentBase*>(cropSection),
          static_cast<OutputOptionComponentBase*>(multiFrameSection),
          static_cast<OutputOptionComponentBase*>(videoStillSection)})
        section->LoadExportProfile(&copy.ExportProfile);
    otherOptionsSection->LoadPrintProfile(&copy);
    advancedSection->LoadPrintProfile(&copy);
    updatingControls = wasUpdating;
    if (refresh)
        UpdateControls();
}

// Collects the profile section by section. With useCurrentVisibilities, as for a print, choices in
// sections that do not apply are left out: the frame and video parts then keep the values of a new
// PrintProfile. Without it, every section writes what it holds, shown or not.
std::shared_ptr<PrintProfile> PrintSetupPanel::CreatePrintProfileFromCurrentOptions(bool useCurrentVisibilities) const {
    auto profile = std::make_shared<PrintProfile>();
    profile->ExportProfile.ExportFormat = CreatePrintJobHelper::VirtualExportImageFormat;
    ExportImageProfile& exportPart = profile->ExportProfile;
    sizeSection->PopulatePrintProfileFromCurrentOptions(*profile, useCurrentVisibilities);
    generalSection->PopulateExportProfileFromCurrentOptions(exportPart, useCurrentVisibilities);
    cropSection->PopulateExportProfileFromCurrentOptions(exportPart, useCurrentVisibilities);
    if (!useCurrentVisibilities || multiFrameShown)
        multiFrameSection->PopulateExportProfileFromCurrentOptions(exportPart, useCurrentVisibilities);
    if (!useCurrentVisibilities || videoStillShown)
        videoStillSection->PopulateExportProfileFromCurrentOptions(exportPart, useCurrentVisibilities);
    otherOptionsSection->PopulatePrintProfileFromCurrentOptions(*profile, useCurrentVisibilities);
    advancedSection->PopulatePrintProfileFromCurrentOptions(*profile, useCurrentVisibilities);
    // Set after the sections have written, so that it replaces whatever one of them stored there.
    profile->ExportProfile.HdrImageSettings.OverrideOutputMaxPcsLuminance = 1.0F;
    return profile;
}

// Brings files, options and the folded advanced section back to their defaults, with a single
// refresh at the end. With newCache false the options cache is kept.
void PrintSetupPanel::Reset(bool newCache) {
    if (newCache) {
        exportImageOptionsCreationCache = std::make_shared<ExportImageOptionsCreationCache>();
        // The section was given a bare pointer to the former cache, so it must get the new one
        // before it reads through it again.
        advancedSection->SetExportImageOptionsCreationCache(exportImageOptionsCreationCache.get());
    }
    const bool wasUpdating = std::exchange(updatingControls, true);
    fileSelection->Reset();
    LoadPrintProfileInternal(nullptr, false);
    advancedSection->ToggleOptionsVisibility(false);
    updatingControls = wasUpdating;
    UpdateControls();
}

void PrintSetupPanel::OnOpened() {
    // Kept in openBlocks for as long as the panel is open; OnClosed drops them.
    openBlocks.push_back(workspace.BlockSlideshowPlay());
    openBlocks.push_back(workspace.BlockDropFiles());
    // Uses the frame and video answers of the last update; the refresh that follows corrects them
    // for the present files.
    SetSectionsVisible(true);
    UpdateControls();
}

void PrintSetupPanel::OnClosed() {
    openBlocks.clear();
    SetSectionsVisible(false);
}

void PrintSetupPanel::SetSectionsVisible(bool visible) {
    fileSelection->SetIsVisible(visible);
    // The frame and video sections become visible only if the files call for them, so opening the
    // panel does not wake a section whose card is hidden.
    for (OutputOptionComponentBase* section : sections)
        section->SetIsVisible(visible && (section != multiFrameSection || multiFrameShown) &&
                              (section != videoStillSection || videoStillShown));
}

void PrintSetupPanel::HandleViewUpdated(ViewUpdates updates) {
    using enum ViewUpdateType;
    // The sections follow the view themselves; the panel looks again at which of them apply.
    if (IsOpen() && updates.Concerns({Image, FileInfo, Session, Settings}))
        UpdateControls();
}

void PrintSetupPanel::UpdateControls() {
    // The sections set below can report changes of their own, which would lead back here; the flag
    // ends that recursion. Callers need not check whether the panel is open.
    if (!IsOpen() || updatingControls)
        return;
    updatingControls = true;
    const CustomFileList& files = fileSelection->OutputFileStore().GetFiles();
    // Must come before ExportAllFramesSeparately below, which reads multiFrameShown.
    multiFrameShown = OutputCustomFileCurrentPropertiesHelper::AreAnyFilesMultiFrame(files);
    multiFrameWrapper->setVisible(multiFrameShown);
    multiFrameSection->SetIsVisible(multiFrameShown);
    videoStillShown = std::ranges::any_of(files, [](const CustomFilePtr& file) { return file && file->IsVideo(); });
    videoStillWrapper->setVisible(videoStillShown);
    videoStillSection->SetIsVisible(videoStillShown);
    sizeSection->SetExportAllFramesSeparately(ExportAllFramesSeparately());
    cropSection->SetIncludeCurrentRotation(generalSection->IncludeCurrentRotation());
    otherOptionsSection->SetGivenOptions(PrintOtherOptionsComponentOptions{generalSection->IncludeCurrentRotation(),
                                                                           generalSection->IncludeCurrentEffects()});
    // Asked after SetGivenOptions, since new options can change the answer.
    otherOptionsShown = otherOptionsSection->HasOptions();
    // The general section offers only choices that would change a print.
    generalWrapper->setVisible(generalSection->IsRotationRowShown() || generalSection->IsEffectsRowShown());
    otherOptionsWrapper->setVisible(otherOptionsShown);

    const CustomPrinterStatus status = printer.PrinterStatus();
    // The printer can be idle while this panel is still preparing a job, so both are checked.
    // During preparation with the printer Ready, Next is disabled and reads as processing, while
    // Cancel stays enabled. In PreSubmitting, Cancel stops the loading of images. In any other
    // busy state Cancel is disabled too.
    const bool idle = status == Uninitialized || status == Ready;
    okButton->setText(idle && !printJobInProgress ? QStringLiteral("Next") : processingText);
    okButton->setEnabled(idle && !printJobInProgress);
    cancelButton->setText(status == PreSubmitting ? QStringLiteral("Stop loading images") : QStringLiteral("Cancel"));
    cancelButton->setEnabled(idle || status == PreSubmitting);
    resetButton->setEnabled(!printJobInProgress);
    updatingControls = false;
}

int PrintSetupPanel::ProgressPercent() const {
    // Nothing to do counts as done, which also avoids a division by zero.
    if (progressTotal <= 0)
        return 100;
    // Computed in floating point and cut to a whole number: 3 of 8 gives 37.5 and shows 37. A
    // count that overshoots, such as 10 of 8, is held at 100.
    return static_cast<int>(std::clamp(100.0 * progressCurrent / progressTotal, 0.0, 100.0));
}

QString PrintSetupPanel::LoadingText() const {
    return loadingText->text();
}

void PrintSetupPanel::ShowLoading(const QString& text, int current, int total) {
    // Both numbers are stored first because ProgressPercent reads them.
    progressCurrent = current;
    progressTotal = total;
    loadingText->setText(text);
    loadingProgress->setValue(ProgressPercent());
    loadingShown = true;
    loadingWrapper->show();
}

void PrintSetupPanel::HideLoading() {
    loadingShown = false;
    loadingWrapper->hide();
}

void PrintSetupPanel::HandleLoadingProgress(int count) {
    // Here the count is an increment, whereas ShowLoading takes the number done so far.
    progressCurrent += count;
    loadingProgress->setValue(ProgressPercent());
}

void PrintSetupPanel::CloseUnlessPinned() {
    if (!IsPinned())
        Close();
}

Task<> PrintSetupPanel::Print() {
    // The flag is set below before the first co_await, so a second click during a running flow
    // ends here.
    if (printJobInProgress)
        co_return;
    // A copy, so that a new selection made while the coroutine is suspended does not alter this
    // job.
    const CustomFileList files = fileSelection->OutputFileStore().GetFiles();
    if (files.empty()) {
        CloseUnlessPinned();
        co_return;
    }
    printJobInProgress = true;
    // Clears a cancel left from before, such as one pressed when nothing was running.
    cancelPrintJob = false;
    UpdateControls();
    ShowLoading("Loading image properties", 0, static_cast<int>(files.size()));
    try {
        // Taken before the wait, so options changed while the images load do not affect this job.
        const std::shared_ptr<PrintProfile> profile = CreatePrintProfileFromCurrentOptions(true);
        const std::optional<CustomPrintJobCreationResult> created = co_await CreatePrintJob(files, profile);
        HideLoading();
        // CancelPrintJob can run while the coroutine is suspended, so the flag is looked at again
        // after each wait that leads on to printing.
        if (!created || !created->Result || cancelPrintJob) {
            EndPrintFlow();
            co_return;
        }
        if (created->Warnings && !created->Warnings->isEmpty()) {
            const bool confirmed =
                co_await Confirm(&workspace, "Warning", created->Warnings->join('\n') + "\n\nDo you want to continue?");
            if (!confirmed || cancelPrintJob) {
                EndPrintFlow();
                co_return;
            }
        }
        // Set before the printer starts, so that it is in place when progress arrives. From here
        // printJobInProgress stays true until HandlePrintProgress clears it.
        closeOnComplete = true;
        // The outcome comes through the printer's progress, which ends the flow.
        printer.Print(created->Result);
    } catch (const std::exception& error) {
        // Whatever failed, the panel goes back to idle, so that Next works again, and says what happened.
        HideLoading();
        // Otherwise the progress of a later print could close the panel on behalf of this one.
        closeOnComplete = false;
        EndPrintFlow();
        ShowMessage(&workspace, "Error", QString("%1\n\n%2").arg(failedText, QString::fromUtf8(error.what())));
    }
}

Task<std::optional<CustomPrintJobCreationResult>>
PrintSetupPanel::CreatePrintJob(CustomFileList files, std::shared_ptr<const PrintProfile> profile) {
    // The first callback moves the progress bar by the files done; the second is how the job
    // creation learns of a cancel, so a cancel takes effect when it next asks. Both work on the
    // panel, which must therefore outlive the job's creation.
    return CreatePrintJobHelper::CreatePrintJob(
        std::move(files), std::move(profile), [this](int count) { HandleLoadingProgress(count); },
        [this] { return cancelPrintJob; }, &workspace, exportImageOptionsCreationCache);
}

// Ends a flow that never got as far as the printer, or that threw. A job that the printer has
// taken is ended by its progress instead.
void PrintSetupPanel::EndPrintFlow() {
    printJobInProgress = false;
    UpdateControls();
}

// Acts by stage. While the job is being prepared, the flag is enough, and Print ends the flow
// itself. While the printer loads images, the printer is told as well. With nothing running, this
// merely closes the panel, unless it is pinned.
void PrintSetupPanel::CancelPrintJob() {
    const CustomPrinterStatus status = printer.PrinterStatus();
    const bool preparing = printJobInProgress && (status == Uninitialized || status == Ready);
    // While the printer previews or waits for the spooler, the print dialog is the place to cancel.
    if (printJobInProgress && !preparing && status != PreSubmitting)
        return;
    cancelPrintJob = true;
    if (status == PreSubmitting)
        printer.CancelPrinting();
    // The closing is settled here, so the final progress of the cancelled print must not do it
    // again.
    closeOnComplete = false;
    CloseUnlessPinned();
}

// Follows the printer from its first progress to the outcome: it updates the state and the buttons
// first and shows messages last, so the panel is already usable while a message is open.
Task<> PrintSetupPanel::HandlePrintProgress(std::shared_ptr<const CustomPrintJob>, CustomPrintProgress progress,
                                            int filesProcessed, int totalFilesToProcess) {
    using enum CustomPrintProgress;
    // A print that failed, or one with images that could not be drawn, leaves the panel open with its choices, for
    // another try; so does one cancelled in the dialog.
    const bool hasFailed = progress == Failed || !printer.UndrawnImages().empty();
    // NotStarted frees the buttons as a final progress does, but leaves closeOnComplete as it is.
    if (IsFinalPrintProgress(progress) || progress == NotStarted) {
        printJobInProgress = false;
        if (closeOnComplete && progress != NotStarted) {
            closeOnComplete = false;
            if (progress != Canceled && !hasFailed)
                CloseUnlessPinned();
        }
    }
    if (progress == ProcessingFiles)
        ShowLoading("Loading images", filesProcessed, totalFilesToProcess);
    else
        HideLoading();
    // Comes after printJobInProgress is settled, since the buttons depend on it.
    UpdateControls();
    if (progress == Failed) {
        // The printer knows why: the spooler's refusal, the file that could not be written, or the images that could
        // not be drawn.
        QString message = failedText;
        if (const QString& reason = printer.FailureMessage(); !reason.isEmpty())
            message += "\n\n" + reason;
        co_await ShowMessage(&workspace, "Error", message);
    } else if ((progress == Submitted || progress == SubmittedPartial) && hasFailed) {
        // Failed was dealt with above, so hasFailed can here only mean undrawn images. A Submitted
        // print with two of them leaves the panel open and lists both.
        co_await ShowMessage(
            &workspace, "Warning",
            "The print was made. Its pages show an empty box in place of each image that could not be drawn.\n\n" +
                DescribeUndrawnImages(printer.UndrawnImages()));
    }
}

} // namespace Vistaloom
