// What the jobs that write, copy, move or turn files share: the names that their outputs are given, and what follows a
// run, so that the window sees the result: files of the session that were written or moved are read again, the list
// is sorted again when their new properties change its order, and the outputs may be opened. Interface thread.
#pragma once

#include "ExportEngine/ExportCommonMessages.h"
#include "ExportEngine/ExportCustomFilesOptions.h"
#include "ExportEngine/Profiles/ExportComponentRenameHelper.h"
#include "ExportEngine/Profiles/ExportRenameProfile.h"
#include "Platform/Cancellation.h"
#include "Platform/StorageItem.h"
#include "Platform/Task.h"
#include "Storage/FileLoadOptions.h"

#include <QString>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Vistaloom {

class CombinedWorkspace;
class CustomFile;

/// The output names of one run. Names compare without letter case, since an output may land on a file system that
/// ignores it. A name taken before is numbered "x (1).jpg", "x (2).jpg", past every name the run has given, so a
/// real "x (1).jpg" among the inputs does not meet a numbered one.
class OutputNameTable {
public:
    /// The name to use for `wanted`, now given.
    QString Take(const QString& wanted);
    bool IsTaken(const QString& name) const;

private:
    std::set<QString> given;
    std::map<QString, int> nextNumber;
};

/// How the outputs of one run are named: the rename choices, and the counter of the first input.
struct OutputNaming {
    bool IsRenameOn = false;
    bool IsSingleInput = false;
    QString SingleInputOutputFileName;
    ExportRenameProfile RenameProfile;
    std::int64_t InitialCounter = 0;

    OutputNaming(const ExportRenameFilesOptions& options, bool isSingleInput);
    /// The counter of the input at `place` among those started.
    std::int64_t CounterAt(std::int64_t place) const { return InitialCounter + RenameProfile.CounterIncrement * place; }
    /// Whether the next run starts from a later counter.
    bool MovesCounterOn() const;
};

/// The name of one output, reading the input's dates first when the pattern needs them and they are not known: through
/// the window's loader, or with `asJob` as a job's work (`JobWork`), asked of the job's own decoding workers with
/// `cancellation`, the token of the output that it is for.
Task<QString> NameOutput(OutputNaming naming, std::shared_ptr<CustomFile> file,
                         std::optional<CustomExportImageFormat> format, SuggestedOutputName output, bool asJob = false,
                         CancellationToken cancellation = {});

namespace ExportCommonCustomFilesHelper {

/// One part of a path, as an output may be named: not empty, not "." or "..", no "/" or NUL, at most 255 bytes.
bool IsValidOutputFileName(const QString& name);
/// The sentence that says why a name that is not valid cannot be written: one of bare dots or none, or one too long
/// for the file system. Empty for a valid name.
QString InvalidOutputFileNameReason(const QString& name);
/// An output's name or path as a message shows it: quoted when it ends in bare dots or nothing, which would otherwise
/// read as part of the sentence.
QString OutputFileNameText(const QString& name);

/// Asks where the one output of a job goes, under `suggestedName` of the type of `extension` (with its dot). The
/// picker itself asks before it lets an existing file be chosen. None when the user cancels.
Task<std::optional<std::filesystem::path>> PickSingleOutputFile(CombinedWorkspace* workspace, QString suggestedName,
                                                                QString extension);

/// Asks whether the one output of a job, which exists under `name` in `folder`, may be written over. Enter and Escape
/// keep the file.
Task<bool> ConfirmReplacingExistingFile(CombinedWorkspace* workspace, std::filesystem::path folder, QString name);

/// Where the one output of a job goes that is named `name` at `target`, in a chosen folder.
enum class SingleOutputPlace {
    /// Not a name that a file can have: the run names it again in the folder and reports it as that output's failure.
    InFolder,
    AtTarget,
    /// Over the file there, as the user agreed.
    OverTarget,
    /// A name without an extension: nothing is written.
    NoExtension,
    /// The user keeps the file there.
    KeptTarget,
};
/// Looks at the target on the pool, and asks before one that exists is written over.
Task<SingleOutputPlace> PlaceSingleOutput(CombinedWorkspace* workspace, std::filesystem::path target, QString name);
/// Places a job's one output, named `name` in `folder`, as `PlaceSingleOutput` does, and keeps the answer in the job's
/// `state`: the folder, or the output's own path and whether it may replace the file there.
template <typename State>
Task<SingleOutputPlace> PlaceSingleOutputOf(std::shared_ptr<State> state, CombinedWorkspace* workspace,
                                            StorageFolderPtr folder, QString name) {
    const std::filesystem::path target = folder->Path() / name.toStdString();
    const SingleOutputPlace place = co_await PlaceSingleOutput(workspace, target, name);
    if (place == SingleOutputPlace::InFolder)
        state->OutputFolder = folder;
    else
        state->SingleOutput = target;
    state->SingleOutputMayReplace = place == SingleOutputPlace::OverTarget;
    co_return place;
}

/// Starts reading the written files again (`currentFileToRefresh` first) and opening the outputs when asked; does not
/// wait for either. Safe without a window.
void DoPostExportTasks(CombinedWorkspace* workspace, std::shared_ptr<CustomFile> currentFileToRefresh,
                       const std::vector<StorageFilePtr>& filesToRefresh, FileLoadOwnerKey fileLoadDataOwnerKey,
                       const std::vector<StorageFilePtr>& successfulOutputFiles, bool openAfterExport);

/// Sorts the session again once the given reads have ended, when the window's order depends on what they read.
Task<> UpdateOrderIfNeeded(std::vector<FileLoadDataToken> waitForLoad, CombinedWorkspace* workspace);

} // namespace ExportCommonCustomFilesHelper

} // namespace Vistaloom
