// Our editor of TIFF structures, for TIFF, JPEG XR and EXIF blocks. A page's directory, and its EXIF and GPS
// directories, are rebuilt at the end of the file and pointed to in place of the old ones; entries that did not change
// are copied as they stand, so that strips, tiles, the codestream and maker notes keep their offsets and never move.
// What the edit takes out or moves is cleared where it stood, every offset that led to a moved directory follows it,
// and a structure whose offsets cannot all stay true is refused.
#include "CodecWorker/Metadata/Walkers.h"
#include "CodecWorker/MetadataWrite.h"
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/OrientationPatch.h"
#include "Imaging/Codecs/Formats/TiffLayout.h"

#include <QtEndian>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

enum Tag : std::uint16_t {
    OrientationTag = 274,
    XmpTag = 700,
    IptcTag = 33723,
    PhotoshopTag = 34377,
    SubDirectoriesTag = 330,
    ExifTag = 34665,
    GpsTag = 34853,
    InteropTag = 40965,
    JpegXrTransformation = 0xBC02,
};

enum Type : std::uint16_t { ByteType = 1, ShortType = 3, LongType = 4, UndefinedType = 7 };

constexpr std::uint16_t jpegXrMagic = 0x01BC;
/// More entries than any real directory has, so that a damaged one ends soon.
constexpr std::uint32_t mostEntries = 4096;
constexpr int mostPages = 1 << 16;
/// The EXIF orientation of each JPEG XR transformation code; a code is its index here.
constexpr std::array<std::uint16_t, 8> jpegXrOrientations{1, 4, 2, 3, 6, 7, 5, 8};

/// A tag's value as it is to be written: Exiv2's type, count and bytes in the file's order.
struct TagValue {
    std::uint16_t Type = 0;
    std::uint32_t Count = 0;
    QByteArray Bytes;

    bool operator==(const TagValue&) const = default;
};
using TagValues = std::map<std::uint16_t, TagValue>;

TagValues ValuesOf(const Exiv2::ExifData& exif, std::string_view group, Exiv2::ByteOrder order) {
    TagValues values;
    for (const Exiv2::Exifdatum& datum : exif) {
        if (datum.groupName() != group || datum.typeId() < 1 || datum.typeId() > 12)
            continue;
        QByteArray bytes(datum.size(), '\0');
        datum.copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), order);
        values[datum.tag()] = {static_cast<std::uint16_t>(datum.typeId()), static_cast<std::uint32_t>(datum.count()),
                               std::move(bytes)};
    }
    return values;
}

/// A tag to write, or none to remove, for each tag whose value differs.
using TagChanges = std::map<std::uint16_t, std::optional<TagValue>>;

TagChanges Differences(const TagValues& before, const TagValues& after) {
    TagChanges changes;
    for (const auto& [tag, value] : before) {
        if (!after.contains(tag))
            changes[tag] = std::nullopt;
    }
    for (const auto& [tag, value] : after) {
        if (const auto found = before.find(tag); found == before.end() || found->second != value)
            changes[tag] = value;
    }
    return changes;
}

/// The bytes being edited: the file's own, changed only where they stand, and what is appended after them. They are a
/// file in memory, or the mapped copy that the program will commit.
struct EditedFile {
    char* Data = nullptr;
    qsizetype Size = 0;
    QByteArray Tail;

    QByteArrayView Original() const { return {Data, Size}; }
    /// A byte of the edited file, its own or appended.
    char* At(std::uint64_t offset) {
        return offset < static_cast<std::uint64_t>(Size) ? Data + offset : Tail.data() + (offset - Size);
    }
};

/// Tags whose value is the offset of another directory.
bool IsDirectoryPointer(std::uint16_t tag) {
    return tag == ExifTag || tag == GpsTag || tag == InteropTag || tag == SubDirectoriesTag;
}

class TiffStructure {
public:
    using Entry = TiffEntry;

    /// With `reusesPlaces`, a changed directory or value is written where the old one stood when it fits there, so
    /// that edits over edits do not grow a block that has a bound, as EXIF has in a JPEG.
    explicit TiffStructure(EditedFile& file, bool reusesPlaces = false)
        : file(file),
          bytes(file.Original()),
          input(MediaInput::FromBytes(QByteArray::fromRawData(file.Data, file.Size))),
          root(input),
          layout(input),
          reusesPlaces(reusesPlaces) {
        isBigEndian = bytes.startsWith("MM");
        if (!isBigEndian && !bytes.startsWith("II"))
            throw MediaLoadError::Damaged("not a TIFF structure");
        const std::uint16_t magic = Read16(2);
        isJpegXr = magic == jpegXrMagic;
        if (magic != 42 && !isJpegXr)
            throw MediaLoadError::Unsupported();
    }

    bool IsJpegXr() const { return isJpegXr; }
    Exiv2::ByteOrder Order() const { return isBigEndian ? Exiv2::bigEndian : Exiv2::littleEndian; }

