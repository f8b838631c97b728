// An image for the two plain render modes: no effects, no colour management, no stepping through frames. Interface
// thread.
#pragma once

#include "MediaSources/CustomImageSource.h"
#include "MediaSources/LoadMediaOptions.h"
#include "Platform/StorageItem.h"

namespace Vistaloom {

class CustomBitmapImageSource final : public CustomImageSource {
    Q_OBJECT

public:
    using LoadResult = CustomMediaSourceWithLoadResult<CustomBitmapImageSource>;

    static Task<LoadResult> Load(StorageFilePtr file, LoadMediaOptions options = {},
                                 CancellationToken cancellation = {});

    explicit CustomBitmapImageSource(PreparedImage image);

    /// An animation never starts by itself.
    bool IsAnimatedBitmap() const;
    void Play();
    void Stop();
};

} // namespace Vistaloom
