/*
 * Reads a GIF's block structure without decoding pixels: the screen descriptor, application data
 * and comments go to the container, while image descriptors, graphic controls and local palettes
 * go to the frames. WalkGif moves one position from the header through the blocks and relies on
 * SubBlocks to find where a block's data ends. A graphic control is held until the next image
 * descriptor takes it, so blocks must be read in file order. Damage or an unknown block ends the
 * walk, and what was gathered before it is still returned.
 */
#include "CodecWorker/Metadata/Walkers.h"
#include "Imaging/Codecs/Formats/Bytes.h"

namespace Vistaloom {
namespace {

/// A comment or an application's data is cut off here.
constexpr qsizetype largestData = 1 << 20;

// Colours are three bytes each, red, green and blue, and come out with full alpha. A table cut
// short by the end of the file gives just its complete entries, so the result may be smaller than
// `entries`.
std::vector<MetadataColor> Palette(QByteArrayView bytes, qsizetype at, int entries) {
    std::vector<MetadataColor> palette;
    for (int index = 0; index < entries && HasBytes(bytes, at + 3 * index, 3); ++index)
        palette.push_back({0xFF, ByteAt(bytes, at + 3 * index), ByteAt(bytes, at + 3 * index + 1),
                           ByteAt(bytes, at + 3 * index + 2)});
    return palette;
}

/// The data of a chain of sub-blocks from `at`, and the position after its end; nothing when it runs off the file.
std::optional<std::pair<QByteArray, qsizetype>> SubBlocks(QByteArrayView bytes, qsizetype at, bool keep) {
    // A sub-block is a size byte and that many bytes, and a size of zero ends the chain. With the
    // chain 03 a b c 00 at 20, the zero is found at 24 and the returned position is 25. With
    // `keep` false the data comes back empty, which steps over pixels without copying them.
    QByteArray data;
    while (HasBytes(bytes, at, 1)) {
        const std::uint8_t size = ByteAt(bytes, at);
        if (size == 0)
            return std::pair(std::move(data), at + 1);
        if (!HasBytes(bytes, at + 1, size))
            return {};
        // A sub-block that would exceed the limit is not stored, yet the position still moves past
        // it, since the caller needs the true end of the chain.
        if (keep && data.size() + size <= largestData)
            data.append(bytes.sliced(at + 1, size));
        at += 1 + size;
    }
    return {};
}

} // namespace

GifMetadata WalkGif(const MediaInput& input) {
    GifMetadata result;
    const QByteArray file = input.Read(0, std::min<std::uint64_t>(input.Size(), std::uint64_t{1} << 30));
    const QByteArrayView bytes = file;
    if (!HasSignature(bytes, 0, "GIF8") || !HasBytes(bytes, 6, 7))
        return result;
    const std::uint8_t packed = ByteAt(bytes, 10);
    const bool hasGlobalTable = (packed & 0x80) != 0;
    // The low three bits hold the exponent less one: 0 gives 2 colours and 7 gives 256.
    const int globalEntries = 2 << (packed & 7);
    result.Container.push_back(
        {Format::Lsd,
         {Item(QStringLiteral("Signature"), file.first(6)),
          Item(QStringLiteral("Width"), LittleEndian<std::uint16_t>(bytes, 6)),
          Item(QStringLiteral("Height"), LittleEndian<std::uint16_t>(bytes, 8)),
          Item(QStringLiteral("GlobalColorTableFlag"), hasGlobalTable),
          Item(QStringLiteral("ColorResolution"), static_cast<std::uint8_t>((packed >> 4 & 7) + 1)),
          Item(QStringLiteral("SortFlag"), (packed & 0x08) != 0),
          Item(QStringLiteral("GlobalColorTableSize"), static_cast<std::uint8_t>(packed & 7)),
          Item(QStringLiteral("BackgroundColorIndex"), ByteAt(bytes, 11)),
          Item(QStringLiteral("PixelAspectRatio"), ByteAt(bytes, 12))}});
    qsizetype at = 13;
    if (hasGlobalTable) {
        result.Palette = Palette(bytes, at, globalEntries);
        at += 3 * globalEntries;
    }

    std::optional<MetadataBlock> control;
    while (HasBytes(bytes, at, 1)) {
        const std::uint8_t introducer = ByteAt(bytes, at);
        if (introducer == 0x3B)
            break;
        if (introducer == 0x21 && HasBytes(bytes, at, 2)) {
            const std::uint8_t label = ByteAt(bytes, at + 1);
            if (label == 0xF9 && ByteAt(bytes, at + 2) == 4 && HasBytes(bytes, at + 3, 4)) {
                const std::uint8_t flags = ByteAt(bytes, at + 3);
                control = MetadataBlock{Format::Gce,
                                        {Item(QStringLiteral("Disposal"), static_cast<std::uint8_t>(flags >> 2 & 7)),
                                         Item(QStringLiteral("UserInputFlag"), (flags & 2) != 0),
                                         Item(QStringLiteral("TransparencyFlag"), (flags & 1) != 0),
                                         Item(QStringLiteral("Delay"), LittleEndian<std::uint16_t>(bytes, at + 4)),
                                         Item(QStringLiteral("TransparentColorIndex"), ByteAt(bytes, at + 6))}};
            }
            const bool isApplication = label == 0xFF && ByteAt(bytes, at + 2) == 11 && HasBytes(bytes, at + 3, 11);
            // An application block starts with a fixed 11-byte sub-block, 8 of name and 3 of code.
            // Its data begins after the two marker bytes, the size byte and those 11, hence 14.
            const qsizetype dataAt = isApplication ? at + 14 : at + 2;
            const auto data = SubBlocks(bytes, label == 0xF9 || isApplication ? dataAt : at + 2, true);
            if (!data)
                break;
            if (isApplication)
                result.Container.push_back({Format::Ape,
                                            {Item(QStringLiteral("Application"), file.mid(at + 3, 8)),
                                             Item(QStringLiteral("AuthenticationCode"), file.mid(at + 11, 3)),
                                             Item(QStringLiteral("Data"), data->first)}});
            else if (label == 0xFE)
                result.Container.push_back(
                    {Format::GifComment, {Item(QStringLiteral("TextEntry"), DecodeMetadataText(data->first))}});
            at = data->second;
        } else if (introducer == 0x2C && HasBytes(bytes, at, 10)) {
            const std::uint8_t flags = ByteAt(bytes, at + 9);
            const bool hasLocalTable = (flags & 0x80) != 0;
            GifFrameMetadata frame;
            frame.Blocks.push_back(
                {Format::Imd,
                 {Item(QStringLiteral("Left"), LittleEndian<std::uint16_t>(bytes, at + 1)),
                  Item(QStringLiteral("Top"), LittleEndian<std::uint16_t>(bytes, at + 3)),
                  Item(QStringLiteral("Width"), LittleEndian<std::uint16_t>(bytes, at + 5)),
                  Item(QStringLiteral("Height"), LittleEndian<std::uint16_t>(bytes, at + 7)),
                  Item(QStringLiteral("LocalColorTableFlag"), hasLocalTable),
                  Item(QStringLiteral("InterlaceFlag"), (flags & 0x40) != 0),
                  Item(QStringLiteral("SortFlag"), (flags & 0x20) != 0),
                  Item(QStringLiteral("LocalColorTableSize"), static_cast<std::uint8_t>(flags & 7))}});
            // The exchange empties `control` as it is taken, so one graphic control applies to a
            // single image and does not carry over to the next.
            if (control)
                frame.Blocks.push_back(std::move(*std::exchange(control, std::nullopt)));
            at += 10;
            if (hasLocalTable) {
                frame.Palette = Palette(bytes, at, 2 << (flags & 7));
                at += 3 * (2 << (flags & 7));
            }
            result.Frames.push_back(std::move(frame));
            // One byte, the LZW minimum code size, stands before the pixel sub-blocks. The frame
            // is already stored, so an image whose pixels are cut off is still listed.
            const auto pixels = SubBlocks(bytes, at + 1, false);
            if (!pixels)
                break;
            at = pixels->second;
        } else {
            break;
        }
    }
    return result;
}

} // namespace Vistaloom
