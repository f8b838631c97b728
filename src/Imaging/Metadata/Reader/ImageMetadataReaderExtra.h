// Everything the metadata panel reads of an image file: format, frames, sizes, resolution, colour profiles, palettes,
// embedded pictures and the tree of metadata blocks. The libraries that parse metadata live in the workers, so
// `InitializeReaderAsync` asks one for the container's part; a frame's part is one more request when first needed.
//
// After initialisation every call may run on any thread. A frame's part is one request to a worker: each frame call
// has an `...Async` form for the interface thread, which never blocks, and a blocking one for work that is already on
// the pool. Both fail with `MediaLoadError` when the request fails or the frame does not exist.
#pragma once

#include "Imaging/Codecs/ImageMetadataPart.h"
#include "Imaging/Codecs/MediaInput.h"
#include "Imaging/Core/MediaLoadError.h"
#include "Platform/Cancellation.h"
#include "Platform/Task.h"

namespace Vistaloom {

/// One block of the tree. Cheap to copy; an item whose value is a `MetadataBlockPointer` holds a nested block, which
/// `ImageMetadataSubBlockReader(pointer)` reads.
class ImageMetadataSubBlockReader {
public:
    explicit ImageMetadataSubBlockReader(MetadataBlockPointer block) : block(std::move(block)) {}

    ImageMetadataSubBlockFormat GetFormat() const;
    std::uint32_t GetItemCount() const;
    /// Up to `count` items from `first` on.
    std::vector<MetadataItem> GetItems(std::uint32_t first, std::uint32_t count) const;

private:
    MetadataBlockPointer block;
};

class ImageMetadataReaderExtra : public std::enable_shared_from_this<ImageMetadataReaderExtra> {
public:
    static std::shared_ptr<ImageMetadataReaderExtra> Create(MediaInput input);

    /// Asks a worker for the container's part, on the pool. Every other call comes after it.
    Task<> InitializeReaderAsync(CancellationToken cancellation = {});
    /// The same, blocking.
    void InitializeReader(const CancellationToken& cancellation = {});

    CustomImageContainerFormat GetImageContainerFormat() const;
    std::uint32_t GetFrameCount() const;

    /// As stored, before any turn.
    QSize GetFrameDimensions(std::uint32_t frameIndex);
    /// 96 by 96 when the file records none.
    ImageResolution GetFrameDpi(std::uint32_t frameIndex);
    std::optional<CustomPixelFormatInfo> GetFramePixelFormatInfo(std::uint32_t frameIndex);

    /// In a stable order; the bytes by position in it, empty for a profile that only a tag names.
    std::vector<CustomColorProfileInfo> GetContainerColorProfileInfoList() const;
    QByteArray GetContainerColorProfileBytes(std::uint32_t index) const;
    std::vector<CustomColorProfileInfo> GetFrameColorProfileInfoList(std::uint32_t frameIndex);
    QByteArray GetFrameColorProfileBytes(std::uint32_t frameIndex, std::uint32_t index);

    std::optional<std::vector<MetadataColor>> GetContainerColorPalette() const;
    std::optional<std::vector<MetadataColor>> GetFrameColorPalette(std::uint32_t frameIndex);

    /// 0 by 0 for none.
    QSize GetPreviewSize() const;
    QSize GetContainerThumbnailSize() const;
    QSize GetFrameThumbnailSize(std::uint32_t frameIndex);

    std::uint32_t GetContainerMetadataBlockCount() const;
    std::vector<ImageMetadataSubBlockReader> GetContainerMetadataSubBlockReaders(std::uint32_t first,
                                                                                 std::uint32_t count) const;
    std::uint32_t GetFrameMetadataBlockCount(std::uint32_t frameIndex);
    std::vector<ImageMetadataSubBlockReader> GetFrameMetadataSubBlockReaders(std::uint32_t first, std::uint32_t count,
                                                                             std::uint32_t frameIndex);

    /// The frame calls without blocking: the request, when one is needed, runs on the pool.
    Task<QSize> GetFrameDimensionsAsync(std::uint32_t frameIndex);
    Task<ImageResolution> GetFrameDpiAsync(std::uint32_t frameIndex);
    Task<std::optional<CustomPixelFormatInfo>> GetFramePixelFormatInfoAsync(std::uint32_t frameIndex);
    Task<std::vector<CustomColorProfileInfo>> GetFrameColorProfileInfoListAsync(std::uint32_t frameIndex);
    Task<QByteArray> GetFrameColorProfileAtIndexBytesAsync(std::uint32_t index, std::uint32_t frameIndex);
    Task<std::optional<std::vector<MetadataColor>>> GetFrameColorPaletteAsync(std::uint32_t frameIndex);
    Task<QSize> GetFrameThumbnailSizeAsync(std::uint32_t frameIndex);
    Task<std::uint32_t> GetFrameMetadataBlockCountAsync(std::uint32_t frameIndex);
    Task<std::vector<ImageMetadataSubBlockReader>>
    GetFrameMetadataSubBlockReadersAsync(std::uint32_t first, std::uint32_t count, std::uint32_t frameIndex);

    /// Stops a frame request that is waiting for its worker.
    void Cancel() { cancellation.Cancel(); }

    explicit ImageMetadataReaderExtra(MediaInput input) : input(std::move(input)) {}

private:
    using Part = std::shared_ptr<const ImageMetadataPart>;

    const ImageMetadataPart& Container() const;
    Part Frame(std::uint32_t frameIndex);
    /// `read` of the frame's part, on the pool; the reader lives until it is done.
    template <typename Read>
    auto OfFrameAsync(std::uint32_t frameIndex, Read read);
    static std::vector<ImageMetadataSubBlockReader> Readers(const Part& part, std::uint32_t first, std::uint32_t count);

    const MediaInput input;
    BasicCancellationObject cancellation;
    std::mutex mutex;
    Part container;
    /// The frames read most recently, the newest last.
    std::vector<std::pair<std::uint32_t, Part>> frames;
};

} // namespace Vistaloom
