// Writes one metadata change into a number of files and waits until they show it. With two or more files it asks
// first, shows its progress, reloads each changed file, asks whether to go on after a failure and stops when the user
// or the window cancels, through the window's file job loop. Each file is written on the pool as a file job. Every
// function runs on the interface thread.
#pragma once

#include "ExportEngine/ModifyImageMetadataHelper.h"
#include "Storage/FileLoadOptions.h"

#include <chrono>
#include <optional>

namespace Vistaloom {

class CombinedWorkspace;

namespace MediaInfoEditCustomFilesHelper {

/// What went wrong with a file that took these keys; empty when it counts as written.
using MetadataErrorCallback = std::function<QString(const MetadataKeySet& written)>;
/// For each file attempted, in order, the keys written to it or removed from it. A file that was skipped or never
/// reached has no entry.
using ModifyFilesResult = std::vector<std::pair<CustomFilePtr, MetadataKeySet>>;

/// No value when the user declined the question that several files ask first, or `stop` ended the write of one file
/// before it was done: nothing was written, and nothing failed. Of several files, `stop` leaves the one in hand and
/// those after it out of the result. Why one file alone failed is shown in a message, and goes to `reason` too where
/// the caller gives one, for the field to say beside its failure.
Task<std::optional<ModifyFilesResult>> ModifyFilesMetadata(CombinedWorkspace& workspace, CustomFileList files,
                                                           MetadataChanges changes,
                                                           MetadataErrorCallback getErrorCallback,
                                                           CancellationToken stop = {},
                                                           std::shared_ptr<QString> reason = {});

/// The blocking write of one file: through the image writer, or the video writer for a video, which is not cancelled.
MetadataKeySet WriteFileMetadata(const std::filesystem::path& file, const MetadataChanges& changes,
                                 const MetadataSuccessTest& successTest, const CancellationToken& cancellation = {});

/// Reads the properties of a file again: its basic ones, then the others. A load that never answers ends the wait
/// after `ReloadTimeLimit`.
Task<> ReloadProperties(CustomFilePtr file, FileLoadOwnerKey owner, CustomFileLoadDataPriority priority);
inline constexpr std::chrono::milliseconds ReloadTimeLimit{5000};

/// The clock, the waits and the reloads of the refreshes; tests give their own.
struct RefreshServices {
    std::function<std::chrono::steady_clock::time_point()> Now = std::chrono::steady_clock::now;
    std::function<Task<>(std::chrono::milliseconds)> Wait;
    std::function<Task<>(CustomFilePtr, FileLoadOwnerKey, CustomFileLoadDataPriority)> Reload = ReloadProperties;
};
const RefreshServices& DefaultRefreshServices();

using RefreshCondition = std::function<bool(const CustomFile&)>;

/// Reloads the file every 500 ms until it meets the condition, for at most 2.5 s of waiting: seven tests at most.
Task<> RefreshFilePropertiesUntilCondition(CustomFilePtr file, RefreshCondition condition, FileLoadOwnerKey owner,
                                           CustomFileLoadDataPriority priority,
                                           RefreshServices services = DefaultRefreshServices());
/// The same for each file in turn, within 2.5 s for one file and 4 s for more; the files beyond the budget are
/// reloaded once together, and waited for at most 2 s more.
Task<> RefreshFilePropertiesUntilCondition(CustomFileList files, RefreshCondition condition,
                                           RefreshServices services = DefaultRefreshServices());

/// Reads all of a file again, its media under `mediaOwner`.
Task<> RefreshFileData(CustomFilePtr file, FileLoadOwnerKey mediaOwner);

/// The frame that the window shows, when the files are just the file that it shows, at a frame other than the first.
std::shared_ptr<const MediaFramePropertiesWrapper>
GetCurrentlyVisibleFileFrameProperties(const CustomFileList& files, const CombinedWorkspace& workspace);

/// "photo.jpg and 2 other files"
QString DescribeFiles(const CustomFileList& files);

} // namespace MediaInfoEditCustomFilesHelper
} // namespace Vistaloom
