/*
 * Writes the flip and turn that files have in the window into the files themselves. RotateFiles
 * walks a list with RotateStep, which exports each file over itself, while RotateFileInPlace
 * changes a single orientation tag on the pool. Both record each success in a RotateRun through
 * MarkRewritten, then hand it to FinishRun, which clears the turns that are now stored and starts
 * the reads of the new files. FinishRun therefore has to come after the last write, also when the
 * user stopped the loop early.
 */
#include "Panels/Rotation/RotateCustomFilesHelper.h"

#include "CoreDialogs/CustomMessageDialog.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "ExportEngine/ExportImageHelper.h"
#include "ExportEngine/ModifyImageMetadataHelper.h"
#include "ExportJobs/ExportCommonCustomFilesHelper.h"
#include "Foundation/FileHelper.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/FileError.h"
#include "Platform/Pool.h"
#include "Session/PhotoSession.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"
#include "Workspace/Window/FileJob.h"

namespace Vistaloom::RotateCustomFilesHelper {
namespace {

/// What a run has rewritten, for its end.
struct RotateRun {
    // Holds only files whose write succeeded, in the order written. Empty means that nothing
    // changed, and RotateFiles then returns false.
    CustomFileList Rewritten;
    bool ReloadCurrentFile = false;
    /// The view's turn that the shown file was written with, which a read of the new file may drop from the view
    /// before the run ends.
    CustomFilePtr ShownFile;
    // Has a meaning only while ShownFile is set; FinishRun compares the current file with
    // ShownFile before it uses this.
    WorkspaceMediaLayoutManager::ViewRotation ShownRotation;
    /// Marks the reads that follow the run.
    std::shared_ptr<int> Owner = std::make_shared<int>();
};

// To be called only after a successful write. The remembered turn is then part of the stored
// picture, so keeping it would apply it twice: a file turned by 90° would show at 180°.
void MarkRewritten(const CombinedWorkspace& workspace, RotateRun& run, const CustomFilePtr& file,
                   const std::optional<WorkspaceMediaLayoutManager::ViewRotation>& shownRotation) {
    file->SavedProperties().FlipRotation.reset();
    run.Rewritten.push_back(file);
    if (file == workspace.Session().CurrentFile())
        run.ReloadCurrentFile = true;
    if (shownRotation) {
        run.ShownFile = file;
        run.ShownRotation = *shownRotation;
    }
}

/// The view's turn, for a file that is shown as it is written with it.
std::optional<WorkspaceMediaLayoutManager::ViewRotation> ShownRotationOf(CombinedWorkspace& workspace,
                                                                         const CustomFilePtr& file) {
    if (file != workspace.Media().CurrentlyVisibleFile())
        return std::nullopt;
    return workspace.Layout().CurrentRotation();
}

/// Once the loop has ended, however it ended: the shown file loses its turn on top of what is now stored, every
/// record of a rewritten file forgets its turn, and all of them are read again.
void FinishRun(CombinedWorkspace& workspace, const RotateRun& run) {
    const CustomFilePtr& current = workspace.Session().CurrentFile();
    const bool refreshCurrent = run.ReloadCurrentFile && current;
    if (refreshCurrent) {
        // The recorded turn is passed on only if the shown file is the one it was recorded for;
        // otherwise the layout is told that no turn is known.
        if (current == workspace.Media().CurrentlyVisibleFile())
            workspace.Layout().TakeRotationIntoFile(current == run.ShownFile ? std::optional(run.ShownRotation)
                                                                             : std::nullopt);
        current->SavedProperties().FlipRotation.reset();
    }
    // File() is not null here, since RotateStep and RotateFileInPlace turn away files without one
    // before they write.
    std::vector<StorageFilePtr> outputs;
    for (const CustomFilePtr& file : run.Rewritten)
        outputs.push_back(file->File());
    std::vector<StorageItemPtr> items(outputs.begin(), outputs.end());
    // The session can hold further records of the same stored files, which never went through
    // MarkRewritten. A record without saved properties has no turn to forget and is passed over.
    for (const CustomFilePtr& file : workspace.Session().GetFilesWithMatchingProperties(items))
        if (CustomFileSavedProperties* saved = file->FindSavedProperties(); saved && file != current)
            saved->FlipRotation.reset();
    ExportCommonCustomFilesHelper::DoPostExportTasks(&workspace, refreshCurrent ? current : nullptr, outputs,
                                                     run.Owner.get(), outputs, false);
}

ExportImageOptionsPtr RotateOptions(CustomRotationMethod method, CustomFlipRotation flipRotation) {
    auto options = std::make_shared<ExportImageOptions>();
    options->ModifyMetadataOnly = method == CustomRotationMethod::Metadata;
    options->PreserveMetadata = CustomPreserveMetadataOption::All;
    options->FlipRotation = flipRotation;
    return options;
}

// Shared by RotateFiles and its steps. Files is indexed by the job, so it must not change in
// length or order during the run.
struct RotateFilesState {
    CustomFileList Files;
    CustomRotationMethod Method{};
    bool AllowInPlace = false;
    RotateRun Run;
};

// Handles one file. The state is taken by value, so that it lives across the awaits, whereas
// workspace and job must outlive the step. Stop is returned only when the user declines to go on;
// a success, a skipped entry and a lone failure all give Continue.
Task<FileJobStep> RotateStep(CombinedWorkspace& workspace, FileJob& job, std::shared_ptr<RotateFilesState> state,
                             std::size_t index) {
    const CustomFilePtr file = state->Files[index];
    if (!file || !file->File())
        co_return FileJobStep::Continue;
    const StorageFilePtr storage = file->File();
    const QString name = storage->Name();
    const std::filesystem::path path = storage->Path();
    job.BeginFile(QString::fromStdString(path.native()));

    // Starts as the video error, so that a video passes the block below without a write and lands
    // in the failure path with the right message.
    CustomExportResult result = CustomExportResult::VideoNotSupportedError;
    QString reason;
    // Taken before the write. No await lies between this and the reading of the turn for the
    // export, so both see the same state of the view.
    const auto shownRotation = ShownRotationOf(workspace, file);
    if (!FileTypeHelper::IsVideo(path)) {
        try {
            // Source and target are the same path, hence ReplaceExisting.
            result = co_await ExportImageHelper::ExportImage(
                path, path, RotateOptions(state->Method, GetCurrentFlipRotationForFile(workspace, file.get())),
                state->AllowInPlace, {}, NameCollisionOption::ReplaceExisting, &reason);
        } catch (const FileError& error) {
            result = CustomExportResult::GenericError;
            reason = ExportCommonMessages::WriteFailureReason(error);
        } catch (const std::exception&) {
            result = CustomExportResult::GenericError;
        }
    }
    if (result == CustomExportResult::Success) {
        MarkRewritten(workspace, state->Run, file, shownRotation);
        co_return FileJobStep::Continue;
    }

    // Looked up only after a failure, and on the pool; the lambda holds its own pointer to the
    // storage file for that time.
    const auto bar = co_await RunOnPool([storage] { return FileHelper::WhyNotWritable(storage.get()); });
    const QString message = GetFailureMessage(name, result, bar, reason);
    if (state->Files.size() > 1)
        co_return co_await job.PromptContinueOnError(message, name) ? FileJobStep::Continue : FileJobStep::Stop;
    co_await ShowError(&workspace, message);
    co_return FileJobStep::Continue;
}

} // namespace

CustomFlipRotation GetCurrentFlipRotationForFile(const CombinedWorkspace& workspace, const CustomFile* file) {
    if (!file)
        return {};
    // For the shown file the view's turn wins, even if the file remembers another one.
    if (file == workspace.Media().CurrentlyVisibleFile().get())
        return workspace.Layout().State().FlipRotation();
    const CustomFileSavedProperties* saved = file->FindSavedProperties();
    return saved && saved->FlipRotation ? *saved->FlipRotation : CustomFlipRotation{};
}

QString GetFailureMessage(const QString& fileName, CustomExportResult result, FileHelper::WriteBar bar,
                          const QString& reason) {
    QString message = "Failed to rotate the file " + fileName + ".";
    if (result == CustomExportResult::MetadataRotationError)
        message += " Attempting to set the orientation metadata failed.";
    else if (result == CustomExportResult::VideoNotSupportedError)
        message += " The operation is not supported for video files.";
    // Only one explanation is added, and the bar goes before the reason. With neither, a failed
    // tag on a.jpg reads "Failed to rotate the file a.jpg. Attempting to set the orientation
    // metadata failed."
    if (bar != FileHelper::WriteBar::None)
        message += " " + ExportCommonMessages::CannotChangeFileMessage(bar);
    else if (!reason.isEmpty())
        message += " " + reason;
    return message;
}

Task<bool> RotateFiles(CombinedWorkspace& workspace, CustomFileList files, CustomRotationMethod method,
                       bool allowModifyMetadataInPlace) {
    if (files.empty())
        co_return false;
    auto state = std::make_shared<RotateFilesState>();
    state->Files = std::move(files);
    state->Method = method;
    state->AllowInPlace = allowModifyMetadataInPlace;
    const bool isSeveral = state->Files.size() > 1;
    FileJob job(workspace, {.Title = "Rotate progress",
                            .TotalFiles = static_cast<int>(state->Files.size()),
                            .Dialog = isSeveral ? FileJobDialogRule::AtOnce : FileJobDialogRule::Never,
                            .Done = "rotated",
                            .Files = FileJobFiles(state->Files)});
    co_await job.Run(state->Files.size(),
                     [&workspace, &job, state](std::size_t index) { return RotateStep(workspace, job, state, index); });
    // Reached after a stop as well: if the user stops at the third of five files, the two already
    // written are still refreshed and the result is true.
    FinishRun(workspace, state->Run);
    co_return !state->Run.Rewritten.empty();
}

Task<bool> RotateFileInPlace(CombinedWorkspace& workspace, CustomFilePtr file) {
    if (!file || !file->File())
        co_return false;
    RotateRun run;
    // The callback refers to run, which is declared before job and so is destroyed after it.
    FileJob job(workspace, {.TotalFiles = 1, .Dialog = FileJobDialogRule::Never, .BeforeComplete = [&workspace, &run] {
                                FinishRun(workspace, run);
                            }});
    const std::filesystem::path path = file->File()->Path();
    const CustomFlipRotation flipRotation = GetCurrentFlipRotationForFile(workspace, file.get());
    const auto shownRotation = ShownRotationOf(workspace, file);
    bool isDone = false;
    try {
        isDone = co_await job.RunOnPool([path, flipRotation](const CancellationToken& cancellation) {
            return ModifyImageMetadataHelper::ModifyImageMetadataRotationInPlace(path, flipRotation, cancellation);
        });
    } catch (const std::exception&) {
        isDone = false;
    }
    // Has to precede Finish, as the BeforeComplete callback works on what run holds by then.
    if (isDone)
        MarkRewritten(workspace, run, file, shownRotation);
    job.Finish();
    co_return isDone;
}

} // namespace Vistaloom::RotateCustomFilesHelper
