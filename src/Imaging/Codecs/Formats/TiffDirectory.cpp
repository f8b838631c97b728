/*
 * Reads one directory of a TIFF structure and looks up or lists its entries. The constructor takes
 * the byte order and the first offset from the header, and `Load` then fetches the table in one
 * piece. `At` and `Child` copy the object and load another table, so all share the same input and
 * byte order. Lookups work on the table in memory and go back to the input only for values too
 * long for an entry. Failed reads leave short or empty arrays, which the methods turn into empty
 * results.
 */
#include "Imaging/Codecs/Formats/TiffDirectory.h"

#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Metadata/MetadataRational.h"

namespace Vistaloom {
namespace {

// Two bytes of tag, two of type, four of count and four of value or offset.
constexpr int entrySize = 12;
// Keeps a damaged count from causing a huge read.
constexpr std::uint32_t largestValue = 16 << 20;

} // namespace

std::uint64_t TiffTypeSize(std::uint16_t type) {
    switch (type) {
    case 1: // BYTE
    case 2: // ASCII
    case 6: // SBYTE
    case 7: // UNDEFINED
        return 1;
    case 3: // SHORT
    case 8: // SSHORT
        return 2;
    case 4:  // LONG
    case 9:  // SLONG
    case 11: // FLOAT
    case 13: // IFD
        return 4;
    case 5:  // RATIONAL
    case 10: // SRATIONAL
    case 12: // DOUBLE
    case 16: // BigTIFF's LONG8, SLONG8 and IFD8
    case 17:
    case 18: return 8;
    // With size 0 an entry counts as inline, so its field is not followed as an offset.
    default: return 0;
    }
}

template <typename T>
T TiffDirectory::Number(QByteArrayView bytes, std::uint64_t at) const {
    return isBigEndian ? BigEndian<T>(bytes, at) : LittleEndian<T>(bytes, at);
}

std::uint16_t TiffDirectory::Number16(const char* at) const {
    return Number<std::uint16_t>(QByteArrayView(at, 2), 0);
}

std::uint32_t TiffDirectory::Number32(const char* at) const {
    return Number<std::uint32_t>(QByteArrayView(at, 4), 0);
}

// The first two bytes give the byte order, and bytes 4 to 7 the offset of the first directory.
// With any other start nothing is loaded, and the directory stays empty at offset 0.
TiffDirectory::TiffDirectory(MediaInput source) : input(std::move(source)) {
    const QByteArray header = input.Read(0, 8);
    isBigEndian = header.startsWith("MM");
    if (isBigEndian || header.startsWith("II"))
        Load(Number<std::uint32_t>(header, 4));
}

void TiffDirectory::Load(std::uint64_t at) {
    offset = at;
    // Offset 0 stands for no directory, and is not read.
    const QByteArray countBytes = at ? input.Read(at, 2) : QByteArray();
    count = countBytes.size() == 2 ? Number<std::uint16_t>(countBytes, 0) : 0;
    // The 4 extra bytes are the offset of the next directory: 2 entries need 28 bytes. A shorter
    // result is kept, so that the entries before the cut can still be found.
    entries = countBytes.size() == 2 ? input.Read(at + 2, std::uint64_t{count} * entrySize + 4) : QByteArray();
}

TiffDirectory TiffDirectory::Child(TiffTag tag) const {
    // A missing tag gives offset 0 and so an empty directory, which lets calls be chained without
    // a check.
    return At(Integer(tag).value_or(0));
}

TiffDirectory TiffDirectory::At(std::uint64_t at) const {
    TiffDirectory directory = *this;
    directory.Load(at);
    return directory;
}

bool TiffDirectory::IsWhole() const {
    return offset != 0 && entries.size() == qsizetype{count} * entrySize + 4;
}

std::vector<TiffEntry> TiffDirectory::Entries() const {
    std::vector<TiffEntry> list;
    // The division drops an entry that is cut short as well as the 4 bytes after the table: 28
    // bytes give 2 entries.
    const qsizetype whole = std::min<qsizetype>(count, entries.size() / entrySize);
    list.reserve(static_cast<std::size_t>(whole));
    for (qsizetype index = 0; index < whole; ++index) {
        const qsizetype at = index * entrySize;
        // The position skips the 2-byte count: in a directory at 8, the second entry stands at 8 +
        // 2 + 12 = 22.
        TiffEntry& entry = list.emplace_back(
            TiffEntry{Number<std::uint16_t>(entries, at), Number<std::uint16_t>(entries, at + 2),
                      Number<std::uint32_t>(entries, at + 4), offset + 2 + static_cast<std::uint64_t>(at)});
        std::memcpy(entry.Field.data(), entries.constData() + at + 8, 4);
    }
    return list;
}

std::uint32_t TiffDirectory::Next() const {
    return IsWhole() ? Number<std::uint32_t>(entries, std::uint64_t{count} * entrySize) : 0;
}

std::uint32_t TiffDirectory::FieldNumber(const TiffEntry& entry) const {
    // A SHORT fills the first two bytes of the field. Read as a LONG in a big-endian structure, 1
    // would become 65536.
    return entry.Type == static_cast<std::uint16_t>(TiffType::Short) ? Number16(entry.Field.data())
                                                                     : Number32(entry.Field.data());
}

std::vector<std::pair<std::uint32_t, std::uint64_t>> TiffDirectory::Numbers(const TiffEntry& entry) const {
    const std::uint64_t size = TiffTypeSize(entry.Type);
    if ((size != 2 && size != 4) || entry.Type == static_cast<std::uint16_t>(TiffType::Ascii) ||
        entry.Count > largestValue / size)
        return {};
    // An inline value stands in the entry itself, after 8 bytes of tag, type and count. Two SHORTs
    // in an entry at 22 are thus reported at 30 and 32.
    const std::uint64_t valueAt = entry.IsInline() ? entry.At + 8 : Number32(entry.Field.data());
    const QByteArray value = entry.IsInline() ? QByteArray(entry.Field.data(), static_cast<qsizetype>(entry.Size()))
                                              : input.Read(valueAt, entry.Size());
    // A value that is cut short gives no numbers at all, not the first few.
    if (static_cast<std::uint64_t>(value.size()) != entry.Size())
        return {};
    std::vector<std::pair<std::uint32_t, std::uint64_t>> numbers;
    numbers.reserve(entry.Count);
    for (std::uint64_t at = 0; at < entry.Size(); at += size)
        numbers.emplace_back(size == 2 ? Number<std::uint16_t>(value, at) : Number<std::uint32_t>(value, at),
                             valueAt + at);
    return numbers;
}

std::optional<TiffDirectory::Entry> TiffDirectory::Find(TiffTag tag) const {
    // The offset after the table is left out of the search. Entries need not be sorted, and the
    // first of several with the same tag wins. The `Value` returned is a view into `entries`,
    // valid only while that array is unchanged.
    QByteArrayView rest =
        QByteArrayView(entries).first(std::min<qsizetype>(entries.size(), qsizetype{count} * entrySize));
    for (; rest.size() >= entrySize; rest = rest.sliced(entrySize)) {
        if (Number<std::uint16_t>(rest, 0) == static_cast<std::uint16_t>(tag))
            return Entry{Number<std::uint16_t>(rest, 2), Number<std::uint32_t>(rest, 4), rest.sliced(8, 4)};
    }
    return {};
}

std::optional<std::uint32_t> TiffDirectory::Integer(TiffTag tag) const {
    const auto entry = Find(tag);
    if (entry && entry->Type == static_cast<std::uint16_t>(TiffType::Short))
        return Number<std::uint16_t>(entry->Value, 0);
    if (entry && (entry->Type == static_cast<std::uint16_t>(TiffType::Long) ||
                  entry->Type == static_cast<std::uint16_t>(TiffType::Ifd)))
        return Number<std::uint32_t>(entry->Value, 0);
    return {};
}

std::optional<double> TiffDirectory::Rational(TiffTag tag) const {
    const auto entry = Find(tag);
    if (!entry || entry->Type != static_cast<std::uint16_t>(TiffType::Rational))
        return {};
    // A fraction takes 8 bytes and never fits the field, which therefore holds its offset.
    const QByteArray value = input.Read(Number<std::uint32_t>(entry->Value, 0), 8);
    // Read as one 64-bit number, the fraction has its numerator in the upper half if big-endian
    // and in the lower half otherwise, so the byte order is passed along.
    return GetProcessedMetadataRational(Number<quint64>(value, 0), false, isBigEndian).ToDouble();
}

QByteArray TiffDirectory::Bytes(TiffTag tag) const {
    const auto entry = Find(tag);
    if (!entry || entry->Count > largestValue)
        return {};
    // The count is taken as a number of bytes: up to 4 stand in the field, more at the offset it
    // holds.
    return entry->Count <= 4 ? entry->Value.first(entry->Count).toByteArray()
                             : input.Read(Number<std::uint32_t>(entry->Value, 0), entry->Count);
}

QByteArray TiffDirectory::Text(TiffTag tag) const {
    // Going through a C string ends the text at its first NUL, so the terminator and anything
    // after it are dropped before the spaces are trimmed.
    return QByteArray(Bytes(tag).constData()).trimmed();
}

} // namespace Vistaloom
