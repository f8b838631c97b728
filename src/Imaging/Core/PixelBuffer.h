// A rectangle of pixels and the memory that holds them. It moves but does not
// copy; once filled it is shared as const, and may then be read from any
// thread.
#pragma once

#include "Imaging/Core/PixelFormat.h"

#include <QSize>

#include <cstddef>
#include <memory>

namespace Vistaloom {

class FileDescriptor;

class PixelBuffer {
public:
    static constexpr int MaxSide = 1 << 20;
    static constexpr std::size_t MaxBytes = std::size_t{1} << 32;

    /// At least this many readable bytes follow the last row, so that vector
    /// loads need no special last step.
    static constexpr std::size_t Padding = 64;

    /// The largest buffer for this machine. A picture is held twice while it is turned or handed over by a worker.
    static std::size_t AllowedBytes();

    PixelBuffer() = default;

    /// Every byte starts as zero; a large buffer takes memory only as it is written. Throws `MediaLoadError` for a
    /// size that is empty or too large, and for a large one while the other buffers hold most of the memory.
    PixelBuffer(QSize size, PixelFormat format, AlphaMode alpha = AlphaMode::Opaque);

    /// Pixels that another process wrote into a memory file and sealed. Large ones are its pages, mapped copy on write,
    /// and the file is let go with the last buffer that shares them; small ones are copied. Empty when the descriptor
    /// is not a memory file sealed against shrinking, growing and writing, or holds other than `ByteCount` bytes.
    /// Otherwise throws as the constructor does.
    static PixelBuffer FromSealedMemory(const FileDescriptor& memory, QSize size, PixelFormat format, AlphaMode alpha);
    /// The same, where `mappedAhead` is what MapAhead made of that very descriptor, which then serves.
    static PixelBuffer FromSealedMemory(const FileDescriptor& memory, QSize size, PixelFormat format, AlphaMode alpha,
                                        PixelBuffer mappedAhead);
    /// The pages of such a file that the other process is still to seal, mapped while it lets go of its own mapping,
    /// which takes as long for a large picture. Nothing may read them before FromSealedMemory has checked the seals.
    /// Empty for a small picture, and for a descriptor that is no memory file or too short.
    static PixelBuffer MapAhead(const FileDescriptor& memory, QSize size, PixelFormat format);

    /// Where the large buffers of this process come from, when not from its private memory: given the bytes that a
    /// buffer needs, writable zeroes of at least that many, or null to decline. Called from any thread. A codec worker
    /// decodes into the memory file that it hands back in this way.
    using MemorySource = std::shared_ptr<std::byte> (*)(std::size_t bytes);
    static void SetMemorySource(MemorySource source);

    PixelBuffer(PixelBuffer&&) noexcept = default;
    PixelBuffer& operator=(PixelBuffer&&) noexcept = default;

    PixelBuffer Clone() const;

    bool IsEmpty() const { return !memory; }
    QSize Size() const { return size; }
    int Width() const { return size.width(); }
    int Height() const { return size.height(); }
    PixelFormat Format() const { return format; }
    AlphaMode Alpha() const { return alpha; }
    void SetAlpha(AlphaMode mode) { alpha = mode; }

    /// Bytes from one row to the next. Rows follow each other without gaps.
    std::size_t Stride() const { return static_cast<std::size_t>(size.width()) * BytesPerPixel(format); }
    std::size_t ByteCount() const { return Stride() * static_cast<std::size_t>(size.height()); }

    template <typename Sample = std::uint8_t>
    Sample* Row(int y) {
        return reinterpret_cast<Sample*>(memory.get() + Stride() * static_cast<std::size_t>(y));
    }

    template <typename Sample = std::uint8_t>
    const Sample* Row(int y) const {
        return reinterpret_cast<const Sample*>(memory.get() + Stride() * static_cast<std::size_t>(y));
    }

private:
    std::shared_ptr<std::byte> memory;
    QSize size{0, 0};
    PixelFormat format = PixelFormat::Bgra8;
    AlphaMode alpha = AlphaMode::Opaque;
};

} // namespace Vistaloom
