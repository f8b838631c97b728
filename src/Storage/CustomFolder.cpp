/*
 * Answers thumbnail questions for a folder by handing its path to the shared thumbnail loader,
 * with the system's thumbnail as the fallback.
 */
#include "Storage/CustomFolder.h"

#include "Storage/Thumbnails/ThumbnailLoader.h"

namespace Vistaloom {

std::optional<bool>
CustomFolder::GetShouldUseSystemThumbnailAsFallback(const LoadThumbnailData&,
                                                    std::optional<bool> useSystemThumbnailAsPrimaryType) const {
    // Unset counts as false and gives true; when the system thumbnail is already the primary,
    // there is no answer.
    return useSystemThumbnailAsPrimaryType.value_or(false) ? std::nullopt : std::optional(true);
}

Task<CustomMediaLoadResult> CustomFolder::LoadThumbnail(LoadThumbnailDataPtr request, bool useSystemThumbnail,
                                                        CancellationToken cancellation) const {
    return ThumbnailLoader::LoadForFolder(folder->Path(), std::move(request), useSystemThumbnail, cancellation);
}

} // namespace Vistaloom