    /// Where the page's directory is, and where the offset that leads to it is kept.
    struct Page {
        std::uint32_t Offset = 0;
        qsizetype PointerAt = 0;
    };
    Page FindPage(std::uint32_t index) const {
        const std::optional<std::uint64_t> wanted = TiffWalker(input).PageOffset(index);
        if (!wanted || (isJpegXr && index > 0))
            throw MediaLoadError::FrameIndexOutOfRange(isJpegXr ? std::optional<std::uint32_t>(1) : std::nullopt);
        std::set<std::uint32_t> seen;
        for (qsizetype pointer = 4; seen.size() < mostPages;) {
            const std::uint32_t offset = Read32(pointer);
            if (offset == *wanted)
                return {offset, pointer};
            if (offset == 0 || !seen.insert(offset).second)
                break;
            pointer = offset + 2 + qsizetype{Read16(offset)} * 12;
        }
        throw MediaLoadError::Damaged("TIFF page outside its chain");
    }

    /// Whether a whole directory stands at that offset, as the walk from the header found it.
    bool IsDirectory(std::uint32_t offset) const { return layout.Directories().contains(offset); }
    /// Whether more than one offset leads to the directory: another directory's tag, or a chain that comes back.
    bool IsShared(std::uint32_t offset) const {
        const auto found = layout.Directories().find(offset);
        return found != layout.Directories().end() && found->second > 1;
    }

    std::vector<Entry> ReadDirectory(std::uint32_t offset, std::uint32_t* next = nullptr) const {
        const TiffDirectory directory = root.At(offset);
        if (!directory.IsWhole() || directory.Entries().size() > mostEntries)
            throw MediaLoadError::Damaged("TIFF directory past the end");
        if (next)
            *next = directory.Next();
        return directory.Entries();
    }

    /// The bytes of an entry's value, inline or not; empty when they lie past the end.
    QByteArrayView ValueOf(const Entry& entry) const {
        const std::uint64_t size = entry.Size();
        if (size <= 4)
            return QByteArrayView(entry.Field.data(), static_cast<qsizetype>(size));
        const std::uint32_t offset = FieldNumber(entry);
        return HasBytes(bytes, offset, size) ? bytes.sliced(offset, static_cast<qsizetype>(size)) : QByteArrayView();
    }

    std::uint32_t FieldNumber(const Entry& entry) const { return root.FieldNumber(entry); }

    /// Whether only what stands at `owner` reads those bytes, so that writing over them changes nothing else.
    bool IsReadOnlyBy(std::uint64_t begin, std::uint64_t end, std::uint64_t owner) const {
        return std::ranges::none_of(layout.Spans(), [&](const TiffLayout::Span& span) {
            return span.Owner != owner && span.Begin < end && begin < span.End;
        });
    }

    Entry MakeEntry(std::uint16_t tag, const TagValue& value, const Entry* old = nullptr) {
        Entry entry{tag, value.Type, value.Count};
        const QByteArrayView place = old && reusesPlaces ? ValueOf(*old) : QByteArrayView();
        const qsizetype at = place.data() - bytes.data();
        if (value.Bytes.size() <= 4) {
            std::memcpy(entry.Field.data(), value.Bytes.constData(), static_cast<std::size_t>(value.Bytes.size()));
        } else if (place.size() > 4 && place.size() >= value.Bytes.size() &&
                   IsReadOnlyBy(at, at + place.size(), old->At)) {
            std::memcpy(file.Data + at, value.Bytes.constData(), static_cast<std::size_t>(value.Bytes.size()));
            std::memset(file.Data + at + value.Bytes.size(), 0,
                        static_cast<std::size_t>(place.size() - value.Bytes.size()));
            Write32(entry.Field.data(), static_cast<std::uint32_t>(at));
            return entry;
        } else {
            Write32(entry.Field.data(), Append(value.Bytes));
        }
        // The old value is no longer read, and goes with the edit.
        if (old)
            goneValues.insert(old->At);
        return entry;
    }

    /// Appends the bytes at an even offset, as the format wants, and past a piece of data that runs a little past the
    /// end, as some cameras' thumbnails do, whose last bytes read zeros then rather than what is appended.
    std::uint32_t Append(QByteArrayView data) {
        if (file.Tail.isEmpty() && AppendsFrom() > static_cast<std::uint64_t>(file.Size))
            file.Tail.fill('\0', static_cast<qsizetype>(AppendsFrom() - file.Size));
        if ((file.Size + file.Tail.size()) % 2)
            file.Tail.append('\0');
        const qsizetype offset = file.Size + file.Tail.size();
        if (std::uint64_t{static_cast<std::uint64_t>(offset)} + data.size() > std::numeric_limits<std::uint32_t>::max())
            throw MediaLoadError::TooLarge();
        file.Tail.append(data);
        return static_cast<std::uint32_t>(offset);
    }

