/*
 * Turns the chunks of a WebP file and the fixed header of a DDS file into metadata blocks. The
 * WebP walk goes through the chunks once, files animation settings under the container and frame
 * settings under their frame, and holds EXIF and XMP back until the frames are known. The DDS
 * reader takes a single read of the header and picks its fields by offset. Neither throws for a
 * wrong signature: one returns an empty result, the other no block.
 */
#include "CodecWorker/Metadata/Walkers.h"
#include "Imaging/Codecs/Formats/Bytes.h"

namespace Vistaloom {
namespace {

// Bounds the walk over a file made of tiny chunks, since an empty chunk moves it on by just 8
// bytes.
constexpr int mostChunks = 1 << 16;

// Least significant byte first: 0x10 0x02 0x00 gives 16 + 512 = 528. The caller makes sure that
// three bytes are there.
std::uint32_t Little24(QByteArrayView bytes, qsizetype at) {
    return ByteAt(bytes, at) | ByteAt(bytes, at + 1) << 8 | ByteAt(bytes, at + 2) << 16;
}

/// An EXIF block with or without the "Exif" prefix that some writers put before it.
std::vector<MetadataBlock> ExifBlocks(QByteArray data) {
    // The length is given because the prefix ends in two zeros, which a plain C string would lose.
    // The prefix has to go because offsets in the TIFF structure count from the byte after it.
    if (data.startsWith(QByteArrayView("Exif\0\0", 6)))
        data.remove(0, 6);
    return TiffWalker(MediaInput::FromBytes(std::move(data))).ReadExifBlock();
}

} // namespace

WebPMetadata WalkWebP(const MediaInput& input) {
    WebPMetadata result;
    const QByteArray header = input.Read(0, 12);
    if (!HasSignature(header, 0, "RIFF") || !HasSignature(header, 8, "WEBP"))
        return result;
    // EXIF and XMP chunks can come when no frame has been added yet, so their blocks wait here
    // until the walk ends.
    std::vector<MetadataBlock> firstFrame;
    std::uint64_t at = 12;
    for (int index = 0; index < mostChunks && at + 8 <= input.Size(); ++index) {
        const QByteArray head = input.Read(at, 8);
        const QByteArrayView type = QByteArrayView(head).first(4);
        const std::uint64_t size = LittleEndian<std::uint32_t>(head, 4);
        // The loop condition keeps `at + 8` within the input, so the subtraction cannot wrap. A
        // chunk that claims more than is left ends the walk, and the blocks found before it are
        // kept.
        if (size > input.Size() - at - 8)
            break;
        const std::uint64_t dataAt = at + 8;
        // Chunks are padded to an even length: 5 bytes of data at 20 put the next chunk at 26, not
        // 25.
        at = dataAt + size + (size & 1);
        if (type == "ANIM") {
            const QByteArray data = input.Read(dataAt, 6);
            result.Container.push_back({Format::WebPAnim,
                                        {Item(QStringLiteral("BackgroundColor"), LittleEndian<std::uint32_t>(data, 0)),
                                         Item(QStringLiteral("LoopCount"), LittleEndian<std::uint16_t>(data, 4))}});
        } else if (type == "ANMF") {
            const QByteArray data = input.Read(dataAt, 16);
            if (data.size() < 16)
                break;
            const std::uint8_t flags = ByteAt(data, 15);
            // Positions are stored halved and sizes less one: a stored X of 5 means 10, and a
            // stored width of 99 means 100.
            result.Frames.push_back({{Format::WebPAnmf,
                                      {Item(QStringLiteral("FrameX"), 2 * Little24(data, 0)),
                                       Item(QStringLiteral("FrameY"), 2 * Little24(data, 3)),
                                       Item(QStringLiteral("FrameWidth"), 1 + Little24(data, 6)),
                                       Item(QStringLiteral("FrameHeight"), 1 + Little24(data, 9)),
                                       Item(QStringLiteral("FrameDuration"), Little24(data, 12)),
                                       Item(QStringLiteral("DoNotBlend"), (flags & 2) != 0),
                                       Item(QStringLiteral("DisposeToBackground"), (flags & 1) != 0)}}});
        } else if (type == "EXIF") {
            for (MetadataBlock& block : ExifBlocks(input.Read(dataAt, size)))
                firstFrame.push_back(std::move(block));
        } else if (type == "XMP ") {
            if (std::optional<MetadataBlock> xmp = ParseXmp(input.Read(dataAt, size)))
                firstFrame.push_back(std::move(*xmp));
        } else if (type == "ICCP") {
            result.IccProfile = input.Read(dataAt, size);
        }
    }
    // A still picture has no ANMF chunk, yet callers look blocks up by frame index. One empty
    // frame gives it an entry, and makes `front()` below valid.
    if (result.Frames.empty())
        result.Frames.emplace_back();
    for (MetadataBlock& block : firstFrame)
        result.Frames.front().push_back(std::move(block));
    return result;
}

std::optional<MetadataBlock> WalkDds(const MediaInput& input) {
    const QByteArray header = input.Read(0, 4 + 124 + 20);
    if (!HasSignature(header, 0, "DDS ") || header.size() < 128)
        return {};
    // Offsets count from the end of the 4-byte signature, so `u32(12)` reads bytes 16 to 19 of the
    // file.
    const auto u32 = [&](qsizetype at) { return LittleEndian<std::uint32_t>(header, 4 + at); };
    MetadataBlock block{Format::Dds,
                        {Item(QStringLiteral("Flags"), u32(4)), Item(QStringLiteral("Height"), u32(8)),
                         Item(QStringLiteral("Width"), u32(12)), Item(QStringLiteral("PitchOrLinearSize"), u32(16)),
                         Item(QStringLiteral("Depth"), u32(20)), Item(QStringLiteral("MipMapCount"), u32(24)),
                         Item(QStringLiteral("PixelFormatFlags"), u32(76)),
                         Item(QStringLiteral("FourCC"), QString::fromLatin1(header.mid(4 + 80, 4)).remove(QChar(0))),
                         Item(QStringLiteral("RGBBitCount"), u32(84)), Item(QStringLiteral("RBitMask"), u32(88)),
                         Item(QStringLiteral("GBitMask"), u32(92)), Item(QStringLiteral("BBitMask"), u32(96)),
                         Item(QStringLiteral("ABitMask"), u32(100)), Item(QStringLiteral("Caps"), u32(104)),
                         Item(QStringLiteral("Caps2"), u32(108))}};
    // The extension follows the 128 bytes of signature and header, so its first field is
    // `u32(124)`. When it is cut short, its five items are left out and the header's stay.
    if (header.mid(4 + 80, 4) == "DX10" && header.size() >= 148) {
        block.Items.push_back(Item(QStringLiteral("DxgiFormat"), u32(124)));
        block.Items.push_back(Item(QStringLiteral("ResourceDimension"), u32(128)));
        block.Items.push_back(Item(QStringLiteral("MiscFlag"), u32(132)));
        block.Items.push_back(Item(QStringLiteral("ArraySize"), u32(136)));
        block.Items.push_back(Item(QStringLiteral("MiscFlags2"), u32(140)));
    }
    return block;
}

} // namespace Vistaloom
