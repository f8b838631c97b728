// The record of a folder, which only ever has a thumbnail. Interface thread.
#pragma once

#include "Platform/StorageItem.h"
#include "Storage/ICustomFileFolder.h"

namespace Vistaloom {

class CustomFolder final : public ICustomFileFolder {
public:
    /// The folder is never null.
    explicit CustomFolder(StorageFolderPtr folder) : folder(std::move(folder)) {}

    const StorageFolderPtr& Folder() const { return folder; }

    bool GetPreferSystemThumbnail(const LoadThumbnailData&) const override { return false; }
    std::optional<bool>
    GetShouldUseSystemThumbnailAsFallback(const LoadThumbnailData& request,
                                          std::optional<bool> useSystemThumbnailAsPrimaryType) const override;
    Task<CustomMediaLoadResult> LoadThumbnail(LoadThumbnailDataPtr request, bool useSystemThumbnail,
                                              CancellationToken cancellation) const override;

private:
    StorageFolderPtr folder;
};

using CustomFolderPtr = std::shared_ptr<CustomFolder>;

} // namespace Vistaloom