    /// Where the directory was, when it may go back there.
    std::uint32_t AppendDirectory(std::vector<Entry> entries, std::uint32_t next,
                                  std::optional<std::uint32_t> oldOffset = {}) {
        std::ranges::sort(entries, {}, &Entry::Tag);
        QByteArray directory(2 + static_cast<qsizetype>(entries.size()) * 12 + 4, '\0');
        Write16(directory.data(), static_cast<std::uint16_t>(entries.size()));
        for (std::size_t index = 0; index < entries.size(); ++index) {
            char* at = directory.data() + 2 + index * 12;
            Write16(at, entries[index].Tag);
            Write16(at + 2, entries[index].Type);
            Write32(at + 4, entries[index].Count);
            std::memcpy(at + 8, entries[index].Field.data(), 4);
        }
        Write32(directory.data() + directory.size() - 4, next);
        const std::uint64_t oldSize = oldOffset ? root.At(*oldOffset).Size() : 0;
        if (oldOffset)
            rewritten.emplace(*oldOffset, oldSize);
        // In place, the offset of the next directory goes only where entries stood: some writers put what follows a
        // directory right after its entries, and a directory of as many entries keeps the offset that it had.
        std::uint32_t placed = 0;
        if (const std::size_t oldCount = reusesPlaces && oldOffset ? Read16(*oldOffset) : 0;
            !entries.empty() && entries.size() <= oldCount && Read32(*oldOffset + 2 + oldCount * 12) == next &&
            IsReadOnlyBy(*oldOffset, *oldOffset + oldSize, *oldOffset)) {
            const qsizetype size = directory.size() - (entries.size() == oldCount ? 4 : 0);
            std::memcpy(file.Data + *oldOffset, directory.constData(), static_cast<std::size_t>(size));
            // The entries that it no longer has are cleared.
            const std::uint64_t end = *oldOffset + std::uint64_t(directory.size());
            std::memset(file.Data + end, 0, static_cast<std::size_t>(*oldOffset + oldSize - end));
            placed = *oldOffset;
        } else {
            placed = Append(directory);
            if (oldOffset)
                Moved(*oldOffset, placed);
        }
        // An offset that the old directory held, and that led past the end to nothing, is a stray.
        const auto isStray = [&](std::uint32_t offset) { return offset >= static_cast<std::uint64_t>(file.Size); };
        for (std::size_t index = 0; index < entries.size(); ++index) {
            if (!IsDirectoryPointer(entries[index].Tag) || !entries[index].IsInline())
                continue;
            const std::uint64_t at = placed + 2 + index * 12 + 8;
            pointersWritten.push_back(at);
            if (entries[index].At != 0 && isStray(FieldNumber(entries[index])))
                strays.push_back(at);
        }
        pointersWritten.push_back(placed + directory.size() - 4);
        if (isStray(next))
            strays.push_back(placed + directory.size() - 4);
        return placed;
    }

    /// The directory at `from` no longer stands there: every offset that led to it leads to `to`, and its old table is
    /// cleared, or to nothing when `to` is 0.
    void Moved(std::uint32_t from, std::uint32_t to) {
        moves[from] = to;
        goneTables.insert(from);
        rewritten.emplace(from, root.At(from).Size());
    }

    void SetPointer(qsizetype at, std::uint32_t offset) { Write32(file.Data + at, offset); }
    char* Writable(qsizetype at) const { return file.Data + at; }
    QByteArrayView Original() const { return bytes; }

    /// Applies the changes to a directory's entries: removed, replaced or added.
    std::vector<Entry> Changed(std::vector<Entry> entries, const TagChanges& changes) {
        const std::vector<Entry> old = entries;
        std::erase_if(entries, [&](const Entry& entry) { return changes.contains(entry.Tag); });
        for (const auto& [tag, value] : changes) {
            const auto held = std::ranges::find(old, tag, &Entry::Tag);
            if (value)
                entries.push_back(MakeEntry(tag, *value, held == old.end() ? nullptr : &*held));
            else if (held != old.end())
                goneValues.insert(held->At);
        }
        return entries;
    }

    /// Once every directory is written: the offsets that led to a moved directory follow it, and the bytes of every
    /// removed value and of every moved or removed table are cleared, where nothing that stays reads them. Refuses a
    /// structure whose offsets it cannot all keep true.
    void Finish() {
        for (const TiffLayout::Pointer& pointer : layout.Pointers()) {
            for (const auto& [from, to] : moves) {
                if (pointer.Target > from && pointer.Target < from + root.At(from).Size())
                    throw Refused{"The file's tags point into the middle of a directory that the change moves, and "
                                  "would read something else after it: the file is left as it was."};
            }
        }
        if (!file.Tail.isEmpty() &&
            (layout.Reach() > static_cast<std::uint64_t>(file.Size) || layout.DataReach() > AppendsFrom()))
            throw Refused{"The file's tags have values that lie past the end of their block, which what the change "
                          "adds to it would seem to hold: the file is left as it was."};
        std::vector<std::uint64_t> pointers = pointersWritten;
        for (const TiffLayout::Pointer& pointer : layout.Pointers()) {
            const bool isRewritten = std::ranges::any_of(rewritten, [&](const auto& table) {
                return pointer.At >= table.first && pointer.At < table.first + table.second;
            });
            if (!isRewritten && pointer.At + 4 <= static_cast<std::uint64_t>(file.Size)) {
                pointers.push_back(pointer.At);
                if (pointer.Target >= static_cast<std::uint64_t>(file.Size))
                    strays.push_back(pointer.At);
            }
        }
        for (const std::uint64_t at : pointers) {
            if (const auto move = moves.find(Read32(file.At(at))); move != moves.end())
                Write32(file.At(at), move->second);
        }
        // An offset that led past the end, to nothing, would lead into what the edit appended.
        const auto end = static_cast<std::uint64_t>(file.Size + file.Tail.size());
        if (std::ranges::any_of(strays, [&](std::uint64_t at) { return Read32(file.At(at)) < end; }))
            throw Refused{"The file's tags point past the end of their block, where what the change adds would be "
                          "read as a directory: the file is left as it was."};
        Clear();
    }

