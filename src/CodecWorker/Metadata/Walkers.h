// Our own readers of the metadata structures that Exiv2 leaves alone. Each checks every size, count and offset against
// the bytes before it reads or allocates, stops at an offset that it has seen and at `MaxMetadataDepth`, and gives up
// on a damaged block alone: what it read before stays.
#pragma once

#include "Imaging/Codecs/Formats/TiffDirectory.h"
#include "Imaging/Codecs/ImageMetadataPart.h"
#include "Imaging/Codecs/MediaInput.h"

#include <map>
#include <set>

namespace Vistaloom {

using Format = ImageMetadataSubBlockFormat;

inline MetadataItem Item(MetadataValue id, MetadataValue value) {
    return {std::move(id), {}, std::move(value)};
}

inline MetadataBlockPointer Nested(Format format, std::vector<MetadataItem> items) {
    return std::make_shared<const MetadataBlock>(MetadataBlock{format, std::move(items)});
}

/// A text of unknown encoding: UTF-8 when it is that, else Latin-1.
QString DecodeMetadataText(QByteArrayView bytes);

/// A block of XMP, IPTC or Photoshop resources that a TIFF tag or a format's chunk holds. The XMP and IPTC ones come
/// from Exiv2; nothing when the bytes are not such a block.
std::optional<MetadataBlock> ParseXmp(const QByteArray& packet);
std::optional<MetadataBlock> ParseIptc(const QByteArray& records);
std::optional<MetadataBlock> ParsePhotoshopResources(const QByteArray& resources);

/// A TIFF structure: a TIFF-like file, or an EXIF block in memory.
class TiffWalker {
public:
    /// Any magic number is taken, since JPEG XR and raw formats have their own.
    explicit TiffWalker(MediaInput input);

    bool IsValid() const { return root.Offset() != 0; }

    /// A picture that the file keeps as a smaller copy of another: a directory marked as a reduced image.
    struct Reduction {
        std::uint64_t Offset = 0;
        QSize Size;
    };
    /// The offsets of the chain of directories, up to `count` of them; a loop ends it.
    std::vector<std::uint64_t> Pages(std::uint64_t count) const;
    /// The same, without the thumbnails and masks, which are not pages; the first directory when all are. The
    /// reduced images among them go to `reductions`, when it is given.
    std::vector<std::uint64_t> ImagePages(std::uint64_t count, std::vector<Reduction>* reductions = nullptr) const;
    /// Where the image page of that index begins; nothing when there is no such page.
    std::optional<std::uint64_t> PageOffset(std::uint32_t index) const;
    /// A page's directory as an `Ifd` block, with the blocks that its tags point to.
    MetadataBlock ReadPage(std::uint64_t offset) const;
    /// An EXIF block: the first directory as `Ifd`, the second as `Thumbnail` with its JPEG.
    std::vector<MetadataBlock> ReadExifBlock() const;
    /// The bytes of a tag of a page's directory, such as its colour profile.
    QByteArray PageTagBytes(std::uint64_t offset, std::uint16_t tag) const;

    /// Those of the chain of directories, where a file keeps its preview and thumbnail, with nothing given by
    /// `page`; else those among that page's sub-directories. In file order.
    std::vector<Reduction> Reductions(std::optional<std::uint64_t> page) const;

private:
    struct Entry {
        std::uint16_t Tag = 0;
        std::uint16_t Type = 0;
        std::uint64_t Count = 0;
        QByteArray Value;
    };

    std::vector<Entry> ReadEntries(std::uint64_t offset) const;
    MetadataBlock ReadDirectory(std::uint64_t offset, Format format, int depth, std::set<std::uint64_t>& seen) const;
    MetadataValue ValueOf(const Entry& entry) const;
    MetadataValue NestedValue(const Entry& entry, Format format, int depth, std::set<std::uint64_t>& seen) const;
    std::vector<std::uint64_t> Offsets(const Entry& entry) const;
    /// What the table of a directory says in place: where the next one is, and whether it is a page.
    struct DirectoryFacts {
        std::uint64_t Next = 0;
        bool IsReducedOrMask = false;
        std::optional<Reduction> Reduced;
    };
    std::optional<DirectoryFacts> FactsOf(std::uint64_t offset) const;

    template <typename T>
    T Number(QByteArrayView bytes, std::uint64_t offset) const;

    MediaInput input;
    /// The first directory, through which every other is read.
    TiffDirectory root;
};

/// The size that a JPEG's frame header gives; nothing for bytes that are not a JPEG.
std::optional<QSize> JpegFrameSize(const QByteArray& bytes);

/// A JPEG's blocks, in file order, and its colour profile.
struct JpegMetadata {
    std::vector<MetadataBlock> Blocks;
    QByteArray IccProfile;
    QByteArray ExifThumbnail;
};
JpegMetadata WalkJpeg(const MediaInput& input);

/// A PNG's blocks, in file order, its colour profile and its palette.
struct PngMetadata {
    std::vector<MetadataBlock> Blocks;
    QByteArray IccProfile;
    std::optional<std::vector<MetadataColor>> Palette;
};
PngMetadata WalkPng(const MediaInput& input);

/// A GIF's blocks: the screen descriptor, application extensions and comments of the file, and each image's
/// descriptor and graphic control extension.
struct GifFrameMetadata {
    std::vector<MetadataBlock> Blocks;
    std::optional<std::vector<MetadataColor>> Palette;
};
struct GifMetadata {
    std::vector<MetadataBlock> Container;
    std::optional<std::vector<MetadataColor>> Palette;
    std::vector<GifFrameMetadata> Frames;
};
GifMetadata WalkGif(const MediaInput& input);

/// A WebP's chunks: the animation's in the container; the frames' own, with EXIF and XMP in the first.
struct WebPMetadata {
    std::vector<MetadataBlock> Container;
    std::vector<std::vector<MetadataBlock>> Frames;
    QByteArray IccProfile;
};
WebPMetadata WalkWebP(const MediaInput& input);

/// The header of a DDS file, and of its DX10 extension.
std::optional<MetadataBlock> WalkDds(const MediaInput& input);

/// A box of an ISO base media file: its type, where its header and content begin, and where it ends.
struct IsoBox {
    QByteArray Type;
    qsizetype Offset = 0;
    qsizetype Start = 0;
    qsizetype End = 0;
};
/// The boxes from `at` to `end`, up to the first that runs past it; `isWhole` tells whether they fill that space.
std::vector<IsoBox> ReadIsoBoxes(QByteArrayView bytes, qsizetype at, qsizetype end, bool* isWhole = nullptr);

/// The EXIF orientation of a rotation by quarter turns anticlockwise, then a mirroring about the vertical (0) or the
/// horizontal (1) axis, as a HEIF image's irot and imir give them.
std::uint32_t HeifOrientationOf(int quarterTurns, std::optional<int> mirrorAxis);

/// The properties of a HEIF file's primary image, from its boxes: `Heif`, and `HeifHdr` for its light levels.
std::vector<MetadataBlock> WalkHeifProperties(const MediaInput& input);

/// zlib data, up to `limit` bytes of it; nothing when it is damaged or longer.
std::optional<QByteArray> Inflate(QByteArrayView compressed, qsizetype limit);

} // namespace Vistaloom
