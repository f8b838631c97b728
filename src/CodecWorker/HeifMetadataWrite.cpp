// Our ISO BMFF editor for HEIC and HEIF: the primary image's Exif and XMP items are replaced or added, their data
// appended in a media data box of its own at the end (which the next edit replaces), and its orientation set as its
// irot and imir properties. The metadata box is rebuilt and every item offset that it moves is corrected; the coded
// images never move.
#include "CodecWorker/Metadata/Walkers.h"
#include "CodecWorker/MetadataWrite.h"
#include "Imaging/Codecs/Formats/Bytes.h"

#include <QtEndian>

#include <set>

namespace Vistaloom {
namespace {

// Item counts read from the file are compared with this before their loops start, so a damaged
// count cannot drive a huge loop; exactly 65536 still passes.
constexpr std::uint32_t mostItems = 1 << 16;
// This is 16 MiB. The limit matters because the parts that change are held parsed in memory, and
// the whole box is built again at least twice for each edit.
constexpr qsizetype largestMetaBox = 16 << 20;
constexpr QByteArrayView xmpContentType = "application/rdf+xml";

using Box = IsoBox;

/// The boxes of that space, which must fill it: a box past its parent is damage.
std::vector<Box> Children(QByteArrayView bytes, qsizetype at, qsizetype end) {
    bool isWhole = false;
    std::vector<Box> boxes = ReadIsoBoxes(bytes, at, end, &isWhole);
    if (!isWhole)
        throw MediaLoadError::Damaged("HEIF box past its end");
    return boxes;
}

// Gives the first box of that type, or null when there is none. The pointer leads into the given
// vector, so it holds only while that vector lives and keeps its elements in place.
const Box* Find(const std::vector<Box>& boxes, QByteArrayView type) {
    const auto found = std::ranges::find(boxes, type, &Box::Type);
    return found == boxes.end() ? nullptr : &*found;
}

/// Reads big-endian numbers of the sizes the boxes give, each checked against the box's end.
class Reader {
public:
    // Both positions count from the start of the whole byte array, not from the box, so a box's
    // Start and End can be passed as they are.
    Reader(QByteArrayView bytes, qsizetype at, qsizetype end) : bytes(bytes), at(at), end(end) {}

    std::uint64_t Number(int size) {
        // A field of size 0 is absent from the file: it reads as 0 and the position stays. The
        // item location box relies on this for its optional base offsets and indices.
        if (size == 0)
            return 0;
        // Sizes may come from four-bit fields and so reach 15, but the result holds 8 bytes. The
        // check comes before the first byte is read, so a failing read leaves the position
        // unchanged.
        if (size > 8 || end - at < size)
            throw MediaLoadError::Damaged("HEIF box shorter than its fields");
        std::uint64_t value = 0;
        for (int index = 0; index < size; ++index)
            value = (value << 8) | static_cast<std::uint8_t>(bytes[at++]);
        return value;
    }
    // Reads up to the next zero byte and steps past it, so the following read starts at the next
    // field. The zero must lie before the box's end.
    QByteArray Text() {
        const qsizetype zero = bytes.sliced(at, end - at).indexOf('\0');
        if (zero < 0)
            throw MediaLoadError::Damaged("HEIF text without its end");
        QByteArray text = bytes.sliced(at, zero).toByteArray();
        at += zero + 1;
        return text;
    }
    qsizetype Position() const { return at; }
    bool AtEnd() const { return at >= end; }

private:
    QByteArrayView bytes;
    qsizetype at;
    qsizetype end;
};

// The counterpart of Reader::Number: 258 in 2 bytes becomes 01 02, and size 0 writes nothing. Bits
// above the given size are dropped without an error, so the caller must choose a size that holds
// the value.
void Put(QByteArray& bytes, std::uint64_t value, int size) {
    for (int index = size - 1; index >= 0; --index)
        bytes += static_cast<char>((value >> (8 * index)) & 0xFF);
}

QByteArray MakeBox(QByteArrayView type, QByteArrayView content) {
    QByteArray box;
    // A box's size counts its own 8 header bytes, so one byte of content gives a box of 9. The
    // type must be exactly four characters for that sum to hold.
    Put(box, static_cast<std::uint64_t>(content.size()) + 8, 4);
    box += type;
    box += content;
    return box;
}

QByteArray FullBoxHeader(int version, std::uint32_t flags) {
    QByteArray header;
    // The version takes the top byte and the flags the lower 24 bits: version 1 with flags 1 is
    // 0x01000001.
    Put(header, static_cast<std::uint32_t>(version) << 24 | flags, 4);
    return header;
}

// One run of an item's bytes. The offset is added to the BaseOffset of its Location, so neither
// number is a position by itself unless the other is 0.
struct Extent {
    std::uint64_t Index = 0;
    std::uint64_t Offset = 0;
    std::uint64_t Length = 0;
};

// Where an item's bytes are. Method 0 counts offsets from the start of the file and method 1 from
// the start of the idat content; a DataReference other than 0 means that they are not in this
// file.
struct Location {
    std::uint32_t Item = 0;
    int Method = 0;
    std::uint16_t DataReference = 0;
    std::uint64_t BaseOffset = 0;
    std::vector<Extent> Extents;
};

/// The item location box, read whole so that it can be written again with other offsets.
struct Locations {
    int Version = 0;
    // The widths in bytes of the fields in each entry. They are kept from the file so that Write
    // gives the same layout, and are widened only when a corrected offset or length needs it.
    int OffsetSize = 4, LengthSize = 4, BaseOffsetSize = 0, IndexSize = 0;
    std::vector<Location> Items;

