#include "Imaging/Codecs/Formats/TiffDirectory.h"

#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Metadata/MetadataRational.h"

#include <limits>

namespace Vistaloom {
namespace {

constexpr std::uint32_t largestValue = 16 << 20;
/// More entries than any real directory has: a BigTIFF's count of 8 bytes is not read beyond it.
constexpr std::uint64_t mostBigEntries = 1 << 16;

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

TiffDirectory::TiffDirectory(MediaInput source) : input(std::move(source)) {
    const QByteArray header = input.Read(0, 16);
    isBigEndian = header.startsWith("MM");
    if (!isBigEndian && !header.startsWith("II"))
        return;
    // BigTIFF: magic 43, offsets of 8 bytes, then the first one. One of another size leads nowhere.
    isBig = Number<std::uint16_t>(header, 2) == 43;
    if (!isBig)
        Load(Number<std::uint32_t>(header, 4));
    else if (header.size() == 16 && Number<std::uint16_t>(header, 4) == 8 && Number<std::uint16_t>(header, 6) == 0)
        Load(Number<std::uint64_t>(header, 8));
}

std::uint64_t TiffDirectory::OffsetIn(QByteArrayView field) const {
    return isBig ? Number<std::uint64_t>(field, 0) : Number<std::uint32_t>(field, 0);
}

std::uint32_t TiffDirectory::CountIn(QByteArrayView entry) const {
    if (!isBig)
        return Number<std::uint32_t>(entry, 4);
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(Number<std::uint64_t>(entry, 4), std::numeric_limits<std::uint32_t>::max()));
}

void TiffDirectory::Load(std::uint64_t at) {
    offset = at;
    const QByteArray countBytes = at ? input.Read(at, CountSize()) : QByteArray();
    const bool hasCount = countBytes.size() == static_cast<qsizetype>(CountSize());
    count = !hasCount ? 0 : isBig ? Number<std::uint64_t>(countBytes, 0) : Number<std::uint16_t>(countBytes, 0);
    // A count beyond any real table is a damaged directory, which reads as none.
    if (count > mostBigEntries) {
        count = 0;
        entries.clear();
        return;
    }
    entries = hasCount ? input.Read(at + CountSize(), count * EntrySize() + FieldSize()) : QByteArray();
}

TiffDirectory TiffDirectory::Child(TiffTag tag) const {
    const auto entry = Find(tag);
    const bool isOffset8 = entry && (entry->Type == 16 || entry->Type == 18);
    return At(isOffset8 ? Number<std::uint64_t>(entry->Value, 0) : Integer(tag).value_or(0));
}

TiffDirectory TiffDirectory::At(std::uint64_t at) const {
    TiffDirectory directory = *this;
    directory.Load(at);
    return directory;
}

bool TiffDirectory::IsWhole() const {
    return offset != 0 && static_cast<std::uint64_t>(entries.size()) == count * EntrySize() + FieldSize();
}

std::vector<TiffEntry> TiffDirectory::Entries() const {
    std::vector<TiffEntry> list;
    const std::uint64_t whole =
        std::min<std::uint64_t>(count, static_cast<std::uint64_t>(entries.size()) / EntrySize());
    list.reserve(whole);
    const std::uint64_t fieldAt = isBig ? 12 : 8;
    for (std::uint64_t index = 0; index < whole; ++index) {
        const std::uint64_t at = index * EntrySize();
        TiffEntry& entry = list.emplace_back(
            TiffEntry{Number<std::uint16_t>(entries, at), Number<std::uint16_t>(entries, at + 2),
                      CountIn(QByteArrayView(entries).sliced(static_cast<qsizetype>(at))), offset + CountSize() + at});
        entry.FieldSize = static_cast<std::uint8_t>(FieldSize());
        std::memcpy(entry.Field.data(), entries.constData() + at + fieldAt, FieldSize());
    }
    return list;
}

std::uint64_t TiffDirectory::Next() const {
    return IsWhole() ? OffsetIn(QByteArrayView(entries).sliced(static_cast<qsizetype>(count * EntrySize()))) : 0;
}

std::uint32_t TiffDirectory::FieldNumber(const TiffEntry& entry) const {
    return entry.Type == static_cast<std::uint16_t>(TiffType::Short) ? Number16(entry.Field.data())
                                                                     : Number32(entry.Field.data());
}

std::uint64_t TiffDirectory::ValueOffset(const TiffEntry& entry) const {
    return OffsetIn(QByteArrayView(entry.Field.data(), entry.FieldSize));
}

QByteArray TiffDirectory::Value(const TiffEntry& entry, std::uint64_t largest) const {
    const std::uint64_t size = TiffTypeSize(entry.Type);
    if (size == 0 || entry.Count > largest / size)
        return {};
    if (entry.IsInline())
        return QByteArray(entry.Field.data(), static_cast<qsizetype>(entry.Size()));
    const std::uint64_t at = ValueOffset(entry);
    if (at > input.Size() || entry.Size() > input.Size() - at)
        return {};
    QByteArray value = input.Read(at, entry.Size());
    return static_cast<std::uint64_t>(value.size()) == entry.Size() ? value : QByteArray();
}

std::vector<std::pair<std::uint32_t, std::uint64_t>> TiffDirectory::Numbers(const TiffEntry& entry) const {
    const std::uint64_t size = TiffTypeSize(entry.Type);
    if ((size != 2 && size != 4) || entry.Type == static_cast<std::uint16_t>(TiffType::Ascii) ||
        entry.Count > largestValue / size)
        return {};
    const std::uint64_t valueAt = entry.IsInline() ? entry.At + (isBig ? 12 : 8) : ValueOffset(entry);
    const QByteArray value = entry.IsInline() ? QByteArray(entry.Field.data(), static_cast<qsizetype>(entry.Size()))
                                              : input.Read(valueAt, entry.Size());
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
    const auto entrySize = static_cast<qsizetype>(EntrySize()), fieldSize = static_cast<qsizetype>(FieldSize());
    QByteArrayView rest =
        QByteArrayView(entries).first(std::min(entries.size(), static_cast<qsizetype>(count) * entrySize));
    for (; rest.size() >= entrySize; rest = rest.sliced(entrySize)) {
        if (Number<std::uint16_t>(rest, 0) == static_cast<std::uint16_t>(tag))
            return Entry{Number<std::uint16_t>(rest, 2), CountIn(rest), rest.sliced(entrySize - fieldSize, fieldSize)};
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
    const QByteArray value = input.Read(OffsetIn(entry->Value), 8);
    return GetProcessedMetadataRational(Number<quint64>(value, 0), false, isBigEndian).ToDouble();
}

QByteArray TiffDirectory::Bytes(TiffTag tag) const {
    const auto entry = Find(tag);
    if (!entry || entry->Count > largestValue)
        return {};
    return entry->Count <= FieldSize() ? entry->Value.first(static_cast<qsizetype>(entry->Count)).toByteArray()
                                       : input.Read(OffsetIn(entry->Value), entry->Count);
}

QByteArray TiffDirectory::Text(TiffTag tag) const {
    return QByteArray(Bytes(tag).constData()).trimmed();
}

} // namespace Vistaloom
