#include "Imaging/Core/PixelBuffer.h"

#include "Imaging/Core/MediaLoadError.h"
#include "Platform/File.h"
#include "Platform/SystemMemory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

/// Low, since what the heap frees stays with the thread that asked for it: megabytes for each thread of the pool.
constexpr std::size_t mappingThreshold = std::size_t{256} << 10;

std::atomic<std::size_t> mappedBytes = 0;
std::atomic<PixelBuffer::MemorySource> memorySource = nullptr;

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
        if (const auto source = memorySource.load()) {
            if (std::shared_ptr<std::byte> memory = source(bytes)) {
                std::byte* const start = memory.get();
                return {start, [memory = std::move(memory), bytes](std::byte*) mutable {
                            memory.reset();
                            mappedBytes -= bytes;
                        }};
            }
        }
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

/// Nobody can shrink, grow or write the file any more, so a mapping of it can neither raise SIGBUS nor change under its
/// readers. The seals are looked at before the size: once there, they stay.
bool IsSealedMemory(int descriptor, std::size_t bytes) {
    constexpr int required = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;
    const int seals = fcntl(descriptor, F_GET_SEALS);
    struct stat status{};
    return seals >= 0 && (seals & required) == required && fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
           static_cast<std::uint64_t>(status.st_size) == bytes;
}

/// The file's pages, and the padding: in its last page when there is room, else in a page of zeros after it.
/// Written pages become the process's own, so that the buffer behaves like any other.
std::shared_ptr<std::byte> MapCopyOnWrite(int descriptor, std::size_t fileBytes, std::size_t bytes) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t filePart = (fileBytes + page - 1) / page * page;
    const std::size_t length = (bytes + page - 1) / page * page;
    if (!Reserve(length))
        throw MediaLoadError::FromErrno(ENOMEM);
    constexpr int access = PROT_READ | PROT_WRITE;
    void* block = length == filePart ? mmap(nullptr, length, access, MAP_PRIVATE, descriptor, 0)
                                     : mmap(nullptr, length, access, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    int error = block == MAP_FAILED ? errno : 0;
    if (error == 0 && length != filePart &&
        mmap(block, filePart, access, MAP_PRIVATE | MAP_FIXED, descriptor, 0) == MAP_FAILED) {
        error = errno;
        munmap(block, length);
    }
    if (error != 0) {
        mappedBytes -= length;
        throw MediaLoadError::FromErrno(error);
    }
    // The pages are there already: mapping them all at once costs a third of taking them one fault at a time. Read
    // faults keep them shared, so a write still copies its page.
    madvise(block, filePart, MADV_POPULATE_READ);
    return {static_cast<std::byte*>(block), [length](std::byte* mapping) {
                munmap(mapping, length);
                mappedBytes -= length;
            }};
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

void PixelBuffer::SetMemorySource(MemorySource source) {
    memorySource = source;
}

PixelBuffer::PixelBuffer(QSize size, PixelFormat format, AlphaMode alpha)
    : memory(AllocateZeroed(RequiredBytes(size, format))), size(size), format(format), alpha(alpha) {}

PixelBuffer PixelBuffer::FromSealedMemory(const FileDescriptor& memory, QSize size, PixelFormat format,
                                          AlphaMode alpha) {
    return FromSealedMemory(memory, size, format, alpha, {});
}

PixelBuffer PixelBuffer::FromSealedMemory(const FileDescriptor& memory, QSize size, PixelFormat format, AlphaMode alpha,
                                          PixelBuffer mappedAhead) {
    const std::size_t bytes = RequiredBytes(size, format);
    const std::size_t fileBytes = bytes - Padding;
    if (!IsSealedMemory(memory.Get(), fileBytes))
        return {};
    // Its pages are the file's, and now stay as they are.
    if (!mappedAhead.IsEmpty() && mappedAhead.size == size && mappedAhead.format == format) {
        mappedAhead.alpha = alpha;
        return mappedAhead;
    }
    PixelBuffer pixels;
    // A process may hold only so many mappings, and small buffers come from the heap anyway.
    if (bytes >= mappingThreshold) {
        pixels.memory = MapCopyOnWrite(memory.Get(), fileBytes, bytes);
    } else {
        pixels = PixelBuffer(size, format, alpha);
        for (std::size_t done = 0; done < fileBytes;) {
            const ssize_t count = pread(memory.Get(), pixels.Row(0) + done, fileBytes - done, static_cast<off_t>(done));
            if (count == 0 || (count < 0 && errno != EINTR))
                return {};
            if (count > 0)
                done += static_cast<std::size_t>(count);
        }
    }
    pixels.size = size;
    pixels.format = format;
    pixels.alpha = alpha;
    return pixels;
}

PixelBuffer PixelBuffer::MapAhead(const FileDescriptor& memory, QSize size, PixelFormat format) {
    const std::size_t bytes = RequiredBytes(size, format);
    const std::size_t fileBytes = bytes - Padding;
    struct stat status{};
    // Only a memory file has seals, and mapping it reads no disk; a file shorter than the pixels would fail.
    if (bytes < mappingThreshold || fcntl(memory.Get(), F_GET_SEALS) < 0 || fstat(memory.Get(), &status) != 0 ||
        !S_ISREG(status.st_mode) || static_cast<std::uint64_t>(status.st_size) < fileBytes)
        return {};
    PixelBuffer pixels;
    pixels.memory = MapCopyOnWrite(memory.Get(), fileBytes, bytes);
    pixels.size = size;
    pixels.format = format;
    return pixels;
}

PixelBuffer PixelBuffer::Clone() const {
    if (IsEmpty())
        return {};
    PixelBuffer copy(size, format, alpha);
    std::memcpy(copy.Row(0), Row(0), ByteCount());
    return copy;
}

} // namespace Vistaloom