    static Locations Read(QByteArrayView bytes, const Box& box) {
        Reader reader(bytes, box.Start, box.End);
        Locations locations;
        locations.Version = static_cast<int>(reader.Number(4) >> 24);
        if (locations.Version > 2)
            throw MediaLoadError::Unsupported();
        const auto sizes = reader.Number(2);
        // The four widths are packed as four-bit numbers from the top down: 0x4480 means offsets
        // of 4 bytes, lengths of 4, base offsets of 8 and no index.
        locations.OffsetSize = static_cast<int>(sizes >> 12 & 15);
        locations.LengthSize = static_cast<int>(sizes >> 8 & 15);
        locations.BaseOffsetSize = static_cast<int>(sizes >> 4 & 15);
        // Version 0 has no index field, so whatever stands in its lowest four bits must not be
        // taken as a width, or every extent after it would be read from the wrong place.
        locations.IndexSize = locations.Version > 0 ? static_cast<int>(sizes & 15) : 0;
        const std::uint64_t count = reader.Number(locations.Version < 2 ? 2 : 4);
        if (count > mostItems)
            throw MediaLoadError::Damaged("too many HEIF items");
        for (std::uint64_t index = 0; index < count; ++index) {
            Location item;
            // Item numbers, like the item count, take 4 bytes from version 2 on and 2 bytes before
            // it.
            item.Item = static_cast<std::uint32_t>(reader.Number(locations.Version < 2 ? 2 : 4));
            // Only the low four bits of this field hold the method; version 0 lacks the field, and
            // its items keep method 0, offsets into the file.
            if (locations.Version > 0)
                item.Method = static_cast<int>(reader.Number(2) & 15);
            item.DataReference = static_cast<std::uint16_t>(reader.Number(2));
            item.BaseOffset = reader.Number(locations.BaseOffsetSize);
            const std::uint64_t extents = reader.Number(2);
            for (std::uint64_t extent = 0; extent < extents; ++extent) {
                Extent part;
                part.Index = reader.Number(locations.IndexSize);
                part.Offset = reader.Number(locations.OffsetSize);
                part.Length = reader.Number(locations.LengthSize);
                item.Extents.push_back(part);
            }
            locations.Items.push_back(std::move(item));
        }
        return locations;
    }

    // Writes the fields in the order in which Read takes them. The size of the result depends on
    // the widths and the numbers of items and extents, not on the offsets themselves, which lets
    // WriteHeifMetadata measure the box before the offsets are final.
    QByteArray Write() const {
        QByteArray content = FullBoxHeader(Version, 0);
        Put(content, static_cast<std::uint64_t>(OffsetSize) << 12 | LengthSize << 8 | BaseOffsetSize << 4 | IndexSize,
            2);
        Put(content, Items.size(), Version < 2 ? 2 : 4);
        for (const Location& item : Items) {
            Put(content, item.Item, Version < 2 ? 2 : 4);
            if (Version > 0)
                Put(content, static_cast<std::uint64_t>(item.Method), 2);
            Put(content, item.DataReference, 2);
            Put(content, item.BaseOffset, BaseOffsetSize);
            Put(content, item.Extents.size(), 2);
            for (const Extent& extent : item.Extents) {
                Put(content, extent.Index, IndexSize);
                Put(content, extent.Offset, OffsetSize);
                Put(content, extent.Length, LengthSize);
            }
        }
        return MakeBox("iloc", content);
    }
};

// One item entry. Box holds the whole "infe" box and is what gets written back; the other fields
// serve only for looking items up, so changing one of them alone would not reach the file.
struct ItemInfo {
    std::uint32_t Id = 0;
    QByteArray Type;
    QByteArray ContentType;
    QByteArray Box;
};

// A typed link from one item to others. A "cdsc" reference leads from a metadata item to the
// images that it describes.
struct Reference {
    QByteArray Type;
    std::uint32_t From = 0;
    std::vector<std::uint32_t> To;
};

// The properties of one item. The low 15 bits of each number are a position in the property list,
// counted from 1, so that list may grow at its end but must not be reordered or shortened.
struct Association {
    std::uint32_t Item = 0;
    std::vector<std::uint16_t> Properties; ///< With the essential flag in the top bit of 16.
};

/// The parts of the metadata box that change; the others are copied as they stand.
class MetaBox {
public:
    // Parses everything that an edit may change and keeps the positions of the other child boxes.
    // The byte array is held by reference and read again by ItemData and Write, so it must outlive
    // this object and stay unchanged.
    MetaBox(const QByteArray& bytes, const Box& meta) : bytes(bytes), meta(meta) {
        if (meta.End - meta.Start > largestMetaBox)
            throw MediaLoadError::Damaged("HEIF metadata box too large");
        // The metadata box starts with 4 bytes of version and flags, which come before its
        // children; Write copies the same 4 bytes back.
        children = Children(bytes, meta.Start + 4, meta.End);
        const Box* primaryBox = Find(children, "pitm");
        const Box* locationBox = Find(children, "iloc");
        const Box* infoBox = Find(children, "iinf");
        const Box* propertiesBox = Find(children, "iprp");
        // An edit needs these four boxes. The "iref" and "idat" boxes are optional: without the
        // first there are no references yet, and the second matters only to items stored in it.
        if (!primaryBox || !locationBox || !infoBox || !propertiesBox)
            throw MediaLoadError::Damaged("HEIF without its items");
        Reader primaryReader(bytes, primaryBox->Start, primaryBox->End);
        // The primary item's number takes 2 bytes in version 0 and 4 bytes in later ones.
        primary = static_cast<std::uint32_t>(primaryReader.Number(4) >> 24 == 0 ? primaryReader.Number(2)
                                                                                : primaryReader.Number(4));
        locations = Locations::Read(bytes, *locationBox);
        ReadInfos(*infoBox);
        if (const Box* references = Find(children, "iref"))
            ReadReferences(*references);
        ReadProperties(*propertiesBox);
    }

