/*
 * Answers questions about an image's metadata from parts that a worker has parsed.
 * `InitializeReader` stores the container's part, which everything else depends on; `Frame` then
 * fetches a frame's part on demand and keeps a few of them. The getters, blocking or not, pick
 * fields from one of these parts. Parts are shared and not changed once stored, so a block reader
 * can outlive the cache entry it came from.
 */
#include "Imaging/Metadata/Reader/ImageMetadataReaderExtra.h"

#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Platform/Pool.h"

namespace Vistaloom {
namespace {

/// Frames kept for a panel that steps back and forth.
constexpr std::size_t framesKept = 4;

// Keeps the order of the part, so a position in this list is the index that `BytesOf` expects.
std::vector<CustomColorProfileInfo> InfosOf(const ImageMetadataPart& part) {
    std::vector<CustomColorProfileInfo> infos;
    for (const MetadataColorProfile& profile : part.ColorProfiles)
        infos.push_back(profile.Info);
    return infos;
}

QByteArray BytesOf(const ImageMetadataPart& part, std::uint32_t index) {
    if (index >= part.ColorProfiles.size())
        throw MediaLoadError(CustomMediaIOError::Other, "There is no such color profile.");
    return part.ColorProfiles[index].Bytes;
}

} // namespace

// A reader without a block behaves as an empty one: unknown format, no items.
ImageMetadataSubBlockFormat ImageMetadataSubBlockReader::GetFormat() const {
    return block ? block->Format : ImageMetadataSubBlockFormat::UnknownImage;
}

std::uint32_t ImageMetadataSubBlockReader::GetItemCount() const {
    return block ? static_cast<std::uint32_t>(block->Items.size()) : 0;
}

std::vector<MetadataItem> ImageMetadataSubBlockReader::GetItems(std::uint32_t first, std::uint32_t count) const {
    if (!block || first >= block->Items.size())
        return {};
    const auto begin = block->Items.begin() + first;
    // The check above keeps the subtraction from wrapping. With 10 items, `first` 8 and `count` 5,
    // this returns the last 2.
    return {begin, begin + std::min<std::size_t>(count, block->Items.size() - first)};
}

std::shared_ptr<ImageMetadataReaderExtra> ImageMetadataReaderExtra::Create(MediaInput input) {
    // The async calls use `shared_from_this`, which throws unless a `shared_ptr` owns the reader,
    // so readers are to be made here.
    return std::make_shared<ImageMetadataReaderExtra>(std::move(input));
}

Task<> ImageMetadataReaderExtra::InitializeReaderAsync(CancellationToken token) {
    // The captured pointer keeps the reader alive until the request is done, even if the caller
    // drops it.
    return RunOnPool([self = shared_from_this(), token] { self->InitializeReader(token); });
}

void ImageMetadataReaderExtra::InitializeReader(const CancellationToken& token) {
    // The request watches the reader's own token, so a cancellation by the caller is forwarded to
    // it. This way both `Cancel` and the caller's token can stop the request.
    const auto stop = token.OnCanceled([this] { Cancel(); });
    WorkerRequest request{WorkerRequest::Operation::ContainerMetadata, Vistaloom::GetImageContainerFormat(input)};
    auto part = std::make_shared<ImageMetadataPart>(AskWorker(input, request, cancellation.Token()).Metadata);
    const std::scoped_lock lock(mutex);
    container = std::move(part);
}

const ImageMetadataPart& ImageMetadataReaderExtra::Container() const {
    // Set once, before any other call.
    if (!container)
        throw MediaLoadError(CustomMediaIOError::Other, "The metadata reader has not been initialized.");
    return *container;
}

// Returns a kept part, or asks a worker on a miss. A shared pointer is returned rather than a
// reference, because another thread may push the part out of `frames` at any moment.
ImageMetadataReaderExtra::Part ImageMetadataReaderExtra::Frame(std::uint32_t frameIndex) {
    const ImageMetadataPart& whole = Container();
    if (frameIndex >= whole.FrameCount)
        throw MediaLoadError::FrameIndexOutOfRange(whole.FrameCount);
    // The lock ends with this block, so other threads can still look up frames during the slow
    // request below. Two threads that miss the same frame therefore both ask and both add an
    // entry; later lookups take the earlier one.
    if (const std::scoped_lock lock(mutex); true) {
        for (const auto& [index, part] : frames)
            if (index == frameIndex)
                return part;
    }
    WorkerRequest request{WorkerRequest::Operation::FrameMetadata, whole.ContainerFormat, {.FrameIndex = frameIndex}};
    auto part = std::make_shared<const ImageMetadataPart>(AskWorker(input, request, cancellation.Token()).Metadata);
    const std::scoped_lock lock(mutex);
    // Parts leave in the order they were read, and a hit does not move one back: with frames 0, 1,
    // 2 and 3 kept, reading 4 drops 0 even if it was just used. A dropped part lives on while
    // someone still holds it.
    if (frames.size() >= framesKept)
        frames.erase(frames.begin());
    frames.emplace_back(frameIndex, part);
    return part;
}

// Defined ahead of its callers because its return type is deduced. Both `Frame` and `read` run on
// the pool, as `Frame` may wait for a worker. The part is only sure to live until `read` returns,
// so the callbacks return values, not references into it.
template <typename Read>
auto ImageMetadataReaderExtra::OfFrameAsync(std::uint32_t frameIndex, Read read) {
    return RunOnPool(
        [self = shared_from_this(), frameIndex, read = std::move(read)] { return read(self->Frame(frameIndex)); });
}

Task<QSize> ImageMetadataReaderExtra::GetFrameDimensionsAsync(std::uint32_t frameIndex) {
    return OfFrameAsync(frameIndex, [](const Part& part) { return part->Dimensions; });
}

Task<ImageResolution> ImageMetadataReaderExtra::GetFrameDpiAsync(std::uint32_t frameIndex) {
    return OfFrameAsync(frameIndex, [](const Part& part) { return part->Dpi; });
}

Task<std::optional<CustomPixelFormatInfo>>
ImageMetadataReaderExtra::GetFramePixelFormatInfoAsync(std::uint32_t frameIndex) {
    return OfFrameAsync(frameIndex, [](const Part& part) { return part->PixelFormat; });
}

Task<std::vector<CustomColorProfileInfo>>
ImageMetadataReaderExtra::GetFrameColorProfileInfoListAsync(std::uint32_t frameIndex) {
    return OfFrameAsync(frameIndex, [](const Part& part) { return InfosOf(*part); });
}

Task<QByteArray> ImageMetadataReaderExtra::GetFrameColorProfileAtIndexBytesAsync(std::uint32_t index,
                                                                                 std::uint32_t frameIndex) {
    return OfFrameAsync(frameIndex, [index](const Part& part) { return BytesOf(*part, index); });
}

Task<std::optional<std::vector<MetadataColor>>>
ImageMetadataReaderExtra::GetFrameColorPaletteAsync(std::uint32_t frameIndex) {
    return OfFrameAsync(frameIndex, [](const Part& part) { return part->Palette; });
}

Task<QSize> ImageMetadataReaderExtra::GetFrameThumbnailSizeAsync(std::uint32_t frameIndex) {
    return OfFrameAsync(frameIndex, [](const Part& part) { return part->ThumbnailSize; });
}

Task<std::uint32_t> ImageMetadataReaderExtra::GetFrameMetadataBlockCountAsync(std::uint32_t frameIndex) {
    return OfFrameAsync(frameIndex, [](const Part& part) { return static_cast<std::uint32_t>(part->Blocks.size()); });
}

Task<std::vector<ImageMetadataSubBlockReader>>
ImageMetadataReaderExtra::GetFrameMetadataSubBlockReadersAsync(std::uint32_t first, std::uint32_t count,
                                                               std::uint32_t frameIndex) {
    return OfFrameAsync(frameIndex, [first, count](const Part& part) { return Readers(part, first, count); });
}

std::vector<ImageMetadataSubBlockReader> ImageMetadataReaderExtra::Readers(const Part& part, std::uint32_t first,
                                                                           std::uint32_t count) {
    std::vector<ImageMetadataSubBlockReader> readers;
    // Comparing the distance from `first` avoids the sum `first + count`, which could wrap:
    // `first` 2 with `count` 4294967295 gives every block from the third on, where a 32-bit sum
    // would be 1.
    for (std::size_t index = first; index < part->Blocks.size() && index - first < count; ++index)
        // The block shares the part's lifetime.
        readers.emplace_back(MetadataBlockPointer(part, &part->Blocks[index]));
    return readers;
}

CustomImageContainerFormat ImageMetadataReaderExtra::GetImageContainerFormat() const {
    return Container().ContainerFormat;
}

std::uint32_t ImageMetadataReaderExtra::GetFrameCount() const {
    return Container().FrameCount;
}

QSize ImageMetadataReaderExtra::GetFrameDimensions(std::uint32_t frameIndex) {
    return Frame(frameIndex)->Dimensions;
}

ImageResolution ImageMetadataReaderExtra::GetFrameDpi(std::uint32_t frameIndex) {
    return Frame(frameIndex)->Dpi;
}

std::optional<CustomPixelFormatInfo> ImageMetadataReaderExtra::GetFramePixelFormatInfo(std::uint32_t frameIndex) {
    return Frame(frameIndex)->PixelFormat;
}

std::vector<CustomColorProfileInfo> ImageMetadataReaderExtra::GetContainerColorProfileInfoList() const {
    return InfosOf(Container());
}

QByteArray ImageMetadataReaderExtra::GetContainerColorProfileBytes(std::uint32_t index) const {
    return BytesOf(Container(), index);
}

std::vector<CustomColorProfileInfo> ImageMetadataReaderExtra::GetFrameColorProfileInfoList(std::uint32_t frameIndex) {
    // The temporary part lives to the end of this statement, by which time the infos have been
    // copied out of it.
    return InfosOf(*Frame(frameIndex));
}

QByteArray ImageMetadataReaderExtra::GetFrameColorProfileBytes(std::uint32_t frameIndex, std::uint32_t index) {
    return BytesOf(*Frame(frameIndex), index);
}

std::optional<std::vector<MetadataColor>> ImageMetadataReaderExtra::GetContainerColorPalette() const {
    return Container().Palette;
}

std::optional<std::vector<MetadataColor>> ImageMetadataReaderExtra::GetFrameColorPalette(std::uint32_t frameIndex) {
    return Frame(frameIndex)->Palette;
}

QSize ImageMetadataReaderExtra::GetPreviewSize() const {
    return Container().PreviewSize;
}

QSize ImageMetadataReaderExtra::GetContainerThumbnailSize() const {
    return Container().ThumbnailSize;
}

QSize ImageMetadataReaderExtra::GetFrameThumbnailSize(std::uint32_t frameIndex) {
    return Frame(frameIndex)->ThumbnailSize;
}

std::uint32_t ImageMetadataReaderExtra::GetContainerMetadataBlockCount() const {
    return static_cast<std::uint32_t>(Container().Blocks.size());
}

std::vector<ImageMetadataSubBlockReader>
ImageMetadataReaderExtra::GetContainerMetadataSubBlockReaders(std::uint32_t first, std::uint32_t count) const {
    // Called only for its check, which throws before an empty `container` could be dereferenced.
    // `Readers` needs the shared pointer itself, not the reference returned here, so that the
    // blocks can share its ownership.
    Container();
    return Readers(container, first, count);
}

std::uint32_t ImageMetadataReaderExtra::GetFrameMetadataBlockCount(std::uint32_t frameIndex) {
    return static_cast<std::uint32_t>(Frame(frameIndex)->Blocks.size());
}

std::vector<ImageMetadataSubBlockReader>
ImageMetadataReaderExtra::GetFrameMetadataSubBlockReaders(std::uint32_t first, std::uint32_t count,
                                                          std::uint32_t frameIndex) {
    return Readers(Frame(frameIndex), first, count);
}

} // namespace Vistaloom
