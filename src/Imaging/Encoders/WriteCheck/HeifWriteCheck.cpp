// A HEIF's write, item by item: every box but the metadata box and the media data stands as it was, in its order;
// every item keeps its kind, its data byte for byte, its properties and its references, but for the primary image's
// EXIF and XMP items, compared as readers take them, and its turn by its rotation and mirroring when that was asked.
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Encoders/WriteCheck/WriteCheckParts.h"

namespace Vistaloom::WriteCheck {
namespace {

// Bounds what is taken from the tables below, whatever count a file claims.
constexpr std::uint32_t mostItems = 1 << 16;
constexpr QByteArrayView xmpContentType = "application/rdf+xml";

// Positions are absolute in the file: `Offset` is at the header, `ContentAt` just past it and
// `End` one past the last byte. A box at 100 with size 24 has its content at 108 and its end at
// 124.
struct Box {
    QByteArray Type;
    qsizetype Offset = 0;
    qsizetype ContentAt = 0;
    qsizetype End = 0;
};

/// The boxes in `[at, end)`; a box past its end stops the list and marks it broken.
std::vector<Box> BoxesIn(const QByteArray& bytes, qsizetype at, qsizetype end, bool& isBroken) {
    std::vector<Box> boxes;
    while (at + 8 <= end) {
        std::uint64_t size = BigEndian<std::uint32_t>(bytes, at);
        qsizetype header = 8;
        // A size of 1 means that the real size follows as 64 bits, which makes the header 16 bytes
        // long. A size of 0 means that the box runs to the end of what holds it.
        if (size == 1) {
            size = BigEndian<std::uint64_t>(bytes, at + 8);
            header = 16;
        } else if (size == 0) {
            size = static_cast<std::uint64_t>(end - at);
        }
        // A size below the header's would stop the walk from moving on properly, and one past
        // `end` would make the slices taken from the box run out of its parent. Comparing with
        // what is left, rather than adding to `at`, also avoids overflow for a huge 64-bit size.
        if (size < static_cast<std::uint64_t>(header) || size > static_cast<std::uint64_t>(end - at)) {
            isBroken = true;
            break;
        }
        boxes.push_back({bytes.sliced(at + 4, 4), at, at + header, at + static_cast<qsizetype>(size)});
        at = boxes.back().End;
    }
    // Between 1 and 7 bytes left over cannot hold a header, so they mark the list broken as well.
    // The flag is only ever raised, so one variable can gather the result of many calls.
    isBroken = isBroken || (at != end && at + 8 > end && at < end);
    return boxes;
}

/// Big-endian fields of a box, read in turn; zeros past its end.
class Fields {
public:
    // Keeps a reference to `bytes`, which must outlive this reader.
    Fields(const QByteArray& bytes, qsizetype at, qsizetype end) : bytes(bytes), at(at), end(end) {}

    // A size of 0 reads nothing and gives 0, which `ReadLocations` relies on for fields that a
    // file leaves out. A number cut off by the end is filled up with zeros: a lone 0x12 read as
    // two bytes gives 0x1200.
    std::uint64_t Number(int size) {
        std::uint64_t value = 0;
        for (int index = 0; index < size; ++index)
            value = value << 8 | (at < end ? ByteAt(bytes, at++) : 0);
        return value;
    }
    // Takes the text up to its zero byte and steps over that byte, so that the next call starts at
    // the next text. Without a zero before `end`, the rest of the box is the text.
    QByteArray Text() {
        const qsizetype zero = bytes.indexOf('\0', at);
        const qsizetype stop = zero < 0 || zero > end ? end : zero;
        QByteArray text = bytes.sliced(at, std::max<qsizetype>(stop - at, 0));
        at = std::min(stop + 1, end);
        return text;
    }
    bool HasMore() const { return at < end; }

private:
    const QByteArray& bytes;
    qsizetype at, end;
};

// `Kind` is the four-character type, or the content type of a "mime" item. `Data` lists ranges as
// absolute offset and length. `Properties` pairs each property's whole box with its essential
// flag; keeping the bytes rather than the number lets a renumbered property still compare equal.
struct Item {
    QByteArray Kind;
    QByteArray Name;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Data;
    std::vector<std::pair<QByteArray, bool>> Properties;
};

// One file taken apart for comparison. The references are a set of kind, source and target, so
// their order and repeats do not count, while the two lists of other boxes keep theirs.
struct HeifParts {
    std::vector<QByteArray> Others;
    std::vector<QByteArray> MetaOthers;
    std::map<std::uint32_t, Item> Items;
    std::set<std::tuple<QByteArray, std::uint32_t, std::uint32_t>> References;
    std::uint32_t Primary = 0;
    std::optional<QByteArray> Exif, Xmp;
    bool IsBroken = false;