    std::uint32_t Primary() const { return primary; }
    // This and the accessors below hand out the parsed parts themselves, so what a caller changes
    // there is what Write puts into the new box.
    Locations& ItemLocations() { return locations; }
    std::vector<ItemInfo>& Infos() { return infos; }
    std::vector<Reference>& References() { return references; }
    std::vector<QByteArray>& Properties() { return properties; }
    std::vector<Association>& Associations() { return associations; }

    /// The item that describes the primary image, by its type, or by its content type for a "mime" one.
    const ItemInfo* DescribingItem(QByteArrayView type, QByteArrayView contentType = {}) const {
        for (const ItemInfo& info : infos) {
            if (info.Type != type || (!contentType.isEmpty() && info.ContentType != contentType))
                continue;
            // The type alone is not enough, since another image in the file may have an Exif item
            // too. Only an item with a "cdsc" reference to the primary image counts, and the first
            // one wins.
            for (const Reference& reference : references) {
                if (reference.Type == "cdsc" && reference.From == info.Id &&
                    std::ranges::find(reference.To, primary) != reference.To.end())
                    return &info;
            }
        }
        return nullptr;
    }

    // Joins the item's extents in their order, reading from the bytes as they were given. It
    // therefore gives the old data, and only while the item's location still has its old offsets.
    QByteArray ItemData(std::uint32_t id) const {
        const auto found = std::ranges::find(locations.Items, id, &Location::Item);
        // An item without a location, or one whose data lies in another file, cannot be read here,
        // and the edit is refused.
        if (found == locations.Items.end() || found->DataReference != 0)
            throw MediaLoadError::Unsupported();
        QByteArray data;
        const Box* idat = Find(children, "idat");
        for (const Extent& extent : found->Extents) {
            const std::uint64_t start = found->BaseOffset + extent.Offset;
            // The base is the idat content for method 1 and the file's start for method 0. Any
            // other method, or method 1 without an idat box, gives -1, which the check below turns
            // into an error.
            const qsizetype base = found->Method == 1 ? (idat ? idat->Start : -1) : found->Method == 0 ? 0 : -1;
            const qsizetype limit = found->Method == 1 ? (idat ? idat->End - idat->Start : 0) : bytes.size();
            // The start is compared first so that the subtraction cannot wrap. With a limit of 100
            // and a start of 90, a length of 20 fails because only 10 bytes are left.
            if (base < 0 || start > static_cast<std::uint64_t>(limit) ||
                extent.Length > static_cast<std::uint64_t>(limit) - start)
                throw MediaLoadError::Damaged("HEIF item past the end");
            data += QByteArrayView(bytes).sliced(base + static_cast<qsizetype>(start),
                                                 static_cast<qsizetype>(extent.Length));
        }
        return data;
    }

    /// The metadata box again, with the changed parts.
    QByteArray Write() const {
        QByteArray content = QByteArrayView(bytes).sliced(meta.Start, 4).toByteArray();
        // The children keep their order, and those not named here are copied byte for byte. An
        // idat box may move with them, because offsets into it count from its own start.
        for (const Box& child : children) {
            if (child.Type == "iloc") {
                content += locations.Write();
            } else if (child.Type == "iinf") {
                content += WriteInfos();
                // A file without references gets its first "iref" box right after the item
                // entries. When the box exists already, its own branch writes it, so it must not
                // be written here too.
                if (!Find(children, "iref") && !references.empty())
                    content += WriteReferences();
            } else if (child.Type == "iref") {
                content += WriteReferences();
            } else if (child.Type == "iprp") {
                content += WriteProperties(child);
            } else {
                content += QByteArrayView(bytes).sliced(child.Offset, child.End - child.Offset);
            }
        }
        return MakeBox("meta", content);
    }

private:
    void ReadInfos(const Box& box) {
        Reader reader(bytes, box.Start, box.End);
        const int version = static_cast<int>(reader.Number(4) >> 24);
        infoVersion = version;
        // The stated count is read only to step past it: the entries are found by walking the
        // boxes, and WriteInfos counts them anew.
        reader.Number(version == 0 ? 2 : 4);
        for (const Box& entry : Children(bytes, reader.Position(), box.End)) {
            if (entry.Type != "infe")
                continue;
            Reader fields(bytes, entry.Start, entry.End);
            const int entryVersion = static_cast<int>(fields.Number(4) >> 24);
            // Entries before version 2 carry no four-character item type, without which the Exif
            // and XMP items cannot be found.
            if (entryVersion < 2)
                throw MediaLoadError::Unsupported();
            ItemInfo info;
            info.Id = static_cast<std::uint32_t>(fields.Number(entryVersion == 2 ? 2 : 4));
            // Steps over the protection index, which stays as it is within the copied box; the
            // item's name is skipped further down in the same way.
            fields.Number(2);
            info.Type = QByteArrayView(bytes).sliced(fields.Position(), 4).toByteArray();
            fields.Number(4);
            fields.Text();
            // Only "mime" items have a content type, and it follows the name. An entry that ends
            // after its name simply leaves it empty.
            if (info.Type == "mime" && !fields.AtEnd())
                info.ContentType = fields.Text();
            info.Box = QByteArrayView(bytes).sliced(entry.Offset, entry.End - entry.Offset).toByteArray();
            infos.push_back(std::move(info));
        }
    }

    QByteArray WriteInfos() const {
        // The 2-byte count of version 0 reaches 65535. With 65536 entries the box becomes version
        // 1, whose count takes 4 bytes; a box that had the wide count keeps it.
        QByteArray content = FullBoxHeader(infos.size() > 0xFFFF ? 1 : infoVersion, 0);
        Put(content, infos.size(), infos.size() > 0xFFFF || infoVersion > 0 ? 4 : 2);
        for (const ItemInfo& info : infos)
            content += info.Box;
        return MakeBox("iinf", content);
    }

