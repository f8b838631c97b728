/*
 * Writes metadata changes to one file or several, and afterwards has the loaded data of the files
 * read again. ModifyFilesMetadata takes one of two paths: a single file is written directly, while
 * several go through a confirmation and a job that runs WriteStep for each. Both write through
 * WriteOnPool, which turns the expected exceptions into a Written value. The refresh functions
 * poll by reloading until a condition holds or a time budget is spent. Their waits, clock and
 * reloads come from RefreshServices.
 */
#include "Panels/MediaInfo/MediaInfoEditCustomFilesHelper.h"

#include "CoreDialogs/CustomConfirmDialog.h"
#include "CoreDialogs/CustomMessageDialog.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "ExportEngine/ModifyVideoMetadataHelper.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/Delay.h"
#include "Platform/File.h"
#include "Session/PhotoSession.h"
#include "Storage/CustomStorageFileMediaLoader.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"
#include "Workspace/Window/FileJob.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

namespace Vistaloom::MediaInfoEditCustomFilesHelper {
namespace {

using Part = CustomFilePart;
using Priority = CustomFileLoadDataPriority;
using namespace std::chrono_literals;

constexpr auto refreshInterval = 500ms;
// One below 2500, and compared with "greater than", so that polling ends once five waits of 500
// add up to 2500.
constexpr auto singleRefreshDelayLimit = 2499ms;
constexpr auto singleFileBudget = 2500ms;
constexpr auto manyFilesBudget = 4000ms;
constexpr auto remainingFilesWait = 2000ms;

/// A fresh requester for the loader, which lives as long as the work that asks.
using OwnerKey = std::shared_ptr<int>;
// What counts is the address, which callers pass on as the key through get(). The value is not
// used.
OwnerKey NewOwnerKey() {
    return std::make_shared<int>();
}

Task<> LoadAndWait(CustomFilePtr file, Part part, FileLoadOwnerKey owner, Priority priority) {
    // The file is taken by value, so that the coroutine keeps it, and with it the loader, while it
    // waits.
    CustomStorageFileMediaLoader* loader = file->MediaLoader();
    if (!loader)
        co_return;
    co_await loader->LoadFileDataAndWait(
        file, part,
        {.Owner = owner, .Priority = priority, .Refresh = CustomFileDataRefreshType::Full, .WaitForRefresh = true});
}

Task<> ReloadBothParts(CustomFilePtr file, FileLoadOwnerKey owner, Priority priority) {
    // One after the other: the extra properties are not asked for until the basic ones are done.
    co_await LoadAndWait(file, Part::BasicProperties, owner, priority);
    co_await LoadAndWait(file, Part::ExtraProperties, owner, priority);
}

/// Ends when `work` has, or after the limit, whatever became of it.
Task<> WithinLimit(Task<> work, std::chrono::milliseconds limit) {
    // Held in a local so that the delay lives until one of the two has ended.
    const CancelableDelay delay(limit);
    co_await WhenAny(work, delay.GetTask());
}

Task<> WaitFor(std::chrono::milliseconds duration) {
    co_await Delay(duration);
}

Task<bool> ConfirmSeveral(CombinedWorkspace& workspace, CustomFileList files) {
    CustomConfirmDialog dialog(&workspace);
    dialog.SetTitle("Warning");
    dialog.SetMessage("You are about to update " + DescribeFiles(files) + ". Are you sure you want to continue?");
    dialog.SetShowDoNotShowAgainOption(true);
    co_await dialog.Show(true);
    if (dialog.DoNotShowAgainResult()) {
        // Cloned after the dialog has closed, so that settings changed while it was open are kept.
        AppSettings settings = workspace.SettingsManager().CloneSettings();
        settings.ShowSaveMultipleMetadataWarningDialog = false;
        workspace.SettingsManager().SaveSettings(std::move(settings));
    }
    co_return dialog.Result();
}

// What the steps of a job share. It is held by shared pointer, so each step's coroutine keeps it
// alive, and the one owner key serves the reloads of the whole job.
struct JobState {
    CustomFileList Files;
    MetadataChanges Changes;
    MetadataErrorCallback GetError;
    MetadataSuccessTest SuccessTest;
    OwnerKey Owner = NewOwnerKey();
    ModifyFilesResult Result;
    CancellationToken Stop;
};

// The outcome of one write. Keys alone do not tell a failure from a stop, as they are empty in
// both.
struct Written {
    MetadataKeySet Keys;
    /// Why the file could not be written; empty when it was, or when the writer refused the change without a reason.
    QString Reason;
    /// Ended by `stop` before it was done, with nothing written.
    bool IsStopped = false;
};

Task<Written> WriteOnPool(FileJob& job, std::filesystem::path path, MetadataChanges changes,
                          MetadataSuccessTest successTest, CancellationToken stop = {}) {
    // The arguments move into the lambda, so the pool works on its own copies. The token that
    // RunOnPool passes in is left unused: `stop` is the one that reaches the writer. A cancel of
    // the job is looked for in WriteStep, after the write.
    co_return co_await job.RunOnPool([path = std::move(path), changes = std::move(changes),
                                      successTest = std::move(successTest), stop](const CancellationToken&) {
        try {
            MetadataKeySet keys = WriteFileMetadata(path, changes, successTest, stop);
            // The writer says nothing of why it wrote nothing. A file that has gone, alone or with its folder, is the
            // one cause that the user can mend.
            if (keys.empty() && !TryGetFileStatus(path))
                return Written{{}, FileError(ENOENT, path).Sentence()};
            return Written{std::move(keys), {}};
        } catch (const FileError& error) {
            return Written{{}, ExportCommonMessages::WriteFailureReason(error)};
        } catch (const MetadataRefusedError& error) {
            return Written{{}, QString::fromUtf8(error.what())};
        } catch (const WorkerStoppedError&) {
            // Its words are a decoder's, of a file that it reads; the worker died or hung over a healthy file here,
            // and the commit that it worked on never replaced it.
            return Written{{}, "The save stopped before it was done, and the file is as it was."};
        } catch (const OperationCanceled&) {
            return Written{.IsStopped = true};
        }
    });
}

/// What is said of a file that failed, with why its write failed when it did; empty for a file that did not fail.
QString FailureText(const JobState& state, const MetadataKeySet& written, const QString& name, const QString& reason) {
    // The callback judges the written keys, and an empty answer means success. Without a callback
    // no file counts as failed here. The reason is just added to the callback's words and does not
    // make a failure by itself.
    const QString error = state.GetError ? state.GetError(written) : QString();
    if (error.isEmpty())
        return {};
    const QString text = "An error occurred for the file " + name + ". " + error;
    return reason.isEmpty() ? text : text + " " + reason;
}

Task<FileJobStep> WriteStep(FileJob& job, std::shared_ptr<JobState> state, std::size_t index) {
    const CustomFilePtr file = state->Files[index];
    if (!file || !file->File())
        co_return FileJobStep::Continue;
    const QString name = file->File()->Name();
    const std::filesystem::path path = file->File()->Path();
    // A file without a path is announced by its name.
    job.BeginFile(path.empty() ? name : QString::fromStdString(path.native()));

    const auto [written, reason, isStopped] =
        co_await WriteOnPool(job, path, state->Changes, state->SuccessTest, state->Stop);
    // Given up while it waited: this file was not reached, and the rest are left.
    if (isStopped) {
        // The file gets no entry in the result, which sets it apart from one that failed: that one
        // has an entry with no keys.
        job.FileNotDone();
        co_return FileJobStep::Stop;
    }
    // Recorded before the reload and the cancel test, so that a file already written is reported
    // even when the job ends here.
    state->Result.emplace_back(file, written);
    // Nothing written means nothing to read again. This also comes before the cancel test, so that
    // the loaded data follow the file on disk even when the user gives up.
    if (!written.empty())
        co_await WithinLimit(ReloadBothParts(file, state->Owner.get(), Priority::High), ReloadTimeLimit);
    if (job.IsCanceled())
        co_return FileJobStep::Stop;
    // The question is put just for a file that failed, and a refusal ends the job with the results
    // so far.
    if (const QString error = FailureText(*state, written, name, reason); !error.isEmpty()) {
        if (!co_await job.PromptContinueOnError(error, name))
            co_return FileJobStep::Stop;
    }
    co_return FileJobStep::Continue;
}

Task<> RunJob(FileJob& job, std::shared_ptr<JobState> state) {
    // The lambda is no coroutine itself: it passes `state` on by value, so each step holds its own
    // share. The job is passed by reference and outlives the steps, as its Run is awaited here.
    co_await job.Run(state->Files.size(), [&job, state](std::size_t index) { return WriteStep(job, state, index); });
}

} // namespace

QString DescribeFiles(const CustomFileList& files) {
    // A first entry that is not null must have its File, as it is used unchecked. An empty list
    // gives "0 files".
    const QString name = files.empty() || !files.front() ? QString() : files.front()->File()->Name();
    if (name.isEmpty())
        return QString("%1 files").arg(files.size());
    // Reached just when the first file has a name, so the size is at least 1 and the subtraction
    // cannot wrap. Two files give "a.jpg and 1 other file", five give "a.jpg and 4 other files".
    const std::size_t others = files.size() - 1;
    return QString("%1 and %2 other %3").arg(name).arg(others).arg(files.size() == 2 ? "file" : "files");
}

MetadataKeySet WriteFileMetadata(const std::filesystem::path& file, const MetadataChanges& changes,
                                 const MetadataSuccessTest& successTest, const CancellationToken& cancellation) {
    // The success test and the cancellation token go to the image writer alone; a video is changed
    // without them.
    if (FileTypeHelper::IsVideo(file))
        return ModifyVideoMetadataHelper::ModifyVideoMetadata(file, changes.ToSet, changes.ToRemove);
    // The file is passed as both of the first two arguments.
    return ModifyImageMetadataHelper::ModifyImageMetadata(file, file, changes, true, successTest, cancellation);
}

Task<std::optional<ModifyFilesResult>> ModifyFilesMetadata(CombinedWorkspace& workspace, CustomFileList files,
                                                           MetadataChanges changes,
                                                           MetadataErrorCallback getErrorCallback,
                                                           CancellationToken stop, std::shared_ptr<QString> reason) {
    // Everything below, DescribeFiles included, uses File() unchecked and relies on this. The
    // files dropped here do not appear in the result, and if none is left the result is empty and
    // not nullopt. Nullopt stands for a single file that was stopped, or for a confirmation that
    // was declined.
    std::erase_if(files, [](const CustomFilePtr& file) { return !file || !file->File(); });
    if (files.empty())
        co_return ModifyFilesResult{};
    auto state = std::make_shared<JobState>();
    state->Files = files;
    state->Changes = std::move(changes);
    state->Stop = stop;
    // Turns the error callback into a test that passes when there is nothing to complain of. It
    // copies the callback, so it has to come before the move into GetError below. Without a
    // callback the test stays empty.
    if (getErrorCallback)
        state->SuccessTest = [getErrorCallback](const MetadataKeySet& written) {
            return getErrorCallback(written).isEmpty();
        };
    state->GetError = std::move(getErrorCallback);

    // One file is written without a question or a dialog, and its caller refreshes it.
    if (files.size() == 1) {
        FileJob job(workspace, {.TotalFiles = 1, .Dialog = FileJobDialogRule::Never, .Done = "updated"});
        const std::filesystem::path path = files.front()->File()->Path();
        // Named by an end that waits for it, and by one that cannot, as lost.
        job.BeginFile(path.empty() ? files.front()->File()->Name() : QString::fromStdString(path.native()));
        // Not const, so that the keys can be moved into the result below, after the message has
        // made use of them.
        auto [written, why, isStopped] = co_await WriteOnPool(job, path, state->Changes, state->SuccessTest, stop);
        if (isStopped)
            co_return std::nullopt;
        // Why is said here, and beside the field's failure where the caller keeps one, so that it stays in view once
        // the message is answered.
        if (reason)
            *reason = why;
        if (!why.isEmpty())
            ShowError(&workspace, FailureText(*state, written, files.front()->File()->Name(), why));
        state->Result.emplace_back(files.front(), std::move(written));
        co_return state->Result;
    }

    // The question is asked just while the setting is on, as the second operand is not run
    // otherwise.
    if (workspace.Session().SavedAppSettings().ShowSaveMultipleMetadataWarningDialog &&
        !co_await ConfirmSeveral(workspace, files))
        co_return std::nullopt;
    // Several files show their progress from the start, however quickly they are written.
    FileJob job(workspace, {.Title = "Update progress",
                            .TotalFiles = static_cast<int>(files.size()),
                            .Dialog = FileJobDialogRule::AtOnce,
                            .Done = "updated",
                            .Files = FileJobFiles(files)});
    co_await RunJob(job, state);
    // When the job ended early this holds the files reached so far, so the caller can still
    // refresh those.
    co_return state->Result;
}

Task<> ReloadProperties(CustomFilePtr file, FileLoadOwnerKey owner, CustomFileLoadDataPriority priority) {
    if (file && file->MediaLoader())
        co_await WithinLimit(ReloadBothParts(file, owner, priority), ReloadTimeLimit);
}

const RefreshServices& DefaultRefreshServices() {
    // Just the wait is given here; the other members keep the defaults from their declaration.
    static const RefreshServices services{.Wait = WaitFor};
    return services;
}

Task<> RefreshFilePropertiesUntilCondition(CustomFilePtr file, RefreshCondition condition, FileLoadOwnerKey owner,
                                           CustomFileLoadDataPriority priority, RefreshServices services) {
    if (!file || !condition)
        co_return;
    // Counts the waits and not the time that the reloads take, so the whole can last longer than
    // the limit.
    std::chrono::milliseconds waited{};
    for (bool isFirst = true;; isFirst = false) {
        // Tested before the first reload, so a file that already meets the condition costs
        // nothing, and again after the last one. If it never holds, there are six reloads with
        // five waits between them: the waits add up to 2500, which is above 2499, and the next
        // pass ends.
        if (condition(*file) || waited > singleRefreshDelayLimit)
            co_return;
        // The first reload follows at once; the pause comes before the later ones.
        if (!isFirst) {
            co_await services.Wait(refreshInterval);
            waited += refreshInterval;
        }
        // A file without a loader is not reloaded, but its condition is still polled until the
        // limit.
        if (file->MediaLoader())
            co_await services.Reload(file, owner, priority);
    }
}

Task<> RefreshFilePropertiesUntilCondition(CustomFileList files, RefreshCondition condition, RefreshServices services) {
    // The files are used unchecked below, when the rest are reloaded.
    std::erase(files, nullptr);
    if (files.empty())
        co_return;
    const OwnerKey owner = NewOwnerKey();
    // With several files the budget covers them together. If the condition never holds, the first
    // file takes at least 2500 of waiting and the second brings it to 5000, past the 4000, so the
    // polling ends after two files and the rest go to the last part.
    const auto budget = files.size() == 1 ? singleFileBudget : manyFilesBudget;
    auto started = services.Now();
    std::size_t refreshed = 0;
    while (refreshed < files.size()) {
        // Counted before the wait, so that `refreshed` is also the index of the first file not yet
        // polled.
        co_await RefreshFilePropertiesUntilCondition(files[refreshed++], condition, owner.get(), Priority::High,
                                                     services);
        // The clock is read between files and not during one, so at least one file gets its full
        // turn and the budget can be overrun.
        if (services.Now() - started >= budget)
            break;
    }
    if (refreshed == files.size())
        co_return;

    // The rest are read once more together, and waited for only so long.
    std::vector<Task<>> reloads;
    // No condition is tested for these: each gets a single reload, at a lower priority than the
    // files polled above.
    for (std::size_t i = refreshed; i < files.size(); ++i)
        if (files[i]->MediaLoader())
            reloads.push_back(services.Reload(files[i], owner.get(), Priority::Medium));
    started = services.Now();
    // The clock is read after a reload has ended, so the wait can go past its limit by the length
    // of that one.
    for (const Task<>& reload : reloads) {
        co_await WhenAny(reload);
        if (services.Now() - started >= remainingFilesWait)
            break;
    }
}

Task<> RefreshFileData(CustomFilePtr file, FileLoadOwnerKey mediaOwner) {
    CustomStorageFileMediaLoader* loader = file ? file->MediaLoader() : nullptr;
    if (!loader)
        co_return;
    // A key of its own for this request, which is separate from the `mediaOwner` passed along with
    // it. It stays alive in the coroutine until the wait below has ended.
    const OwnerKey owner = NewOwnerKey();
    std::vector<FileLoadDataToken> tokens;
    for (const RefreshFileDataForFileResult& result : loader->RefreshFileDataForFiles(
             {file}, {.Owner = owner.get(), .Priority = Priority::High, .Refresh = CustomFileDataRefreshType::Full},
             mediaOwner))
        tokens.push_back(result.Token);
    // Waits for all the tokens together under one limit, not for each in turn.
    co_await WithinLimit(loader->WaitForFileLoadDataToComplete(tokens), ReloadTimeLimit);
}

std::shared_ptr<const MediaFramePropertiesWrapper>
GetCurrentlyVisibleFileFrameProperties(const CustomFileList& files, const CombinedWorkspace& workspace) {
    // Gives null unless exactly one file is selected, since the frame on screen can belong to one
    // file alone.
    if (files.size() != 1 || !files.front())
        return {};
    const WorkspaceCurrentMediaManager& media = workspace.Media();
    const CustomFilePtr& current = workspace.Session().CurrentFile();
    // The file on screen, the session's current file and the selected one must be the same. If
    // they differed, the properties would describe a frame of another file than the one asked
    // about. A blanked file counts as not visible.
    if (media.CurrentlyVisibleFile() != current || current != files.front() || media.IsCurrentFileBlanked())
        return {};
    return workspace.Playback().GetValidatedCurrentlyVisibleMediaNonFirstFrameProperties();
}

} // namespace Vistaloom::MediaInfoEditCustomFilesHelper
