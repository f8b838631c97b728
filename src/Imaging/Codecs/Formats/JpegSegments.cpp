/*
 * Walks a JPEG stream marker by marker and hands out its segments one per call. Next looks for a
 * marker with FindMarkerByte and reads codes and lengths with ByteAt; both go through Holds, which
 * moves one window of bytes over the input. The place to go on from, and whether that place lies
 * in a scan's data, are kept between calls, so the calls depend on each other's order. Data
 * fetches a segment's contents apart from the walk and changes none of that state.
 */
#include "Imaging/Codecs/Formats/JpegSegments.h"

#include "Imaging/Codecs/Formats/Bytes.h"

#include <cstring>

namespace Vistaloom {
namespace {

/// More segments outside the scans than any real file has.
constexpr int mostSegments = 1 << 16;
// Reads start small, as most walks stop at the first scan, and grow while they follow each other.
constexpr std::uint64_t smallestRead = 4 << 10;
constexpr std::uint64_t largestRead = 256 << 10;

} // namespace

// The window is declared before the size, so it is already filled when its length is taken.
JpegSegments::JpegSegments(QByteArray bytes) : window(std::move(bytes)), size(window.size()) {}

// The parameter has been moved from by the time the size is read, hence the member through this.
JpegSegments::JpegSegments(MediaInput input) : input(std::move(input)), size(this->input->Size()) {}

// Makes the byte at this position readable through the window. A call may replace the window, so a
// pointer into it does not outlast the next call. Given bytes fill the window from 0 to size, so
// the input is not touched for them.
bool JpegSegments::Holds(std::uint64_t at) {
    if (at >= size)
        return false;
    if (at >= windowAt && at - windowAt < static_cast<std::uint64_t>(window.size()))
        return true;
    const bool follows = at == windowAt + window.size();
    // A read that starts where the last one ended doubles in length: 4 KiB, 8 KiB, 16 KiB and so
    // on up to 256 KiB. A jump elsewhere starts again at 4 KiB.
    const auto count =
        std::clamp(follows ? 2 * static_cast<std::uint64_t>(window.size()) : 0, smallestRead, largestRead);
    window = input->Read(at, count);
    windowAt = at;
    // A read that yields nothing counts as the end, whatever the size says.
    return !window.isEmpty();
}

std::optional<std::uint8_t> JpegSegments::ByteAt(std::uint64_t at) {
    if (!Holds(at))
        return std::nullopt;
    return static_cast<std::uint8_t>(window.at(static_cast<qsizetype>(at - windowAt)));
}

std::optional<std::uint64_t> JpegSegments::FindMarkerByte(std::uint64_t at) {
    while (Holds(at)) {
        const char* const start = window.constData() + (at - windowAt);
        const auto left = static_cast<std::size_t>(window.size() - static_cast<qsizetype>(at - windowAt));
        if (const void* found = std::memchr(start, 0xFF, left))
            return at + static_cast<std::uint64_t>(static_cast<const char*>(found) - start);
        // At least one byte was left, so the search moves on, to the first byte after the window,
        // where Holds reads more.
        at += left;
    }
    return std::nullopt;
}

std::optional<JpegSegment> JpegSegments::Next() {
    using enum JpegSegment::Marker;
    if (isDone)
        return std::nullopt;
    if (!std::exchange(isStarted, true)) {
        // A missing byte compares unequal too, so a stream shorter than two bytes ends here.
        isDone = ByteAt(0) != 0xFF || ByteAt(1) != StartOfImage;
        position = 2;
        return isDone ? std::nullopt : std::optional(JpegSegment{.Code = StartOfImage, .At = 0, .DataAt = 2});
    }

    bool isSound = true;
    for (;;) {
        std::optional<std::uint64_t> at = FindMarkerByte(position);
        // Tested before the fill bytes are skipped, so they do not count as a gap. In a scan, the
        // bytes before a marker are its data.
        isSound = isSound && (isInScan || at == position);
        std::optional<std::uint8_t> code;
        // Ends on the last 0xFF of a run: for FF FF FF DB it moves two bytes on and the code is
        // DB.
        while (at && (code = ByteAt(*at + 1)) == 0xFF)
            ++*at;
        if (!at || !code) {
            isDone = true;
            return std::nullopt;
        }
        position = *at + 2;
        // A zero after 0xFF is data in a scan, and stands for no marker elsewhere either.
        if (*code == 0) {
            isSound = isSound && isInScan;
            continue;
        }
        JpegSegment segment{.Code = *code, .At = *at, .DataAt = *at + 2, .IsSound = isSound};
        // A restart leaves the scan open, and does not count towards the limit on segments.
        if (isInScan && segment.IsRestart()) {
            segment.IsInScan = true;
            return segment;
        }
        isInScan = false;
        if (++segmentsOutsideScans > mostSegments) {
            isDone = true;
            return std::nullopt;
        }
        if (!JpegSegment::StandsAlone(*code)) {
            const std::optional<std::uint8_t> high = ByteAt(*at + 2), low = ByteAt(*at + 3);
            const int length = high && low ? *high << 8 | *low : -1;
            // A length too short to count itself holds nothing else, as libjpeg takes it.
            segment.DataAt = *at + 4;
            // A length of 16 leaves 14 bytes of data, and the segment ends 18 bytes after its
            // 0xFF.
            segment.DataSize = static_cast<std::uint64_t>(std::max(length - 2, 0));
            segment.IsSound = isSound && length >= 2;
            if (length < 0 || segment.End() > size) {
                isDone = true;
                return std::nullopt;
            }
        }
        position = segment.End();
        isInScan = *code == StartOfScan;
        isDone = *code == EndOfImage;
        return segment;
    }
}

QByteArray JpegSegments::Data(const JpegSegment& segment) {
    // Read past the window, so that the walk's own reads keep their place and their growth.
    if (input)
        return input->Read(segment.DataAt, segment.DataSize);
    const auto at = static_cast<qsizetype>(std::min(segment.DataAt, size));
    return window.sliced(at, std::min(static_cast<qsizetype>(segment.DataSize), window.size() - at));
}

bool HasExifPrefix(QByteArrayView data) {
    return HasSignature(data, 0, "Exif\0") && HasBytes(data, 0, ExifPrefixSize) &&
           (data[ExifPrefixSize - 1] == '\0' || data[ExifPrefixSize - 1] == '\xFF');
}

std::optional<QSize> FrameSizeOf(QByteArrayView data) {
    // Six fixed bytes, then three for each component: three components need 15 bytes.
    if (!HasBytes(data, 0, 6) || !HasBytes(data, 6, 3U * Vistaloom::ByteAt(data, 5)))
        return std::nullopt;
    // The height stands before the width in the data.
    return QSize(BigEndian<std::uint16_t>(data, 3), BigEndian<std::uint16_t>(data, 1));
}

} // namespace Vistaloom
