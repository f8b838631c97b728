/*
 * Answers questions about a file from its headers and metadata. Image properties come from a
 * decoder in this process where there is one, with a worker process asked only for metadata blocks
 * that need parsing, or for everything where there is none. Properties from the file system are
 * added by path, so they survive an image that cannot be parsed. The result is cut down to the
 * wanted keys at the end, since the sources may return more.
 */
#include "Imaging/Codecs/ReadProperties.h"

#include "Imaging/Codecs/Formats/Formats.h"
#include "Imaging/Codecs/Formats/Orientation.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Metadata/MediaPropertiesFactory.h"

namespace Vistaloom {
namespace {

using namespace MediaPropertiesFactory;

bool Contains(const PropertyKeyList& keys, std::string_view key) {
    return std::ranges::find(keys, key) != keys.end();
}

bool WantsAny(const PropertyKeyList& keys, const PropertyKeyList& candidates) {
    return std::ranges::find_first_of(keys, candidates) != keys.end();
}

PropertyMap OnlyWanted(PropertyMap properties, const PropertyKeyList& keys) {
    std::erase_if(properties, [&](const auto& entry) { return !Contains(keys, entry.first); });
    return properties;
}

} // namespace

PropertyMap ReadImageProperties(const MediaInput& input, const PropertyKeyList& keys, std::uint32_t frameIndex,
                                const CancellationToken& cancellation) {
    const CustomImageContainerFormat format = GetImageContainerFormat(input);
    const bool wantsExtras = WantsAny(keys, ExtraPhotoPropertiesKeys());
    // Only a closure, so that no worker is asked until it turns out that one is needed.
    const auto askWorker = [&] {
        const auto wanted =
            wantsExtras ? WorkerRequest::Operation::AllProperties : WorkerRequest::Operation::BasicProperties;
        return AskWorker(input, {wanted, format, {.FrameIndex = frameIndex}}, cancellation).Properties;
    };
    // Null means that this process has no decoder for the format, and the worker then answers
    // alone.
    const auto decoder = OpenInProcess(input, format, cancellation);
    if (!decoder)
        return OnlyWanted(askWorker(), keys);

    PropertyMap properties = decoder->BasicProperties(frameIndex, cancellation);
    if (wantsExtras) {
        EmbeddedMetadata metadata = decoder->Metadata();
        try {
            // The worker is spared if there is no block for it to parse. Merging keeps a key that
            // is already there, so the header's values win over the worker's.
            if (metadata.Exif || !metadata.Xmp.isEmpty() || !metadata.PhotoshopResources.isEmpty())
                properties.merge(askWorker());
        } catch (const MediaLoadError&) {
            // Metadata that cannot be read takes nothing away from what the header said.
        }
        // Merged last, so that these only fill the gaps.
        properties.merge(metadata.Properties);
    }
    return OnlyWanted(std::move(properties), keys);
}

PropertyMap ReadMediaProperties(const std::filesystem::path& file, const PropertyKeyList& keys,
                                const CancellationToken& cancellation) {
    const MediaInput input = MediaInput::Open(file);
    PropertyMap properties;
    try {
        // If all wanted keys are basic file properties, the content is not looked at. That also
        // holds for an empty list. The file has been opened by then, so one that cannot be opened
        // still throws.
        if (std::ranges::all_of(keys, std::bind_front(Contains, BasicFilePropertiesKeys())))
            cancellation.ThrowIfCancellationRequested();
        else if (FileTypeHelper::IsVideo(file))
            properties = AskWorker(input, {WorkerRequest::Operation::VideoProperties}, cancellation).Properties;
        else
            properties = ReadImageProperties(input, keys, 0, cancellation);
    } catch (const MediaLoadError& error) {
        // A code means that the system reported a failure, such as an unreadable file, and the
        // caller must learn of it. Without one the content was at fault, and the properties simply
        // stay empty.
        if (error.Code())
            throw;
    }
    // Asked for by path and after the parsing, whether or not that succeeded.
    if (const auto status = WantsAny(keys, BasicFilePropertiesKeys()) ? TryGetFileStatus(file) : std::nullopt) {
        PropertyKeys::Size.Offer(properties, status->Size);
        PropertyKeys::DateModified.Offer(properties, status->DateModified.ToLocalTime());
    }
    return OnlyWanted(std::move(properties), keys);
}

ImageInfo ReadImageInfo(const MediaInput& input, const CancellationToken& cancellation) {
    return OpenDecoder(input, cancellation)->Info(cancellation);
}

CommonImageMetadata GetCommonImageMetadata(const MediaInput& input, std::uint32_t frameIndex,
                                           bool returnComposedFrameDimensions, const CancellationToken& cancellation) {
    FrameHeader header =
        OpenDecoder(input, cancellation)->Header(frameIndex, returnComposedFrameDimensions, cancellation);
    // The header gives the resolution along the stored axes but the size already upright. For a
    // picture lying on its side, 300 x 150 dpi becomes 150 x 300.
    if (header.Dpi && SwapsSides(header.Orientation))
        std::swap(header.Dpi->X, header.Dpi->Y);
    return {header.Size, header.Orientation, header.Dpi};
}

std::optional<ImageResolution> ReadDpiFromMetadata(const MediaInput& input, std::uint32_t frameIndex,
                                                   const CancellationToken& cancellation) {
    using enum CustomImageContainerFormat;
    try {
        // These formats get no answer even if they record a resolution, and no decoder is opened
        // for them.
        if (std::ranges::count(std::array{Png, Gif, Bmp, Ico, Dds}, GetImageContainerFormat(input)) != 0)
            return {};
        // Left along the stored axes, unlike in GetCommonImageMetadata.
        return OpenDecoder(input, cancellation)->Header(frameIndex, true, cancellation).Dpi;
    } catch (const MediaLoadError&) {
        return {};
    }
}

} // namespace Vistaloom
