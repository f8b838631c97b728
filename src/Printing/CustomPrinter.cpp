#include "Printing/CustomPrinter.h"

#include "Printing/PrintDialog.h"
#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {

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
    printCancellation.Cancel();
    printCancellation = {};
    currentPrintJob.reset();
    status = CustomPrinterStatus::Uninitialized;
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
    status = CustomPrinterStatus::OpeningPreview;
    currentPrintJob = std::move(job);
    OnPrintProgressChanged(CustomPrintProgress::OpeningPreview);
    // The dialog follows.
    OnPrintProgressChanged(CustomPrintProgress::Failed);
    co_return;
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

} // namespace Vistaloom
