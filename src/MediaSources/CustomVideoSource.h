// A video that has been found readable, with the size of its picture. The player opens the file itself. Interface
// thread.
#pragma once

#include "MediaSources/CustomMediaSource.h"
#include "Platform/StorageItem.h"
#include "Platform/Task.h"

namespace Vistaloom {

class CustomVideoSource final : public CustomMediaSource {
    Q_OBJECT

public:
    using LoadResult = CustomMediaSourceWithLoadResult<CustomVideoSource>;

    /// Without `knownDimensions` they are read from the file; one that does not tell loads without them.
    static Task<LoadResult> Load(StorageFilePtr file, std::optional<Size> knownDimensions = {},
                                 CancellationToken cancellation = {});

    CustomVideoSource(StorageFilePtr file, std::optional<Size> dimensions);

    const StorageFilePtr& Source() const { return file; }
    std::optional<Size> Dimensions() const override { return dimensions; }
    /// For the player, once it knows the real size.
    void SetDimensions(Size size);
    std::int64_t MemoryUsage() const override;

private:
    StorageFilePtr file;
    std::optional<Size> dimensions;
};

} // namespace Vistaloom