    std::uint16_t Read16(qsizetype at) const {
        return isBigEndian ? BigEndian<std::uint16_t>(bytes, at) : LittleEndian<std::uint16_t>(bytes, at);
    }
    std::uint32_t Read32(qsizetype at) const {
        return isBigEndian ? BigEndian<std::uint32_t>(bytes, at) : LittleEndian<std::uint32_t>(bytes, at);
    }
    std::uint16_t Read16(const char* at) const { return root.Number16(at); }
    std::uint32_t Read32(const char* at) const { return root.Number32(at); }
    void Write16(char* at, std::uint16_t value) const {
        isBigEndian ? qToBigEndian(value, at) : qToLittleEndian(value, at);
    }
    void Write32(char* at, std::uint32_t value) const {
        isBigEndian ? qToBigEndian(value, at) : qToLittleEndian(value, at);
    }

private:
    /// Where appended bytes may start: the end, or a few bytes past it where a piece of data runs on there.
    std::uint64_t AppendsFrom() const {
        constexpr std::uint64_t mostPadding = 64;
        const auto size = static_cast<std::uint64_t>(file.Size);
        return layout.DataReach() > size && layout.DataReach() <= size + mostPadding ? layout.DataReach() : size;
    }

    /// Zeroes what no longer belongs to the structure, but for any byte that something kept still reads.
    void Clear() {
        std::vector<std::pair<std::uint64_t, std::uint64_t>> gone, kept;
        for (const TiffLayout::Span& span : layout.Spans()) {
            const bool isGone =
                span.Of == TiffLayout::Span::Table ? goneTables.contains(span.Owner) : goneValues.contains(span.Owner);
            (isGone ? gone : kept).emplace_back(span.Begin, span.End);
        }
        // The kept runs, joined where they overlap, so that they stand in order of their ends too.
        std::ranges::sort(kept);
        std::vector<std::pair<std::uint64_t, std::uint64_t>> joined;
        for (const auto& run : kept) {
            if (!joined.empty() && run.first <= joined.back().second)
                joined.back().second = std::max(joined.back().second, run.second);
            else
                joined.push_back(run);
        }
        const auto size = static_cast<std::uint64_t>(file.Size);
        for (auto [begin, end] : gone) {
            end = std::min(end, size);
            auto run = std::ranges::upper_bound(joined, begin, {}, &std::pair<std::uint64_t, std::uint64_t>::second);
            for (; begin < end && run != joined.end() && run->first < end; ++run) {
                if (run->first > begin)
                    std::memset(file.Data + begin, 0, static_cast<std::size_t>(run->first - begin));
                begin = std::max(begin, run->second);
            }
            if (begin < end)
                std::memset(file.Data + begin, 0, static_cast<std::size_t>(end - begin));
        }
    }

    EditedFile& file;
    QByteArrayView bytes;
    MediaInput input;
    TiffDirectory root;
    /// Every directory and value as they stood before the edit.
    TiffLayout layout;
    bool isBigEndian = false;
    bool isJpegXr = false;
    bool reusesPlaces = false;
    std::map<std::uint32_t, std::uint32_t> moves;
    /// The tables, by offset, and the values, by the entry that read them, that the edit takes out.
    std::set<std::uint64_t> goneTables, goneValues;
    /// The old tables whose entries the edit wrote anew, with their sizes, and where it wrote offsets of directories.
    std::map<std::uint64_t, std::uint64_t> rewritten;
    std::vector<std::uint64_t> pointersWritten;
    /// Where offsets that led past the end to nothing stand after the edit.
    std::vector<std::uint64_t> strays;
};

using Entries = std::vector<TiffStructure::Entry>;

const TiffStructure::Entry* FindEntry(const Entries& entries, std::uint16_t tag) {
    const auto found = std::ranges::find(entries, tag, &TiffStructure::Entry::Tag);
    return found == entries.end() ? nullptr : &*found;
}

