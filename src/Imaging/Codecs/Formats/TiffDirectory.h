// One directory of a TIFF structure, read from an EXIF block or a TIFF-like file without a worker process: a few tags
// by name for the readers, and its entries as they stand, with where each stands, for the metadata editor and the
// metadata panel's walker. A BigTIFF file (magic 43) is read with its 8-byte counts and offsets and 20-byte entries.
// Damage reads as missing tags.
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
    /// A BigTIFF's count of 8 bytes beyond what 4 hold reads as the most that they hold, which no value reaches.
    std::uint32_t Count = 0;
    /// Where the entry stands in the structure.
    std::uint64_t At = 0;
    /// The value, or the offset of a longer one, as the structure holds it: 4 bytes, or a BigTIFF's 8.
    std::array<char, 8> Field{};
    std::uint8_t FieldSize = 4;

    std::uint64_t Size() const { return TiffTypeSize(Type) * Count; }
    bool IsInline() const { return Size() <= FieldSize; }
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
    /// A BigTIFF structure, whose layout the editors do not write.
    bool IsBig() const { return isBig; }
    std::uint64_t Offset() const { return offset; }
    /// Whether the structure holds the whole table and the offset of the next directory after it.
    bool IsWhole() const;
    /// The bytes of the table: its count, its entries and the offset of the next directory.
    std::uint64_t Size() const { return CountSize() + count * EntrySize() + FieldSize(); }
    std::vector<TiffEntry> Entries() const;
    std::uint64_t Next() const;
    std::uint64_t NextAt() const { return offset + Size() - FieldSize(); }

    /// An entry's field as the SHORT or the LONG that its type says, else as a LONG: a value or an offset.
    std::uint32_t FieldNumber(const TiffEntry& entry) const;
    /// Where a value that is not inline stands: the entry's field as an offset of the structure's size.
    std::uint64_t ValueOffset(const TiffEntry& entry) const;
    /// An entry's value, inline or not; empty past the end or beyond `largest` bytes.
    QByteArray Value(const TiffEntry& entry, std::uint64_t largest) const;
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

    std::uint64_t CountSize() const { return isBig ? 8 : 2; }
    std::uint64_t EntrySize() const { return isBig ? 20 : 12; }
    std::uint64_t FieldSize() const { return isBig ? 8 : 4; }
    void Load(std::uint64_t offset);
    std::optional<Entry> Find(TiffTag tag) const;
    /// A field as an offset: 4 bytes, or a BigTIFF's 8.
    std::uint64_t OffsetIn(QByteArrayView field) const;
    /// An entry's count at the start of those bytes.
    std::uint32_t CountIn(QByteArrayView entry) const;

    template <typename T>
    T Number(QByteArrayView bytes, std::uint64_t offset) const;

    MediaInput input;
    bool isBigEndian = false;
    bool isBig = false;
    std::uint64_t offset = 0;
    std::uint64_t count = 0;
    QByteArray entries;
};

} // namespace Vistaloom
