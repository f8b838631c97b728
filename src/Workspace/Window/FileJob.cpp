#include "Workspace/Window/FileJob.h"

#include "Storage/CustomFile.h"
#include "Workspace/CombinedWorkspace.h"

#include <QWidget>

#include <map>

namespace Vistaloom {

namespace {

/// Of runs that could not tell the user that they had stopped, their windows gone.
QStringList& StoppedRunsList() {
    static QStringList runs;
    return runs;
}

/// The runs that have not finished, of every window.
std::vector<const FileJob*>& LiveJobs() {
    static std::vector<const FileJob*> jobs;
    return jobs;
}

QString NameOf(const QString& path) {
    return path.sliced(path.lastIndexOf(u'/') + 1);
}

} // namespace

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
    LiveJobs().push_back(this);
}

FileJob::~FileJob() {
    std::erase(LiveJobs(), this);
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
        const int startedBefore = startedFiles;
        try {
            if (co_await step(i) == FileJobStep::Stop)
                break;
        } catch (const OperationCanceled&) {
            // The file that it had begun is rolled back.
            if (startedFiles > startedBefore)
                FileNotDone();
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

QStringList FileJobFiles(std::span<const std::shared_ptr<CustomFile>> files) {
    QStringList paths;
    for (const auto& file : files)
        if (file && file->File())
            paths.append(QString::fromStdString(file->File()->Path().string()));
    return paths;
}

QStringList FileJob::TakeStoppedRuns() {
    QStringList runs = std::exchange(StoppedRunsList(), {});
    // Those that the end leaves unfinished, the file in hand undone; also one that still waited for its turn behind
    // another, which did none of its files.
    for (const FileJob* job : LiveJobs())
        if (job->IsToldWhenStopped())
            runs.append(job->StoppedText(job->StoppedSections(job->inHand.Place)));
    return runs;
}

bool FileJob::IsToldWhenStopped() const {
    return !isFinished && !options.Done.isEmpty() && options.TotalFiles >= 2 && !options.Files.isEmpty();
}

QString FileJob::StoppedText(const std::vector<FileJobFailureSection>& sections) const {
    return QString("The files being %1 when the job stopped, as its window closed:\n%2")
        .arg(options.Done, FileJobFailureList(sections).trimmed());
}

std::vector<FileJobFailureSection> FileJob::StoppedSections(std::optional<int> alsoNotDone) const {
    std::vector<FileJobFailure> done, left;
    // Those not done, in the job's order: each of the job's files, less one for each done.
    QStringList notDoneFiles;
    for (const QString& file : options.Files)
        notDoneFiles.append(NameOf(file));
    std::map<int, const FileJobFailure*> failureAt;
    for (const auto& [place, failure] : failurePlaces)
        failureAt.emplace(place, &failures.at(failure));
    std::map<QString, std::vector<int>> notDonePlaces;
    for (int place = 0; place < int(begun.size()); ++place) {
        if (notDone.contains(place) || place == alsoNotDone || (isCountedByJob && place >= filesDone)) {
            notDonePlaces[NameOf(begun[place])].push_back(place);
            continue;
        }
        const QString name = NameOf(begun[place]);
        done.push_back({QString("%1 was %2.").arg(name, options.Done), name});
        notDoneFiles.removeOne(name);
    }
    for (const QString& file : std::as_const(notDoneFiles)) {
        // A failure keeps its reason.
        std::vector<int>& places = notDonePlaces[file];
        const auto failure = places.empty() ? failureAt.end() : failureAt.find(places.front());
        if (!places.empty())
            places.erase(places.begin());
        if (failure != failureAt.end())
            left.push_back(*failure->second);
        else
            left.push_back({QString("%1 was not %2.").arg(file, options.Done), file});
    }
    const int total = int(options.Files.size());
    std::vector<FileJobFailureSection> sections;
    if (!done.empty())
        sections.push_back(
            {done.size() == 1
                 ? QString("Before the job stopped, one of the %1 files was %2:").arg(total).arg(options.Done)
                 : QString("Before the job stopped, %1 of the %2 files were %3:")
                       .arg(done.size())
                       .arg(total)
                       .arg(options.Done),
             std::move(done)});
    if (!left.empty()) {
        const QString heading =
            sections.empty()
                ? QString("The job stopped before any of the %1 files was %2:").arg(total).arg(options.Done)
            : left.size() == 1
                ? QString("One of the %1 files was not %2:").arg(total).arg(options.Done)
                : QString("%1 of the %2 files were not %3:").arg(left.size()).arg(total).arg(options.Done);
        sections.push_back({heading, std::move(left)});
    }
    return sections;
}

void FileJob::ShowFailures(bool isRunComplete) const {
    if (!isRunComplete && !options.Done.isEmpty() && options.TotalFiles >= 2 && !options.Files.isEmpty()) {
        std::vector<FileJobFailureSection> sections = StoppedSections();
        if (!failuresAfterDone.empty())
            sections.push_back(
                {QString("Of those %1, these failed in what came after:").arg(options.Done), failuresAfterDone});
        // Nobody is left to read it here: the next start tells of it.
        if (operation.Operation()->IsCanceled())
            StoppedRunsList().append(StoppedText(sections));
        else
            ShowFileJobFailures(&workspace, "The job stopped", std::move(sections),
                                QString("Files %1 and not %1.txt").arg(options.Done));
        return;
    }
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
    begun.append(inputName);
    inHand = {startedFiles - 1, inputName, outputName};
    operation.Operation()->SetInHand(InHandText());
    ShowProgressSoon();
}

QString FileJob::InHandText() const {
    return inHand.Input.isEmpty() ? QString() : InHandTextOf(inHand.Input, inHand.Output);
}

QString FileJob::InHandTextOf(const QString& input, const QString& output, int others) const {
    const auto nameAndFolder = [](const QString& path) {
        const qsizetype slash = path.lastIndexOf(u'/');
        return std::pair(path.sliced(slash + 1), slash > 0 ? path.first(slash) : QString(slash == 0 ? "/" : ""));
    };
    auto [name, folder] = nameAndFolder(input);
    if (others > 0)
        name += QString(" and %1 more").arg(others);
    const QString done = options.Done.isEmpty() ? QString("written") : options.Done;
    if (!output.isEmpty())
        return QString("%1, being %2 to %3").arg(name, done, nameAndFolder(output).second);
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
    notDone.insert(Shown().Place);
    failurePlaces.emplace_back(Shown().Place, failures.size());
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
    const int place = Shown().Place;
    const ExportFileExistsOption answer =
        CanAsk(FileJobPromptKind::FileExists) ? co_await dialog->PromptOverwriteFile() : ExportFileExistsOption::Skip;
    if (answer == ExportFileExistsOption::Skip)
        notDone.insert(place);
    co_return answer;
}

Task<bool> FileJob::PromptContinueOnWarning(QString warning) {
    const int place = Shown().Place;
    const bool isWritten = CanAsk(FileJobPromptKind::Warning) && co_await dialog->PromptContinueOnWarning(warning);
    if (!isWritten)
        notDone.insert(place);
    co_return isWritten;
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
    std::erase(LiveJobs(), this);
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
