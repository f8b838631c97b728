// Copying and moving many files into a folder under new names, their content untouched. The two are one job, which
// differs by a row of a table: title, operation, what is recorded and the failure text. A move renames within a file
// system; across, it commits a copy that keeps mode, times and extended attributes and only then removes the input.
// Beside them, the name rules that the copy, move and modify jobs check before they start. Interface thread.
#pragma once

#include "ExportEngine/ExportCustomFilesOptions.h"
#include "ExportEngine/Profiles/ExportRenameProfile.h"
#include "Imaging/Encoders/ExportFormats.h"
#include "Platform/Task.h"

#include <QStringList>

#include <filesystem>
#include <functional>
#include <span>

namespace Vistaloom {

class CombinedWorkspace;
class CustomFile;

enum class ExportFileOperation { Copy, Move };

namespace ExportFileNameValidationHelper {

/// None when `newFileName` is acceptable for an output of `newFileSuggestedExtension` (with its dot; may be empty).
std::optional<QString> ValidateFileName(const QString& newFileName, const QString& newFileSuggestedExtension);
/// The errors of the name that the user typed for the one output of one input; empty in every other case.
QStringList ValidateExportFilesRenaming(std::span<const std::shared_ptr<CustomFile>> files,
                                        std::optional<CustomExportImageFormat> exportImageFormat,
                                        const ExportRenameFilesOptions* renameFilesOptions,
                                        const ExportDestinationOptions* destinationOptions);

} // namespace ExportFileNameValidationHelper

namespace ExportCopyMoveCustomFilesHelper {

/// Shows the errors in an "Error" message and gives false when there are any.
bool ValidateExportAndShowErrors(std::span<const std::shared_ptr<CustomFile>> files, bool ignoreFileNameValidation,
                                 const ExportRenameFilesOptions* renameFilesOptions,
                                 const ExportDestinationOptions* destinationOptions, CombinedWorkspace* workspace);

/// None when nothing was begun: no window, no files, no folder or file picked.
Task<std::optional<ExportCustomFilesResult>>
ExportFiles(ExportFileOperation operation, std::vector<std::shared_ptr<CustomFile>> filesToExport,
            std::optional<ExportRenameFilesOptions> renameFilesOptions, bool useSelectedOutputFolder,
            std::optional<ExportDestinationOptions> destinationOptions, CombinedWorkspace* workspace);

/// When set, each batch of copies awaits it before it is put in place: the way for a test to hold copies that are made
/// but not yet in place.
inline std::function<Task<>()> BeforePlacingBatch;

/// Blocks and throws FileError. Source and target the same file: nothing is touched. Without `replace`, an existing
/// target is refused (FileErrorKind::Exists).
void CopyOneFile(const std::filesystem::path& from, const std::filesystem::path& to, bool replace);
void MoveOneFile(const std::filesystem::path& from, const std::filesystem::path& to, bool replace);

} // namespace ExportCopyMoveCustomFilesHelper

} // namespace Vistaloom
