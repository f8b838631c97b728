// Makes the flip and turn that files have in the window permanent: by the orientation tag of each file, or by
// encoding its pixels again, one file after another through the window's file job loop. With several files it shows
// the progress dialog, which asks whether to go on after a failure; one file that fails gets a message. Rewritten
// files forget their flip and turn and are read again. Interface thread.
#pragma once

#include "Foundation/FileHelper.h"
#include "MediaLayout/CustomFlipRotation.h"
#include "Platform/Task.h"
#include "Storage/CustomFile.h"

#include <QString>

namespace Vistaloom {

class CombinedWorkspace;
enum class CustomExportResult;

/// The numbers are stored.
enum class CustomRotationMethod {
    /// The orientation tag changes; the pixels are untouched.
    Metadata = 0,
    /// The picture is encoded again, turned.
    Pixels = 1,
};

namespace RotateCustomFilesHelper {

/// The flip and turn that the file has in the window: the view's for the shown file, else the one it remembers.
CustomFlipRotation GetCurrentFlipRotationForFile(const CombinedWorkspace& workspace, const CustomFile* file);

/// True when at least one file was rewritten.
Task<bool> RotateFiles(CombinedWorkspace& workspace, CustomFileList files, CustomRotationMethod method,
                       bool allowModifyMetadataInPlace);
/// Changes only the orientation tag, where it stands. False leaves the file as it was, and shows nothing.
Task<bool> RotateFileInPlace(CombinedWorkspace& workspace, CustomFilePtr file);

/// What a failed file is told with; `reason` says why its write failed, where that is known.
/// `bar` is what keeps the file from being written, if anything.
QString GetFailureMessage(const QString& fileName, CustomExportResult result, FileHelper::WriteBar bar,
                          const QString& reason = {});

} // namespace RotateCustomFilesHelper
} // namespace Vistaloom
