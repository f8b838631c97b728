#include "Printing/CustomPrinter.h"

#include "ExportEngine/ExportCommonMessages.h"
#include "Platform/FileError.h"
#include "Platform/Pool.h"
#include "Printing/PrintDialog.h"
#include "Printing/PrintDocumentWriter.h"
#include "Printing/PrintImageRendering.h"
#include "Printing/PrintPagination.h"
#include "Workspace/CombinedWorkspace.h"

#include <algorithm>
#include <exception>

namespace Vistaloom {

QString DescribeUndrawnImages(const std::vector<UndrawnPrintImage>& images) {
    if (images.size() == 1)
        return QString("The image %1 could not be drawn. %2").arg(images.front().Name, images.front().Reason);
    QStringList lines{QStringLiteral("These images could not be drawn:")};
    for (const UndrawnPrintImage& image : images)
        lines << QString("%1: %2").arg(image.Name, image.Reason);
    return lines.join('\n');
}

CustomPrinter& CustomPrinter::Of(CombinedWorkspace& workspace) {
    if (auto* printer = workspace.findChild<CustomPrinter*>(QString(), Qt::FindDirectChildrenOnly))
        return *printer;
    return *new CustomPrinter(workspace);
}

CustomPrinter::CustomPrinter(CombinedWorkspace& workspace) : QObject(&workspace), workspace(workspace) {}

CustomPrinter::~CustomPrinter() {
    Uninitialize();
}

PrintDialog* CustomPrinter::CurrentDialog() const {
    return dialog;
}

void CustomPrinter::Initialize() {
    if (status == CustomPrinterStatus::Uninitialized)
        status = CustomPrinterStatus::Ready;
}

void CustomPrinter::Uninitialize() {
    if (status == CustomPrinterStatus::Uninitialized)
        return;
    // Stops the page in hand after its image, sends nothing more and leaves no temporary file: the writer removes it
    // when its last step on the pool lets go of it.
    printCancellation.Cancel();
    abandoned->store(true);
    status = CustomPrinterStatus::Uninitialized;
    currentPrintJob.reset();
    if (dialog)
        dialog->Hide();
}

void CustomPrinter::CancelPrinting() {
    if (status == CustomPrinterStatus::PreSubmitting)
        status = CustomPrinterStatus::Canceling;
}

void CustomPrinter::Print(std::shared_ptr<const CustomPrintJob> job) {
    if (status == CustomPrinterStatus::Uninitialized)
        Initialize();
    if (!job || job->Images.empty() || status != CustomPrinterStatus::Ready) {
        OnPrintProgressChanged(CustomPrintProgress::NotStarted);
        return;
    }
    RunPrint(std::move(job));
}

Task<> CustomPrinter::RunPrint(std::shared_ptr<const CustomPrintJob> job) {
    printCancellation = {};
    abandoned = std::make_shared<std::atomic<bool>>(false);
    failureMessage.clear();
    undrawnImages.clear();
    status = CustomPrinterStatus::OpeningPreview;
    currentPrintJob = job;
    OnPrintProgressChanged(CustomPrintProgress::OpeningPreview);
    UpdateCurrentPrintOptionsOrientation();

    const CancellationToken token = printCancellation.Token();
    const std::unique_ptr<PrintDialog> owned(new PrintDialog(&workspace, job, currentPrintOptions));
    dialog = owned.get();
    const Task<> shown = owned->Show(false);
    if (!owned->IsShown()) {
        OnPrintProgressChanged(CustomPrintProgress::Failed);
        co_return;
    }
    status = CustomPrinterStatus::Previewing;
    OnPrintProgressChanged(CustomPrintProgress::Previewing);
    co_await shown;
    SavePrintOptions(owned->ChosenOptions());
    const std::optional<PrintDestinationChoice> choice = owned->Choice();
    if (!choice || token.IsCancellationRequested()) {
        OnPrintProgressChanged(CustomPrintProgress::Canceled);
        co_return;
    }
    OnPrintProgressChanged(co_await Submit(*choice));
}

Task<CustomPrintProgress> CustomPrinter::Submit(PrintDestinationChoice choice) {
    try {
        co_return co_await SubmitPages(choice);
    } catch (const OperationCanceled&) {
        co_return CustomPrintProgress::Canceled;
    } catch (const FileError& error) {
        // The spooler's PDF is a scratch file of ours, whose name would tell the user nothing. A PDF file is written
        // beside its place and then takes it, so that what refuses it is the folder.
        failureMessage = choice.File.empty() ? ExportCommonMessages::WriteFailureReason(error)
                                             : QString("The file %1 could not be written. %2")
                                                   .arg(QString::fromStdString(choice.File.filename().string()),
                                                        ExportCommonMessages::NewFileWriteFailureReason(error));
    } catch (const std::exception& error) {
        failureMessage = QString::fromUtf8(error.what());
    }
    co_return CustomPrintProgress::Failed;
}

Task<CustomPrintProgress> CustomPrinter::SubmitPages(PrintDestinationChoice choice) {
    const auto job = currentPrintJob;
    status = CustomPrinterStatus::PreSubmitting;
    OnPrintProgressChanged(CustomPrintProgress::PreSubmitting);

    std::vector<CustomPrintPage> pages = PrintPagination::UpdatePrintPages(*job, {choice.Page, false, {}});
    // The dialog refuses such pages too; whatever asked for them, pages of specks or blank pages are no print, and
    // nothing is written.
    if (QString noRoom = PrintPagination::NoRoomReason(*job, pages); !noRoom.isEmpty()) {
        failureMessage = std::move(noRoom);
        co_return CustomPrintProgress::Failed;
    }
    int count = 0;
    for (const auto& page : pages)
        count += static_cast<int>(page.Images.size());
    int rendered = 0;
    OnPrintProgressChanged(CustomPrintProgress::ProcessingFiles, rendered, count);

    const CancellationToken token = printCancellation.Token();
    const bool grey = choice.Options.ColorMode == PrintColorMode::Monochrome;
    auto writer = co_await RunOnPool([file = choice.File, title = job->Name, grey] {
        return std::make_shared<PrintDocumentWriter>(file, title, grey);
    });
    // Each image that cannot be drawn is told once, however many copies of it the pages hold.
    std::vector<const CustomPrintImageData*> undrawnData;
    const auto isNoted = [&](const CustomPrintImage& image) {
        return std::ranges::find(undrawnData, image.Data.get()) != undrawnData.end();
    };
    const auto noteUndrawn = [&](const CustomPrintImage& image, QString reason) {
        if (isNoted(image))
            return;
        undrawnData.push_back(image.Data.get());
        undrawnImages.push_back({image.Data->JobImage.Name, std::move(reason)});
    };
    int drawn = 0;
    // A cancel or a failure lets go of the writer on the pool too, where it ends its PDF and removes what it made.
    std::exception_ptr failure;
    try {
        for (auto& page : pages) {
            if (status == CustomPrinterStatus::Canceling || token.IsCancellationRequested())
                break;
            for (std::size_t i = 0; i < page.Images.size(); ++i) {
                CustomPrintImage& image = page.Images[i];
                if (NeedsPixels(image) || (IsUnreadable(image) && !isNoted(image))) {
                    // Copies of an image on one page share one render.
                    const auto twin =
                        std::find_if(page.Images.begin(), page.Images.begin() + static_cast<std::ptrdiff_t>(i),
                                     [&](const CustomPrintImage& other) {
                                         return other.Data == image.Data && other.Dpi == image.Dpi;
                                     });
                    if (twin != page.Images.begin() + static_cast<std::ptrdiff_t>(i)) {
                        image.Pixels = twin->Pixels;
                    } else {
                        RenderedPrintImage rendered = co_await DrawPrintImage(image, job->ScaleOption, token);
                        token.ThrowIfCancellationRequested();
                        image.Pixels = std::move(rendered.Pixels);
                        if (!image.Pixels)
                            noteUndrawn(image, std::move(rendered.FailureReason));
                    }
                    drawn += image.Pixels != nullptr;
                }
                OnPrintProgressChanged(CustomPrintProgress::ProcessingFiles, ++rendered, count);
            }
            // The page's pixels go with it: one page's are held at a time.
            co_await RunOnPool([writer, done = std::move(page)] { writer->AddPage(done); });
            token.ThrowIfCancellationRequested();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Pages of empty boxes alone are no print: nothing is written, and a PDF file that was there stays as it was.
    const bool isNothingDrawn = drawn == 0;
    if (failure || isNothingDrawn) {
        co_await RunOnPool([writer = std::move(writer)]() mutable { writer.reset(); });
        if (failure)
            std::rethrow_exception(failure);
        // Stopped before a picture was drawn, it is a cancel, whatever the empty boxes before it.
        if (status == CustomPrinterStatus::Canceling)
            co_return CustomPrintProgress::Canceled;
        failureMessage = undrawnImages.empty() ? QString() : DescribeUndrawnImages(undrawnImages);
        co_return CustomPrintProgress::Failed;
    }
    const bool isPartial = status == CustomPrinterStatus::Canceling;
    status = isPartial ? CustomPrinterStatus::SubmittingPartial : CustomPrinterStatus::Submitting;
    OnPrintProgressChanged(isPartial ? CustomPrintProgress::SubmittingPartial : CustomPrintProgress::Submitting);

    // The writer is let go of on the pool, where it removes its temporary PDF whatever happened.
    const auto refusal = co_await RunOnPool(
        [writer = std::move(writer), choice, title = job->Name, stop = abandoned]() mutable -> std::optional<QString> {
            const auto release = qScopeGuard([&] { writer.reset(); });
            if (writer->PageCount() == 0)
                throw OperationCanceled();
            writer->Finish();
            if (choice.Printer.isEmpty())
                return std::nullopt;
            return PrintDestinations::SendPdf(choice, title, writer->Path(), *stop);
        });
    if (refusal) {
        failureMessage = *refusal;
        co_return CustomPrintProgress::Failed;
    }
    co_return isPartial ? CustomPrintProgress::SubmittedPartial : CustomPrintProgress::Submitted;
}

void CustomPrinter::OnPrintProgressChanged(CustomPrintProgress progress, int filesProcessed, int totalFilesToProcess) {
    const auto job = currentPrintJob;
    if (IsFinalPrintProgress(progress)) {
        currentPrintJob.reset();
        if (status != CustomPrinterStatus::Uninitialized)
            status = CustomPrinterStatus::Ready;
    }
    Q_EMIT PrintProgressChanged(job, progress, filesProcessed, totalFilesToProcess);
}

void CustomPrinter::UpdateCurrentPrintOptionsOrientation() {
    if (currentPrintJob && !currentPrintOptions.UserOrientation)
        currentPrintOptions.Orientation = PrintPagination::ProposeOrientation(*currentPrintJob);
}

void CustomPrinter::SavePrintOptions(const CustomPrintOptions& chosen) {
    const bool userOrientation =
        currentPrintOptions.UserOrientation || chosen.Orientation != currentPrintOptions.Orientation;
    currentPrintOptions = chosen;
    currentPrintOptions.UserOrientation = userOrientation;
}

} // namespace Vistaloom
