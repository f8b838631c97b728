/*
 * Decides whether a request may start beside those running. It counts the loads in the request's
 * lane, compares them with the lane's limit, and for media and thumbnails then asks the memory
 * budget whether the estimated bytes fit.
 */
#include "Storage/Loading/FileLoadLimits.h"

#include "Foundation/MediaMathHelper.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Storage/Loading/MediaMemoryBudget.h"

namespace Vistaloom::FileLoadLimits {

namespace {

int MaxLoading(FileLoadLane lane, LoadPreviewOption preview) {
    switch (lane) {
    case FileLoadLane::BasicProperties:
    case FileLoadLane::ExtraProperties: return 10;
    case FileLoadLane::Media: return preview == LoadPreviewOption::Only ? 3 : 2;
    case FileLoadLane::SystemFallbackMedia: return 1;
    default: return 4;
    }
}

/// Requests for the same part of one file share a load; thumbnails never do.
int CountLoading(FileLoadLane lane, const FileLoadRequestList& running) {
    int count = 0;
    // A request counts only if no earlier one in the list shares its load. Two media requests for
    // one file and a third for another make 2, while three thumbnails of one file make 3.
    for (auto request = running.begin(); request != running.end(); ++request) {
        const auto sharesLoad = [&](const FileLoadRequestPtr& other) {
            return other->Lane == lane && other->File == (*request)->File && !other->ThumbnailData;
        };
        count += (*request)->Lane == lane && std::none_of(running.begin(), request, sharesLoad);
    }
    return count;
}

std::int64_t GetThumbnailLoadingMemoryUsage(const FileLoadRequest& request) {
    const LoadThumbnailData& wanted = *request.ThumbnailData;
    const CustomFile* file = request.File.get();
    // A folder's picture is taken to have a photo's proportions.
    const PixelSize picture =
        file ? file->GetDimensionsFromBasicMediaProperties().value_or(PixelSize()) : PixelSize{3, 2};
    const PixelSize size = MediaMathHelper::ComputeThumbnailDimensions(
        std::max(wanted.Width.value_or(0), 0), std::max(wanted.Height.value_or(0), 0), picture.Width, picture.Height);
    // Four bytes a pixel, so 200 by 150 needs 120000. The cap is applied while the value is still
    // a double, which keeps the conversion to an integer in range.
    const auto bytes = static_cast<std::int64_t>(std::min(4.0 * size.Width * size.Height, 0x1p40));
    if (!file)
        return bytes;

    // These need the whole picture or video frame in memory, however small the thumbnail. Zero
    // bytes means that no size could be worked out, so the full media's usage is assumed as well.
    const bool decodesInFull = FileTypeHelper::IsRawFile(file->File()->Path()) ||
                               (file->IsVideo() && wanted.ThumbnailType == CustomThumbnailType::AppGenerated);
    return decodesInFull || bytes == 0 ? MediaMemoryBudget::GetMediaMemoryUsage(*file) : bytes;
}

} // namespace

bool Admits(const FileLoadRequest& request, LoadPreviewOption preview, const FileLoadRequestList& running,
            const MediaMemoryBudget& budget) {
    const int loading = CountLoading(request.Lane, running);
    // The first load in a lane skips the budget; otherwise a file larger than the room left could
    // wait forever.
    if (loading == 0)
        return true;
    if (loading >= MaxLoading(request.Lane, preview))
        return false;

    switch (request.Part) {
    case CustomFilePart::Media: return budget.HasRoomFor(MediaMemoryBudget::GetMediaMemoryUsage(*request.File));
    case CustomFilePart::Thumbnail: return budget.HasRoomFor(GetThumbnailLoadingMemoryUsage(request));
    default: return true;
    }
}

} // namespace Vistaloom::FileLoadLimits
