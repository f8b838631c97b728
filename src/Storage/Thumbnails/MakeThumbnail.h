// The making of thumbnails. Blocks, may run on many threads at once, and throws as `DecodeImage` does.
#pragma once

#include "Storage/Thumbnails/LoadThumbnailData.h"

namespace Vistaloom {

struct MadeThumbnail {
    QImage Image;
    bool IsAnimated = false;
};

/// From the image or video itself, decoded no larger than it has to be.
MadeThumbnail MakeThumbnail(const std::filesystem::path& file, const LoadThumbnailData& request,
                            const CancellationToken& cancellation);
/// Within a square as large as the longer side that is wanted, and never one of more than 1600 pixels.
MadeThumbnail MakeSystemThumbnail(const std::filesystem::path& file, std::optional<PixelSize> dimensions,
                                  const LoadThumbnailData& request, const CancellationToken& cancellation);
MadeThumbnail MakeFolderThumbnail(const std::filesystem::path& folder, const LoadThumbnailData& request,
                                  const CancellationToken& cancellation);

ImageCanvasProcessingOptions GetThumbnailRenderOptions(const LoadThumbnailData& request);
MediaLoadError NoSystemThumbnail();

} // namespace Vistaloom