/// A page whose strips, tiles or codestream lie past the end is damaged, and is not rewritten.
void CheckImageData(const TiffStructure& tiff, const Entries& entries, qsizetype fileSize) {
    static constexpr std::array<std::pair<std::uint16_t, std::uint16_t>, 4> pieces{
        {{273, 279}, {324, 325}, {0xBCC0, 0xBCC1}, {0xBCC2, 0xBCC3}}};
    const auto numbers = [&](const TiffStructure::Entry& entry) {
        std::vector<std::uint64_t> values;
        const QByteArrayView bytes = tiff.ValueOf(entry);
        const auto size = static_cast<std::uint32_t>(TiffTypeSize(entry.Type));
        if ((size != 2 && size != 4) || bytes.size() != qsizetype{size} * entry.Count)
            throw MediaLoadError::Damaged("TIFF image data past the end");
        for (qsizetype at = 0; at < bytes.size(); at += size)
            values.push_back(size == 2 ? tiff.Read16(bytes.data() + at) : tiff.Read32(bytes.data() + at));
        return values;
    };
    for (const auto& [offsetTag, countTag] : pieces) {
        const TiffStructure::Entry* offsets = FindEntry(entries, offsetTag);
        const TiffStructure::Entry* counts = FindEntry(entries, countTag);
        if (!offsets && !counts)
            continue;
        if (!offsets || !counts || offsets->Count != counts->Count)
            throw MediaLoadError::Damaged("TIFF image data past the end");
        const std::vector<std::uint64_t> starts = numbers(*offsets), sizes = numbers(*counts);
        for (std::size_t index = 0; index < starts.size(); ++index) {
            if (starts[index] + sizes[index] > static_cast<std::uint64_t>(fileSize))
                throw MediaLoadError::Damaged("TIFF image data past the end");
        }
    }
}

/// The length-keeping writer: the orientation's field in the page's directory, and its digit in the page's XMP.
bool SetOrientationInPlace(TiffStructure& tiff, const TiffStructure::Page& page, const Entries& entries,
                           std::uint16_t orientation) {
    const std::uint16_t tag = tiff.IsJpegXr() ? JpegXrTransformation : OrientationTag;
    const auto entry = std::ranges::find(entries, tag, &TiffStructure::Entry::Tag);
    if (entry == entries.end() || entry->Count != 1 || entry->Type != (tiff.IsJpegXr() ? ByteType : ShortType))
        return false;
    if (const TiffStructure::Entry* xmp = FindEntry(entries, XmpTag)) {
        const QByteArrayView packet = tiff.ValueOf(*xmp);
        if (packet.size() <= 4 ||
            !PatchXmpOrientation(tiff.Writable(packet.data() - tiff.Writable(0)), packet.size(), orientation))
            return false;
    }
    char* field = tiff.Writable(page.Offset + 2 + (entry - entries.begin()) * 12 + 8);
    if (tiff.IsJpegXr())
        *field = static_cast<char>(std::ranges::find(jpegXrOrientations, orientation) - jpegXrOrientations.begin());
    else
        tiff.Write16(field, orientation);
    return true;
}

/// The page's metadata as Exiv2 reads it from the first directory: the header is pointed at the page for the while.
MetadataBlocks DecodePage(const TiffStructure& tiff, std::uint32_t offset) {
    char* header = tiff.Writable(0);
    std::array<char, 8> saved{};
    std::memcpy(saved.data(), header, 8);
    std::memcpy(header, tiff.Order() == Exiv2::bigEndian ? "MM\0*" : "II*\0", 4);
    tiff.Write32(header + 4, offset);
    MetadataBlocks blocks;
    const auto restore = qScopeGuard([&] { std::memcpy(header, saved.data(), 8); });
    const QByteArrayView bytes = tiff.Original();
    Exiv2::TiffParser::decode(blocks.Exif, blocks.Iptc, blocks.Xmp, UnsignedData(bytes),
                              static_cast<std::uint32_t>(bytes.size()));
    return blocks;
}

QByteArray Encoded(const Exiv2::IptcData& iptc) {
    const Exiv2::DataBuf encoded = Exiv2::IptcParser::encode(iptc);
    return QByteArray(reinterpret_cast<const char*>(encoded.pData_), encoded.size_);
}

/// The data sets of one IPTC block with the changes from `before` to `after` made to it: a key whose values changed
/// takes the new ones, and every data set that was not asked keeps its own, which may differ from those that Exiv2
/// read from the page's other block.
Exiv2::IptcData WithIptcChanges(const QByteArrayView block, const Exiv2::IptcData& before,
                                const Exiv2::IptcData& after) {
    Exiv2::IptcData own = DecodeIptc(block);
    const auto valuesOf = [](const Exiv2::IptcData& data, const std::string& key) {
        std::vector<std::string> values;
        for (const Exiv2::Iptcdatum& datum : data)
            if (datum.key() == key)
                values.push_back(datum.toString());
        return values;
    };
    std::set<std::string> keys;
    for (const Exiv2::IptcData* data : {&before, &after})
        for (const Exiv2::Iptcdatum& datum : *data)
            keys.insert(datum.key());
    for (const std::string& key : keys) {
        if (valuesOf(before, key) == valuesOf(after, key))
            continue;
        for (auto datum = own.begin(); datum != own.end();)
            datum = datum->key() == key ? own.erase(datum) : std::next(datum);
        for (const Exiv2::Iptcdatum& datum : after)
            if (datum.key() == key)
                own.add(datum);
    }
    return own;
}

