// One run of a job that changes files one after another: metadata edits, exports, copies, moves, rotations. It
// registers a file operation with the window, shows the progress dialog by the job's rule, and runs each file's
// blocking work on the pool as a file job, which finishes or rolls back the file in hand even when the window closes.
// The loop stops after the file in hand once the dialog or the window cancels. However the run ends, an exception
// included, the dialog is hidden, the job's closing work done and the operation completed. The runs of a window take
// turns: one begun while another runs waits for its end before it shows its dialog or begins a file. A local of the
// job's coroutine; interface thread.
//     FileJob job(workspace, {.Title = "Update progress", .TotalFiles = n, .Dialog = FileJobDialogRule::AtOnce});
//     co_await job.Run(n, [&](std::size_t i) { return WriteOne(job, files[i]); });
#pragma once

#include "CoreDialogs/FileJobProgressDialog.h"
#include "Platform/CustomAsyncOperation.h"
#include "Platform/Delay.h"
#include "Platform/JobWork.h"
#include "Workspace/Window/FileJobFailuresDialog.h"
#include "Workspace/Window/WorkspaceAsyncOperationManager.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <set>

namespace Vistaloom {

class CombinedWorkspace;
class CustomFile;

enum class FileJobDialogRule {
    Never,
    /// From the start.
    AtOnce,
    /// Only when the job must ask something.
    AtFirstPrompt,
};

struct FileJobOptions {
    QString Title;
    int TotalFiles = 0;
    FileJobDialogRule Dialog = FileJobDialogRule::AtOnce;
    /// With it, a step that throws is that file's failure under this text, and the run asks whether to go on;
    /// without it, the run ends and the exception goes on to the job.
    std::function<QString(std::size_t)> FailureText;
    /// Once the dialog is hidden and before the operation completes, however the run ended.
    std::function<void()> BeforeComplete;
    /// What the job does to a file ("exported"). With it, a run of several files in which any failed ends with one
    /// message that says how many were not done so and why, those that "apply to all" answered unseen included, then
    /// how many were done but failed in what came after, and why. Each reason is told once with the files it befell,
    /// and the whole list can be copied or saved (`FileJobFailuresDialog`).
    QString Done;
    /// The job's files in its order, by path or name as BeginFile names them. With them and Done, a run of several
    /// files that stops before its end, however it was stopped, says how many were done and lists which were and which
    /// were not, in the same message; one that the window's close or the program's end stopped leaves it to
    /// StoppedRuns.
    QStringList Files;
};

enum class FileJobStep { Continue, Stop };

/// The paths of those of `files` that have one, for FileJobOptions::Files.
QStringList FileJobFiles(std::span<const std::shared_ptr<CustomFile>> files);

class FileJob : public TaskOwner {
public:
    FileJob(CombinedWorkspace& workspace, FileJobOptions options);
    ~FileJob();
    FileJob(const FileJob&) = delete;
    FileJob& operator=(const FileJob&) = delete;

    /// Runs `step(i)` for i from 0 while it answers Continue and nobody cancelled, then finishes; at its turn.
    Task<> Run(std::size_t count, std::function<Task<FileJobStep>(std::size_t)> step);

    /// The dialog or the window has cancelled.
    bool IsCanceled() const;
    /// For work begun ahead of the file in hand: cancelled as soon as the dialog or the window cancels, and once the
    /// run is over, however it ended.
    CancellationToken AheadToken() const { return ahead.Token(); }
    /// Shows the next output in the dialog, with its place among those begun; a skipped file is not begun. An empty
    /// output name shows none. The dialog's bar counts the files before it as done, unless the job counts them itself.
    /// The dialog shows the file in hand, its place and the bar at once, or, when it did less than a frame ago, once
    /// that frame is over, and always before it asks.
    void BeginFile(const QString& inputName, const QString& outputName = {});
    /// For a question about a file begun before the one in hand, as a copy that failed once put in place with its
    /// batch: until `EndRecall`, the dialog shows that file, at `place` among the job's files, and the question names
    /// it. The next file begun meanwhile is shown once it ends.
    void RecallFile(int place, const QString& inputName, const QString& outputName = {});
    void EndRecall();
    /// For a job whose files are done only some time after they are begun, as copies put in place together: from now
    /// on the dialog's bar counts `count` files as done, and BeginFile no longer moves it.
    void SetFilesDone(int count);
    int StartedFiles() const { return startedFiles; }
    /// The files that failed: those the run asked about going on after, and those a job reported on its own.
    int FailedFiles() const { return failedFiles; }
    /// For a failure that the job reports in a message of its own rather than in the dialog.
    void CountFailure() { ++failedFiles; }
    /// The file in hand was given up before it was done, without a failure to ask about.
    void FileNotDone() { notDone.insert(inHand.Place); }
    /// What the runs that a window's close or the program's end stopped did, each with the list of the files that
    /// were and were not done, for the user to read at the next start; taken once.
    static QStringList TakeStoppedRuns();
    /// The failures asked about, in the job's order.
    const std::vector<FileJobFailure>& Failures() const { return failures; }
    /// The failures asked about of files that were done all the same, in the job's order.
    const std::vector<FileJobFailure>& FailuresAfterDone() const { return failuresAfterDone; }
    /// Null while none is shown.
    FileJobProgressDialog* Dialog() const { return isDialogShown ? dialog.get() : nullptr; }