    explicit HeifParts(const QByteArray& bytes) {
        const std::vector<Box> top = BoxesIn(bytes, 0, bytes.size(), IsBroken);
        const Box* meta = nullptr;
        for (const Box& box : top) {
            // Only the first "meta" is taken apart; a later one is compared whole, like any other
            // box. "mdat" is left out because its bytes are compared through the items that point
            // into it.
            if (box.Type == "meta" && !meta)
                meta = &box;
            else if (box.Type != "mdat")
                Others.push_back(bytes.sliced(box.Offset, box.End - box.Offset));
        }
        if (!meta)
            return;
        std::vector<QByteArray> properties;
        qsizetype idatAt = 0;
        std::vector<Box> locations;
        // "meta" is a full box, so 4 bytes of version and flags come before its children.
        for (const Box& box : BoxesIn(bytes, meta->ContentAt + 4, meta->End, IsBroken)) {
            if (box.Type == "pitm") {
                Primary = FullBoxNumber(bytes, box);
            } else if (box.Type == "iinf") {
                ReadInfos(bytes, box);
            } else if (box.Type == "iref") {
                ReadReferences(bytes, box);
            } else if (box.Type == "iprp") {
                ReadProperties(bytes, box, properties);
            } else if (box.Type == "idat") {
                idatAt = box.ContentAt;
            } else if (box.Type == "iloc") {
                // Set aside until the loop is over, because a location may count from the start of
                // "idat", which can come later.
                locations.push_back(box);
            } else {
                MetaOthers.push_back(bytes.sliced(box.Offset, box.End - box.Offset));
            }
        }
        for (const Box& box : locations)
            ReadLocations(bytes, box, idatAt);
        // The primary image's metadata items are compared by what they hold, whatever their numbers.
        for (auto item = Items.begin(); item != Items.end();) {
            // A "cdsc" reference runs from the describing item to the image it describes. Both the
            // references and `Primary` must have been read by now, so this cannot be done in the
            // loop over the boxes.
            const bool describesPrimary = References.contains({"cdsc", item->first, Primary});
            if (describesPrimary && (item->second.Kind == "Exif" || item->second.Kind == xmpContentType)) {
                QByteArray data;
                // An item may be split into several extents, which are joined in the order they
                // were listed. `mid` cuts a range short at the end of the file.
                for (const auto& [at, size] : item->second.Data)
                    data += bytes.mid(static_cast<qsizetype>(at), static_cast<qsizetype>(size));
                if (item->second.Kind == "Exif" && !Exif) {
                    // Its data opens with the offset of the TIFF header past that field.
                    const qsizetype header = 4 + static_cast<qsizetype>(BigEndian<std::uint32_t>(data, 0));
                    // With a stored offset of 6, the length of an "Exif" prefix with two zeros,
                    // the header starts at 4 + 6 = 10. What lies before it is not compared.
                    Exif = data.mid(header);
                } else if (item->second.Kind != "Exif" && !Xmp) {
                    Xmp = data;
                }
                // The item's own references go with it; they hold its number, and would otherwise
                // differ if the metadata were written under another one.
                std::erase_if(References, [&](const auto& reference) { return std::get<1>(reference) == item->first; });
                item = Items.erase(item);
            } else {
                ++item;
            }
        }
    }

private:
    /// The one number of a full box, 16 bits wide in its first version and 32 in later ones.
    static std::uint32_t FullBoxNumber(const QByteArray& bytes, const Box& box) {
        Fields fields(bytes, box.ContentAt, box.End);
        const auto version = fields.Number(1);
        fields.Number(3);
        return static_cast<std::uint32_t>(fields.Number(version == 0 ? 2 : 4));
    }

