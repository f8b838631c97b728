#include "Imaging/Core/PixelBuffer.h"

#include "Imaging/Core/MediaLoadError.h"
#include "Platform/SystemMemory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace Vistaloom {
namespace {

/// Low, since what the heap frees stays with the thread that asked for it: megabytes for each thread of the pool.
constexpr std::size_t mappingThreshold = std::size_t{256} << 10;

std::atomic<std::size_t> mappedBytes = 0;

/// The kernel promises any amount of memory and kills the process that takes it up on that, so a few small files of
/// enormous pictures, decoded side by side, have to be stopped here. They must not crowd out the ordinary ones.
bool Reserve(std::size_t bytes) {
    const std::uint64_t limit = SystemMemory::Limit();
    const bool isOrdinary = bytes <= limit / 32;
    const std::size_t total = mappedBytes += bytes;
    if (total <= limit / 3 * 2 || isOrdinary)
        return true;
    mappedBytes -= bytes;
    return false;
}

std::shared_ptr<std::byte> AllocateZeroed(std::size_t bytes) {
    if (bytes < mappingThreshold) {
        if (void* block = std::calloc(bytes, 1))
            return {static_cast<std::byte*>(block), std::free};
    } else if (Reserve(bytes)) {
        void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block != MAP_FAILED) {
            // Faulting a photo in by 4 KiB pages costs a third as much as decoding it.
            madvise(block, bytes, MADV_HUGEPAGE);
            const auto release = [bytes](std::byte* mapping) {
                munmap(mapping, bytes);
                mappedBytes -= bytes;
            };
            return {static_cast<std::byte*>(block), release};
        }
        mappedBytes -= bytes;
    }
    throw MediaLoadError::FromErrno(ENOMEM);
}

std::size_t RequiredBytes(QSize size, PixelFormat format) {
    if (size.isEmpty())
        throw MediaLoadError::Damaged("The image has no pixels.");
    const auto pixels = static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height());
    if (size.width() > PixelBuffer::MaxSide || size.height() > PixelBuffer::MaxSide ||
        pixels * BytesPerPixel(format) > PixelBuffer::AllowedBytes())
        throw MediaLoadError::TooLarge();
    return pixels * BytesPerPixel(format) + PixelBuffer::Padding;
}

} // namespace

std::size_t PixelBuffer::AllowedBytes() {
    return std::min<std::uint64_t>(MaxBytes, SystemMemory::Limit() / 3);
}

PixelBuffer::PixelBuffer(QSize size, PixelFormat format, AlphaMode alpha)
    : memory(AllocateZeroed(RequiredBytes(size, format))), size(size), format(format), alpha(alpha) {}

PixelBuffer PixelBuffer::Clone() const {
    if (IsEmpty())
        return {};
    PixelBuffer copy(size, format, alpha);
    std::memcpy(copy.Row(0), Row(0), ByteCount());
    return copy;
}

} // namespace Vistaloom
