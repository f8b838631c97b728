// The window's printer: it takes a finished print job, opens the print dialog over the window, paginates the job for
// the dialog's preview and for the printout, renders each page's images only when the page is shown or sent, writes
// the pages as a PDF and hands it to the chosen destination, a file or a printer of the spooler. Every step of a
// print is reported through PrintProgressChanged, which is how the outcome reaches the user: it never throws.
//
// One per window, made with the window's workspace and living as long as it (`Of`). Its print options are remembered
// from one print to the next for the life of the window. Interface thread.
#pragma once

#include "Printing/PrintJob.h"
#include "Printing/PrintOptions.h"

#include <QObject>
#include <QPointer>

#include <atomic>

namespace Vistaloom {

class CombinedWorkspace;
class PrintDialog;

enum class CustomPrinterStatus {
    /// No print document exists.
    Uninitialized = 0,
    /// Only now does Print accept a job.
    Ready = 1,
    OpeningPreview = 2,
    /// The print dialog is open.
    Previewing = 3,
    /// Print was pressed: pages are being rendered and sent.
    PreSubmitting = 4,
    /// All pages were sent; waiting for the spooler's verdict.
    Submitting = 5,
    /// Sending was cancelled part-way; the pages sent so far go to the destination.
    SubmittingPartial = 6,
    /// Cancellation was asked for while pages were being sent.
    Canceling = 7,
};

enum class CustomPrintProgress {
    OpeningPreview = 0,
    Previewing = 1,
    PreSubmitting = 2,
    /// Before the first page is rendered, then after each image: images rendered so far, images on all pages.
    ProcessingFiles = 3,
    Submitting = 4,
    SubmittingPartial = 5,
    // The four final ones end the print.
    Submitted = 6,
    SubmittedPartial = 7,
    Failed = 8,
    Canceled = 9,
    /// Print refused the job, and nothing else changed.
    NotStarted = 10,
};

constexpr bool IsFinalPrintProgress(CustomPrintProgress progress) {
    using enum CustomPrintProgress;
    return progress == Submitted || progress == SubmittedPartial || progress == Failed || progress == Canceled;
}

/// An image of a print that could not be drawn: its box on the pages is empty.
struct UndrawnPrintImage {
    QString Name;
    /// A sentence for the user.
    QString Reason;

    bool operator==(const UndrawnPrintImage&) const = default;
};

/// The images that could not be drawn, by name and with why, for the user: one in a sentence, several one a line.
QString DescribeUndrawnImages(const std::vector<UndrawnPrintImage>& images);

class CustomPrinter : public QObject {
    Q_OBJECT

public:
    /// The window's printer, made with the first call and destroyed with the workspace.
    static CustomPrinter& Of(CombinedWorkspace& workspace);

    explicit CustomPrinter(CombinedWorkspace& workspace);
    ~CustomPrinter() override;

    /// A PDF file is always a destination, so printing is always possible.
    static bool IsPrintingSupported() { return true; }

    void Initialize();
    /// Stops a print under way after the image in hand; nothing more is sent and no temporary file is left.
    void Uninitialize();
    /// Asks a running submission to stop after the page being rendered.
    void CancelPrinting();
    /// Opens the print dialog for `job`. The outcome comes through PrintProgressChanged.
    void Print(std::shared_ptr<const CustomPrintJob> job);

    CustomPrinterStatus PrinterStatus() const { return status; }
    /// The choices of the dialog that carry over to the next print.
    const CustomPrintOptions& CurrentPrintOptions() const { return currentPrintOptions; }
    /// The dialog while it is open, for tests that drive it.
    PrintDialog* CurrentDialog() const;
    /// Why the last print ended `Failed`: the spooler's refusal, the PDF file that could not be written and why, or,
    /// when not one image could be drawn and nothing was written, the images and why.
    const QString& FailureMessage() const { return failureMessage; }
    /// The images of the last print that could not be drawn, in print order. When others could be, the print went
    /// ahead with these boxes empty.
    const std::vector<UndrawnPrintImage>& UndrawnImages() const { return undrawnImages; }

Q_SIGNALS:
    /// `job` is the job of the print that this reports on, or none.
    void PrintProgressChanged(std::shared_ptr<const CustomPrintJob> job, CustomPrintProgress progress,
                              int filesProcessed, int totalFilesToProcess);

private:
    Task<> RunPrint(std::shared_ptr<const CustomPrintJob> job);
    Task<CustomPrintProgress> Submit(PrintDestinationChoice choice);
    Task<CustomPrintProgress> SubmitPages(PrintDestinationChoice choice);
    void OnPrintProgressChanged(CustomPrintProgress progress, int filesProcessed = 0, int totalFilesToProcess = 0);
    void UpdateCurrentPrintOptionsOrientation();
    void SavePrintOptions(const CustomPrintOptions& chosen);

    CombinedWorkspace& workspace;
    CustomPrinterStatus status = CustomPrinterStatus::Uninitialized;
    std::shared_ptr<const CustomPrintJob> currentPrintJob;
    CustomPrintOptions currentPrintOptions;
    QPointer<PrintDialog> dialog;
    /// The print under way, so that Uninitialize can stop it, also in the middle of sending.
    BasicCancellationObject printCancellation;
    std::shared_ptr<std::atomic<bool>> abandoned = std::make_shared<std::atomic<bool>>(false);
    QString failureMessage;
    std::vector<UndrawnPrintImage> undrawnImages;
};

} // namespace Vistaloom
