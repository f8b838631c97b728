// Just enough of the TIFF structure to find a few tags of an EXIF block or a TIFF-like file, without a worker process.
// Damage reads as missing tags.
#pragma once

#include "Imaging/Codecs/MediaInput.h"

#include <optional>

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
    ExifDirectory = 0x8769,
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

class TiffDirectory {
public:
    /// The first directory. The magic number is not checked, since JPEG XR and several raw formats have their own.
    explicit TiffDirectory(MediaInput input);

    /// The directory that a tag points to.
    TiffDirectory Child(TiffTag tag) const;

    bool Has(TiffTag tag) const { return Find(tag).has_value(); }
    std::optional<std::uint32_t> Integer(TiffTag tag) const;
    /// An unsigned fraction; infinite when its denominator is 0.
    std::optional<double> Rational(TiffTag tag) const;
    QByteArray Bytes(TiffTag tag) const;
    QByteArray Text(TiffTag tag) const;

private:
    struct Entry {
        std::uint16_t Type;
        std::uint32_t Count;
        QByteArrayView Value;
    };

    void Load(std::uint32_t offset);
    std::optional<Entry> Find(TiffTag tag) const;

    template <typename T>
    T Number(QByteArrayView bytes, std::uint64_t offset) const;

    MediaInput input;
    bool isBigEndian = false;
    QByteArray entries;
};

} // namespace Vistaloom