/// The IPTC block of a block of Photoshop resources; empty where it has none.
QByteArrayView IptcOfPhotoshopResources(const QByteArrayView resources) {
    const Exiv2::byte* record = nullptr;
    std::uint32_t headerSize = 0, size = 0;
    if (resources.isEmpty() ||
        Exiv2::Photoshop::locateIptcIrb(UnsignedData(resources), static_cast<long>(resources.size()), &record,
                                        &headerSize, &size) != 0)
        return {};
    return QByteArrayView(reinterpret_cast<const char*>(record + headerSize), size);
}

/// Appends the page's directory with what differs between the two, and its EXIF and GPS directories where they
/// changed, and points the file at the new one.
void RewritePage(TiffStructure& tiff, const TiffStructure::Page& page, const Entries& entries, std::uint32_t next,
                 const MetadataBlocks& before, const MetadataBlocks& blocks) {
    const Exiv2::ByteOrder order = tiff.Order();
    TagChanges pageChanges = Differences(ValuesOf(before.Exif, "Image", order), ValuesOf(blocks.Exif, "Image", order));
    if (tiff.IsJpegXr()) {
        // Its orientation is the container's transformation, and the directory has no EXIF tag for it.
        if (const auto changed = pageChanges.find(OrientationTag); changed != pageChanges.end()) {
            const std::optional<TagValue> orientation = changed->second;
            pageChanges.erase(changed);
            const auto exifOrientation = orientation ? tiff.Read16(orientation->Bytes.constData()) : std::uint16_t{1};
            const auto code = std::ranges::find(jpegXrOrientations, exifOrientation) - jpegXrOrientations.begin();
            pageChanges[JpegXrTransformation] = TagValue{ByteType, 1, QByteArray(1, static_cast<char>(code & 7))};
        }
    }

    // The EXIF and GPS directories, each rebuilt when one of its tags changed; an empty one goes with its pointer.
    pageChanges.erase(ExifTag);
    pageChanges.erase(GpsTag);
    for (const auto& [group, tag] : {std::pair{"Photo", ExifTag}, std::pair{"GPSInfo", GpsTag}}) {
        const TagChanges changes =
            Differences(ValuesOf(before.Exif, group, order), ValuesOf(blocks.Exif, group, order));
        if (changes.empty())
            continue;
        // An offset that leads to no directory is one that readers pass over: a new directory takes its place.
        const TiffStructure::Entry* pointer = FindEntry(entries, tag);
        const std::optional<std::uint32_t> old = pointer && tiff.IsDirectory(tiff.FieldNumber(*pointer))
                                                     ? std::optional(tiff.FieldNumber(*pointer))
                                                     : std::nullopt;
        // One that another offset leads to as well is read by Exiv2 once, under one name, and an edit by that view
        // would rewrite the other.
        if (old && tiff.IsShared(*old))
            throw Refused{"The file's EXIF directories point at each other, so that a change to one would show in "
                          "another: the file is left as it was."};
        std::uint32_t subNext = 0;
        const Entries rebuilt = tiff.Changed(old ? tiff.ReadDirectory(*old, &subNext) : Entries(), changes);
        if (rebuilt.empty()) {
            pageChanges[tag] = std::nullopt;
            if (old)
                tiff.Moved(*old, 0);
            continue;
        }
        QByteArray offset(4, '\0');
        tiff.Write32(offset.data(), tiff.AppendDirectory(rebuilt, subNext, old));
        pageChanges[tag] = TagValue{LongType, 1, offset};
    }

    if (const std::string xmp = EncodeXmp(blocks.Xmp); xmp != EncodeXmp(before.Xmp)) {
        const TiffStructure::Entry* old = FindEntry(entries, XmpTag);
        const std::uint16_t type = old && (old->Type == UndefinedType) ? UndefinedType : ByteType;
        pageChanges[XmpTag] =
            xmp.empty()
                ? std::nullopt
                : std::optional(TagValue{type, static_cast<std::uint32_t>(xmp.size()), QByteArray::fromStdString(xmp)});
    }
    if (const QByteArray iptc = Encoded(blocks.Iptc); iptc != Encoded(before.Iptc)) {
        const TiffStructure::Entry* resources = FindEntry(entries, PhotoshopTag);
        if (resources) {
            const QByteArrayView old = tiff.ValueOf(*resources);
            const Exiv2::DataBuf irb =
                Exiv2::Photoshop::setIptcIrb(UnsignedData(old), static_cast<long>(old.size()),
                                             WithIptcChanges(IptcOfPhotoshopResources(old), before.Iptc, blocks.Iptc));
            pageChanges[PhotoshopTag] = TagValue{resources->Type == UndefinedType ? UndefinedType : ByteType,
                                                 static_cast<std::uint32_t>(irb.size_),
                                                 QByteArray(reinterpret_cast<const char*>(irb.pData_), irb.size_)};
        }
        if (const TiffStructure::Entry* own = FindEntry(entries, IptcTag); own || !resources) {
            QByteArray edited = own ? Encoded(WithIptcChanges(tiff.ValueOf(*own), before.Iptc, blocks.Iptc)) : iptc;
            // The tag keeps its type; readers take it as LONGs, which a new one is too, padded to whole ones.
            const std::uint16_t type =
                own && (own->Type == UndefinedType || own->Type == ByteType) ? own->Type : LongType;
            if (type == LongType)
                edited.append((4 - edited.size() % 4) % 4, '\0');
            const auto count = static_cast<std::uint32_t>(type == LongType ? edited.size() / 4 : edited.size());
            pageChanges[IptcTag] = edited.isEmpty() ? std::nullopt : std::optional(TagValue{type, count, edited});
        }
    }

    const Entries rebuilt = tiff.Changed(entries, pageChanges);
    tiff.SetPointer(page.PointerAt, tiff.AppendDirectory(rebuilt, next, page.Offset));
    tiff.Finish();
}

} // namespace