    void ReadInfos(const QByteArray& bytes, const Box& box) {
        const auto version = ByteAt(bytes, box.ContentAt);
        // The entry count is skipped, since the boxes themselves show where the list ends. In
        // version 0 the entries start 4 + 2 = 6 bytes into the content, in later ones 8.
        const qsizetype entriesAt = box.ContentAt + 4 + (version == 0 ? 2 : 4);
        for (const Box& entry : BoxesIn(bytes, entriesAt, box.End, IsBroken)) {
            if (entry.Type != "infe" || Items.size() >= mostItems)
                continue;
            Fields fields(bytes, entry.ContentAt, entry.End);
            const auto entryVersion = fields.Number(1);
            fields.Number(3);
            const auto id = static_cast<std::uint32_t>(fields.Number(entryVersion >= 3 ? 4 : 2));
            // Creates the item even for an old entry version, whose `Kind` and `Name` stay empty,
            // so that it still counts among the items.
            Item& item = Items[id];
            if (entryVersion < 2)
                continue;
            // Past the protection's index: the item's type, its name, and a "mime" item's content type.
            const qsizetype typeAt = entry.ContentAt + 4 + (entryVersion >= 3 ? 4 : 2) + 2;
            // In version 2 the type lies 4 + 2 + 2 = 8 bytes into the content; the wider number of
            // version 3 moves it to 10.
            item.Kind = bytes.mid(typeAt, 4);
            Fields rest(bytes, typeAt + 4, entry.End);
            item.Name = rest.Text();
            // The content type takes the place of "mime", which is what lets the constructor
            // recognise XMP by `xmpContentType`.
            if (item.Kind == "mime")
                item.Kind = rest.Text();
        }
    }

    void ReadReferences(const QByteArray& bytes, const Box& box) {
        const auto version = ByteAt(bytes, box.ContentAt);
        const int idSize = version == 0 ? 2 : 4;
        // The type of each child box is the kind of reference, and its content is a source, a
        // count and that many targets. A "cdsc" box with 2, 1, 1 becomes one entry from item 2 to
        // item 1.
        for (const Box& reference : BoxesIn(bytes, box.ContentAt + 4, box.End, IsBroken)) {
            Fields fields(bytes, reference.ContentAt, reference.End);
            while (fields.HasMore() && References.size() < mostItems) {
                const auto from = static_cast<std::uint32_t>(fields.Number(idSize));
                const auto count = fields.Number(2);
                for (std::uint64_t index = 0; index < count && fields.HasMore(); ++index)
                    References.emplace(reference.Type, from, static_cast<std::uint32_t>(fields.Number(idSize)));
            }
        }
    }

    // Numbers are looked up as "ipma" is read, so the properties of "ipco" have to be collected by
    // then. The list belongs to the caller and grows across calls.
    void ReadProperties(const QByteArray& bytes, const Box& box, std::vector<QByteArray>& properties) {
        for (const Box& child : BoxesIn(bytes, box.ContentAt, box.End, IsBroken)) {
            if (child.Type == "ipco") {
                for (const Box& property : BoxesIn(bytes, child.ContentAt, child.End, IsBroken))
                    properties.push_back(bytes.sliced(property.Offset, property.End - property.Offset));
            } else if (child.Type == "ipma") {
                Fields fields(bytes, child.ContentAt, child.End);
                const auto version = fields.Number(1);
                const auto flags = fields.Number(3);
                const auto count = fields.Number(4);
                for (std::uint64_t index = 0; index < count && fields.HasMore() && index < mostItems; ++index) {
                    const auto id = static_cast<std::uint32_t>(fields.Number(version < 1 ? 2 : 4));
                    const auto associations = fields.Number(1);
                    for (std::uint64_t each = 0; each < associations; ++each) {
                        const bool isWide = flags & 1;
                        const auto value = fields.Number(isWide ? 2 : 1);
                        // The top bit is the essential flag and the rest is a number counted from
                        // 1: the single byte 0x83 is essential and names `properties[2]`. Number
                        // 0, or one past the list, is kept as an empty property so that the
                        // association still counts.
                        const bool isEssential = value >> (isWide ? 15 : 7);
                        const std::uint64_t number = value & (isWide ? 0x7FFF : 0x7F);
                        Items[id].Properties.emplace_back(
                            number >= 1 && number <= properties.size() ? properties[number - 1] : QByteArray(),
                            isEssential);
                    }
                }
            }
        }
    }

