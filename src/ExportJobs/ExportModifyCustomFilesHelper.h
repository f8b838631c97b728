// The job that exports, converts and resizes many files under one export profile: into a folder, over the inputs, or
// beside them; and the export of one file to the clipboard. Each output is built from the profile, named, asked about
// when it exists, written through the export pipeline on the pool and committed whole; the run ends alike however it
// ends. Interface thread.
#pragma once

#include "ExportEngine/ExportCustomFilesOptions.h"
#include "ExportEngine/ExportImageOptions.h"
#include "ExportEngine/Profiles/ExportProfile.h"
#include "ExportEngine/Profiles/ExportRenameProfile.h"
#include "Platform/Task.h"

#include <functional>
#include <span>

namespace Vistaloom {

class CombinedWorkspace;
class CustomFile;

namespace ExportModifyCustomFilesCoreHelper {

/// The rename switch counts only when the job writes several outputs or the user chooses a folder.
inline bool GetComputedIsRenameOn(bool isToggleOn, bool hasMultipleOutputs, bool chooseExportFolder) {
    return isToggleOn && (hasMultipleOutputs || chooseExportFolder);
}

} // namespace ExportModifyCustomFilesCoreHelper

namespace ExportModifyCustomFilesHelper {

/// One planned output: an input, and which of its frames and sizes.
struct ExportFileWithOptions {
    std::shared_ptr<CustomFile> File;
    int InputFileIndex = 0;
    std::optional<std::uint32_t> FrameIndexOverride;
    int SizeIndex = 0;
    std::optional<Point> ResizeSize;
    std::optional<Point> ResizeScale;
};

/// When set, the making of each output, counted from 0 in the job's order, awaits it first: the way for a test to
/// hold outputs back, and so to choose which of them takes its room on a disk first.
inline std::function<Task<>(std::size_t output)> BeforeMakingOutput;
/// When set, told of each output once it has been made, or has failed to be.
inline std::function<void(std::size_t output)> AfterMakingOutput;

/// The name errors, and for Overwrite a profile that gives an input several outputs, in an "Error" message; false
/// when there are any.
bool ValidateExportAndShowErrors(std::span<const std::shared_ptr<CustomFile>> files, bool ignoreFileNameValidation,
                                 const ExportProfile* exportProfile, const ExportRenameFilesOptions* renameFilesOptions,
                                 const ExportDestinationOptions* destinationOptions, CombinedWorkspace* workspace);

/// None when nothing was begun: no window, no files, no folder or file picked, or several outputs over one input.
Task<std::optional<ExportCustomFilesResult>>
ExportFiles(std::vector<std::shared_ptr<CustomFile>> filesToExport, std::shared_ptr<const ExportProfile> exportProfile,
            std::optional<ExportRenameFilesOptions> renameFilesOptions, ExportFilesDestinationType destinationType,
            std::optional<ExportDestinationOptions> destinationOptions, CombinedWorkspace* workspace,
            ExportImageOptionsCreationCache* cache = nullptr);

/// The output's bytes under their type, with a PNG of the same picture beside them. The clipboard changes only when
/// the export succeeds; a failure has been shown when the result says so.
Task<ExportCustomFilesResult> ExportFileToClipboard(std::shared_ptr<CustomFile> file,
                                                    std::shared_ptr<const ExportProfile> exportProfile,
                                                    CombinedWorkspace* workspace,
                                                    ExportImageOptionsCreationCache* cache = nullptr);

} // namespace ExportModifyCustomFilesHelper

} // namespace Vistaloom
