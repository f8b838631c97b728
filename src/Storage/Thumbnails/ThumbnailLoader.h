// Fills thumbnail requests. The system's thumbnail of a file is the desktop's cached one when that is fresh and large
// enough, and otherwise made here; a folder's is that of the first of its files that has one. All are colour-managed
// as the request says. Interface thread; the work is done on the pool, and failures are results.
#pragma once

#include "Storage/Thumbnails/LoadThumbnailData.h"

namespace Vistaloom::ThumbnailLoader {

bool GetPreferSystemThumbnail(const std::filesystem::path& file, const LoadThumbnailData& request);

Task<CustomMediaLoadResult> LoadForFile(std::filesystem::path file, std::optional<PixelSize> dimensions,
                                        LoadThumbnailDataPtr request, bool useSystemThumbnail,
                                        CancellationToken cancellation);
/// A folder has no thumbnail but the system's.
Task<CustomMediaLoadResult> LoadForFolder(std::filesystem::path folder, LoadThumbnailDataPtr request,
                                          bool useSystemThumbnail, CancellationToken cancellation);

} // namespace Vistaloom::ThumbnailLoader
