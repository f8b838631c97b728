// A buffered position in a `MediaInput`, for parsers and libraries that read from front to back. One thread at a time.
#pragma once

#include "Imaging/Codecs/MediaInput.h"

#include <optional>
#include <vector>

namespace Vistaloom {

class InputStream {
public:
    explicit InputStream(MediaInput input, std::uint64_t position = 0) : input(std::move(input)), position(position) {}

    std::uint64_t Size() const { return input.Size(); }
    std::uint64_t Position() const { return position; }
    void Seek(std::uint64_t to) { position = to; }
    void Skip(std::uint64_t count) { position += count; }
    /// As `lseek`: `origin` is SEEK_SET, SEEK_CUR or SEEK_END. Returns the new position.
    std::uint64_t Seek(std::int64_t offset, int origin);

    /// Fewer bytes than asked for mean that the input has ended.
    std::size_t Read(void* buffer, std::size_t count);
    QByteArray Read(std::uint64_t count);
    std::optional<std::uint8_t> ReadByte();

    /// As much as is at hand, without copying; valid until the next read. Empty at the end.
    std::span<const std::uint8_t> ReadSome();

private:
    std::span<const std::uint8_t> Peek();

    MediaInput input;
    std::uint64_t position;
    std::uint64_t bufferStart = 0;
    std::vector<std::uint8_t> buffer;
};

} // namespace Vistaloom
