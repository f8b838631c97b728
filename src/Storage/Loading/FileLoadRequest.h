// One request to the media loader, from its queueing through all its retries to its last result. Interface thread.
#pragma once

#include "Storage/CustomFolder.h"
#include "Storage/Thumbnails/LoadThumbnailData.h"

namespace Vistaloom {

/// The kinds of load that have a limit each.
enum class FileLoadLane : std::uint8_t {
    BasicProperties,
    ExtraProperties,
    Media,
    SystemFallbackMedia,
    AppThumbnail,
    SystemThumbnail,
};
inline constexpr std::size_t FileLoadLaneCount = 6;

struct FileLoadRequest {
    /// Exactly one of these two is set.
    CustomFilePtr File;
    CustomFolderPtr Folder;
    CustomFilePart Part = CustomFilePart::BasicProperties;
    FileLoadOptions Options;
    /// The requester's own, those of requests that joined it and those of waits. Emptied when the request ends.
    std::vector<FileDataPartiallyLoadedHandler> Callbacks;

    FileLoadDataStatus Status = FileLoadDataStatus::None;
    bool IsWithdrawn = false;
    bool HasFiredPartialLoad = false;
    /// Runs with nothing else, after its file was found busy.
    bool RunsAlone = false;
    int NumReloadTries = 0;
    /// As of when it was last queued.
    FileLoadLane Lane = FileLoadLane::BasicProperties;

    // Media.
    LoadPreviewOption PreviewOption = LoadPreviewOption::Never;
    bool WaitsForBasicProperties = false;
    bool FollowsPreview = false;
    /// Why the file's own decoder failed; set for the attempt that uses the system's thumbnail in its place.
    std::optional<CustomMediaIOErrorWithDetail> PreviousAttemptMediaError;

    // Thumbnails.
    LoadThumbnailDataPtr ThumbnailData;
    std::shared_ptr<ThumbnailLoadingState> ThumbnailState;
    std::optional<BasicCancellationObject> ThumbnailCancellation;

    CustomFileFolderPtr Item() const { return File ? CustomFileFolderPtr(File) : Folder; }
    bool ShouldCancel() const { return IsWithdrawn || (Options.ShouldCancel && Options.ShouldCancel()); }

    FileLoadLane ChooseLane() const {
        using enum FileLoadLane;
        switch (Part) {
        case CustomFilePart::BasicProperties: return BasicProperties;
        case CustomFilePart::ExtraProperties: return ExtraProperties;
        case CustomFilePart::Media: return PreviousAttemptMediaError ? SystemFallbackMedia : Media;
        default: return ThumbnailState->ComputedUseSystemThumbnail() ? SystemThumbnail : AppThumbnail;
        }
    }
};

using FileLoadRequestPtr = std::shared_ptr<FileLoadRequest>;
using FileLoadRequestList = std::vector<FileLoadRequestPtr>;

} // namespace Vistaloom