    void ReadReferences(const Box& box) {
        Reader reader(bytes, box.Start, box.End);
        referenceVersion = static_cast<int>(reader.Number(4) >> 24);
        // The version of the outer box sets the width of the item numbers in all the references
        // inside it.
        const int idSize = referenceVersion == 0 ? 2 : 4;
        for (const Box& entry : Children(bytes, reader.Position(), box.End)) {
            Reader fields(bytes, entry.Start, entry.End);
            Reference reference{entry.Type, static_cast<std::uint32_t>(fields.Number(idSize)), {}};
            const std::uint64_t count = fields.Number(2);
            for (std::uint64_t index = 0; index < count; ++index)
                reference.To.push_back(static_cast<std::uint32_t>(fields.Number(idSize)));
            references.push_back(std::move(reference));
        }
    }

    QByteArray WriteReferences() const {
        // A new item may get a number above 0xFFFF in a file whose references are narrow. The
        // whole box then changes to version 1, because a single width holds for all its entries.
        const bool isWide =
            referenceVersion > 0 || std::ranges::any_of(infos, [](const ItemInfo& info) { return info.Id > 0xFFFF; });
        QByteArray content = FullBoxHeader(isWide ? 1 : 0, 0);
        for (const Reference& reference : references) {
            QByteArray entry;
            Put(entry, reference.From, isWide ? 4 : 2);
            Put(entry, reference.To.size(), 2);
            for (const std::uint32_t to : reference.To)
                Put(entry, to, isWide ? 4 : 2);
            content += MakeBox(reference.Type, entry);
        }
        return MakeBox("iref", content);
    }

    void ReadProperties(const Box& box) {
        for (const Box& child : Children(bytes, box.Start, box.End)) {
            if (child.Type == "ipco") {
                // Each property is kept as a whole box with its header, in file order, since the
                // associations name properties by their position in this list.
                for (const Box& property : Children(bytes, child.Start, child.End))
                    properties.push_back(
                        QByteArrayView(bytes).sliced(property.Offset, property.End - property.Offset).toByteArray());
            } else if (child.Type == "ipma") {
                // All associations go into one list, and WriteProperties writes that full list for
                // an "ipma" box. With two such boxes each would receive every entry, so these
                // files are refused.
                if (associationsRead)
                    throw MediaLoadError::Unsupported();
                associationsRead = true;
                Reader reader(bytes, child.Start, child.End);
                const std::uint64_t versionAndFlags = reader.Number(4);
                associationVersion = static_cast<int>(versionAndFlags >> 24);
                // The lowest flag bit says whether each association takes 2 bytes or 1.
                isWideAssociation = (versionAndFlags & 1) != 0;
                const std::uint64_t count = reader.Number(4);
                if (count > mostItems)
                    throw MediaLoadError::Damaged("too many HEIF items");
                for (std::uint64_t index = 0; index < count; ++index) {
                    Association association{static_cast<std::uint32_t>(reader.Number(associationVersion < 1 ? 2 : 4))};
                    const std::uint64_t properties = reader.Number(1);
                    for (std::uint64_t property = 0; property < properties; ++property) {
                        const std::uint64_t value = reader.Number(isWideAssociation ? 2 : 1);
                        // The one-byte form has its essential flag in bit 7 and is spread to the
                        // 16-bit form: 0x83 becomes 0x8003, property 3 and essential. The rest of
                        // the code then knows only one form.
                        association.Properties.push_back(static_cast<std::uint16_t>(
                            isWideAssociation ? value : (value & 0x80) << 8 | (value & 0x7F)));
                    }
                    associations.push_back(std::move(association));
                }
            }
        }
    }

    QByteArray WriteProperties(const Box& box) const {
        // One byte leaves 7 bits for the position, so it reaches property 127. When an edit adds
        // the 128th, every association is written in 2 bytes and the flag bit is set to say so.
        const bool isWide = isWideAssociation || properties.size() > 0x7F;
        QByteArray content;
        for (const Box& child : Children(bytes, box.Start, box.End)) {
            if (child.Type == "ipco") {
                QByteArray all;
                for (const QByteArray& property : properties)
                    all += property;
                content += MakeBox("ipco", all);
            } else if (child.Type == "ipma") {
                QByteArray entries = FullBoxHeader(associationVersion, isWide ? 1 : 0);
                Put(entries, associations.size(), 4);
                for (const Association& association : associations) {
                    Put(entries, association.Item, associationVersion < 1 ? 2 : 4);
                    Put(entries, association.Properties.size(), 1);
                    // The narrow form is the reverse of the reading: 0x8003 gives back 0x83. No
                    // position is cut off, because the narrow form is used only while there are at
                    // most 127 properties.
                    for (const std::uint16_t property : association.Properties)
                        Put(entries, isWide ? property : (property >> 8 & 0x80) | (property & 0x7F), isWide ? 2 : 1);
                }
                content += MakeBox("ipma", entries);
            } else {
                content += QByteArrayView(bytes).sliced(child.Offset, child.End - child.Offset);
            }
        }
        return MakeBox("iprp", content);
    }

