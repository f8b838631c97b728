// The one walk over a JPEG stream's segments, by the rules that libjpeg reads it with, for every part of the program
// that looks into one: the decoder, its strips, the writer, the quality estimate and the metadata readers and editors.
//
// A marker is 0xFF and a code; fill bytes (more 0xFF) may stand before the code. SOI, EOI, RST0-7 and TEM stand
// alone; every other marker has a two-byte length that counts itself. Bytes between segments that are not a marker
// are passed over, as libjpeg does, and the next segment is then not sound. A start-of-scan segment is followed by
// the scan's entropy-coded data, whose 0xFF 0x00 are data and whose restart markers are reported as segments of the
// scan, up to the next marker of another kind.
#pragma once

#include "Imaging/Codecs/MediaInput.h"

#include <QByteArray>
#include <QSize>

#include <cstdint>
#include <optional>

namespace Vistaloom {

struct JpegSegment {
    enum Marker : std::uint8_t {
        Temporary = 0x01,
        BaselineFrame = 0xC0,
        ExtendedFrame = 0xC1,
        HuffmanTables = 0xC4,
        FirstRestart = 0xD0,
        LastRestart = 0xD7,
        StartOfImage = 0xD8,
        EndOfImage = 0xD9,
        StartOfScan = 0xDA,
        QuantizationTables = 0xDB,
        RestartInterval = 0xDD,
        App0 = 0xE0,
        App1 = 0xE1,
        App2 = 0xE2,
        App13 = 0xED,
        App14 = 0xEE,
        App15 = 0xEF,
        Comment = 0xFE,
    };

    std::uint8_t Code = 0;
    /// Where the 0xFF just before its code stands, after any fill bytes.
    std::uint64_t At = 0;
    /// Where what follows its length starts: just after the code for a marker that stands alone.
    std::uint64_t DataAt = 0;
    std::uint64_t DataSize = 0;
    /// It follows the segment before it with nothing but fill bytes between, and its length has room for itself.
    bool IsSound = true;
    /// A restart marker within a scan's entropy-coded data.
    bool IsInScan = false;

    std::uint64_t End() const { return DataAt + DataSize; }
    bool IsFrame() const { return IsFrame(Code); }
    bool IsRestart() const { return Code >= FirstRestart && Code <= LastRestart; }
    /// Metadata, which does not bear on the pixels: the application segments but JFIF's and Adobe's, and comments.
    bool IsMetadata() const { return (Code > App0 && Code < App14) || Code == App15 || Code == Comment; }

    /// SOF0 to SOF15, whose codes share their range with DHT, JPG and DAC.
    static constexpr bool IsFrame(std::uint8_t code) {
        return code >= 0xC0 && code <= 0xCF && code != HuffmanTables && code != 0xC8 && code != 0xCC;
    }
    static constexpr bool StandsAlone(std::uint8_t code) {
        return code == Temporary || (code >= FirstRestart && code <= EndOfImage);
    }

    /// The most that a segment holds after its marker and length, a block's signature or prefix included.
    static constexpr qsizetype MostData = 65533;
};

/// The EXIF segment, APP1, opens with "Exif", a zero and a pad byte before its TIFF structure. The pad is written as a
/// zero; some writers put 0xFF there, which is read as well.
inline constexpr char ExifPrefix[] = "Exif\0\0";
inline constexpr qsizetype ExifPrefixSize = sizeof ExifPrefix - 1;
bool HasExifPrefix(QByteArrayView data);

/// The picture's size, width by height, in a frame segment's data. Nothing where the data is too short for the
/// precision, the size and each component that it counts: that stream is damaged, and since a picture has one frame,
/// no later one stands in for it.
std::optional<QSize> FrameSizeOf(QByteArrayView data);

/// Walks a stream from its start-of-image marker, which must be its first two bytes; one thread at a time.
class JpegSegments {
public:
    explicit JpegSegments(QByteArray bytes);
    /// Reads the input as it goes, never more of it than the segments that it walks over need.
    explicit JpegSegments(MediaInput input);

    /// The next segment, SOI first. None after EOI, where the input ends, where a segment's length runs past its end,
    /// and after more segments outside the scans than any real file has.
    std::optional<JpegSegment> Next();
    /// What follows the segment's length, or less where the input ends first.
    QByteArray Data(const JpegSegment& segment);

private:
    /// The byte at `at`, or none past the end.
    std::optional<std::uint8_t> ByteAt(std::uint64_t at);
    /// Where the next 0xFF stands from `at` on, or none.
    std::optional<std::uint64_t> FindMarkerByte(std::uint64_t at);
    bool Holds(std::uint64_t at);

    std::optional<MediaInput> input;
    /// The bytes from `windowAt` on: the whole stream when it was given as bytes, otherwise the last read.
    QByteArray window;
    std::uint64_t windowAt = 0;
    std::uint64_t size = 0;
    std::uint64_t position = 0;
    int segmentsOutsideScans = 0;
    bool isStarted = false;
    bool isInScan = false;
    bool isDone = false;
};

} // namespace Vistaloom
