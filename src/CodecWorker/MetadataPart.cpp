// Which walkers read which format, and what else a part holds.
#include "CodecWorker/Formats.h"
#include "CodecWorker/Metadata/Walkers.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>

namespace Vistaloom {
namespace {

/// The colour profile of a TIFF page, which JPEG XR keeps under the same tag.
constexpr std::uint16_t iccProfileTag = 34675;

void AddProfile(ImageMetadataPart& part, const QByteArray& profile) {
    if (!profile.isEmpty())
        part.ColorProfiles.push_back({CustomColorProfileInfo::LoadFromBuffer(profile), profile});
}

/// The JPEG that a `Thumbnail` block of an EXIF structure holds.
QByteArray ThumbnailJpeg(const std::vector<MetadataBlock>& blocks) {
    for (const MetadataBlock& block : blocks)
        if (block.Format == Format::Thumbnail && !block.Items.empty() && !block.Items.back().Id.index())
            if (const auto* bytes = std::get_if<QByteArray>(&block.Items.back().Value); bytes && JpegFrameSize(*bytes))
                return *bytes;
    return {};
}

/// The JPEG of the second directory of a TIFF-like file, which is the smallest picture of most cameras' raw files.
QByteArray ExifThumbnail(const MediaInput& input) {
    return ThumbnailJpeg(TiffWalker(input).ReadExifBlock());
}

/// JPEG XR keeps a sixteenth of the picture apart, which the decoder reads alone for grey and RGB of 8 or 16 bits;
/// 0 by 0 for the other pixel formats, which it cannot reduce.
QSize JpegXrThumbnailSize(QSize size, const std::optional<CustomPixelFormatInfo>& format) {
    const bool canReduce = format && !format->IsCmyk &&
                           format->NumericRepresentation == CustomPixelNumericRepresentation::UnsignedInteger &&
                           !format->BitsPerChannel.empty() &&
                           std::ranges::all_of(format->BitsPerChannel, [&](std::uint32_t bits) {
                               return bits == format->BitsPerChannel.front() && (bits == 8 || bits == 16);
                           });
    return canReduce ? QSize((size.width() + 15) / 16, (size.height() + 15) / 16) : QSize(0, 0);
}

/// A decoded picture as a PNG file with its colour profile, for the program to decode or save as a JPEG.
QByteArray PngOf(const ImageFrame& frame) {
    const PixelBuffer& pixels = frame.Pixels;
    const bool isOpaque = pixels.Alpha() == AlphaMode::Opaque;
    const bool isPremultiplied = pixels.Alpha() == AlphaMode::Premultiplied;
    QImage::Format format = QImage::Format_Invalid;
    switch (pixels.Format()) {
    case PixelFormat::Gray8: format = QImage::Format_Grayscale8; break;
    case PixelFormat::Gray16: format = QImage::Format_Grayscale16; break;
    case PixelFormat::Bgra8:
        format = isOpaque          ? QImage::Format_RGB32
                 : isPremultiplied ? QImage::Format_ARGB32_Premultiplied
                                   : QImage::Format_ARGB32;
        break;
    case PixelFormat::Rgba16:
        format = isOpaque          ? QImage::Format_RGBX64
                 : isPremultiplied ? QImage::Format_RGBA64_Premultiplied
                                   : QImage::Format_RGBA64;
        break;
    default: throw MediaLoadError::Unsupported("The embedded picture has a pixel format that cannot be saved.");
    }
    QImage image(pixels.Row(0), pixels.Width(), pixels.Height(), static_cast<qsizetype>(pixels.Stride()), format);
    if (!frame.Color.IccProfile.isEmpty())
        image.setColorSpace(QColorSpace::fromIccProfile(frame.Color.IccProfile));
    return PngBytes(image);
}

/// A reduced image of a TIFF structure as a PNG file; empty for none.
QByteArray ReductionAsPng(const MediaInput& input, const std::optional<TiffWalker::Reduction>& reduction) {
    return reduction ? PngOf(OpenTiffDirectory(input, reduction->Offset)->Decode({}, {})) : QByteArray();
}

std::int64_t AreaOf(QSize size) {
    return std::int64_t{size.width()} * size.height();
}

/// Where a TIFF keeps its preview, the largest reduced image of its chain, and its thumbnail, the smallest. A
/// single one is the thumbnail.
std::optional<TiffWalker::Reduction> TiffContainerPicture(const std::vector<TiffWalker::Reduction>& found,
                                                          EmbeddedImageKind kind) {
    if (found.empty() || (kind == EmbeddedImageKind::Preview && found.size() < 2))
        return {};
    const auto area = [](const TiffWalker::Reduction& each) { return AreaOf(each.Size); };
    return kind == EmbeddedImageKind::Preview ? *std::ranges::max_element(found, {}, area)
                                              : *std::ranges::min_element(found, {}, area);
}

/// A TIFF page's thumbnail: the smallest reduced image among its sub-directories.
std::optional<TiffWalker::Reduction> TiffFrameThumbnail(const TiffWalker& tiff, std::optional<std::uint64_t> page) {
    if (!page)
        return {};
    return TiffContainerPicture(tiff.Reductions(*page), EmbeddedImageKind::FrameThumbnail);
}

QSize SizeOf(const std::optional<TiffWalker::Reduction>& reduction) {
    return reduction ? reduction->Size : QSize(0, 0);
}

/// A raw file's smallest picture, its thumbnail: the JPEG of its second directory, or a reduced image of its chain
/// or of its first directory's sub-directories, where most cameras keep a small uncompressed one.
struct RawThumbnail {
    QSize Size{0, 0};
    std::optional<TiffWalker::Reduction> Reduction;
    QByteArray Jpeg;
};

RawThumbnail SmallestRawPicture(const MediaInput& input) {
    RawThumbnail smallest{.Jpeg = ExifThumbnail(input)};
    smallest.Size = JpegFrameSize(smallest.Jpeg).value_or(QSize(0, 0));
    const TiffWalker tiff(input);
    std::vector<TiffWalker::Reduction> found = tiff.Reductions(std::nullopt);
    if (const std::vector<std::uint64_t> first = tiff.Pages(1); !first.empty())
        std::ranges::copy(tiff.Reductions(first[0]), std::back_inserter(found));
    for (const TiffWalker::Reduction& reduction : found)
        if (smallest.Size.isEmpty() || AreaOf(reduction.Size) < AreaOf(smallest.Size))
            smallest = {reduction.Size, reduction, {}};
    return smallest;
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
        part.ThumbnailSize = SmallestRawPicture(input).Size;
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
        const std::optional<std::uint64_t> page = tiff.PageOffset(frameIndex);
        if (page) {
            part.Blocks.push_back(tiff.ReadPage(*page));
            AddProfile(part, tiff.PageTagBytes(*page, iccProfileTag));
        }
        if (decoder.Format() == Tiff)
            part.ThumbnailSize = SizeOf(TiffFrameThumbnail(tiff, page));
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
        part.ThumbnailSize = JpegFrameSize(ThumbnailJpeg(part.Blocks)).value_or(QSize(0, 0));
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
    std::vector<TiffWalker::Reduction> reductions;
    const std::size_t pages = tiff.ImagePages(mostPages, &reductions).size();
    return {.ContainerFormat = CustomImageContainerFormat::Tiff,
            .FrameCount = static_cast<std::uint32_t>(std::max<std::size_t>(pages, 1)),
            .PreviewSize = SizeOf(TiffContainerPicture(reductions, EmbeddedImageKind::Preview)),
            .ThumbnailSize = SizeOf(TiffContainerPicture(reductions, EmbeddedImageKind::ContainerThumbnail))};
}

QByteArray ReadEmbeddedImage(Decoder& decoder, EmbeddedImageKind kind, std::uint32_t frameIndex) {
    using enum CustomImageContainerFormat;
    if (frameIndex >= decoder.Info({}).FrameCount)
        throw MediaLoadError::FrameIndexOutOfRange(decoder.Info({}).FrameCount);
    const MediaInput& input = decoder.Input();
    const bool isRaw = decoder.Format() == Dng || decoder.Format() == Raw;
    if (decoder.Format() == Tiff) {
        const TiffWalker tiff(input);
        return ReductionAsPng(input, kind == EmbeddedImageKind::FrameThumbnail
                                         ? TiffFrameThumbnail(tiff, tiff.PageOffset(frameIndex))
                                         : TiffContainerPicture(tiff.Reductions(std::nullopt), kind));
    }
    if (kind == EmbeddedImageKind::Preview)
        return isRaw ? ReadRawPreview(input, true).Bytes : QByteArray();
    if (kind == EmbeddedImageKind::ContainerThumbnail) {
        if (!isRaw)
            return {};
        const RawThumbnail smallest = SmallestRawPicture(input);
        return smallest.Reduction ? ReductionAsPng(input, smallest.Reduction) : smallest.Jpeg;
    }
    switch (decoder.Format()) {
    case Jpeg: return WalkJpeg(input).ExifThumbnail;
    case Heif: return ReadHeifThumbnail(input);
    case WebP: {
        WebPMetadata webp = WalkWebP(input);
        return frameIndex < webp.Frames.size() ? ThumbnailJpeg(webp.Frames[frameIndex]) : QByteArray();
    }
    case JpegXr: {
        const FrameHeader header = decoder.Header(frameIndex, false, {});
        const QSize size = JpegXrThumbnailSize(header.Size, header.StoredFormat);
        if (size.isEmpty())
            return {};
        const ImageFrame reduced =
            decoder.Decode({.FrameIndex = frameIndex, .WantedSize = size, .FitWithinWantedSize = true}, {});
        return reduced.Pixels.Size() == size ? PngOf(reduced) : QByteArray();
    }
    default: return {};
    }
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
    // A header whose format did not read describes none.
    if (header.StoredFormat.BitsPerPixel != 0)
        part.PixelFormat = header.StoredFormat;
    ReadFrameBlocks(decoder, *frameIndex, part);
    if (decoder.Format() == CustomImageContainerFormat::JpegXr)
        part.ThumbnailSize = JpegXrThumbnailSize(part.Dimensions, part.PixelFormat);
    // A colour space that only an EXIF tag names comes after any embedded profile, marked as not from one.
    if (decoder.Format() != CustomImageContainerFormat::Png && decoder.Format() != CustomImageContainerFormat::Gif)
        if (const ColorDescription named = decoder.Metadata().NamedColorSpace(); named.Info)
            part.ColorProfiles.push_back({{named.Info->Description, named.Info->ColorSpaceType, false}, {}});
    return part;
}

QByteArray PngBytes(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    // A buffer in memory, not a file: the bytes go back to the program, which commits whatever it writes.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace Vistaloom