    // A reference, not a copy: the child boxes below are positions in this array.
    const QByteArray& bytes;
    Box meta;
    std::vector<Box> children;
    std::uint32_t primary = 0;
    Locations locations;
    // Kept so that the item entries are written back with the count width that they had.
    int infoVersion = 0;
    std::vector<ItemInfo> infos;
    int referenceVersion = 0;
    std::vector<Reference> references;
    std::vector<QByteArray> properties;
    bool associationsRead = false;
    int associationVersion = 0;
    bool isWideAssociation = false;
    std::vector<Association> associations;
};

// Builds the entry of a new item: version 2 for a number of 16 bits, version 3 for a larger one.
// An Exif item numbered 50 gives 13 bytes of content, so a box of 21 bytes.
QByteArray MakeItemInfo(std::uint32_t id, QByteArrayView type, QByteArrayView contentType) {
    const bool isWide = id > 0xFFFF;
    QByteArray content = FullBoxHeader(isWide ? 3 : 2, 0);
    Put(content, id, isWide ? 4 : 2);
    Put(content, 0, 2);
    content += type;
    // This lone zero byte is an empty item name. It cannot be left out, since ReadInfos and other
    // readers expect the name before any content type.
    content += '\0';
    if (!contentType.isEmpty())
        content += contentType.toByteArray() + '\0';
    return MakeBox("infe", content);
}

/// The rotation by quarter turns anticlockwise and the mirror axis that give an EXIF orientation, as the reader
/// combines them.
std::pair<int, std::optional<int>> TransformationOf(std::uint32_t orientation) {
    // Tries the twelve combinations and takes the first that fits, so the fewest turns win, and
    // for the same number of turns no mirror comes before a mirror. A code that none of them gives
    // ends as no transformation.
    for (int turns = 0; turns < 4; ++turns) {
        for (const std::optional<int> axis : {std::optional<int>(), std::optional(0), std::optional(1)}) {
            if (HeifOrientationOf(turns, axis) == orientation)
                return {turns, axis};
        }
    }
    return {0, std::nullopt};
}

/// The media data boxes at the end of a file that hold nothing but the data of the primary image's metadata items,
/// or nothing that is pointed at: what this editor's earlier edits appended.
struct TrailingMetadata {
    /// Where they start; the file's end when there are none.
    qsizetype Start = 0;
    /// The metadata items whose data is in them.
    std::set<std::uint32_t> Items;
};

TrailingMetadata FindTrailingMetadata(const std::vector<Box>& top, const Box& metaBox, const Locations& locations,
                                      const std::set<std::uint32_t>& metadataItems) {
    // Starts from the end of the last box, so the list must not be empty; the caller has found the
    // metadata box in it already.
    TrailingMetadata trailing{.Start = top.back().End};
    // Walks backwards from the end of the file and stops at the first box that is not media data
    // or that stands before the metadata box, so what it finds is one unbroken run at the end.
    for (auto box = top.rbegin(); box != top.rend() && box->Type == "mdat" && box->Offset >= metaBox.End; ++box) {
        // Gathered for each box by itself and merged only once the box is accepted, so a box that
        // is turned down leaves no items behind.
        std::set<std::uint32_t> items;
        for (const Location& location : locations.Items) {
            // Only offsets into this file can point into a media data box.
            if (location.Method != 0 || location.DataReference != 0)
                continue;
            const bool pointsIn = std::ranges::any_of(location.Extents, [&](const Extent& extent) {
                // The extent and the box are compared as ranges whose ends are excluded. For a box
                // from 1000 to 1100, an extent at 990 of length 10 ends at 1000 and does not
                // count, while one of length 11 does.
                const std::uint64_t start = location.BaseOffset + extent.Offset;
                // A length of 0 runs to the end of the file.
                return start < static_cast<std::uint64_t>(box->End) &&
                       (extent.Length == 0 || start + extent.Length > static_cast<std::uint64_t>(box->Offset));
            });
            // An item other than the metadata, such as a coded image, has data here, so this box
            // must stay. The boxes after it, accepted in earlier rounds, remain in the result.
            if (pointsIn && !metadataItems.contains(location.Item))
                return trailing;
            if (pointsIn)
                items.insert(location.Item);
        }
        trailing.Start = box->Offset;
        trailing.Items.merge(items);
    }
    return trailing;
}

} // namespace

/// Zeroes the old data of the metadata items that the edit replaced or removed, where it stands in the file outside
/// the metadata box and before what earlier edits appended, so that a removed location is gone from the bytes; data
/// that another item reads too is left.
void ClearReplacedData(QByteArray& written, const std::vector<Location>& old, const std::vector<Location>& now,
                       std::array<std::uint32_t, 2> items,
                       const std::map<std::uint32_t, std::pair<std::uint64_t, std::uint64_t>>& replaced,
                       const Box& metaBox, qsizetype trailingStart, qsizetype growth) {
    // Only such locations are positions in the file; data in the idat box is not cleared by this
    // function.
    const auto inFile = [](const Location& location) { return location.Method == 0 && location.DataReference == 0; };
    for (const std::uint32_t item : items) {
        const auto location = std::ranges::find(old, item, &Location::Item);
        // The number 0 stands for metadata that the file did not have, so there is nothing old to
        // clear.
        if (item == 0 || location == old.end() || !inFile(*location))
            continue;
        // An item that the edit left alone is neither replaced nor gone.
        if (!replaced.contains(item) && std::ranges::find(now, item, &Location::Item) != now.end())
            continue;
        for (const Extent& extent : location->Extents) {
            const std::uint64_t begin = location->BaseOffset + extent.Offset, end = begin + extent.Length;
            // The old locations are searched, since they say who read these bytes before the edit.
            // One overlapping byte is enough to leave the whole extent alone.
            const bool isShared = std::ranges::any_of(old, [&](const Location& other) {
                return other.Item != item && inFile(other) &&
                       std::ranges::any_of(other.Extents, [&](const Extent& theirs) {
                           const std::uint64_t from = other.BaseOffset + theirs.Offset;
                           return from < end && begin < from + theirs.Length;
                       });
            });
            // The metadata box is written anew, and the boxes from trailingStart on are not
            // copied, so old positions in either of them do not exist in the written bytes.
            const bool isOutsideTheBox =
                end <= static_cast<std::uint64_t>(metaBox.Offset) ||
                (begin >= static_cast<std::uint64_t>(metaBox.End) && end <= static_cast<std::uint64_t>(trailingStart));
            // The offsets are those of the old file, and what followed the metadata box has moved
            // by the growth: with 40, old position 5000 is now 5040. A negative growth works too,
            // since unsigned addition wraps round to the smaller position.
            const std::uint64_t at = begin >= static_cast<std::uint64_t>(metaBox.End) ? begin + growth : begin;
            // An end before the beginning means that the sum overflowed. The last comparison keeps
            // the clearing within the written array.
            if (extent.Length == 0 || end < begin || isShared || !isOutsideTheBox ||
                at + extent.Length > static_cast<std::uint64_t>(written.size()))
                continue;
            std::memset(written.data() + at, 0, static_cast<std::size_t>(extent.Length));
        }
    }
}

// Decodes the old blocks, applies the edit to them, gathers the changed data, sets the
// orientation, corrects the offsets and only then puts the new file together. The given bytes stay
// as they are until then, because the parsed metadata box reads from them, and an error or refusal
// on the way leaves no half-written result.
MetadataWriteResult WriteHeifMetadata(const WorkerMetadataWriteRequest& request, QByteArray bytes) {
    // It has no length-keeping writer: every change rebuilds a block.
    if (request.InPlaceOnly)
        return {};
    const std::vector<Box> top = Children(bytes, 0, bytes.size());
    const Box* metaBox = Find(top, "meta");
    // A sequence's tracks point into the file by offsets that this editor does not correct.
    if (!metaBox || Find(top, "moov") || std::ranges::count(top, QByteArray("meta"), &Box::Type) != 1)
        throw MediaLoadError::Unsupported();
    MetaBox meta(bytes, *metaBox);
    // Copied before anything is changed, because ClearReplacedData needs the places where the old
    // data stood.
    const std::vector<Location> oldLocations = meta.ItemLocations().Items;

    MetadataBlocks blocks;
    // The block is written back in its own byte order, which a maker note's offsets may depend on; a new one is
    // big-endian, as the rest of the file.
    Exiv2::ByteOrder exifOrder = Exiv2::bigEndian;
    const ItemInfo* exifItem = meta.DescribingItem("Exif");
    const ItemInfo* xmpItem = meta.DescribingItem("mime", xmpContentType);
    // The item's bytes before its TIFF structure: the offset to it, and the header that may come first.
    QByteArray exifHeader, exifTiff;
    if (exifItem) {
        const QByteArray data = meta.ItemData(exifItem->Id);
        // The first 4 bytes say how far the TIFF structure lies behind them. An offset of 6 leads
        // to position 10, past an "Exif" header; an offset of 0 leads to 4, and if the header
        // stands there, the next check moves on to 10 as well. An offset past the end is cut to
        // the data's size.
        qsizetype tiffAt = std::min<qsizetype>(data.size(), qsizetype{4} + BigEndian<std::uint32_t>(data, 0));
        if (QByteArrayView(data).sliced(tiffAt).startsWith(QByteArrayView("Exif\0\0", 6)))
            tiffAt += 6;
        // Everything before the TIFF structure is kept and put in front of the edited one again,
        // so its offset field stays right.
        exifHeader = data.first(tiffAt);
        exifTiff = data.sliced(tiffAt);
        exifOrder =
            Exiv2::ExifParser::decode(blocks.Exif, UnsignedData(exifTiff), static_cast<std::uint32_t>(exifTiff.size()));
    }
    if (xmpItem) {
        std::optional<Exiv2::XmpData> xmp = DecodeXmp(meta.ItemData(xmpItem->Id));
        if (!xmp)
            throw MediaLoadError::Damaged("XMP that does not parse");
        blocks.Xmp = std::move(*xmp);
    }
    // The edit changes the blocks in place, so this copy is what shows afterwards whether the XMP
    // changed, and it tells the Exif editor what to compare with.
    const MetadataBlocks before = blocks;
    QSet<QString> done;
    EditMetadataBlocks(request, blocks, done);
    // When none of the requested changes was made, the file is returned byte for byte.
    if (done.isEmpty())
        return WriteResult(std::move(bytes), done);

    // What changed goes at the end, in a media data box of its own. The old data is cleared where it stood, unless it
    // was in such a box of an earlier edit, which is written anew.
    const std::uint32_t exifId = exifItem ? exifItem->Id : 0;
    const std::uint32_t xmpId = xmpItem ? xmpItem->Id : 0;
    // Must be found before items are removed or placed, since it judges by the old locations. A
    // missing item passes as number 0.
    const TrailingMetadata trailing = FindTrailingMetadata(top, *metaBox, meta.ItemLocations(), {exifId, xmpId});
    QByteArray appended;
    // Offsets are kept relative to the appended data, because its place in the file is known only
    // after the new metadata box has been measured.
    std::map<std::uint32_t, std::pair<std::uint64_t, std::uint64_t>> newData; ///< Item to offset in `appended`, size.
    // Starts from the highest number in use, the primary image's included, so a new item cannot
    // take the number of another.
    std::uint32_t nextId = meta.Primary();
    for (const ItemInfo& info : meta.Infos())
        nextId = std::max(nextId, info.Id);
    // Records new data for an item. Empty data removes the item, an item that exists keeps its
    // number, and a missing one is created with its entry, its reference to the primary image and
    // a location.
    const auto place = [&](const ItemInfo* item, QByteArrayView type, QByteArrayView contentType,
                           const QByteArray& data) {
        std::uint32_t id = item ? item->Id : 0;
        if (data.isEmpty()) {
            if (id != 0) {
                // The item has to go from all four lists together, or a reference, location or
                // association would name an item that no longer exists.
                std::erase_if(meta.Infos(), [&](const ItemInfo& info) { return info.Id == id; });
                std::erase_if(meta.ItemLocations().Items,
                              [&](const Location& location) { return location.Item == id; });
                std::erase_if(meta.References(), [&](const Reference& reference) { return reference.From == id; });
                std::erase_if(meta.Associations(), [&](const Association& entry) { return entry.Item == id; });
            }
            return;
        }
        if (id == 0) {
            id = ++nextId;
            meta.Infos().push_back(
                {id, type.toByteArray(), contentType.toByteArray(), MakeItemInfo(id, type, contentType)});
            meta.References().push_back({"cdsc", id, {meta.Primary()}});
            // This location has no extents yet; the single extent that it needs is filled in once
            // all the data has been placed.
            meta.ItemLocations().Items.push_back({id});
        }
        // The offset is taken before the data is added: XMP of 3000 bytes placed first gets offset
        // 0, and Exif of 500 bytes after it gets 3000.
        newData[id] = {static_cast<std::uint64_t>(appended.size()), static_cast<std::uint64_t>(data.size())};
        appended += data;
    };
    // The encoded packets are compared, so an edit that leads to the same packet places nothing.
    if (EncodeXmp(blocks.Xmp) != EncodeXmp(before.Xmp))
        place(xmpItem, "mime", xmpContentType, QByteArray::fromStdString(EncodeXmp(blocks.Xmp)));
    // A block the file has is changed by the same editor as a JPEG's, so that a maker note and everything else that
    // is not asked keep their bytes and places; a new one is written whole.
    if (exifItem && !blocks.Exif.empty()) {
        QByteArray edited;
        try {
            edited = EditExifStructure(exifTiff, before.Exif, blocks.Exif);
        } catch (const Refused& refused) {
            return {.Refusal = refused.Why};
        }
        // An unchanged structure is not placed again; the item then keeps its old location.
        if (edited != exifTiff)
            place(exifItem, "Exif", {}, exifHeader + edited);
    } else {
        // Reached when the file has no Exif item or the edit left no Exif values. In the second
        // case the blob stays empty, so the data passed on is empty and the item is removed.
        Exiv2::Blob blob;
        if (!blocks.Exif.empty())
            Exiv2::ExifParser::encode(blob, exifOrder, blocks.Exif);
        if (!blob.empty() || !before.Exif.empty()) {
            QByteArray data;
            if (!blob.empty()) {
                // The offset 6 steps over the "Exif" header that follows it, so reading the item
                // back finds the TIFF structure at position 10.
                Put(data, 6, 4);
                data += QByteArrayView("Exif\0\0", 6);
                data += QByteArrayView(reinterpret_cast<const char*>(blob.data()), static_cast<qsizetype>(blob.size()));
            }
            place(exifItem, "Exif", {}, data);
        }
    }

    // The metadata that did not change moves along with what did, out of the box that is rewritten; what was removed
    // goes with it.
    for (const std::uint32_t id : trailing.Items) {
        if (!newData.contains(id) &&
            std::ranges::find(meta.ItemLocations().Items, id, &Location::Item) != meta.ItemLocations().Items.end()) {
            const QByteArray data = meta.ItemData(id);
            newData[id] = {static_cast<std::uint64_t>(appended.size()), static_cast<std::uint64_t>(data.size())};
            appended += data;
        }
    }

    // The orientation is the primary image's rotation and mirroring; properties that other items share stay as they
    // are, and the primary image takes new ones.
    if (const auto orientation = request.Set.find(std::string(PropertyKeys::Orientation));
        orientation != request.Set.end() && done.contains(QString::fromStdString(orientation->first))) {
        // An orientation that the edit removed counts as 1, the upright picture, which leaves the
        // primary image without rotation or mirroring.
        const auto code = static_cast<std::uint32_t>(blocks.Exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")) !=
                                                             blocks.Exif.end()
                                                         ? blocks.Exif["Exif.Image.Orientation"].toLong()
                                                         : 1);
        const auto [turns, axis] = TransformationOf(code);
        auto primary = std::ranges::find(meta.Associations(), meta.Primary(), &Association::Item);
        if (primary == meta.Associations().end())
            throw MediaLoadError::Damaged("HEIF primary image without properties");
        // Only the primary image's links to the properties are taken away. The property boxes stay
        // in the list, since removing one would shift the positions that other items use.
        std::erase_if(primary->Properties, [&](std::uint16_t property) {
            // The mask takes off the essential flag. Positions count from 1, and 0 or one past the
            // list names no property, so such an entry is left as it is.
            const std::size_t index = property & 0x7FFF;
            if (index < 1 || index > meta.Properties().size())
                return false;
            // Bytes 4 to 7 of a stored property are its type, after the 4 bytes of its size.
            const QByteArrayView type = QByteArrayView(meta.Properties()[index - 1]).sliced(4, 4);
            return type == "irot" || type == "imir";
        });
        // A property that the file holds already with the same value is taken again, so that turning a picture
        // back and forth does not add a property each time.
        const auto add = [&](QByteArrayView type, std::uint8_t value) {
            const QByteArray property = MakeBox(type, QByteArray(1, static_cast<char>(value)));
            std::vector<QByteArray>& properties = meta.Properties();
            auto found = std::ranges::find(properties, property);
            // A new property goes to the end, so the positions in use stay valid. The iterator is
            // taken from the insertion because the vector may have moved; a 13th property is then
            // linked as 0x800D.
            if (found == properties.end())
                found = properties.insert(found, property);
            // Transformations are essential: a reader that ignores them would show the picture turned.
            primary->Properties.push_back(static_cast<std::uint16_t>(0x8000 | (found - properties.begin() + 1)));
        };
        // Transformations apply in the order in which they are listed, so the rotation is added
        // before the mirror. Zero turns need no property.
        if (turns != 0)
            add("irot", static_cast<std::uint8_t>(turns));
        if (axis)
            add("imir", static_cast<std::uint8_t>(*axis));
    }

    // The new metadata box moves what follows it: offsets into the file past it grow by as much, and the new data
    // lies past the end. The box is measured once more if its numbers need wider fields.
    Locations& locations = meta.ItemLocations();
    for (Location& location : locations.Items) {
        // Replaced data gets a plain location: an offset into the file, no base offset and one
        // extent with the new length. An item that was in the idat box thus moves out of it. The
        // offset stays 0 until the loop below.
        if (const auto found = newData.find(location.Item); found != newData.end())
            location = {location.Item, 0, 0, 0, {{0, 0, found->second.second}}};
    }
    // Each attempt starts from this copy; correcting offsets that an earlier attempt had moved
    // would add the growth twice.
    const std::vector<Location> original = locations.Items;
    const auto oldMetaEnd = static_cast<std::uint64_t>(metaBox->End);
    QByteArray newMeta;
    // Wider fields make the box larger, which moves the data again, so the offsets must be
    // computed anew after each widening.
    for (int attempt = 0; attempt < 3; ++attempt) {
        locations.Items = original;
        // How much the metadata box grows, negative when it shrinks. The offsets in this trial box
        // are not final, but they do not affect its size.
        const qsizetype delta = meta.Write().size() - (metaBox->End - metaBox->Offset);
        // The new media data box starts where the old trailing boxes did, moved by the growth. The
        // 16 bytes are its header, which must match the one written at the end.
        const std::uint64_t appendedAt = static_cast<std::uint64_t>(trailing.Start + delta) + 16;
        std::uint64_t largest = 0;
        for (Location& location : locations.Items) {
            if (const auto found = newData.find(location.Item); found != newData.end()) {
                location.Extents.front().Offset = appendedAt + found->second.first;
            } else if (location.Method == 0 && location.DataReference == 0) {
                // With a base offset before the old box's end, each extent is moved by itself: for
                // an old end of 1000 and a growth of 40, base 0 with offset 1500 becomes 1540,
                // while offset 500 stays.
                for (Extent& extent : location.Extents) {
                    if (location.BaseOffset >= oldMetaEnd)
                        continue;
                    if (location.BaseOffset + extent.Offset >= oldMetaEnd)
                        extent.Offset += static_cast<std::uint64_t>(delta);
                }
                // A base past the old end is moved once and its extents stay: base 1200 with
                // offset 300 becomes 1240 with 300. This comes after the extents because their
                // loop tests the old base; moving both would count the growth twice.
                if (location.BaseOffset >= oldMetaEnd)
                    location.BaseOffset += static_cast<std::uint64_t>(delta);
            }
            largest = std::max(largest, location.BaseOffset);
            for (const Extent& extent : location.Extents)
                largest = std::max({largest, extent.Offset, extent.Length});
        }
        // Anything above 0xFFFFFFFF needs 8 bytes; otherwise 4 are enough, and narrower fields are
        // widened to that.
        const int needed = largest > 0xFFFFFFFF ? 8 : 4;
        if (locations.OffsetSize >= needed && locations.LengthSize >= needed &&
            (locations.BaseOffsetSize >= needed ||
             std::ranges::all_of(locations.Items, [](const Location& location) { return location.BaseOffset == 0; }))) {
            newMeta = meta.Write();
            // The offsets hold only if the final box has the size that was measured before they
            // were set.
            if (newMeta.size() - (metaBox->End - metaBox->Offset) == delta)
                break;
        }
        locations.OffsetSize = std::max(locations.OffsetSize, needed);
        locations.LengthSize = std::max(locations.LengthSize, needed);
        // A width of 0 means that all base offsets were read as 0, and the new locations have 0
        // too, so the field can stay absent.
        if (locations.BaseOffsetSize > 0)
            locations.BaseOffsetSize = std::max(locations.BaseOffsetSize, needed);
        // An empty box after the last attempt is the sign that no fitting widths were found.
        newMeta.clear();
    }
    if (newMeta.isEmpty())
        throw MediaLoadError::Damaged("HEIF offsets that cannot be corrected");
    if (locations.Version == 0 &&
        std::ranges::any_of(locations.Items, [](const Location& l) { return l.Item > 0xFFFF; }))
        throw MediaLoadError::Unsupported();

    QByteArray written = bytes.first(metaBox->Offset);
    written.reserve(bytes.size() + newMeta.size() + appended.size() + 16);
    written += newMeta;
    // Copies what lies between the metadata box and the old trailing boxes. Those boxes are left
    // out, so repeated edits do not pile up old metadata.
    written += QByteArrayView(bytes).sliced(metaBox->End, trailing.Start - metaBox->End);
    // Runs before the new data is added, so its bounds check covers only the copied bytes and the
    // new data cannot be cleared.
    ClearReplacedData(written, oldLocations, locations.Items, {exifId, xmpId}, newData, *metaBox, trailing.Start,
                      newMeta.size() - (metaBox->End - metaBox->Offset));
    // When all the metadata was removed, no empty box is left at the end.
    if (!appended.isEmpty()) {
        QByteArray data;
        // A size of 1 says that the real size follows the type in 8 bytes. This long form is used
        // for small data too, so that the header is always the 16 bytes counted in the offsets.
        Put(data, 1, 4);
        data += "mdat";
        Put(data, static_cast<std::uint64_t>(appended.size()) + 16, 8);
        written += data + appended;
    }
    return WriteResult(std::move(written), done);
}

} // namespace Vistaloom
