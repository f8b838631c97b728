// The item properties of a HEIF file's primary image, read from its boxes.
#include "CodecWorker/Metadata/Walkers.h"
#include "Imaging/Codecs/Formats/Bytes.h"

namespace Vistaloom {
namespace {

// Bounds the boxes taken from one range, so a file of tiny boxes cannot grow the list without end.
constexpr int mostBoxes = 4096;
/// The metadata box is small; a larger one is not believed.
constexpr std::uint64_t largestMetaBox = 16 << 20;

using Box = IsoBox;

// The first box of the type, or null. The pointer leads into `boxes`, which must outlive it and
// stay unchanged.
const Box* Find(const std::vector<Box>& boxes, QByteArrayView type) {
    const auto found = std::ranges::find(boxes, type, &Box::Type);
    return found == boxes.end() ? nullptr : &*found;
}

} // namespace

// Lists the boxes lying side by side from `at` to `end` without entering them; callers descend by
// passing a box's Start and End back in. Start is past the header and End is one past the last
// byte: a 20-byte box at 100 has Start 108 and End 120. A size that does not fit stops the list,
// but the boxes before it are returned. `isWhole`, when given, becomes true only if the boxes fill
// the range exactly.
std::vector<IsoBox> ReadIsoBoxes(QByteArrayView bytes, qsizetype at, qsizetype end, bool* isWhole) {
    std::vector<IsoBox> boxes;
    if (isWhole)
        *isWhole = false;
    while (at + 8 <= end && boxes.size() < mostBoxes) {
        std::uint64_t size = BigEndian<std::uint32_t>(bytes, at);
        qsizetype header = 8;
        // A size of 1 means that a 64-bit size follows the type, and 0 means that the box runs to
        // the end of the range.
        if (size == 1) {
            size = BigEndian<std::uint64_t>(bytes, at + 8);
            header = 16;
        } else if (size == 0) {
            size = static_cast<std::uint64_t>(end - at);
        }
        // A size below the header would give a box that ends before its content starts. Comparing
        // with what is left of the range, not with a sum, keeps a huge 64-bit size from
        // overflowing.
        if (size < static_cast<std::uint64_t>(header) || size > static_cast<std::uint64_t>(end - at))
            return boxes;
        boxes.push_back({bytes.sliced(at + 4, 4).toByteArray(), at, at + header, at + static_cast<qsizetype>(size)});
        at += static_cast<qsizetype>(size);
    }
    if (isWhole)
        *isWhole = at == end;
    return boxes;
}

// Turns the two HEIF properties into an EXIF orientation from 1 to 8. The quarter turns are
// applied first and the mirror after them, since the order changes the result. One turn gives
// matrices[7], so 8; two give {-1, 0, 0, -1}, so 3; three give 6.
std::uint32_t HeifOrientationOf(int quarterTurns, std::optional<int> mirrorAxis) {
    // Each orientation as the matrix that takes stored to shown coordinates, with y downwards.
    static constexpr std::array<std::array<int, 4>, 8> matrices{{{1, 0, 0, 1},
                                                                 {-1, 0, 0, 1},
                                                                 {-1, 0, 0, -1},
                                                                 {1, 0, 0, -1},
                                                                 {0, 1, 1, 0},
                                                                 {0, -1, 1, 0},
                                                                 {0, -1, -1, 0},
                                                                 {0, 1, -1, 0}}};
    std::array<int, 4> shown = matrices[0];
    // The product applies `b` first and then `a`, so each new step goes on the left.
    const auto times = [](const std::array<int, 4>& a, const std::array<int, 4>& b) {
        return std::array{a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
                          a[2] * b[1] + a[3] * b[3]};
    };
    for (int turn = 0; turn < (quarterTurns & 3); ++turn)
        shown = times(matrices[7], shown);
    if (mirrorAxis)
        shown = times(*mirrorAxis == 0 ? matrices[1] : matrices[3], shown);
    // The eight matrices are closed under multiplication, so the search finds a match; its index
    // plus one is the orientation.
    return static_cast<std::uint32_t>(std::ranges::find(matrices, shown) - matrices.begin()) + 1;
}

std::vector<MetadataBlock> WalkHeifProperties(const MediaInput& input) {
    std::vector<MetadataBlock> blocks;
    // ReadIsoBoxes leaves out a box that runs past these bytes, so the metadata box has to lie
    // wholly within the first 1 MiB. A long media box after it just ends the list.
    const QByteArray head = input.Read(0, std::min<std::uint64_t>(input.Size(), 1 << 20));
    const std::vector<Box> top = ReadIsoBoxes(head, 0, head.size());
    const Box* metaAtTop = Find(top, "meta");
    if (!metaAtTop)
        return blocks;
    const QByteArray& file = head;
    const QByteArrayView bytes = file;
    // The metadata box opens with four bytes of version and flags, which are skipped to reach its
    // child boxes.
    const std::vector<Box> meta = ReadIsoBoxes(bytes, metaAtTop->Start + 4, metaAtTop->End);
    const Box* primary = Find(meta, "pitm");
    const Box* properties = Find(meta, "iprp");
    if (!primary || !properties || metaAtTop->End - metaAtTop->Start > static_cast<qsizetype>(largestMetaBox))
        return blocks;
    // Version 0 stores the item number in 16 bits, later versions in 32.
    const std::uint32_t primaryId = ByteAt(bytes, primary->Start) == 0
                                        ? BigEndian<std::uint16_t>(bytes, primary->Start + 4)
                                        : BigEndian<std::uint32_t>(bytes, primary->Start + 4);
    const std::vector<Box> iprp = ReadIsoBoxes(bytes, properties->Start, properties->End);
    const Box* container = Find(iprp, "ipco");
    if (!container)
        return blocks;
    // Kept in file order, because associations name a property by its position here, counting from
    // 1. `own` points into this vector, so it must not change afterwards.
    const std::vector<Box> all = ReadIsoBoxes(bytes, container->Start, container->End);

    // Which properties belong to the primary image, in order.
    std::vector<const Box*> own;
    for (const Box& association : iprp) {
        if (association.Type != "ipma")
            continue;
        const std::uint8_t version = ByteAt(bytes, association.Start);
        const bool isWide = (ByteAt(bytes, association.Start + 3) & 1) != 0;
        qsizetype at = association.Start + 4;
        const std::uint32_t entries = BigEndian<std::uint32_t>(bytes, at);
        at += 4;
        for (std::uint32_t entry = 0; entry < entries && at < association.End; ++entry) {
            const std::uint32_t item =
                version < 1 ? BigEndian<std::uint16_t>(bytes, at) : BigEndian<std::uint32_t>(bytes, at);
            at += version < 1 ? 2 : 4;
            const std::uint8_t count = ByteAt(bytes, at++);
            for (int index = 0; index < count && at < association.End; ++index) {
                // The top bit is a flag apart from the index, and the mask removes it: 0x83 in the
                // narrow form is property 3.
                const std::uint32_t property =
                    isWide ? BigEndian<std::uint16_t>(bytes, at) & 0x7FFF : ByteAt(bytes, at) & 0x7F;
                at += isWide ? 2 : 1;
                // Index 0 stands for no property, and one beyond the list is ignored. Entries of
                // other items are still read through, to keep `at` in step.
                if (item == primaryId && property >= 1 && property <= all.size())
                    own.push_back(&all[property - 1]);
            }
        }
    }

    MetadataBlock heif{Format::Heif}, hdr{Format::HeifHdr};
    int quarterTurns = 0;
    std::optional<int> mirrorAxis;
    for (const Box* box : own) {
        const qsizetype at = box->Start;
        const auto u16 = [&](qsizetype offset) { return BigEndian<std::uint16_t>(bytes, at + offset); };
        const auto u32 = [&](qsizetype offset) { return BigEndian<std::uint32_t>(bytes, at + offset); };
        if (box->Type == "ispe" && box->End - at >= 12) {
            heif.Items.push_back(Item(QStringLiteral("ImageWidth"), u32(4)));
            heif.Items.push_back(Item(QStringLiteral("ImageHeight"), u32(8)));
        } else if (box->Type == "pixi" && box->End - at >= 5) {
            // Byte 4 counts the channels and one byte of depth follows for each; the count is
            // capped to what the box holds.
            heif.Items.push_back(Item(QStringLiteral("BitsPerChannel"),
                                      file.mid(at + 5, std::min<qsizetype>(ByteAt(bytes, at + 4), box->End - at - 5))));
        } else if (box->Type == "irot" && box->End > at) {
            quarterTurns = ByteAt(bytes, at) & 3;
            // Needs 16 bits, as three turns make 270.
            heif.Items.push_back(Item(QStringLiteral("Rotation"), static_cast<std::uint16_t>(90 * quarterTurns)));
        } else if (box->Type == "imir" && box->End > at) {
            mirrorAxis = ByteAt(bytes, at) & 1;
            heif.Items.push_back(Item(QStringLiteral("MirrorAxis"), static_cast<std::uint8_t>(*mirrorAxis)));
        } else if (box->Type == "colr" && box->End - at >= 4) {
            const QString type = QString::fromLatin1(file.mid(at, 4));
            heif.Items.push_back(Item(QStringLiteral("ColorType"), type));
            if (type == u"nclx" && box->End - at >= 11) {
                heif.Items.push_back(Item(QStringLiteral("ColorPrimaries"), u16(4)));
                heif.Items.push_back(Item(QStringLiteral("TransferCharacteristics"), u16(6)));
                heif.Items.push_back(Item(QStringLiteral("MatrixCoefficients"), u16(8)));
                heif.Items.push_back(Item(QStringLiteral("FullRange"), (ByteAt(bytes, at + 10) & 0x80) != 0));
            }
        } else if (box->Type == "clli" && box->End - at >= 4) {
            hdr.Items.push_back(Item(QStringLiteral("MaxContentLightLevel"), u16(0)));
            hdr.Items.push_back(Item(QStringLiteral("MaxPicAverageLightLevel"), u16(2)));
        } else if (box->Type == "mdcv" && box->End - at >= 24) {
            std::vector<std::uint16_t> primaries;
            for (int index = 0; index < 6; ++index)
                primaries.push_back(u16(2 * index));
            hdr.Items.push_back(Item(QStringLiteral("DisplayPrimaries"), std::move(primaries)));
            hdr.Items.push_back(Item(QStringLiteral("WhitePoint"), std::vector<std::uint16_t>{u16(12), u16(14)}));
            hdr.Items.push_back(Item(QStringLiteral("MaxDisplayMasteringLuminance"), u32(16)));
            hdr.Items.push_back(Item(QStringLiteral("MinDisplayMasteringLuminance"), u32(20)));
        }
    }
    // Left out when nothing turns or mirrors the image. `mirrorAxis` is optional because axis 0 is
    // a real value and cannot stand for no mirror.
    if (quarterTurns != 0 || mirrorAxis)
        heif.Items.push_back(Item(QStringLiteral("Orientation"), HeifOrientationOf(quarterTurns, mirrorAxis)));
    if (!heif.Items.empty())
        blocks.push_back(std::move(heif));
    if (!hdr.Items.empty())
        blocks.push_back(std::move(hdr));
    return blocks;
}

} // namespace Vistaloom
