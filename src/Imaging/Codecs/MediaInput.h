// The bytes that a decoder reads: an open regular file, or a block of memory. Cheap to copy, and readable from several
// threads at once. Files are read, never mapped, so one that shrinks merely ends early. Failures are `MediaLoadError`.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

namespace Vistaloom {

class FileDescriptor;

class MediaInput {
public:
    /// Blocks. Anything but a regular file is refused without waiting for it.
    static MediaInput Open(const std::filesystem::path& path);
    static MediaInput FromBytes(QByteArray bytes);
    /// `size` bytes of memory that `fill` writes once, from as many threads as it likes, and that can then no longer
    /// change: another process is handed them without a copy.
    static MediaInput Filled(std::uint64_t size, const std::function<void(std::span<std::uint8_t>)>& fill);
    /// Reads through a copy of the descriptor, never opening the file again, and keeps its access: a worker that was
    /// handed a file to write can write it, and it can read one that it could not open by its name.
    static MediaInput FromDescriptor(const FileDescriptor& descriptor);

    /// As it was when the file was opened.
    std::uint64_t Size() const;
    bool HasRawExtension() const;

    /// Fills the buffer unless the input ends first, and returns the number of bytes read.
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const;
    /// Up to `count` bytes. It never allocates more than the input holds, so `count` may come from the file.
    QByteArray Read(std::uint64_t offset, std::uint64_t count) const;
    QByteArray ReadAll() const { return Read(0, Size()); }

    /// A descriptor from which another process can read the same bytes. A block of memory is copied to a sealed memfd.
    FileDescriptor ShareDescriptor() const;
    /// The open file, for libraries that read it themselves; valid while this input lives. Not for a block of memory.
    int Descriptor() const;

private:
    struct Source;
    explicit MediaInput(std::shared_ptr<const Source> source) : source(std::move(source)) {}

    std::shared_ptr<const Source> source;
};

} // namespace Vistaloom
