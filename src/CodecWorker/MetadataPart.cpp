// Which walkers read which format, and what else a part holds.
#include "CodecWorker/Formats.h"
#include "CodecWorker/Metadata/Walkers.h"

namespace Vistaloom {
namespace {

/// The colour profile of a TIFF page, which JPEG XR keeps under the same tag.
constexpr std::uint16_t iccProfileTag = 34675;

void AddProfile(ImageMetadataPart& part, const QByteArray& profile) {
    if (!profile.isEmpty())
        part.ColorProfiles.push_back({CustomColorProfileInfo::LoadFromBuffer(profile), profile});
}

/// The JPEG of the second directory of a TIFF-like file, which is the smallest picture of most cameras' raw files.
QByteArray ExifThumbnail(const MediaInput& input) {
    for (const MetadataBlock& block : TiffWalker(input).ReadExifBlock())
        if (block.Format == Format::Thumbnail && !block.Items.empty() && !block.Items.back().Id.index())
            if (const auto* bytes = std::get_if<QByteArray>(&block.Items.back().Value); bytes && JpegFrameSize(*bytes))
                return *bytes;
    return {};
}

void ReadContainerBlocks(const Decoder& decoder, ImageMetadataPart& part) {
    using enum CustomImageContainerFormat;
    const MediaInput& input = decoder.Input();
    switch (decoder.Format()) {
    case Gif: {
        GifMetadata gif = WalkGif(input);
        part.Blocks = std::move(gif.Container);
        part.Palette = std::move(gif.Palette);
        break;
    }
    case WebP: part.Blocks = std::move(WalkWebP(input).Container); break;
    case Dds:
        if (std::optional<MetadataBlock> header = WalkDds(input))
            part.Blocks.push_back(std::move(*header));
        break;
    case Dng:
    case Raw:
        part.PreviewSize = ReadRawPreview(input, false).Size;
        part.ThumbnailSize = JpegFrameSize(ExifThumbnail(input)).value_or(QSize(0, 0));
        break;
    default: break;
    }
}

/// The EXIF and XMP blocks that the decoder finds.
void AddEmbeddedBlocks(Decoder& decoder, ImageMetadataPart& part) {
    const EmbeddedMetadata embedded = decoder.Metadata();
    if (embedded.Exif)
        for (MetadataBlock& block : TiffWalker(*embedded.Exif).ReadExifBlock())
            part.Blocks.push_back(std::move(block));
    if (!embedded.Xmp.isEmpty())
        if (std::optional<MetadataBlock> xmp = ParseXmp(embedded.Xmp))
            part.Blocks.push_back(std::move(*xmp));
}

void ReadFrameBlocks(Decoder& decoder, std::uint32_t frameIndex, ImageMetadataPart& part) {
    using enum CustomImageContainerFormat;
    const MediaInput& input = decoder.Input();
    switch (decoder.Format()) {
    case Jpeg: {
        JpegMetadata jpeg = WalkJpeg(input);
        part.Blocks = std::move(jpeg.Blocks);
        AddProfile(part, jpeg.IccProfile);
        part.ThumbnailSize = JpegFrameSize(jpeg.ExifThumbnail).value_or(QSize(0, 0));
        break;
    }
    case Png: {
        PngMetadata png = WalkPng(input);
        part.Blocks = std::move(png.Blocks);
        AddProfile(part, png.IccProfile);
        part.Palette = std::move(png.Palette);
        break;
    }
    case Tiff:
    case Dng:
    case Raw:
    case JpegXr: {
        const TiffWalker tiff(input);
        if (const std::optional<std::uint64_t> page = tiff.PageOffset(frameIndex)) {
            part.Blocks.push_back(tiff.ReadPage(*page));
            AddProfile(part, tiff.PageTagBytes(*page, iccProfileTag));
        }
        break;
    }
    case Gif: {
        GifMetadata gif = WalkGif(input);
        if (frameIndex < gif.Frames.size()) {
            part.Blocks = std::move(gif.Frames[frameIndex].Blocks);
            part.Palette = std::move(gif.Frames[frameIndex].Palette);
        }
        break;
    }
    case WebP: {
        WebPMetadata webp = WalkWebP(input);
        if (frameIndex < webp.Frames.size())
            part.Blocks = std::move(webp.Frames[frameIndex]);
        if (frameIndex == 0)
            AddProfile(part, webp.IccProfile);
        break;
    }
    case Heif: {
        part.Blocks = WalkHeifProperties(input);
        AddEmbeddedBlocks(decoder, part);
        const HeifExtras extras = ReadHeifExtras(input);
        AddProfile(part, extras.IccProfile);
        part.ThumbnailSize = extras.ThumbnailSize;
        break;
    }
    default: break;
    }
}

} // namespace

ImageMetadataPart ReadTiffContainerPart(const MediaInput& input) {
    const TiffWalker tiff(input);
    if (!tiff.IsValid())
        throw MediaLoadError::Damaged();
    // As many as the decoder takes.
    constexpr std::uint64_t mostPages = 1 << 16;
    return {.ContainerFormat = CustomImageContainerFormat::Tiff,
            .FrameCount = static_cast<std::uint32_t>(std::max<std::size_t>(tiff.ImagePages(mostPages).size(), 1))};
}

QByteArray ReadEmbeddedImage(Decoder& decoder, EmbeddedImageKind kind, std::uint32_t frameIndex) {
    using enum CustomImageContainerFormat;
    if (frameIndex >= decoder.Info({}).FrameCount)
        throw MediaLoadError::FrameIndexOutOfRange();
    const bool isRaw = decoder.Format() == Dng || decoder.Format() == Raw;
    if (kind == EmbeddedImageKind::Preview)
        return isRaw ? ReadRawPreview(decoder.Input(), true).Bytes : QByteArray();
    if (kind == EmbeddedImageKind::ContainerThumbnail)
        return isRaw ? ExifThumbnail(decoder.Input()) : QByteArray();
    if (decoder.Format() == Jpeg)
        return WalkJpeg(decoder.Input()).ExifThumbnail;
    if (decoder.Format() == Heif)
        return ReadHeifThumbnail(decoder.Input());
    return {};
}

ImageMetadataPart ReadMetadataPart(Decoder& decoder, std::optional<std::uint32_t> frameIndex) {
    ImageMetadataPart part;
    const ImageInfo info = decoder.Info({});
    part.ContainerFormat = info.ContainerFormat;
    part.FrameCount = info.FrameCount;
    if (!frameIndex) {
        ReadContainerBlocks(decoder, part);
        return part;
    }

    const FrameHeader header = decoder.Header(*frameIndex, false, {});
    part.Dimensions = header.Orientation >= 5 && header.Orientation <= 8 ? header.Size.transposed() : header.Size;
    part.Dpi = header.Dpi.value_or(ImageResolution{96, 96});
    part.PixelFormat = header.StoredFormat;
    ReadFrameBlocks(decoder, *frameIndex, part);
    // A colour space that only an EXIF tag names comes after any embedded profile, marked as not from one.
    if (decoder.Format() != CustomImageContainerFormat::Png && decoder.Format() != CustomImageContainerFormat::Gif)
        if (const ColorDescription named = decoder.Metadata().NamedColorSpace(); named.Info)
            part.ColorProfiles.push_back({{named.Info->Description, named.Info->ColorSpaceType, false}, {}});
    return part;
}

} // namespace Vistaloom
