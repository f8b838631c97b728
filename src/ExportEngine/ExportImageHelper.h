// The export pipeline: one input (an image file, image bytes or a still of a video) and one option record in, one
// output file or block of bytes out. It decides when the input can be copied with its orientation tag rewritten,
// works out each frame's turn, scale and crop, and has Imaging/Encoders render and write the pixels. Files are written
// through one FileCommit beside the target, so a failure, a kill or a full disk leaves the old file whole.
// Interface thread; the work runs on the pool.
#pragma once

#include "ExportEngine/ExportImageOptions.h"
#include "ExportEngine/ExportResult.h"
#include "Imaging/Codecs/MediaInput.h"
#include "Platform/File.h"
#include "Platform/FileCommit.h"
#include "Platform/Task.h"

#include <filesystem>

namespace Vistaloom {

struct ExportToMemoryResult {
    CustomExportResult Result = CustomExportResult::GenericError;
    /// The whole file when the result is Success.
    QByteArray Bytes;
    /// For a failure whose cause is known, the sentence that says it.
    QString FailureReason;
    /// Success with nothing to write: the output is the input, which stays as it is.
    bool IsUnchanged = false;
    /// Of a Success, what the output was made without and why, a sentence each, as metadata that its format has no
    /// room for.
    QStringList LeftOut;
    /// Of a video's still, when the video breaks off before the moment asked for: the time of the picture that stands
    /// in for it.
    std::optional<TimeSpan> StandInVideoTime;
};

/// An output made into the hidden sibling of its file, which it has not yet replaced: so a job makes its next outputs
/// while it asks about and writes the one before, with none of them held in memory.
struct MadeOutputFile {
    CustomExportResult Result = CustomExportResult::GenericError;
    /// For a failure whose cause is known, the sentence that says it.
    QString FailureReason;
    /// The sibling could not be made or written, for a full disk or a read-only folder.
    std::optional<FileError> OutputFailure;
    /// Success with nothing to write: the output is the input, which stays as it is.
    bool IsUnchanged = false;
    /// As ExportToMemoryResult's.
    QStringList LeftOut;
    /// For any other Success: Commit(collision) puts it in place; dropped, it leaves nothing behind.
    std::shared_ptr<FileCommit> File;
};

namespace ExportImageHelper {

/// `inputExtension`, with its dot, names the input's type.
Task<ExportToMemoryResult> ExportImageStream(MediaInput input, QString inputExtension, ExportImageOptionsPtr options,
                                             bool allowTryModifyOutputInPlace, CancellationToken cancellation = {});
/// With `allowUseThumbnail`, an input that cannot be decoded is exported from its thumbnail instead.
Task<ExportToMemoryResult> ExportImageFileToStream(std::filesystem::path input, ExportImageOptionsPtr options,
                                                   bool allowTryModifyOutputInPlace, bool allowUseThumbnail,
                                                   CancellationToken cancellation = {});
/// The output may be the input. A thumbnail stands in for an undecodable input only when the output is another file:
/// a photo is never replaced by its thumbnail. With FailIfExists, an output that exists by the commit is left alone
/// and the export throws FileError (AlreadyExists); the input itself is always written over. An output that cannot be
/// written, for a full disk or a read-only folder, throws its FileError too. For a failure whose cause is known, such
/// as an input that is empty or damaged, the sentence that says it goes to `failureReason`, where given; it must
/// outlive the task.
Task<CustomExportResult> ExportImage(std::filesystem::path input, std::filesystem::path output,
                                     ExportImageOptionsPtr options, bool allowTryModifyOutputInPlace,
                                     CancellationToken cancellation = {},
                                     NameCollisionOption collision = NameCollisionOption::ReplaceExisting,
                                     QString* failureReason = nullptr);
/// What ExportImage would write at `output`, by the same rules, streamed into its hidden sibling while `output` is
/// left alone until the caller commits it. It is `RunAsJobWork`, for the turn of `cancellation`
/// (`JobThreads::ForTurn`).
Task<MadeOutputFile> ExportImageForOutput(std::filesystem::path input, std::filesystem::path output,
                                          ExportImageOptionsPtr options, bool allowTryModifyOutputInPlace,
                                          CancellationToken cancellation = {});

} // namespace ExportImageHelper

namespace ExportVideoFrameHelper {

/// The still at `VideoTime`, or at the start; a PNG when no format is given.
Task<ExportToMemoryResult> ExportVideoFrameToStream(std::filesystem::path input, ExportImageOptionsPtr options,
                                                    CancellationToken cancellation = {});
/// `failureReason` as for ExportImage.
Task<CustomExportResult> ExportVideoFrame(std::filesystem::path input, std::filesystem::path output,
                                          ExportImageOptionsPtr options, CancellationToken cancellation = {},
                                          NameCollisionOption collision = NameCollisionOption::ReplaceExisting,
                                          QString* failureReason = nullptr);
/// What ExportVideoFrame would write at `output`, as ExportImageForOutput.
Task<MadeOutputFile> ExportVideoFrameForOutput(std::filesystem::path input, std::filesystem::path output,
                                               ExportImageOptionsPtr options, CancellationToken cancellation = {});

} // namespace ExportVideoFrameHelper
} // namespace Vistaloom