    // Each shows the dialog first unless the rule is Never. With no dialog to ask in, or once it has gone, the answer
    // is the question's cancel answer at once: stop, skip, leave out.
    /// `file` is how `error` names the file, by which the end's message tells the files that failed alike together;
    /// without it, the names of the file in hand are looked for.
    Task<bool> PromptContinueOnError(QString error, QString file = {});
    /// The same for what failed after the file was done, as an output written and then not renamed: the file counts as
    /// done, and the end's message gives the failure apart from those of the files not done.
    Task<bool> PromptContinueOnErrorAfterDone(QString error, QString file = {});
    Task<ExportFileExistsOption> PromptOverwriteFile();
    Task<bool> PromptContinueOnWarning(QString warning);

    /// Ends once the job has the window's turn, which it keeps until it finishes. Run and RunOnPool wait for it
    /// themselves; work that reaches the files by other ways awaits it first.
    Task<> Turn() const { return turnTaken; }

    /// `work(CancellationToken)` on the pool, as a file job of the window, once the job has its turn. That of a job of
    /// two files or more is `JobWork`; that of a single file is the window's own.
    /// `inHand` names what it works on for an end that waits for it, where that is not the file in hand, as for work
    /// begun ahead (`InHandTextOf`).
    template <typename Work>
    auto RunOnPool(Work work, QString inHand = {}) {
        auto asFileJob = [work = std::move(work),
                          isBatch = options.TotalFiles >= 2](const CancellationToken& cancellation) {
            std::optional<JobWork> asAJob;
            if (isBatch)
                asAJob.emplace();
            return work(cancellation);
        };
        if (turnTaken.IsCompleted())
            return operations.RunFileJob(std::move(asFileJob), inHand.isEmpty() ? InHandText() : std::move(inHand));
        return RunOnPoolAtTurn(std::move(asFileJob), std::move(inHand));
    }

    /// How an end that waits for it names work on `input`, with `others` more after it, whose output lies at `output`
    /// or, without one, beside the input: "IMG_0001.jpg and 31 more, being copied to /mnt/share".
    QString InHandTextOf(const QString& input, const QString& output, int others = 0) const;

    /// Hides the dialog and completes the operation; once.
    void Finish();

private:
    Task<> TakeTurn(Task<CustomDeferral> taking);
    template <typename Work, typename T = std::invoke_result_t<Work&, const CancellationToken&>>
    Task<T> RunOnPoolAtTurn(Work work, QString inHand) {
        co_await Turn();
        co_return co_await operations.RunFileJob(std::move(work), inHand.isEmpty() ? InHandText() : std::move(inHand));
    }
    void ShowDialog();
    /// The file in hand and where, for an end that waits for it; empty before the first.
    QString InHandText() const;
    /// The file in hand and the count, in the dialog: now, or after the frame since it last showed them.
    void ShowProgressSoon();
    void ShowProgress();
    bool CanAsk(FileJobPromptKind kind);
    Task<bool> AskToContinue(QString error);
    void ShowFailures(bool isRunComplete) const;
    /// A run stopped before its end: what was done and what was not, at the head of its failures; `alsoNotDone`
    /// is the place of a file that was in hand as it stopped.
    std::vector<FileJobFailureSection> StoppedSections(std::optional<int> alsoNotDone = std::nullopt) const;
    /// For a run that has not finished: whether its stop is told, with what it did.
    bool IsToldWhenStopped() const;
    /// For the next start.
    QString StoppedText(const std::vector<FileJobFailureSection>& sections) const;
    FileJobFailure Failure(QString error, QString file) const;

    CombinedWorkspace& workspace;
    WorkspaceAsyncOperationManager& operations;
    FileJobOptions options;
    CustomAsyncOperationSource operation{true};
    /// The window's turn while this job has it.
    std::optional<CustomDeferral> turn;
    Task<> turnTaken;
    BasicCancellationObject ahead;
    std::unique_ptr<FileJobProgressDialog> dialog;
    bool isDialogShown = false;
    bool isFinished = false;
    bool isCountedByJob = false;
    int startedFiles = 0;
    int failedFiles = 0;
    struct ShownFile {
        int Place = 0;
        QString Input;
        QString Output;
    };
    /// The file that the dialog shows, or is about to: the one in hand, or one recalled.
    const ShownFile& Shown() const { return recalled ? *recalled : inHand; }
    ShownFile inHand;
    std::optional<ShownFile> recalled;
    int filesDone = 0;
    bool isProgressShown = true;
    QElapsedTimer sinceProgressShown;
    QTimer progressTimer;
    std::vector<FileJobFailure> failures;
    std::vector<FileJobFailure> failuresAfterDone;
    /// The input of each file begun, by its place.
    QStringList begun;
    /// The places of the files begun that were not done: failed, skipped, left out or given up.
    std::set<int> notDone;
    /// The place of each failure asked about, with its index among `failures`.
    std::vector<std::pair<int, std::size_t>> failurePlaces;
    bool hasUnseenFailures = false;
};

} // namespace Vistaloom