    void ReadLocations(const QByteArray& bytes, const Box& box, qsizetype idatAt) {
        Fields fields(bytes, box.ContentAt, box.End);
        const auto version = fields.Number(1);
        fields.Number(3);
        const auto sizes = fields.Number(2);
        // Four sizes in bytes are packed into 16 bits, four bits each: 0x4440 means 4 for offset,
        // length and base, and 0 for the index. Version 0 has no index size, so its last four bits
        // are ignored.
        const int offsetSize = static_cast<int>(sizes >> 12), lengthSize = static_cast<int>((sizes >> 8) & 15);
        const int baseSize = static_cast<int>((sizes >> 4) & 15), indexSize = version >= 1 ? int(sizes & 15) : 0;
        const auto count = fields.Number(version < 2 ? 2 : 4);
        for (std::uint64_t index = 0; index < count && fields.HasMore() && index < mostItems; ++index) {
            const auto id = static_cast<std::uint32_t>(fields.Number(version < 2 ? 2 : 4));
            const auto method = version >= 1 ? fields.Number(2) & 15 : 0;
            // The data reference index is read only to get past it.
            fields.Number(2);
            const std::uint64_t base = fields.Number(baseSize);
            const auto extents = fields.Number(2);
            Item& item = Items[id];
            for (std::uint64_t extent = 0; extent < extents && fields.HasMore(); ++extent) {
                fields.Number(indexSize);
                const std::uint64_t offset = fields.Number(offsetSize), length = fields.Number(lengthSize);
                // Method 1 counts from the content of "idat", so with that at 500, a base of 0 and
                // an offset of 20 the data is at 520. The result is a position in the whole file,
                // which the constructor and `HoldTheSameBytes` can use directly.
                const std::uint64_t from = (method == 1 ? static_cast<std::uint64_t>(idatAt) : 0) + base + offset;
                item.Data.emplace_back(from, length);
            }
        }
    }
};

// Takes a whole property box, whose type follows the 4 bytes of its size. An empty property gives
// false.
bool IsTransformation(const QByteArray& property) {
    return property.mid(4, 4) == "irot" || property.mid(4, 4) == "imir";
}

} // namespace

// Returns an empty string when nothing was lost, or a refusal for the first loss found. The
// structure is compared first and the items' bytes after it.
QString HeifLoss(const MediaInput& beforeInput, const MediaInput& afterInput, const Allowed& allowed) {
    const QByteArray before = beforeInput.ReadAll(), after = afterInput.ReadAll();
    const HeifParts old(before), now(after);
    // A file that was already broken before the write is not refused for still being so.
    if (now.IsBroken && !old.IsBroken)
        return Refusal(QStringLiteral("its boxes, which readers would no longer find whole"));
    if (old.Others != now.Others || old.MetaOthers != now.MetaOthers || old.Primary != now.Primary)
        return Refusal(QStringLiteral("the boxes that describe its pictures"));
    if (old.References != now.References)
        return Refusal(QStringLiteral("how its pictures refer to each other"));
    // With equal counts, finding each old number among the new items also proves that none was
    // added.
    if (old.Items.size() != now.Items.size())
        return Refusal(QStringLiteral("its pictures"));
    for (const auto& [id, item] : old.Items) {
        const auto found = now.Items.find(id);
        // The ranges themselves are not compared, because data may move within the file when the
        // metadata before it grows or shrinks; only the bytes they lead to count.
        if (found == now.Items.end() || found->second.Kind != item.Kind || found->second.Name != item.Name ||
            !HoldTheSameBytes(beforeInput, item.Data, afterInput, found->second.Data))
            return Refusal(QStringLiteral("its pictures"));
        auto wasProperties = item.Properties, isProperties = found->second.Properties;
        // The primary image's turn is its rotation and mirroring.
        if (id == old.Primary && allowed.IsOrientation) {
            // Taken out of both copies, so a rotation may be added, changed or removed, while the
            // properties that remain must match in content, flag and order. For other items a
            // changed rotation is still a loss.
            std::erase_if(wasProperties, [](const auto& property) { return IsTransformation(property.first); });
            std::erase_if(isProperties, [](const auto& property) { return IsTransformation(property.first); });
        }
        if (wasProperties != isProperties)
            return Refusal(QStringLiteral("the properties of its pictures"));
    }
    // Handed to the EXIF and XMP comparison first and to `OldCopiesLoss` after it, so the two
    // calls must keep this order.
    OldCopies copies;
    if (const QString loss = ExifAndXmpLoss(old.Exif, now.Exif, old.Xmp, now.Xmp, allowed, copies); !loss.isEmpty())
        return Refusal(loss);
    return OldCopiesLoss(beforeInput, afterInput, copies);
}

} // namespace Vistaloom::WriteCheck
