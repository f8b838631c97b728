// What the records of files and folders have in common: a thumbnail. Interface thread.
#pragma once

#include "MediaSources/CustomMediaLoadResult.h"
#include "Platform/Task.h"

namespace Vistaloom {

struct LoadThumbnailData;
using LoadThumbnailDataPtr = std::shared_ptr<LoadThumbnailData>;

class ICustomFileFolder {
public:
    /// Whether the first kind to try is the system's thumbnail rather than one of our own.
    virtual bool GetPreferSystemThumbnail(const LoadThumbnailData& request) const = 0;
    /// The kind to try when the first has failed: true for the system's, and nothing when there is no other.
    virtual std::optional<bool>
    GetShouldUseSystemThumbnailAsFallback(const LoadThumbnailData& request,
                                          std::optional<bool> useSystemThumbnailAsPrimaryType) const = 0;
    /// Fills the request, at once and outside any limits; lists ask the media loader instead. Never throws.
    virtual Task<CustomMediaLoadResult> LoadThumbnail(LoadThumbnailDataPtr request, bool useSystemThumbnail,
                                                      CancellationToken cancellation) const = 0;

protected:
    ~ICustomFileFolder() = default;
};

using CustomFileFolderPtr = std::shared_ptr<ICustomFileFolder>;

} // namespace Vistaloom