namespace {

/// The keys of the request done in the file: in place where lengths allow, else by appended directories.
QSet<QString> EditTiff(const WorkerMetadataWriteRequest& request, EditedFile& file, std::uint32_t pageIndex) {
    TiffStructure tiff(file);
    const TiffStructure::Page page = tiff.FindPage(pageIndex);
    std::uint32_t next = 0;
    Entries entries = tiff.ReadDirectory(page.Offset, &next);
    CheckImageData(tiff, entries, file.Size);
    QSet<QString> done;

    if (const auto orientation = OrientationOnly(request);
        orientation && SetOrientationInPlace(tiff, page, entries, *orientation))
        done.insert(QString::fromStdString(request.Set.begin()->first));
    if (done.size() == RequestedKeys(request).size() || request.InPlaceOnly)
        return done;

    // The copying writer starts from what the in-place one left, so that their keys add up.
    const MetadataBlocks before = DecodePage(tiff, page.Offset);
    MetadataBlocks blocks = before;
    EditMetadataBlocks(request, blocks, done);
    if (!done.isEmpty())
        RewritePage(tiff, page, entries, next, before, blocks);
    return done;
}

} // namespace

MetadataWriteResult WriteTiffMetadata(const WorkerMetadataWriteRequest& request, QByteArray bytes,
                                      std::uint32_t pageIndex) {
    EditedFile file{bytes.data(), bytes.size()};
    try {
        const QSet<QString> done = EditTiff(request, file, pageIndex);
        bytes += file.Tail;
        return WriteResult(std::move(bytes), done);
    } catch (const Refused& refused) {
        return {.Refusal = refused.Why};
    }
}

MetadataWriteResult WriteTiffMetadataInCopy(const WorkerMetadataWriteRequest& request, int copy,
                                            std::uint32_t pageIndex) {
    struct stat status{};
    if (fstat(copy, &status) != 0 || status.st_size < 8)
        throw MediaLoadError::Damaged("too short for a TIFF file");
    const auto size = static_cast<std::size_t>(status.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, copy, 0);
    if (mapped == MAP_FAILED)
        throw MediaLoadError::FromErrno(errno);
    const auto unmap = qScopeGuard([&] { munmap(mapped, size); });
    EditedFile file{static_cast<char*>(mapped), static_cast<qsizetype>(size)};
    QSet<QString> done;
    try {
        done = EditTiff(request, file, pageIndex);
    } catch (const Refused& refused) {
        // The copy is the commit's, which is dropped.
        return {.Refusal = refused.Why};
    }
    for (qsizetype written = 0; written < file.Tail.size();) {
        const ssize_t count =
            pwrite(copy, file.Tail.constData() + written, static_cast<std::size_t>(file.Tail.size() - written),
                   static_cast<off_t>(size + written));
        if (count < 0)
            throw MediaLoadError::FromErrno(errno);
        written += count;
    }
    return WriteResult({}, done);
}

