#include "Imaging/Codecs/Formats/TiffDirectory.h"

#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Metadata/MetadataRational.h"

namespace Vistaloom {
namespace {

constexpr int entrySize = 12;
constexpr std::uint32_t largestValue = 16 << 20;

enum Type { Short = 3, Long = 4, UnsignedRational = 5, Directory = 13 };

} // namespace

template <typename T>
T TiffDirectory::Number(QByteArrayView bytes, std::uint64_t offset) const {
    return isBigEndian ? BigEndian<T>(bytes, offset) : LittleEndian<T>(bytes, offset);
}

TiffDirectory::TiffDirectory(MediaInput source) : input(std::move(source)) {
    const QByteArray header = input.Read(0, 8);
    isBigEndian = header.startsWith("MM");
    if (isBigEndian || header.startsWith("II"))
        Load(Number<std::uint32_t>(header, 4));
}

void TiffDirectory::Load(std::uint32_t offset) {
    const std::uint64_t count = offset ? Number<std::uint16_t>(input.Read(offset, 2), 0) : 0;
    entries = input.Read(std::uint64_t{offset} + 2, count * entrySize);
}

TiffDirectory TiffDirectory::Child(TiffTag tag) const {
    TiffDirectory child = *this;
    child.Load(Integer(tag).value_or(0));
    return child;
}

std::optional<TiffDirectory::Entry> TiffDirectory::Find(TiffTag tag) const {
    for (QByteArrayView rest = entries; rest.size() >= entrySize; rest = rest.sliced(entrySize)) {
        if (Number<std::uint16_t>(rest, 0) == static_cast<std::uint16_t>(tag))
            return Entry{Number<std::uint16_t>(rest, 2), Number<std::uint32_t>(rest, 4), rest.sliced(8, 4)};
    }
    return {};
}

std::optional<std::uint32_t> TiffDirectory::Integer(TiffTag tag) const {
    const auto entry = Find(tag);
    if (entry && entry->Type == Short)
        return Number<std::uint16_t>(entry->Value, 0);
    if (entry && (entry->Type == Long || entry->Type == Directory))
        return Number<std::uint32_t>(entry->Value, 0);
    return {};
}

std::optional<double> TiffDirectory::Rational(TiffTag tag) const {
    const auto entry = Find(tag);
    if (!entry || entry->Type != UnsignedRational)
        return {};
    const QByteArray value = input.Read(Number<std::uint32_t>(entry->Value, 0), 8);
    return GetProcessedMetadataRational(Number<quint64>(value, 0), false, isBigEndian).ToDouble();
}

QByteArray TiffDirectory::Bytes(TiffTag tag) const {
    const auto entry = Find(tag);
    if (!entry || entry->Count > largestValue)
        return {};
    return entry->Count <= 4 ? entry->Value.first(entry->Count).toByteArray()
                             : input.Read(Number<std::uint32_t>(entry->Value, 0), entry->Count);
}

QByteArray TiffDirectory::Text(TiffTag tag) const {
    return QByteArray(Bytes(tag).constData()).trimmed();
}

} // namespace Vistaloom
