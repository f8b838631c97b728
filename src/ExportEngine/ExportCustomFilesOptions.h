// What the export panel hands to the jobs that write, copy or move many files, besides the profile and the rename
// choices, and what a job hands back for the panel to remember.
#pragma once

#include "Platform/StorageItem.h"

#include <cstdint>
#include <optional>

namespace Vistaloom {

/// Where the outputs of a modify job go.
enum class ExportFilesDestinationType {
    /// A folder, or for one output a file, that the user picks.
    Pick = 0,
    /// Every output over its own input.
    Overwrite = 1,
    /// The folder in `ExportDestinationOptions::SelectedExportFolder`.
    UseSelected = 2,
    /// The folder of each input.
    UseInput = 3,
};

/// The destination choices of the export panel.
struct ExportDestinationOptions {
    bool OpenAfterExport = false;
    /// A folder is asked for even for one output.
    bool ChooseExportFolder = false;
    StorageFolderPtr SelectedExportFolder;
};

/// The outcome of a file job.
struct ExportCustomFilesResult {
    bool ExportedAny = false;
    /// A file failed, or the run stopped on an error; the user has been told.
    bool HasFailed = false;
    /// The folder that the user chose in this run, if any.
    StorageFolderPtr NewSelectedExportFolder;
    /// The rename counter of the next run, when the job moved it on.
    std::optional<std::int64_t> NewRenameCounterCurrentOffset;
};

} // namespace Vistaloom