QByteArray WithExifInFirstPage(QByteArray tiffBytes, const QByteArray& exif) {
    PrepareExiv2();
    Exiv2::ExifData carried;
    Exiv2::ExifParser::decode(carried, UnsignedData(exif), static_cast<std::uint32_t>(exif.size()));
    if (carried.empty())
        return tiffBytes;
    EditedFile file{tiffBytes.data(), tiffBytes.size()};
    TiffStructure tiff(file);
    const TiffStructure::Page page = tiff.FindPage(0);
    std::uint32_t next = 0;
    const Entries entries = tiff.ReadDirectory(page.Offset, &next);
    const MetadataBlocks before = DecodePage(tiff, page.Offset);
    MetadataBlocks blocks = before;
    // The page's own tags describe its pixels; of the first directory only what describes the picture comes along.
    static constexpr std::array describing{std::uint16_t{269},   std::uint16_t{270},   std::uint16_t{271},
                                           std::uint16_t{272},   std::uint16_t{285},   std::uint16_t{305},
                                           std::uint16_t{306},   std::uint16_t{315},   std::uint16_t{316},
                                           std::uint16_t{18246}, std::uint16_t{18249}, std::uint16_t{33432}};
    for (const Exiv2::Exifdatum& datum : carried) {
        const bool isPicture =
            datum.groupName() == "Image" && (std::ranges::find(describing, datum.tag()) != describing.end() ||
                                             (datum.tag() >= 0x9C9B && datum.tag() <= 0x9C9F));
        if (isPicture || datum.groupName() == "Photo" || datum.groupName() == "GPSInfo") {
            const auto held = blocks.Exif.findKey(Exiv2::ExifKey(datum.key()));
            if (held != blocks.Exif.end())
                blocks.Exif.erase(held);
            blocks.Exif.add(datum);
        }
    }
    RewritePage(tiff, page, entries, next, before, blocks);
    return tiffBytes + file.Tail;
}

QByteArray EditExifStructure(QByteArray tiffBytes, const Exiv2::ExifData& before, const Exiv2::ExifData& after) {
    EditedFile file{tiffBytes.data(), tiffBytes.size()};
    TiffStructure tiff(file, true);
    if (tiff.IsJpegXr())
        throw MediaLoadError::Damaged("not an EXIF block");
    const bool isChanged = std::ranges::any_of(std::array{"Image", "Photo", "GPSInfo"}, [&](const char* group) {
        return !Differences(ValuesOf(before, group, tiff.Order()), ValuesOf(after, group, tiff.Order())).empty();
    });
    if (!isChanged)
        return tiffBytes;
    const TiffStructure::Page page = tiff.FindPage(0);
    std::uint32_t next = 0;
    const Entries entries = tiff.ReadDirectory(page.Offset, &next);
    MetadataBlocks old, edited;
    old.Exif = before;
    edited.Exif = after;
    RewritePage(tiff, page, entries, next, old, edited);
    return tiffBytes + file.Tail;
}

namespace {

/// Of a TIFF's first directory, what says how its pixels are stored (sizes, samples, compression, strips and tiles, its
/// sub-directories, profile and the raw sensor's own tags) rather than what the picture is.
bool DescribesStoredPixels(std::uint16_t tag) {
    static constexpr std::array stored{254, 255, 256, 257, 258, 259, 262, 263, 264, 265, 266, 273, 277, 278,   279,
                                       280, 281, 284, 288, 289, 290, 291, 292, 293, 317, 318, 319, 320, 321,   322,
                                       323, 324, 325, 330, 332, 338, 339, 340, 341, 347, 529, 530, 532, 34675, 37724};
    // JPEG's own tables and the DNG tags of the sensor's data.
    return std::ranges::find(stored, tag) != stored.end() || (tag >= 512 && tag <= 521) ||
           (tag >= 50706 && tag <= 52999);
}

} // namespace

WorkerCarriedMetadata CarriedTiffMetadata(const QByteArray& tiff) {
    PrepareExiv2();
    Exiv2::ExifData exif;
    Exiv2::IptcData iptc;
    Exiv2::XmpData xmp;
    try {
        Exiv2::TiffParser::decode(exif, iptc, xmp, UnsignedData(tiff), static_cast<std::uint32_t>(tiff.size()));
    } catch (const std::exception&) {
        return {};
    }
    WorkerCarriedMetadata carried;
    const auto bytesOf = [](const Exiv2::Exifdatum& datum) {
        QByteArray bytes(static_cast<qsizetype>(datum.size()), '\0');
        datum.copy(reinterpret_cast<Exiv2::byte*>(bytes.data()), Exiv2::invalidByteOrder);
        return bytes;
    };
    Exiv2::ExifData tags;
    for (const Exiv2::Exifdatum& datum : exif) {
        const std::string group = datum.groupName();
        if (group == "Image" && datum.tag() == XmpTag)
            carried.Xmp = bytesOf(datum);
        else if (group == "Image" && datum.tag() == PhotoshopTag)
            carried.PhotoshopResources = bytesOf(datum);
        else if ((group == "Image" && datum.tag() != IptcTag && !DescribesStoredPixels(datum.tag())) ||
                 group == "Photo" || group == "GPSInfo" || group == "Iop" || Exiv2::ExifTags::isMakerGroup(group))
            tags.add(datum);
    }
    if (tags.empty())
        return carried;
    const Exiv2::ByteOrder order = tiff.startsWith("MM") ? Exiv2::bigEndian : Exiv2::littleEndian;
    carried.Exif = ExifThatFitsASegment(std::move(tags), order, carried.LeftOutOfExif);
    return carried;
}

} // namespace Vistaloom
