#include "Workspace/Window/FileJob.h"

#include "Workspace/CombinedWorkspace.h"

#include <QWidget>

namespace Vistaloom {

FileJob::FileJob(CombinedWorkspace& workspace, FileJobOptions options)
    : TaskOwner(workspace.GetDispatcher()),
      workspace(workspace),
      operations(workspace.Operations()),
      options(std::move(options)),
      dialog(std::make_unique<FileJobProgressDialog>(&workspace)) {
    dialog->SetTitle(this->options.Title);
    dialog->SetTotalFiles(this->options.TotalFiles);
    progressTimer.setSingleShot(true);
    QObject::connect(&progressTimer, &QTimer::timeout, dialog.get(), [this] { ShowProgress(); });
    operations.AddAsyncOperation(operation.Operation());
    // Work begun ahead stops at once; the file in hand is finished or rolled back.
    const auto stopAhead = [ahead = ahead] { ahead.Cancel(); };
    QObject::connect(dialog.get(), &FileJobProgressDialog::Canceled, dialog.get(), stopAhead);
    // A window that closes, or an app that exits, cancels as the dialog's Cancel does: the question that the run waits
    // on gets its cancel answer, and so does any later one (CanAsk), since nobody is left to give another.
    QObject::connect(operation.Operation().get(), &CustomAsyncOperation::Canceled, dialog.get(),
                     [dialog = dialog.get(), stopAhead] {
                         stopAhead();
                         dialog->CancelDialog();
                     });
    turnTaken = TakeTurn(operations.JobTurns().LockAsync());
}

FileJob::~FileJob() {
    // A job torn down before its end (its window gone) has nothing left to close: what the work refers to may be gone.
    options.BeforeComplete = nullptr;
    Finish();
    DropTasks();
}

Task<> FileJob::TakeTurn(Task<CustomDeferral> taking) {
    CustomDeferral taken = co_await taking;
    // A job that ended while it waited passes the turn straight on.
    if (isFinished)
        co_return;
    turn = std::move(taken);
    if (options.Dialog == FileJobDialogRule::AtOnce)
        ShowDialog();
}

Task<> FileJob::Run(std::size_t count, std::function<Task<FileJobStep>(std::size_t)> step) {
    co_await Turn();
    std::size_t i = 0;
    for (; i < count && !IsCanceled(); ++i) {
        std::optional<QString> failure;
        std::exception_ptr thrown;
        try {
            if (co_await step(i) == FileJobStep::Stop)
                break;
        } catch (const OperationCanceled&) {
            break;
        } catch (const std::exception&) {
            if (options.FailureText)
                failure = options.FailureText(i);
            else
                thrown = std::current_exception();
        }
        if (thrown) {
            Finish();
            std::rethrow_exception(thrown);
        }
        if (failure && !co_await PromptContinueOnError(*failure))
            break;
    }
    Finish();
    ShowFailures(i == count);
}

void FileJob::ShowFailures(bool isRunComplete) const {
    // A run that the user stopped at a failure that they saw needs no word more.
    if (options.Done.isEmpty() || options.TotalFiles < 2 || (failures.empty() && failuresAfterDone.empty()) ||
        operation.Operation()->IsCanceled() || (!isRunComplete && !hasUnseenFailures))
        return;
    std::vector<FileJobFailureSection> sections;
    // Titled by what it tells, as its headings do.
    QString title = QString("Done, with failures");
    if (const std::size_t failed = failures.size(); failed > 0) {
        title = !isRunComplete                              ? QString("The job stopped")
                : failed >= std::size_t(options.TotalFiles) ? QString("No file was %1").arg(options.Done)
                                                            : QString("Some files were not %1").arg(options.Done);
        QString heading;
        if (!isRunComplete)
            heading = QString("Before the job stopped, %1 of the %2 files %3 not %4:")
                          .arg(failed)
                          .arg(options.TotalFiles)
                          .arg(failed == 1 ? "was" : "were")
                          .arg(options.Done);
        else if (failed >= std::size_t(options.TotalFiles))
            heading = QString("None of the %1 files were %2:").arg(options.TotalFiles).arg(options.Done);
        else if (failed == 1)
            heading = QString("One of the %1 files was not %2:").arg(options.TotalFiles).arg(options.Done);
        else
            heading = QString("%1 of the %2 files were not %3:").arg(failed).arg(options.TotalFiles).arg(options.Done);
        sections.push_back({heading, failures});
    }
    // Files that were done, and failed in what came after: an output written under its old name.
    if (const std::size_t done = failuresAfterDone.size(); done > 0) {
        const QString heading =
            done == 1
                ? QString("One of the %1 files was %2, but then this failed:").arg(options.TotalFiles).arg(options.Done)
                : QString("%1 of the %2 files were %3, but then these failed:")
                      .arg(done)
                      .arg(options.TotalFiles)
                      .arg(options.Done);
        sections.push_back({heading, failuresAfterDone});
    }
    ShowFileJobFailures(&workspace, title, std::move(sections), QString("Files not %1.txt").arg(options.Done));
}

FileJobFailure FileJob::Failure(QString error, QString file) const {
    // The longest first: a path holds its file's name.
    if (file.isEmpty() || !error.contains(file)) {
        QStringList names{Shown().Input, Shown().Output};
        for (const QString& name : QStringList(names))
            names.append(name.sliced(name.lastIndexOf(u'/') + 1));
        std::ranges::stable_sort(names, std::greater{}, &QString::size);
        // Words that name no file are kept with the file that they befell, the one given or else the one in hand.
        const QString& shownInput = Shown().Input;
        QString befell = file.isEmpty() ? shownInput.sliced(shownInput.lastIndexOf(u'/') + 1) : file;
        for (const QString& name : names)
            if (!name.isEmpty() && error.contains(name)) {
                befell = name;
                break;
            }
        file = std::move(befell);
    }
    return {std::move(error), std::move(file)};
}

bool FileJob::IsCanceled() const {
    return operation.Operation()->IsCanceled() || (isDialogShown && dialog->IsCanceled());
}

void FileJob::BeginFile(const QString& inputName, const QString& outputName) {
    if (!isCountedByJob)
        filesDone = startedFiles;
    ++startedFiles;
    inHand = {startedFiles - 1, inputName, outputName};
    operation.Operation()->SetInHand(InHandText());
    ShowProgressSoon();
}

QString FileJob::InHandText() const {
    const auto nameAndFolder = [](const QString& path) {
        const qsizetype slash = path.lastIndexOf(u'/');
        return std::pair(path.sliced(slash + 1), slash > 0 ? path.first(slash) : QString(slash == 0 ? "/" : ""));
    };
    const auto [name, folder] = nameAndFolder(inHand.Input);
    const QString done = options.Done.isEmpty() ? QString("written") : options.Done;
    if (!inHand.Output.isEmpty())
        return QString("%1, being %2 to %3").arg(name, done, nameAndFolder(inHand.Output).second);
    return folder.isEmpty() ? QString("%1, being %2").arg(name, done)
                            : QString("%1, being %2 in %3").arg(name, done, folder);
}

void FileJob::RecallFile(int place, const QString& inputName, const QString& outputName) {
    recalled = ShownFile{place, inputName, outputName};
    ShowProgressSoon();
}

void FileJob::EndRecall() {
    if (std::exchange(recalled, std::nullopt))
        ShowProgressSoon();
}

void FileJob::SetFilesDone(int count) {
    isCountedByJob = true;
    filesDone = count;
    ShowProgressSoon();
}

namespace {

/// The dialog's file and count change at most once in this time: a copy of a thousand small files would otherwise lay
/// the dialog out and paint it a thousand times, which the interface thread does between the files.
constexpr std::chrono::milliseconds progressFrame(40);

} // namespace

void FileJob::ShowProgressSoon() {
    isProgressShown = false;
    const std::chrono::milliseconds since(sinceProgressShown.isValid() ? sinceProgressShown.elapsed() : 0);
    if (!sinceProgressShown.isValid() || since >= progressFrame)
        return ShowProgress();
    if (!progressTimer.isActive())
        progressTimer.start(progressFrame - since);
}

void FileJob::ShowProgress() {
    progressTimer.stop();
    if (std::exchange(isProgressShown, true))
        return;
    sinceProgressShown.start();
    // The place of the file that it names, whatever the bar shows.
    const ShownFile& shown = Shown();
    dialog->SetCurrentFileIndex(std::max(shown.Place, 0));
    dialog->SetFilesFinished(filesDone);
    dialog->SetCurrentFileInputName(shown.Input);
    dialog->SetCurrentFileOutputName(shown.Output);
}

bool FileJob::CanAsk(FileJobPromptKind kind) {
    if (operation.Operation()->IsCanceled())
        return false;
    // A question names its file; one that "apply to all" answers at once is not seen, and the dialog keeps to its
    // frame rather than be laid out at each of thousands of failures.
    if (!isDialogShown || !dialog->StandingAnswer(kind))
        ShowProgress();
    if (options.Dialog != FileJobDialogRule::Never)
        ShowDialog();
    return isDialogShown && !isFinished;
}

Task<bool> FileJob::PromptContinueOnError(QString error, QString file) {
    CountFailure();
    failures.push_back(Failure(error, std::move(file)));
    co_return co_await AskToContinue(std::move(error));
}

Task<bool> FileJob::PromptContinueOnErrorAfterDone(QString error, QString file) {
    failuresAfterDone.push_back(Failure(error, std::move(file)));
    co_return co_await AskToContinue(std::move(error));
}

Task<bool> FileJob::AskToContinue(QString error) {
    // Answered at once, as "apply to all" or a dialog that has gone do, the user did not see it; unless the user had
    // cancelled, which is what stops the run.
    if (!CanAsk(FileJobPromptKind::Error)) {
        hasUnseenFailures |= !IsCanceled();
        co_return false;
    }
    Task<bool> answer = dialog->PromptContinueOnError(error);
    hasUnseenFailures |= answer.IsCompleted() && !IsCanceled();
    co_return co_await answer;
}

Task<ExportFileExistsOption> FileJob::PromptOverwriteFile() {
    if (!CanAsk(FileJobPromptKind::FileExists))
        co_return ExportFileExistsOption::Skip;
    co_return co_await dialog->PromptOverwriteFile();
}

Task<bool> FileJob::PromptContinueOnWarning(QString warning) {
    if (!CanAsk(FileJobPromptKind::Warning))
        co_return false;
    co_return co_await dialog->PromptContinueOnWarning(warning);
}

void FileJob::ShowDialog() {
    if (isDialogShown || isFinished)
        return;
    isDialogShown = true;
    dialog->ShowProgress();
    // On the screen before the first file starts, so that a job that is over within a frame is seen all the same.
    if (QWidget* layer = dialog->parentWidget(); layer && dialog->isVisible())
        layer->repaint();
}

void FileJob::Finish() {
    if (std::exchange(isFinished, true))
        return;
    ahead.Cancel();
    if (isDialogShown)
        dialog->Hide();
    if (options.BeforeComplete) {
        try {
            options.BeforeComplete();
        } catch (const std::exception&) {
            // What follows a run never undoes it; the operation ends all the same.
        }
    }
    operation.Complete();
    turn.reset();
}

} // namespace Vistaloom
