#include "Workspace/Window/FileJob.h"

#include "Workspace/CombinedWorkspace.h"

namespace Vistaloom {

FileJob::FileJob(CombinedWorkspace& workspace, FileJobOptions options)
    : TaskOwner(workspace.GetDispatcher()),
      operations(workspace.Operations()),
      options(std::move(options)),
      dialog(std::make_unique<FileJobProgressDialog>(&workspace)) {
    dialog->SetTitle(this->options.Title);
    dialog->SetTotalFiles(this->options.TotalFiles);
    operations.AddAsyncOperation(operation.Operation());
    if (this->options.Dialog == FileJobDialogRule::AtOnce)
        ShowDialog();
    else if (this->options.Dialog == FileJobDialogRule::AfterDelay)
        ShowDialogAfterDelay();
}

Task<> FileJob::ShowDialogAfterDelay() {
    if (co_await Delay(ProgressDialogDelay))
        ShowDialog();
}

FileJob::~FileJob() {
    Finish();
    DropTasks();
}

Task<> FileJob::Run(std::size_t count, std::function<Task<FileJobStep>(std::size_t)> step) {
    for (std::size_t i = 0; i < count && !IsCanceled(); ++i) {
        if (co_await step(i) == FileJobStep::Stop)
            break;
    }
    Finish();
}

bool FileJob::IsCanceled() const {
    return operation.Operation()->IsCanceled() || (isDialogShown && dialog->IsCanceled());
}

void FileJob::BeginFile(const QString& inputName) {
    dialog->SetCurrentFileIndex(startedFiles++);
    dialog->SetCurrentFileInputName(inputName);
}

Task<bool> FileJob::PromptContinueOnError(QString error) {
    if (options.Dialog != FileJobDialogRule::Never)
        ShowDialog();
    if (!isDialogShown || isFinished)
        co_return false;
    co_return co_await dialog->PromptContinueOnError(error);
}

void FileJob::ShowDialog() {
    if (isDialogShown || isFinished)
        return;
    isDialogShown = true;
    dialog->ShowProgress();
}

void FileJob::Finish() {
    if (std::exchange(isFinished, true))
        return;
    if (isDialogShown)
        dialog->Hide();
    operation.Complete();
}

} // namespace Vistaloom
