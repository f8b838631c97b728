#include "ExportJobs/ExportCopyMoveCustomFilesHelper.h"

#include "CoreComponents/PlainText.h"
#include "CoreDialogs/CustomConfirmDialog.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "ExportJobs/ExportCommonCustomFilesHelper.h"
#include "ExportJobs/ExportJobFiles.h"
#include "Foundation/FileHelper.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/Desktop/FilePicker.h"
#include "Platform/File.h"
#include "Platform/FileCommit.h"
#include "Platform/FileError.h"
#include "Platform/JobWork.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"
#include "Session/PhotoSession.h"
#include "Storage/CustomFile.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Files/CopyFile.h"
#include "Workspace/Window/FileJob.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <deque>
#include <stdexcept>

#include <sys/resource.h>
#include <unistd.h>

namespace Vistaloom {

namespace fs = std::filesystem;

namespace {

/// What sets the two jobs apart.
struct FileOperationRow {
    ExportFileOperation Operation;
    const char* Title;
    /// What it does to a file, for the message at its end.
    const char* Done;
    void (*Perform)(const fs::path& from, const fs::path& to, bool replace);
    /// Its outputs are made whole beside their places first, and put in place many at a time, once all of them are
    /// on the disk: one wait for the disk in place of one a file. A move within a file system has nothing to wait for.
    bool IsStaged;
    /// The input's own file is what the session lists after a move, also after a failed one.
    bool RecordsInput;
    /// The failure of one file, with `reason`, the sentence that says its cause, where one is known, and whether the
    /// input is read-only, where that was looked at.
    QString (*FailureText)(const CustomFile& input, const QString& outputName, const QString& reason,
                           FileHelper::WriteBar inputBar);
};

QString WithReason(QString text, const QString& reason) {
    return reason.isEmpty() ? text : text + " " + reason;
}

QString CopyFailureText(const CustomFile&, const QString& outputName, const QString& reason, FileHelper::WriteBar) {
    return WithReason(QString("Failed to create the output file %1.")
                          .arg(ExportCommonCustomFilesHelper::OutputFileNameText(outputName)),
                      reason);
}

/// A known cause comes first: a move needs the folders to allow it, not the file, which is only a guess where the
/// cause is not known.
QString MoveFailureText(const CustomFile& input, const QString&, const QString& reason, FileHelper::WriteBar inputBar) {
    const QString text = QString("Failed to move the file %1.").arg(input.File()->Name());
    if (reason.isEmpty() && inputBar != FileHelper::WriteBar::None)
        return text + " " + ExportCommonMessages::CannotChangeFileMessage(inputBar);
    return WithReason(text, reason);
}

const std::array operationRows{
    FileOperationRow{ExportFileOperation::Copy, "Copy progress", "copied", ExportCopyMoveCustomFilesHelper::CopyOneFile,
                     true, false, CopyFailureText},
    FileOperationRow{ExportFileOperation::Move, "Move progress", "moved", ExportCopyMoveCustomFilesHelper::MoveOneFile,
                     false, true, MoveFailureText},
};

const FileOperationRow& RowOf(ExportFileOperation operation) {
    return *std::ranges::find(operationRows, operation, &FileOperationRow::Operation);
}

/// The output's own folder and name, and how the dialog shows them.
struct PlannedOutput {
    fs::path Target;
    QString Name;
    QString InputText;
    QString OutputText;
};

} // namespace

namespace ExportFileNameValidationHelper {

std::optional<QString> ValidateFileName(const QString& newFileName, const QString& newFileSuggestedExtension) {
    if (newFileName.isEmpty() || !FileHelper::IsValidFileName(newFileName)) {
        const QString reason = ExportRenameProfileHelper::UnusableFileNameReason(newFileName);
        return reason.isEmpty() ? QString("The file name is invalid.") : "The file name is invalid. " + reason;
    }
    if (newFileSuggestedExtension.isEmpty())
        return std::nullopt;
    const QString extension =
        QString::fromStdString(FileHelper::GetFileExtension(newFileName.toStdString()).string()).toLower();
    for (const std::string& alternative :
         FileTypeHelper::GetAlternativeFileExtensions(newFileSuggestedExtension.toLower().toStdString()))
        if (QString::fromStdString(alternative).toLower() == extension)
            return std::nullopt;
    if (extension != newFileSuggestedExtension.toLower())
        return QString("That file name extension is not valid for this file type.");
    return std::nullopt;
}

QStringList ValidateExportFilesRenaming(std::span<const std::shared_ptr<CustomFile>> files,
                                        std::optional<CustomExportImageFormat> exportImageFormat,
                                        const ExportRenameFilesOptions* renameFilesOptions,
                                        const ExportDestinationOptions* destinationOptions) {
    QStringList errors;
    if (files.size() != 1 || !files.front() || !destinationOptions || !destinationOptions->ChooseExportFolder ||
        !renameFilesOptions || !renameFilesOptions->IsRenameOn)
        return errors;
    const CustomFile& file = *files.front();
    const ExportRenameProfile& profile = renameFilesOptions->RenameProfile.value_or(ExportRenameProfile::Default());
    const QString name = ExportComponentRenameHelper::GetSuggestedOutputFileName(
        profile, ExportComponentRenameHelper::GetFileProperties(file, exportImageFormat),
        {.IsRenameOn = true,
         .UseSingleInputOutputFileName = true,
         .SingleInputOutputFileName = renameFilesOptions->SingleInputOutputFileNameWithExtension,
         .CounterCurrentOffset = renameFilesOptions->CounterCurrentOffset});
    const QString extension =
        ExportComponentRenameHelper::GetSuggestedOutputFileExtension(file.File()->Name(), exportImageFormat);
    if (auto error = ValidateFileName(name, extension))
        errors.append(*error);
    return errors;
}

} // namespace ExportFileNameValidationHelper

namespace ExportCopyMoveCustomFilesHelper {

void CopyOneFile(const fs::path& from, const fs::path& to, bool replace) {
    if (IsSameFile(from, to))
        return;
    CopyFile(from, to, replace ? NameCollisionOption::ReplaceExisting : NameCollisionOption::FailIfExists);
}

namespace {

/// Zero when the input's folder lets the input go, or why it does not. The superuser passes any mode, but not a
/// read-only file system.
int RefusalToLetGo(const fs::path& from) {
    return ::access(from.parent_path().c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

} // namespace

void MoveOneFile(const fs::path& from, const fs::path& to, bool replace) {
    if (IsSameFile(from, to))
        return;
    const auto collision = replace ? NameCollisionOption::ReplaceExisting : NameCollisionOption::FailIfExists;
    try {
        RenameFile(from, to, collision);
        return;
    } catch (const FileError& error) {
        // The system does not say which of the two folders refused: the input's is named when it is the one.
        if (error.Kind() == FileErrorKind::AccessDenied)
            if (const int refusal = RefusalToLetGo(from))
                throw FileError(refusal, from.parent_path());
        if (error.Code() != EXDEV)
            throw;
    }
    // Another file system: the copy is whole before the input goes, and is made only when the input can go, so that a
    // failed move does not leave the file twice.
    if (const int refusal = RefusalToLetGo(from))
        throw FileError(refusal, from.parent_path());
    CopyFile(from, to, collision, {}, CopiedFileMode::AsOriginal);
    if (std::remove(from.c_str()) != 0) {
        const int error = errno;
        // Refused after all, as an immutable file or one that a folder lets only its owner take out is: the input is
        // still there, whole, and its copy goes. Any other failure may mean that the copy is all that is left of it.
        if (FileError(error, from).Kind() == FileErrorKind::AccessDenied && ExportJobFiles::Exists(from))
            std::remove(to.c_str());
        throw FileError(error, from.parent_path());
    }
}

namespace {

/// A copy whole in its hidden file, to be put in place with the others of its batch.
struct StagedCopy {
    /// Of the input, among the job's.
    std::size_t Index = 0;
    CustomFilePtr Input;
    QString Name;
    fs::path Target;
    /// Whether it may replace a file that appeared since it was looked at.
    bool MayReplace = false;
    std::shared_ptr<FileCommit> Copy;
    std::uint64_t Size = 0;
};

/// Copies `source` into the hidden file of `staged`.
void Stage(StagedCopy& staged, const fs::path& source, bool replace, const CancellationToken& cancellation) {
    staged.MayReplace = replace;
    staged.Copy = ShareOffInterfaceThread(CopyIntoCommit(
        source, staged.Target, replace ? NameCollisionOption::ReplaceExisting : NameCollisionOption::FailIfExists,
        cancellation));
    staged.Size = GetFileStatus(source).Size;
}

/// Starts sending `copies` to the disk once those before them are, on the pool: so that a batch waits for little more
/// than its last files, while the copying goes on without waiting for the disk's queue, nor handing it the pages.
Task<> FlushAfter(std::optional<Task<>> before, std::vector<std::shared_ptr<FileCommit>> copies) {
    if (before)
        co_await *before;
    co_await RunOnPool([copies = std::move(copies)] {
        const JobWork asAJob;
        for (const auto& copy : copies)
            copy->StartFlush();
    });
}

/// What is under an output's name, and, for a copy where nothing is, the copy made in the same turn on the pool as the
/// look: a turn there and back for each of a thousand files is what the window would wait for besides the disk.
struct LookedAt {
    ExportJobFiles::TargetLook Look;
    std::optional<ExportJobFiles::OutputWrite> Copied;
};

LookedAt LookAndCopy(StagedCopy& staged, const fs::path& source, bool copies, const CancellationToken& cancellation) {
    LookedAt result{ExportJobFiles::LookAt(staged.Target, source), std::nullopt};
    if (copies && !result.Look.Exists && !result.Look.Status)
        try {
            result.Copied = ExportJobFiles::WriteOutput(
                staged.Target, [&] { Stage(staged, source, staged.MayReplace, cancellation); }, source);
        } catch (const OperationCanceled&) {
            throw;
        } catch (const std::exception&) {
            // Made again, as any other failure but a file's is, at its own turn.
        }
    return result;
}

/// An output of a copy into a folder, named ahead of its turn, and what was found under its name and copied there,
/// where it was looked at.
struct OutputAhead {
    std::shared_ptr<StagedCopy> Staged;
    std::optional<LookedAt> Looked;
};

/// The most outputs of a copy that are named in one go and looked at and copied in one turn on the pool, ahead of their
/// turns in the job: the window's trip between two of them is then not the disk's wait. While the window goes through
/// the outputs of one such turn, those of the next are copied, and no more.
constexpr std::size_t outputsAheadAtOnce = 32;

/// The most bytes of copies that wait to be put in place together.
constexpr std::uint64_t stagedBytesAtMost = 1ull << 30;
/// The longest that the first copy of a batch waits, so that the count of files in place, which is the dialog's, moves
/// on a slow disk too.
constexpr std::chrono::seconds stagedTimeAtMost(2);

/// The most copies that wait together, those made ahead of their turns included: a thousand, or fewer where the process
/// may open fewer files, since each holds its own open until it is in place. A quarter of what it may open is theirs.
std::size_t CopiesThatMayWait() {
    rlimit files{};
    const rlim_t open =
        getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY ? files.rlim_cur : 1000 * 4;
    return std::clamp<std::size_t>(open / 4, 16, 1000);
}

/// One run of a copy or a move.
struct CopyMoveState {
    CopyMoveState(const FileOperationRow& row, CombinedWorkspace* workspace, OutputNaming naming,
                  std::vector<CustomFilePtr> files)
        : Row(row), Workspace(workspace), Naming(std::move(naming)), Files(std::move(files)) {}

    SuggestedOutputName NameRequest(std::int64_t place) const {
        return {.IsRenameOn = Naming.IsRenameOn,
                .UseSingleInputOutputFileName = Naming.IsSingleInput,
                .SingleInputOutputFileName = Naming.SingleInputOutputFileName,
                .CounterCurrentOffset = Naming.CounterAt(place)};
    }
    std::uint64_t StagedBytes() const {
        std::uint64_t bytes = 0;
        for (const StagedCopy& copy : Staged)
            bytes += copy.Size;
        return bytes;
    }
    void Finish() const {
        ExportCommonCustomFilesHelper::DoPostExportTasks(Workspace, nullptr, OutputFiles, OwnerKey.get(),
                                                         SuccessfulOutputFiles, OpenAfterExport);
    }

    const FileOperationRow& Row;
    CombinedWorkspace* Workspace;
    const OutputNaming Naming;
    const std::vector<CustomFilePtr> Files;
    bool OpenAfterExport = false;
    StorageFolderPtr OutputFolder;
    /// The one output of one input, which the user has named or agreed to replace.
    std::optional<fs::path> SingleOutput;
    /// The user agreed to replace it; one that appears after the question is asked about again.
    bool SingleOutputMayReplace = false;
    std::vector<StorageFilePtr> OutputFiles;
    std::vector<StorageFilePtr> SuccessfulOutputFiles;
    OutputNameTable NamesUsed;
    ExportJobFiles::PendingInputs Pending;
    const std::shared_ptr<char> OwnerKey = std::make_shared<char>();
    /// Inputs begun, skipped ones included.
    std::int64_t Started = 0;
    /// The input in hand.
    std::size_t InHand = 0;
    /// Copies made and not yet in place, in the job's order, and when the first of them was made.
    std::vector<StagedCopy> Staged;
    std::chrono::steady_clock::time_point StagedSince;
    /// The batch before them, being put in place while they are copied: the disk's wait for it is not the copies'.
    std::optional<Task<FileJobStep>> Placing;
    /// The inputs before this one are done: in place, failed or left alone. The dialog counts them.
    std::size_t Done = 0;
    const std::size_t StagedFilesAtMost = CopiesThatMayWait();
    /// Whether the outputs looked at ahead are also copied then: not when the user has asked for files to be read one
    /// at a time, where each is copied at its own turn, after the one before it.
    bool MakesCopiesAhead = !Workspace->Session().SavedAppSettings().DisableParallelFileReads;
    /// Copies made ahead hold their files open too, two turns of them at the most: a share of those that may wait.
    const std::size_t AheadAtOnce = std::clamp<std::size_t>(StagedFilesAtMost / 8, 1, outputsAheadAtOnce);
    /// Outputs named and looked at ahead of their turns, in the job's order; those being looked at now; the input
    /// after the last one named so, and how many inputs were begun by then.
    std::deque<OutputAhead> Ahead;
    std::optional<Task<std::deque<OutputAhead>>> LookingAhead;
    std::size_t NamedAheadUpTo = 0;
    std::int64_t StartedAhead = 0;
    /// The copies made ahead being sent to the disk, one turn's after another's. They are put in place after that.
    std::optional<Task<>> Flushing;
    ExportCustomFilesResult Result;
};

/// With one input there is no dialog: the failure is shown, and the job goes on to its end. `file` is how `text`
/// names the file.
Task<FileJobStep> ReportFailure(FileJob& job, CombinedWorkspace* workspace, bool isSingleInput, QString text,
                                QString file) {
    if (isSingleInput) {
        job.CountFailure();
        co_await ShowError(workspace, text);
        co_return FileJobStep::Continue;
    }
    co_return co_await job.PromptContinueOnError(text, file) ? FileJobStep::Continue : FileJobStep::Stop;
}

/// The question about an existing output at `target`: in the dialog, or, with one input and so no dialog, in a message.
Task<bool> MayReplace(FileJob& job, CombinedWorkspace* workspace, bool isSingleInput, QString name, fs::path target) {
    if (isSingleInput)
        co_return co_await ExportCommonCustomFilesHelper::ConfirmReplacingExistingFile(workspace, target.parent_path(),
                                                                                       name);
    co_return co_await job.PromptOverwriteFile() == ExportFileExistsOption::Overwrite;
}

/// How a copy or a move ended: done, failed, or left alone at the user's word (no value).
struct Performed {
    std::optional<bool> IsDone;
    /// Why it failed, where that is known.
    QString Reason;
    /// It failed for want of room on the disk.
    bool IsDiskFull = false;
};

/// Runs `write` on the pool, which writes `target`, and asks about a clash that appears at the commit, as about one
/// seen before; then runs it again with `replace`. `madeAlready` is what a first run of it gave, where one was made.
template <typename Write>
Task<Performed> WriteOnPool(FileJob& job, fs::path source, fs::path target, bool replace, Write write,
                            std::function<Task<bool>()> mayReplace,
                            std::optional<ExportJobFiles::OutputWrite> madeAlready = std::nullopt) {
    for (;;) {
        try {
            const ExportJobFiles::OutputWrite written =
                madeAlready
                    ? *std::exchange(madeAlready, std::nullopt)
                    : co_await job.RunOnPool([write, source, target, replace](const CancellationToken& cancellation) {
                          return ExportJobFiles::WriteOutput(target, [&] { write(replace, cancellation); }, source);
                      });
            if (!written.Failure)
                co_return Performed{true};
            if (written.Failure->Kind() != FileErrorKind::AlreadyExists || replace)
                co_return Performed{false, written.Reason(), written.Failure->Kind() == FileErrorKind::DiskFull};
        } catch (const OperationCanceled&) {
            throw;
        } catch (const std::exception&) {
            co_return Performed{false};
        }
        if (!co_await mayReplace())
            co_return Performed{};
        replace = true;
    }
}

/// What the session lists after one file, and the report of its failure.
Task<FileJobStep> Record(FileJob& job, std::shared_ptr<CopyMoveState> state, CustomFilePtr input, QString name,
                         fs::path target, Performed performed) {
    const std::optional<bool> isDone = performed.IsDone;
    if (!isDone)
        co_return FileJobStep::Continue;
    StorageFilePtr recorded;
    if (state->Row.RecordsInput) {
        if (*isDone)
            input->File()->SetPath(target);
        recorded = input->File();
    } else if (*isDone) {
        recorded = StorageFile::FromPath(target);
    }
    if (recorded)
        state->OutputFiles.push_back(recorded);
    if (!*isDone) {
        const auto inputBar = state->Row.Operation != ExportFileOperation::Move
                                  ? FileHelper::WriteBar::None
                                  : co_await job.RunOnPool([file = input->File()](const CancellationToken&) {
                                        return FileHelper::WhyNotWritable(file.get());
                                    });
        co_return co_await ReportFailure(
            job, state->Workspace, state->Naming.IsSingleInput,
            state->Row.FailureText(*input, name, performed.Reason, inputBar),
            state->Row.RecordsInput ? input->File()->Name() : ExportCommonCustomFilesHelper::OutputFileNameText(name));
    }
    state->SuccessfulOutputFiles.push_back(recorded);
    co_return FileJobStep::Continue;
}

/// Waits until the batch being put in place, if any, is, and tells how that went.
Task<FileJobStep> PlacedBefore(std::shared_ptr<CopyMoveState> state) {
    if (!state->Placing)
        co_return FileJobStep::Continue;
    const Task<FileJobStep> placing = *std::exchange(state->Placing, std::nullopt);
    co_return co_await placing;
}

/// Puts the staged copies in place, all on the disk first, and tells each as done or failed in the job's order, after
/// the batch before them. A stop at one failure still records those put in place after it; a stop before them lets
/// them go, unplaced.
Task<FileJobStep> PlaceStaged(FileJob& job, std::shared_ptr<CopyMoveState> state) {
    std::vector<StagedCopy> staged = std::exchange(state->Staged, {});
    if (co_await PlacedBefore(state) == FileJobStep::Stop)
        co_return FileJobStep::Stop;
    if (staged.empty())
        co_return FileJobStep::Continue;
    std::vector<std::shared_ptr<FileCommit>> copies;
    for (const StagedCopy& copy : staged)
        copies.push_back(copy.Copy);
    if (state->Flushing) {
        const Task<> flushing = *state->Flushing;
        co_await flushing;
    }
    if (BeforePlacingBatch)
        co_await BeforePlacingBatch();
    const std::vector<std::exception_ptr> failures = co_await job.RunOnPool([copies](const CancellationToken&) {
        std::vector<FileCommit*> commits;
        for (const auto& copy : copies)
            commits.push_back(copy.get());
        return FileCommit::CommitTogether(commits);
    });
    FileJobStep step = FileJobStep::Continue;
    for (std::size_t i = 0; i < staged.size(); ++i) {
        const StagedCopy& copy = staged[i];
        Performed performed{true};
        if (failures[i]) {
            performed = co_await WriteOnPool(
                job, copy.Input->File()->Path(), copy.Target, copy.MayReplace,
                [failure = failures[i], commit = copy.Copy,
                 isAnswered = std::make_shared<bool>(false)](bool, const CancellationToken&) {
                    // A name taken since it was looked at is asked about; any other failure stands.
                    if (!std::exchange(*isAnswered, true))
                        std::rethrow_exception(failure);
                    commit->Commit(NameCollisionOption::ReplaceExisting);
                },
                [&job, state, name = copy.Name, target = copy.Target] {
                    return MayReplace(job, state->Workspace, state->Naming.IsSingleInput, name, target);
                });
        }
        if (step == FileJobStep::Stop) {
            if (performed.IsDone.value_or(false))
                co_await Record(job, state, copy.Input, copy.Name, copy.Target, performed);
            continue;
        }
        // Its failure is told after the files begun since: the dialog goes back to it meanwhile.
        const bool isRecalled = !performed.IsDone.value_or(true);
        if (isRecalled)
            job.RecallFile(static_cast<int>(copy.Index), QString::fromStdString(copy.Input->File()->Path().string()),
                           QString::fromStdString(copy.Target.string()));
        const FileJobStep recorded = co_await Record(job, state, copy.Input, copy.Name, copy.Target, performed);
        if (isRecalled)
            job.EndRecall();
        step = recorded;
    }
    // Told done only now, each in place or failed.
    state->Done = staged.back().Index + 1;
    job.SetFilesDone(static_cast<int>(state->Done));
    co_return step;
}

/// The next outputs of a copy into a folder, named in the job's order as they would be at their turns, until `ahead` is
/// cancelled.
Task<std::deque<OutputAhead>> NameAhead(std::shared_ptr<CopyMoveState> state, CancellationToken ahead) {
    std::deque<OutputAhead> outputs;
    while (state->NamedAheadUpTo < state->Files.size() && outputs.size() < state->AheadAtOnce &&
           !ahead.IsCancellationRequested()) {
        const std::size_t i = state->NamedAheadUpTo++;
        const CustomFilePtr input = state->Files[i];
        if (!input->File())
            continue;
        const QString wanted = co_await NameOutput(state->Naming, input, std::nullopt,
                                                   state->NameRequest(state->StartedAhead++), true, ahead);
        if (ahead.IsCancellationRequested())
            break;
        const QString name =
            ExportCommonCustomFilesHelper::IsValidOutputFileName(wanted) ? state->NamesUsed.Take(wanted) : wanted;
        outputs.push_back({std::make_shared<StagedCopy>(
            StagedCopy{i, input, name, state->OutputFolder->Path() / name.toStdString()})});
    }
    co_return outputs;
}

/// The outputs ahead that are looked at, each with the path of its input.
using CopiesAhead = std::vector<std::pair<std::shared_ptr<StagedCopy>, fs::path>>;

/// `outputs` with what `looking` found of those of `copies`, which are among them in their order.
Task<std::deque<OutputAhead>> WithLooks(std::deque<OutputAhead> outputs, CopiesAhead copies,
                                        Task<std::vector<LookedAt>> looking) {
    const std::vector<LookedAt> looked = co_await looking;
    std::size_t next = 0;
    for (OutputAhead& output : outputs)
        if (next < looked.size() && output.Staged == copies[next].first)
            output.Looked = looked[next++];
    co_return outputs;
}

/// Looks at `outputs`, and with `copies` copies them where nothing has their names, in their order and in one turn on
/// the pool, until the dialog or the window cancels. One left is looked at in its own turn, and one whose name cannot
/// be used is not looked at.
Task<std::deque<OutputAhead>> LookAhead(FileJob& job, std::deque<OutputAhead> outputs, bool copies) {
    CopiesAhead looks;
    for (const OutputAhead& output : outputs)
        if (ExportCommonCustomFilesHelper::IsValidOutputFileName(output.Staged->Name))
            looks.emplace_back(output.Staged, output.Staged->Input->File()->Path());
    // Named by an end that waits for it, as the files in hand are.
    const QString inHand = looks.empty()
                               ? QString()
                               : job.InHandTextOf(QString::fromStdString(looks.front().second.string()),
                                                  QString::fromStdString(looks.front().first->Target.string()),
                                                  static_cast<int>(looks.size()) - 1);
    auto looking = job.RunOnPool(
        [looks, copies, ahead = job.AheadToken()](const CancellationToken& cancellation) {
            std::vector<LookedAt> found;
            for (const auto& [staged, source] : looks) {
                if (ahead.IsCancellationRequested() || cancellation.IsCancellationRequested())
                    break;
                try {
                    found.push_back(LookAndCopy(*staged, source, copies, cancellation));
                } catch (const std::exception&) {
                    // Looked at again in its turn, where what fails is that file's own.
                    break;
                }
            }
            return found;
        },
        inHand);
    return WithLooks(std::move(outputs), std::move(looks), std::move(looking));
}

/// The next outputs of a copy into a folder named, then looked at, and copied where the state says so. Reading the
/// inputs' dates for their names may take long, on a share that stops answering: the window goes on with the file in
/// hand meanwhile, and the job may be over by the time that they are named. So `job` is touched only while its
/// `ahead` token holds; once the run has stopped, those named are given back as they are.
Task<std::deque<OutputAhead>> NameAndLookAhead(FileJob* job, std::shared_ptr<CopyMoveState> state,
                                               CancellationToken ahead) {
    std::deque<OutputAhead> outputs = co_await NameAhead(state, ahead);
    if (ahead.IsCancellationRequested())
        co_return outputs;
    co_return co_await LookAhead(*job, std::move(outputs), state->MakesCopiesAhead);
}

/// What `looking` found, or none once the run has stopped meanwhile: a file in hand whose output is still being named
/// and looked at ahead does not hold up a Cancel, as one named at its own turn would not.
Task<std::optional<std::deque<OutputAhead>>> LookedAtUnlessStopped(Task<std::deque<OutputAhead>> looking,
                                                                   CancellationToken ahead) {
    const TaskCompletionSource<> stopped;
    const auto stop = ahead.OnCanceled([stopped] { stopped.SetResult(); });
    if (co_await WhenAny(looking, stopped.GetTask()) != 0 || ahead.IsCancellationRequested())
        co_return std::nullopt;
    co_return co_await looking;
}

/// The output of input `i` of a copy into a folder, named, and looked at and copied where that was done ahead; none
/// when the run stopped before it was. The outputs after it are named and looked at meanwhile, so that the pool copies
/// while the window goes through these.
Task<std::optional<OutputAhead>> OutputAheadAt(FileJob& job, std::shared_ptr<CopyMoveState> state, std::size_t i) {
    for (;;) {
        // Those of a batch that a step's failure ended go unplaced, as the batch's files after it do.
        while (!state->Ahead.empty() && state->Ahead.front().Staged->Index < i)
            state->Ahead.pop_front();
        if (!state->Ahead.empty() || (!state->LookingAhead && state->NamedAheadUpTo >= state->Files.size()))
            break;
        if (!state->LookingAhead)
            state->LookingAhead = NameAndLookAhead(&job, state, job.AheadToken());
        const Task<std::deque<OutputAhead>> looking = *std::exchange(state->LookingAhead, std::nullopt);
        std::optional<std::deque<OutputAhead>> looked = co_await LookedAtUnlessStopped(looking, job.AheadToken());
        if (!looked)
            co_return std::nullopt;
        state->Ahead = *std::move(looked);
        std::vector<std::shared_ptr<FileCommit>> copies;
        for (const OutputAhead& output : state->Ahead)
            if (output.Staged->Copy)
                copies.push_back(output.Staged->Copy);
        if (!copies.empty())
            state->Flushing = FlushAfter(std::exchange(state->Flushing, std::nullopt), std::move(copies));
    }
    if (!state->LookingAhead && state->NamedAheadUpTo < state->Files.size())
        state->LookingAhead = NameAndLookAhead(&job, state, job.AheadToken());
    if (state->Ahead.empty() || state->Ahead.front().Staged->Index != i)
        throw std::logic_error("An output was named ahead out of the job's order.");
    OutputAhead output = std::move(state->Ahead.front());
    state->Ahead.pop_front();
    co_return output;
}

/// Lets go of the copies made ahead of their turns, which are then made at their own, and makes no more ahead: so that
/// the copy in hand, which found the disk full, takes the room that they held, as one after another it would. Tells
/// whether any was let go.
Task<bool> LetGoOfCopiesAhead(FileJob& job, std::shared_ptr<CopyMoveState> state) {
    state->MakesCopiesAhead = false;
    if (state->LookingAhead) {
        const Task<std::deque<OutputAhead>> looking = *std::exchange(state->LookingAhead, std::nullopt);
        if (std::optional<std::deque<OutputAhead>> more = co_await LookedAtUnlessStopped(looking, job.AheadToken()))
            std::ranges::move(*more, std::back_inserter(state->Ahead));
    }
    std::vector<std::shared_ptr<FileCommit>> copies;
    for (OutputAhead& output : state->Ahead) {
        if (output.Staged->Copy)
            copies.push_back(std::exchange(output.Staged->Copy, nullptr));
        output.Looked.reset();
    }
    if (copies.empty())
        co_return false;
    // Their room is free once the last of them is gone, on the pool.
    if (state->Flushing) {
        const Task<> flushing = *state->Flushing;
        co_await flushing;
    }
    co_await job.RunOnPool([copies = std::move(copies)](const CancellationToken&) {});
    co_return true;
}

Task<FileJobStep> CopyOrMoveFile(FileJob& job, std::shared_ptr<CopyMoveState> state, std::size_t i) {
    const CustomFilePtr input = state->Files[i];
    // A batch put in place meanwhile that the user stopped at: the copies made since go unplaced.
    if (state->Placing && state->Placing->IsCompleted() && co_await PlacedBefore(state) == FileJobStep::Stop) {
        state->Staged.clear();
        co_return FileJobStep::Stop;
    }
    state->InHand = i;
    state->Pending.Reach(i);
    if (state->Staged.empty() && !state->Placing)
        state->Done = i;
    job.SetFilesDone(static_cast<int>(state->Done));
    if (!input->File())
        co_return FileJobStep::Continue;
    const std::int64_t place = state->Started++;
    const bool isSingleInput = state->Naming.IsSingleInput;

    fs::path target;
    QString name;
    std::shared_ptr<StagedCopy> staged;
    std::optional<LookedAt> lookedAhead;
    if (state->SingleOutput) {
        target = *state->SingleOutput;
        name = QString::fromStdString(target.filename().string());
    } else if (state->Row.IsStaged) {
        std::optional<OutputAhead> ahead = co_await OutputAheadAt(job, state, i);
        if (!ahead)
            co_return FileJobStep::Stop;
        staged = std::move(ahead->Staged);
        name = staged->Name;
        target = staged->Target;
        lookedAhead = std::move(ahead->Looked);
    } else {
        const QString wanted = co_await NameOutput(state->Naming, input, std::nullopt, state->NameRequest(place),
                                                   state->Files.size() >= 2);
        name = ExportCommonCustomFilesHelper::IsValidOutputFileName(wanted) ? state->NamesUsed.Take(wanted) : wanted;
        target = state->OutputFolder->Path() / name.toStdString();
    }
    const fs::path source = input->File()->Path();
    job.BeginFile(QString::fromStdString(source.string()), QString::fromStdString(target.string()));
    // A question or a report comes after those of the files before it.
    const auto placeFirst = [&]() -> Task<bool> {
        co_return co_await PlaceStaged(job, state) == FileJobStep::Continue;
    };
    if (!ExportCommonCustomFilesHelper::IsValidOutputFileName(name)) {
        if (!co_await placeFirst())
            co_return FileJobStep::Stop;
        co_return co_await ReportFailure(
            job, state->Workspace, isSingleInput,
            CopyFailureText(*input, name, ExportCommonCustomFilesHelper::InvalidOutputFileNameReason(name), {}),
            ExportCommonCustomFilesHelper::OutputFileNameText(name));
    }

    // Replacing is the user's choice, never what a failed look or a race decides; and never an input still to come.
    // Nothing on the disk is looked at here, which a share that no longer answers would hold up.
    bool replace = state->SingleOutput && state->SingleOutputMayReplace;
    if (!staged)
        staged = std::make_shared<StagedCopy>(StagedCopy{i, input, name, target, replace});
    const auto stage = [staged, source](bool replace, const CancellationToken& cancellation) {
        Stage(*staged, source, replace, cancellation);
    };
    const LookedAt looked = lookedAhead ? *std::move(lookedAhead)
                                        : co_await job.RunOnPool([staged, source, copies = state->Row.IsStaged](
                                                                     const CancellationToken& cancellation) {
                                              return LookAndCopy(*staged, source, copies, cancellation);
                                          });
    const ExportJobFiles::TargetLook& look = looked.Look;
    const auto mayReplace = [&job, state, isSingleInput, name, target] {
        return MayReplace(job, state->Workspace, isSingleInput, name, target);
    };
    Performed performed;
    if (state->Pending.IsPending(look.Status)) {
        performed = {false, ExportCommonMessages::PendingInputErrorMessage};
    } else {
        if (!replace && look.Exists && !look.IsInputItself) {
            if (!co_await placeFirst())
                co_return FileJobStep::Stop;
            if (!co_await mayReplace())
                co_return FileJobStep::Continue;
            replace = true;
        }
        if (state->Row.IsStaged && !look.IsInputItself) {
            const auto copy = [&](std::optional<ExportJobFiles::OutputWrite> madeAlready) {
                return WriteOnPool(
                    job, source, target, replace, stage,
                    [&]() -> Task<bool> { co_return co_await placeFirst() && co_await mayReplace(); }, madeAlready);
            };
            performed = co_await copy(looked.Copied);
            if (performed.IsDiskFull && co_await LetGoOfCopiesAhead(job, state))
                performed = co_await copy(std::nullopt);
            if (performed.IsDone.value_or(false)) {
                // Told done once it is in place with its batch.
                if (state->Staged.empty())
                    state->StagedSince = std::chrono::steady_clock::now();
                state->Staged.push_back(std::move(*staged));
                // Put in place while the next are copied.
                if (state->Staged.size() + 2 * state->AheadAtOnce >= state->StagedFilesAtMost ||
                    state->StagedBytes() >= stagedBytesAtMost ||
                    std::chrono::steady_clock::now() - state->StagedSince >= stagedTimeAtMost)
                    state->Placing = PlaceStaged(job, state);
                co_return FileJobStep::Continue;
            }
        } else {
            performed = co_await WriteOnPool(
                job, source, target, replace,
                [perform = state->Row.Perform, source, target](bool replace, const CancellationToken&) {
                    perform(source, target, replace);
                },
                mayReplace);
        }
    }
    if (performed.IsDone != true && !co_await placeFirst())
        co_return FileJobStep::Stop;
    co_return co_await Record(job, state, input, name, target, performed);
}

/// The files of one batch, each as its own step would be, then put in place together. A cancel stops after the file
/// in hand, as between steps, and what was copied is still put in place; the run then stops, short of its files.
Task<FileJobStep> CopyOrMoveBatch(FileJob& job, std::shared_ptr<CopyMoveState> state, std::size_t batch) {
    const std::size_t first = batch * state->StagedFilesAtMost;
    const std::size_t end = std::min(state->Files.size(), first + state->StagedFilesAtMost);
    FileJobStep step = FileJobStep::Continue;
    std::exception_ptr thrown;
    try {
        for (std::size_t i = first; i < end && step == FileJobStep::Continue; ++i) {
            if (i > first && job.IsCanceled()) {
                step = FileJobStep::Stop;
                break;
            }
            step = co_await CopyOrMoveFile(job, state, i);
        }
    } catch (...) {
        thrown = std::current_exception();
    }
    if (thrown) {
        // What is being put in place refers to the job, which ends with the exception.
        try {
            co_await PlacedBefore(state);
        } catch (const std::exception&) {
            // The first failure is the one that goes on.
        }
        std::rethrow_exception(thrown);
    }
    if (co_await PlaceStaged(job, state) == FileJobStep::Stop)
        step = FileJobStep::Stop;
    co_return step;
}

/// Onto the input itself, a copy or a move would change nothing: there is nothing to ask, only that to say, whether the
/// target was named in a chosen folder or chosen in a save picker. True when it was said.
Task<bool> SaidOntoItself(std::shared_ptr<CopyMoveState> state, CustomFilePtr input, fs::path target) {
    if (!co_await RunOnPool([from = input->File()->Path(), target] { return IsSameFile(from, target); }))
        co_return false;
    co_await ShowMessage(state->Workspace, QString("Nothing was %1").arg(state->Row.Done),
                         QString("%1 is already in the location %2.")
                             .arg(Isolated(input->File()->Name()), Isolated(ToDisplayText(target.parent_path()))));
    co_return true;
}

} // namespace

bool ValidateExportAndShowErrors(std::span<const std::shared_ptr<CustomFile>> files, bool ignoreFileNameValidation,
                                 const ExportRenameFilesOptions* renameFilesOptions,
                                 const ExportDestinationOptions* destinationOptions, CombinedWorkspace* workspace) {
    if (files.empty() || ignoreFileNameValidation)
        return true;
    const QStringList errors = ExportFileNameValidationHelper::ValidateExportFilesRenaming(
        files, std::nullopt, renameFilesOptions, destinationOptions);
    if (errors.isEmpty() || !workspace)
        return true;
    ShowError(workspace, errors.join("\n"));
    return false;
}

Task<std::optional<ExportCustomFilesResult>>
ExportFiles(ExportFileOperation operation, std::vector<std::shared_ptr<CustomFile>> filesToExport,
            std::optional<ExportRenameFilesOptions> renameFilesOptions, bool useSelectedOutputFolder,
            std::optional<ExportDestinationOptions> destinationOptions, CombinedWorkspace* workspace) {
    if (!workspace || filesToExport.empty())
        co_return std::nullopt;
    const ExportRenameFilesOptions rename = renameFilesOptions.value_or(ExportRenameFilesOptions{});
    const ExportDestinationOptions destination = destinationOptions.value_or(ExportDestinationOptions{});
    const bool isSingleInput = filesToExport.size() == 1;
    auto state = std::make_shared<CopyMoveState>(RowOf(operation), workspace, OutputNaming(rename, isSingleInput),
                                                 std::move(filesToExport));
    state->OpenAfterExport = destination.OpenAfterExport;
    ExportCustomFilesResult& result = state->Result;

    if (!isSingleInput || destination.ChooseExportFolder) {
        StorageFolderPtr folder = useSelectedOutputFolder ? destination.SelectedExportFolder
                                                          : co_await workspace->PickSingleFolder(PickFolderType::Media);
        if (!folder)
            co_return std::nullopt;
        result.NewSelectedExportFolder = folder;
        if (!isSingleInput) {
            state->OutputFolder = folder;
        } else {
            const CustomFilePtr input = state->Files.front();
            if (!input->File())
                co_return std::nullopt;
            const QString name = co_await NameOutput(state->Naming, input, std::nullopt, state->NameRequest(0));
            if (co_await SaidOntoItself(state, input, folder->Path() / name.toStdString()))
                co_return result;
            using enum ExportCommonCustomFilesHelper::SingleOutputPlace;
            const auto place =
                co_await ExportCommonCustomFilesHelper::PlaceSingleOutputOf(state, workspace, folder, name);
            if (place == NoExtension)
                co_return std::nullopt;
            if (place == KeptTarget)
                co_return result;
        }
    } else {
        const CustomFilePtr input = state->Files.front();
        if (!input->File())
            co_return std::nullopt;
        const QString extension = QString::fromStdString(FileHelper::GetFileExtension(input->File()->Path()).string());
        const QString suggested = co_await NameOutput(state->Naming, input, std::nullopt,
                                                      {.CounterCurrentOffset = state->Naming.InitialCounter});
        const auto picked =
            co_await ExportCommonCustomFilesHelper::PickSingleOutputFile(workspace, suggested, extension);
        if (!picked)
            co_return std::nullopt;
        if (co_await SaidOntoItself(state, input, *picked))
            co_return result;
        state->SingleOutput = *picked;
        // The picker has asked before it let an existing file be chosen.
        state->SingleOutputMayReplace = true;
    }

    FileJob job(*workspace,
                {.Title = state->Row.Title,
                 .TotalFiles = static_cast<int>(state->Files.size()),
                 .Dialog = isSingleInput ? FileJobDialogRule::Never : FileJobDialogRule::AtOnce,
                 // The name the output would have had is not known here; the input's says which file it was.
                 .FailureText =
                     [state](std::size_t) {
                         const CustomFile& input = *state->Files[state->InHand];
                         return state->Row.FailureText(input, input.File()->Name(), {}, {});
                     },
                 .BeforeComplete = [state] { state->Finish(); },
                 .Done = state->Row.Done,
                 .Files = FileJobFiles(state->Files)});
    state->Pending = co_await RunOnPool(
        [paths = ExportJobFiles::InputPaths(state->Files)] { return ExportJobFiles::PendingInputs(paths); });
    const std::size_t batches = (state->Files.size() + state->StagedFilesAtMost - 1) / state->StagedFilesAtMost;
    co_await job.Run(batches, [&job, state](std::size_t batch) { return CopyOrMoveBatch(job, state, batch); });

    result.ExportedAny = !state->SuccessfulOutputFiles.empty();
    result.HasFailed = job.FailedFiles() > 0;
    if (state->Naming.MovesCounterOn())
        result.NewRenameCounterCurrentOffset = state->Naming.CounterAt(state->Started);
    co_return result;
}

} // namespace ExportCopyMoveCustomFilesHelper

} // namespace Vistaloom
