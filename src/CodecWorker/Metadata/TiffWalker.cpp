/*
 * Reads TIFF structures into metadata blocks, following tags to sub-directories and to embedded
 * XMP, IPTC and Photoshop data. Page methods walk the chain of directories from the root and give
 * offsets, which callers pass back to read a page or a tag. Reading a directory loads its checked
 * entries, tries each as a nested structure and otherwise converts it to a plain value; nested
 * directories recurse through the same path. A set of seen offsets and a depth count, handed down
 * through that recursion, keep loops from running on.
 */
#include "CodecWorker/Metadata/Walkers.h"
#include "Imaging/Codecs/Formats/Bytes.h"

#include <QStringDecoder>

#include <ranges>

namespace Vistaloom {
namespace {

// The field types of TIFF entries. `Directory` is a `Long` that holds a directory's offset; 16 to
// 18 are the 8-byte types of BigTIFF.
enum Type : std::uint16_t {
    Byte = 1,
    Ascii = 2,
    Short = 3,
    Long = 4,
    Rational = 5,
    SByte = 6,
    Undefined = 7,
    SShort = 8,
    SLong = 9,
    SRational = 10,
    Float = 11,
    Double = 12,
    Directory = 13,
    Long8 = 16,
    SLong8 = 17,
    Directory8 = 18,
};

} // namespace

namespace {

// Tags that hold another structure.
enum Tag : std::uint16_t {
    SubDirectories = 330,
    JpegOffset = 513,
    JpegLength = 514,
    XmpPacket = 700,
    IptcRecords = 33723,
    PhotoshopResources = 34377,
    ExifDirectory = 34665,
    GpsDirectory = 34853,
    // Holds text rather than a structure; it is listed because `ReadDirectory` may have to swap
    // its bytes.
    UserComment = 37510,
    InteroperabilityDirectory = 40965,
};

/// More entries than any real directory has, so that a damaged one ends soon.
constexpr std::uint64_t mostEntries = 4096;
/// Beyond this a value is left out: a page's strip offsets or a maker note fit well within it.
constexpr std::uint64_t largestValue = 64 << 20;

} // namespace

QString DecodeMetadataText(QByteArrayView bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The text must be made before `hasError` is asked, as the error shows up in decoding. Latin-1
    // has a character for any byte, so the fallback cannot fail: E9 20 is not UTF-8 and becomes
    // "é" and a space.
    QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

template <typename T>
T TiffWalker::Number(QByteArrayView bytes, std::uint64_t offset) const {
    // The byte order is that of the whole structure, taken from the root. Callers keep `offset`
    // within `bytes`.
    return root.IsBigEndian() ? BigEndian<T>(bytes, offset) : LittleEndian<T>(bytes, offset);
}

// `input` is declared before `root` and so is set first, by copy; only then may `source` be moved
// from.
TiffWalker::TiffWalker(MediaInput source) : input(source), root(std::move(source)) {}

std::vector<TiffWalker::Entry> TiffWalker::ReadEntries(std::uint64_t offset) const {
    const TiffDirectory directory = root.At(offset);
    const std::vector<TiffEntry> table = directory.Entries();
    // An oversized table gives no entries at all, rather than its first 4096.
    if (table.size() > mostEntries)
        return {};
    std::vector<Entry> entries;
    entries.reserve(table.size());
    for (const TiffEntry& entry : table) {
        // An unknown type, a count beyond reason or a value past the end: the entry alone is dropped.
        QByteArray value = directory.Value(entry, largestValue);
        // Later code relies on this length test: it indexes `Value` by `Count` without checking
        // again. An entry with a count of zero and an empty value can pass.
        if (TiffTypeSize(entry.Type) != 0 && static_cast<std::uint64_t>(value.size()) == entry.Size())
            entries.push_back({entry.Tag, entry.Type, entry.Count, std::move(value)});
    }
    return entries;
}

std::vector<std::uint64_t> TiffWalker::Pages(std::uint64_t count) const {
    std::vector<std::uint64_t> pages;
    std::set<std::uint64_t> seen;
    // `insert` both tests and records the offset, so a chain A, B, A gives A and B and then stops.
    for (std::uint64_t offset = root.Offset(); offset != 0 && pages.size() < count && seen.insert(offset).second;) {
        const TiffDirectory directory = root.At(offset);
        // A directory that is cut short still counts if some entries could be read, and so does a
        // whole one without entries.
        if (directory.Entries().size() > mostEntries || (!directory.IsWhole() && directory.Entries().empty()))
            break;
        pages.push_back(offset);
        offset = directory.Next();
    }
    return pages;
}

std::vector<std::uint64_t> TiffWalker::ImagePages(std::uint64_t count, std::vector<Reduction>* reductions) const {
    std::vector<std::uint64_t> pages;
    std::optional<std::uint64_t> first;
    std::set<std::uint64_t> seen;
    // `count` limits the pages found, not the directories visited: for a page, a mask and a page,
    // a count of 2 reaches the third directory. Reduced images after the last wanted page are not
    // collected, so a caller that wants them all has to pass a high count.
    for (std::uint64_t offset = root.Offset(); offset != 0 && pages.size() < count && seen.insert(offset).second;) {
        const std::optional<DirectoryFacts> facts = FactsOf(offset);
        if (!facts)
            break;
        if (!facts->IsReducedOrMask)
            pages.push_back(offset);
        else if (reductions && facts->Reduced)
            reductions->push_back(*facts->Reduced);
        if (!first)
            first = offset;
        offset = facts->Next;
    }
    // When the chain holds just reduced images or masks, the first stands in as the page. It may
    // then also be among `reductions`.
    if (pages.empty() && first)
        pages.push_back(*first);
    return pages;
}

std::vector<std::uint64_t> TiffWalker::Offsets(const Entry& entry) const {
    std::vector<std::uint64_t> offsets;
    const std::uint64_t elementSize = TiffTypeSize(entry.Type);
    // Other types yield no offsets, which callers take as "not a pointer". A `Short` is among
    // them, so `ReadDirectory` handles a JPEG length of that type by itself.
    if (entry.Type != Long && entry.Type != Directory && entry.Type != Long8 && entry.Type != Directory8)
        return offsets;
    for (std::uint64_t index = 0; index < entry.Count; ++index)
        offsets.push_back(elementSize == 8 ? Number<std::uint64_t>(entry.Value, index * 8)
                                           : Number<std::uint32_t>(entry.Value, index * 4));
    return offsets;
}

// Converts by type: a count of one gives a single value, any other count an array, which is empty
// for zero. Text is the exception and always gives one string.
MetadataValue TiffWalker::ValueOf(const Entry& entry) const {
    const QByteArrayView bytes = entry.Value;
    const auto one = entry.Count == 1;
    // The argument's value is unused; it is there to choose `T`.
    const auto numbers = [&]<typename T>(T) -> MetadataValue {
        if (one)
            return Number<T>(bytes, 0);
        std::vector<T> values(entry.Count);
        for (std::uint64_t index = 0; index < entry.Count; ++index)
            values[index] = Number<T>(bytes, index * sizeof(T));
        return values;
    };
    // The bits are read as an integer of the same size, which puts them in the right byte order,
    // and are then reinterpreted. `Bits` must be as wide as `T`.
    const auto reals = [&]<typename T, typename Bits>(T, Bits) -> MetadataValue {
        std::vector<T> values(entry.Count);
        for (std::uint64_t index = 0; index < entry.Count; ++index)
            values[index] = std::bit_cast<T>(Number<Bits>(bytes, index * sizeof(T)));
        return one ? MetadataValue(values[0]) : MetadataValue(std::move(values));
    };
    const auto rationals = [&](bool isSigned) -> MetadataValue {
        std::vector<MetadataRational> values(entry.Count);
        for (std::uint64_t index = 0; index < entry.Count; ++index) {
            // The first number goes into the low half and the second into the high half, each in
            // the file's byte order: 72/1 packs to 72 + 2^32 = 4294967368.
            const std::uint64_t packed = Number<std::uint32_t>(bytes, index * 8) |
                                         std::uint64_t{Number<std::uint32_t>(bytes, index * 8 + 4)} << 32;
            values[index] = GetProcessedMetadataRational(packed, isSigned, false);
        }
        return one ? MetadataValue(values[0]) : MetadataValue(std::move(values));
    };
    switch (entry.Type) {
    case Byte:
    // A single byte becomes a number, several stay a byte array.
    case Undefined: return one ? MetadataValue(static_cast<std::uint8_t>(entry.Value[0])) : MetadataValue(entry.Value);
    case SByte: return numbers(std::int8_t{});
    case Ascii: {
        qsizetype length = entry.Value.size();
        // Drops all trailing zeros, so "ABC" with two zeros gives a length of 3. Zeros between
        // several strings in one value stay.
        while (length > 0 && entry.Value[length - 1] == '\0')
            --length;
        return DecodeMetadataText(bytes.first(length));
    }
    case Short: return numbers(std::uint16_t{});
    case SShort: return numbers(std::int16_t{});
    case Long:
    case Directory: return numbers(std::uint32_t{});
    case SLong: return numbers(std::int32_t{});
    case Long8:
    case Directory8: return numbers(std::uint64_t{});
    case SLong8: return numbers(std::int64_t{});
    case Rational: return rationals(false);
    case SRational: return rationals(true);
    case Float: return reals(float{}, std::uint32_t{});
    case Double: return reals(double{}, std::uint64_t{});
    default: return {};
    }
}

// An empty result means that the entry is not a nested structure or could not be read as one;
// `ReadDirectory` then shows its plain value instead, so the tag is not lost.
MetadataValue TiffWalker::NestedValue(const Entry& entry, Format format, int depth,
                                      std::set<std::uint64_t>& seen) const {
    const auto directory = [&](Format child) -> MetadataValue {
        const std::vector<std::uint64_t> offsets = Offsets(entry);
        // A pointer to a single directory must hold exactly one offset. If that directory has been
        // seen already, the result is an empty block, which still counts as nested.
        if (offsets.size() != 1)
            return {};
        return std::make_shared<const MetadataBlock>(ReadDirectory(offsets[0], child, depth + 1, seen));
    };
    const bool isImageDirectory = format == Format::Ifd || format == Format::SubIfd || format == Format::Thumbnail;
    // At the limit no child is opened, and embedded XMP, IPTC and Photoshop data are not parsed
    // either: such tags keep their plain values.
    if (depth >= MaxMetadataDepth)
        return {};
    // Which tags are followed depends on the kind of directory: EXIF and GPS from an image
    // directory, interoperability from EXIF alone. The same number elsewhere is an ordinary value.
    if (isImageDirectory && entry.Tag == ExifDirectory)
        return directory(Format::Exif);
    if (isImageDirectory && entry.Tag == GpsDirectory)
        return directory(Format::Gps);
    if (format == Format::Exif && entry.Tag == InteroperabilityDirectory)
        return directory(Format::Interop);
    // One sub-directory becomes a block, several become a list with their positions as ids: three
    // offsets give items 0, 1 and 2. An entry without usable offsets falls back to its plain
    // value.
    if (isImageDirectory && entry.Tag == SubDirectories) {
        const std::vector<std::uint64_t> offsets = Offsets(entry);
        if (offsets.size() == 1)
            return directory(Format::SubIfd);
        auto items = std::make_shared<std::vector<MetadataItem>>();
        for (std::size_t index = 0; index < offsets.size() && index < mostEntries; ++index)
            items->push_back(Item(
                static_cast<std::uint32_t>(index),
                std::make_shared<const MetadataBlock>(ReadDirectory(offsets[index], Format::SubIfd, depth + 1, seen))));
        return items->empty() ? MetadataValue() : MetadataItemList{std::move(items)};
    }
    const auto parsed = [](std::optional<MetadataBlock> block) -> MetadataValue {
        return block ? MetadataValue(std::make_shared<const MetadataBlock>(std::move(*block))) : MetadataValue();
    };
    if (entry.Tag == XmpPacket && (entry.Type == Byte || entry.Type == Undefined || entry.Type == Ascii))
        return parsed(ParseXmp(entry.Value));
    if (entry.Tag == IptcRecords && entry.Type != Ascii) {
        // Often typed LONG, but bytes all the same.
        return parsed(ParseIptc(entry.Value));
    }
    if (entry.Tag == PhotoshopResources)
        return parsed(ParsePhotoshopResources(entry.Value));
    return {};
}

MetadataBlock TiffWalker::ReadDirectory(std::uint64_t offset, Format format, int depth,
                                        std::set<std::uint64_t>& seen) const {
    MetadataBlock block{format};
    // Depth is tested first, so a directory refused for its depth is not marked as seen. The
    // caller gets a block in either case, possibly without items.
    if (depth > MaxMetadataDepth || !seen.insert(offset).second)
        return block;
    std::optional<std::uint64_t> jpegOffset, jpegLength;
    for (Entry& entry : ReadEntries(offset)) {
        // A Unicode comment is shown little-endian, whatever the order of the rest.
        if (entry.Tag == UserComment && root.IsBigEndian() && entry.Value.startsWith(QByteArrayView("UNICODE\0", 8)))
            for (qsizetype at = 8; at + 1 < entry.Value.size(); at += 2)
                std::swap(entry.Value[at], entry.Value[at + 1]);
        MetadataValue nested = NestedValue(entry, format, depth, seen);
        const bool isNested = !std::holds_alternative<std::monostate>(nested);
        // Offset and length are separate entries, so both are remembered until the loop has ended.
        if (format == Format::Thumbnail && entry.Tag == JpegOffset && !Offsets(entry).empty())
            jpegOffset = Offsets(entry)[0];
        if (format == Format::Thumbnail && entry.Tag == JpegLength && !Offsets(entry).empty())
            jpegLength = Offsets(entry)[0];
        else if (format == Format::Thumbnail && entry.Tag == JpegLength && entry.Type == Short)
            jpegLength = Number<std::uint16_t>(entry.Value, 0);
        block.Items.push_back(Item(entry.Tag, isNested ? std::move(nested) : ValueOf(entry)));
    }
    // The offset is tested first so that the subtraction cannot wrap. With 1000 bytes and an
    // offset of 900, a length of 100 passes and 101 does not. The JPEG must stay the last item and
    // have an empty id, since `ThumbnailJpeg` finds it by both.
    if (jpegOffset && jpegLength && *jpegOffset < input.Size() && *jpegLength <= input.Size() - *jpegOffset)
        block.Items.push_back(Item({}, input.Read(*jpegOffset, *jpegLength)));
    return block;
}

std::optional<std::uint64_t> TiffWalker::PageOffset(std::uint32_t index) const {
    // The index is widened before adding one, so the largest 32-bit index does not wrap to a count
    // of 0.
    const std::vector<std::uint64_t> pages = ImagePages(std::uint64_t{index} + 1);
    return pages.size() > index ? std::optional(pages[index]) : std::nullopt;
}

MetadataBlock TiffWalker::ReadPage(std::uint64_t offset) const {
    // Starts with a fresh set, so reading one page does not hide directories that it shares with
    // another.
    std::set<std::uint64_t> seen;
    return ReadDirectory(offset, Format::Ifd, 1, seen);
}

std::vector<MetadataBlock> TiffWalker::ReadExifBlock() const {
    std::vector<MetadataBlock> blocks;
    // `Pages` rather than `ImagePages`, which would skip a second directory marked as a reduced
    // image.
    const std::vector<std::uint64_t> pages = Pages(2);
    // Shared by both reads: if the first directory already led to the second through a tag, the
    // `Thumbnail` block comes out empty.
    std::set<std::uint64_t> seen;
    if (!pages.empty())
        blocks.push_back(ReadDirectory(pages[0], Format::Ifd, 2, seen));
    if (pages.size() > 1)
        blocks.push_back(ReadDirectory(pages[1], Format::Thumbnail, 2, seen));
    return blocks;
}

std::optional<TiffWalker::DirectoryFacts> TiffWalker::FactsOf(std::uint64_t offset) const {
    constexpr std::uint64_t reduced = 1, mask = 4;
    const TiffDirectory directory = root.At(offset);
    const std::vector<TiffEntry> entries = directory.Entries();
    // The same test as in `Pages`, so both walks stop at the same damaged directory.
    if (entries.size() > mostEntries || (!directory.IsWhole() && entries.empty()))
        return {};
    DirectoryFacts facts;
    facts.Next = directory.Next();
    std::uint64_t subfileType = 0, width = 0, height = 0;
    for (const TiffEntry& entry : entries) {
        // A field of another type counts as 0, which for a width or height means that no reduced
        // image is reported.
        const std::uint64_t value = entry.Type == Short || entry.Type == Long ? directory.FieldNumber(entry) : 0;
        switch (entry.Tag) {
        case 254: subfileType = value; break;
        case 256: width = value; break;
        case 257: height = value; break;
        default: break;
        }
    }
    facts.IsReducedOrMask = (subfileType & (reduced | mask)) != 0;
    constexpr std::uint64_t largestSide = 1 << 20;
    // A mask of a reduced image, with a subfile type of 5, is not a page but is no reduced image
    // either. The limit of 1048576 a side lets the casts to `int` hold and keeps the area within
    // 64 bits.
    if ((subfileType & reduced) && !(subfileType & mask) && width > 0 && height > 0 && width <= largestSide &&
        height <= largestSide)
        facts.Reduced = Reduction{offset, QSize(static_cast<int>(width), static_cast<int>(height))};
    return facts;
}

std::vector<TiffWalker::Reduction> TiffWalker::Reductions(std::optional<std::uint64_t> page) const {
    std::vector<Reduction> found;
    if (page) {
        for (const Entry& entry : ReadEntries(*page))
            if (entry.Tag == SubDirectories)
                for (const std::uint64_t offset : Offsets(entry) | std::views::take(mostEntries))
                    if (const std::optional<DirectoryFacts> facts = FactsOf(offset); facts && facts->Reduced)
                        found.push_back(*facts->Reduced);
    } else {
        constexpr std::uint64_t mostPages = 1 << 16;
        // The pages themselves are not needed here; the call is made for what it adds to `found`.
        ImagePages(mostPages, &found);
    }
    return found;
}

// Gives the first match, with its bytes in the file's own order. An empty result can mean a
// missing tag, an empty value or an entry that `ReadEntries` dropped.
QByteArray TiffWalker::PageTagBytes(std::uint64_t offset, std::uint16_t tag) const {
    for (const Entry& entry : ReadEntries(offset))
        if (entry.Tag == tag)
            return entry.Value;
    return {};
}

} // namespace Vistaloom
