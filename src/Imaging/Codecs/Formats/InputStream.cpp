/*
 * Serves reads from a buffered window of the input that starts at `bufferStart`. Seeking and
 * skipping only change `position`; Peek compares it with the window and refills when it lies
 * outside, and the smaller reads take their bytes from there. Large reads go past the window,
 * which stays valid because it keeps its own place.
 */
#include "Imaging/Codecs/Formats/InputStream.h"

#include <cstdio>
#include <cstring>

namespace Vistaloom {
namespace {

// Reads start small, as most only want a header, and grow while they follow each other.
constexpr std::size_t smallestRead = 4 << 10;
constexpr std::size_t largestRead = 128 << 10;

} // namespace

std::uint64_t InputStream::Seek(std::int64_t offset, int origin) {
    // A negative offset works through unsigned wraparound: 100 and -30 give 70.
    const std::uint64_t base = origin == SEEK_CUR ? position : origin == SEEK_END ? Size() : 0;
    return position = base + static_cast<std::uint64_t>(offset);
}

std::span<const std::uint8_t> InputStream::Peek() {
    if (position < bufferStart || position - bufferStart >= buffer.size()) {
        const bool follows = position == bufferStart + buffer.size();
        // Reads that follow on double from 4 KiB to 128 KiB, and a jump falls back to 4 KiB. The
        // buffer then shrinks to what arrived, so at the end of the input it is empty.
        buffer.resize(std::clamp(follows ? buffer.size() * 2 : 0, smallestRead, largestRead));
        bufferStart = position;
        buffer.resize(input.ReadAt(position, buffer));
    }
    return std::span(buffer).subspan(position - bufferStart);
}

std::span<const std::uint8_t> InputStream::ReadSome() {
    const auto bytes = Peek();
    position += bytes.size();
    return bytes;
}

std::size_t InputStream::Read(void* target, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(target);
    if (count >= largestRead) {
        count = input.ReadAt(position, {out, count});
        position += count;
        return count;
    }
    std::size_t done = 0;
    while (done < count) {
        const auto bytes = Peek();
        if (bytes.empty())
            break;
        const std::size_t step = std::min(bytes.size(), count - done);
        std::memcpy(out + done, bytes.data(), step);
        done += step;
        position += step;
    }
    return done;
}

QByteArray InputStream::Read(std::uint64_t count) {
    if (count >= largestRead) {
        QByteArray bytes = input.Read(position, count);
        position += static_cast<std::uint64_t>(bytes.size());
        return bytes;
    }
    // Less than 128 KiB is allocated here, and then cut to the bytes that were read.
    QByteArray bytes(static_cast<qsizetype>(count), Qt::Uninitialized);
    bytes.resize(static_cast<qsizetype>(Read(bytes.data(), count)));
    return bytes;
}

std::optional<std::uint8_t> InputStream::ReadByte() {
    const auto bytes = Peek();
    if (bytes.empty())
        return {};
    ++position;
    return bytes.front();
}

} // namespace Vistaloom
