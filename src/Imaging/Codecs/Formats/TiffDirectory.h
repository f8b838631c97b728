// One directory of a TIFF structure, read from an EXIF block or a TIFF-like file without a worker process: a few tags
// by name for the readers, and its entries as they stand, with where each stands, for the metadata editor. Damage reads
// as missing tags.
#pragma once

#include "Imaging/Codecs/MediaInput.h"

#include <array>
#include <optional>
#include <vector>

namespace Vistaloom {

enum class TiffTag : std::uint16_t {
    InteroperabilityIndex = 1,
    NewSubfileType = 254,
    Orientation = 274,
    XResolution = 282,
    YResolution = 283,
    ResolutionUnit = 296,
    SubDirectories = 330,
    Xmp = 700,
    MakerNote = 0x927C,
    ExifDirectory = 0x8769,
    GpsDirectory = 0x8825,
    DateTimeOriginal = 0x9003,
    DateTimeDigitized = 0x9004,
    OffsetTimeOriginal = 0x9011,
    OffsetTimeDigitized = 0x9012,
    SubSecondOriginal = 0x9291,
    SubSecondDigitized = 0x9292,
    ColorSpace = 0xA001,
    InteroperabilityDirectory = 0xA005,
    DngVersion = 0xC612,
};

enum class TiffType : std::uint16_t { Byte = 1, Ascii = 2, Short = 3, Long = 4, Rational = 5, Undefined = 7, Ifd = 13 };

/// The bytes of one value of that type; 0 for a type that TIFF does not define.
std::uint64_t TiffTypeSize(std::uint16_t type);

/// An entry as its directory holds it.
struct TiffEntry {
    std::uint16_t Tag = 0;
    std::uint16_t Type = 0;
    std::uint32_t Count = 0;
    /// Where the entry stands in the structure.
    std::uint64_t At = 0;
    /// The value, or the offset of a longer one, as the structure holds it.
    std::array<char, 4> Field{};

    std::uint64_t Size() const { return TiffTypeSize(Type) * Count; }
    bool IsInline() const { return Size() <= 4; }
};

class TiffDirectory {
public:
    /// The first directory. The magic number is not checked, since JPEG XR and several raw formats have their own.
    explicit TiffDirectory(MediaInput input);

    /// The directory that a tag points to.
    TiffDirectory Child(TiffTag tag) const;
    /// The directory that stands at that offset of the same structure.
    TiffDirectory At(std::uint64_t offset) const;

    bool Has(TiffTag tag) const { return Find(tag).has_value(); }
    std::optional<std::uint32_t> Integer(TiffTag tag) const;
    /// An unsigned fraction; infinite when its denominator is 0.
    std::optional<double> Rational(TiffTag tag) const;
    QByteArray Bytes(TiffTag tag) const;
    QByteArray Text(TiffTag tag) const;

    bool IsBigEndian() const { return isBigEndian; }
    std::uint64_t Offset() const { return offset; }
    /// Whether the structure holds the whole table and the offset of the next directory after it.
    bool IsWhole() const;
    /// The bytes of the table: its count, its entries and the offset of the next directory.
    std::uint64_t Size() const { return 2 + std::uint64_t{count} * 12 + 4; }
    std::vector<TiffEntry> Entries() const;
    std::uint32_t Next() const;
    std::uint64_t NextAt() const { return offset + Size() - 4; }

    /// An entry's field as the SHORT or the LONG that its type says, else as a LONG: a value or an offset.
    std::uint32_t FieldNumber(const TiffEntry& entry) const;
    /// The values of a SHORT, LONG or IFD entry, inline or not, with where each stands; empty past the end.
    std::vector<std::pair<std::uint32_t, std::uint64_t>> Numbers(const TiffEntry& entry) const;
    std::uint16_t Number16(const char* at) const;
    std::uint32_t Number32(const char* at) const;

private:
    struct Entry {
        std::uint16_t Type;
        std::uint32_t Count;
        QByteArrayView Value;
    };

    void Load(std::uint64_t offset);
    std::optional<Entry> Find(TiffTag tag) const;

    template <typename T>
    T Number(QByteArrayView bytes, std::uint64_t offset) const;

    MediaInput input;
    bool isBigEndian = false;
    std::uint64_t offset = 0;
    std::uint32_t count = 0;
    QByteArray entries;
};

} // namespace Vistaloom
