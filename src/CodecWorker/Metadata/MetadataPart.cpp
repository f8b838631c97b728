// Which walkers read which format, and what else a part holds.
#include "CodecWorker/Formats.h"
#include "CodecWorker/Metadata/Walkers.h"

namespace Vistaloom {
namespace {

/// The colour profile of a TIFF page, which JPEG XR keeps under the same tag.
constexpr std::uint16_t iccProfileTag = 34675;

// An empty profile means that there was none, and nothing is added. The raw bytes are kept next to
// the loaded form.
void AddProfile(ImageMetadataPart& part, const QByteArray& profile) {
    if (!profile.isEmpty())
        part.ColorProfiles.push_back({CustomColorProfileInfo::LoadFromBuffer(profile), profile});
}

// `frameIndex` picks a page for the formats read by TiffWalker; JPEG and PNG ignore it. Other
// formats add nothing here.
void ReadFrameBlocks(const Decoder& decoder, std::uint32_t frameIndex, ImageMetadataPart& part) {
    using enum CustomImageContainerFormat;
    const MediaInput& input = decoder.Input();
    switch (decoder.Format()) {
    case Jpeg: {
        JpegMetadata jpeg = WalkJpeg(input);
        part.Blocks = std::move(jpeg.Blocks);
        AddProfile(part, jpeg.IccProfile);
        // Taken from the thumbnail's own frame header. 0 by 0 stands for no size found, where a
        // default QSize would be -1 by -1.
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
        if (std::optional<MetadataBlock> page = tiff.ReadPage(frameIndex))
            part.Blocks.push_back(std::move(*page));
        AddProfile(part, tiff.PageTagBytes(frameIndex, iccProfileTag));
        break;
    }
    default: break;
    }
}

} // namespace

// Without a frame index the part describes just the container and its frame count, and no frame
// header is read.
ImageMetadataPart ReadMetadataPart(Decoder& decoder, std::optional<std::uint32_t> frameIndex) {
    ImageMetadataPart part;
    const ImageInfo info = decoder.Info({});
    part.ContainerFormat = info.ContainerFormat;
    part.FrameCount = info.FrameCount;
    if (!frameIndex)
        return part;

    const FrameHeader header = decoder.Header(*frameIndex, false, {});
    // Orientations 5 to 8 swap the axes, so the size is given as shown: 4000 by 3000 with
    // orientation 6 becomes 3000 by 4000.
    part.Dimensions = header.Orientation >= 5 && header.Orientation <= 8 ? header.Size.transposed() : header.Size;
    part.Dpi = header.Dpi.value_or(ImageResolution{96, 96});
    part.PixelFormat = header.StoredFormat;
    ReadFrameBlocks(decoder, *frameIndex, part);
    return part;
}

} // namespace Vistaloom
