#include "CodecWorker/PixelMemory.h"

#include "Imaging/Codecs/MediaInput.h"
#include "Imaging/Core/MediaLoadError.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Vistaloom {

/// A memory file mapped for writing, until it is sealed. The buffer made in it keeps it alive.
struct PixelMemory::Mapping {
    FileDescriptor File;
    std::byte* Address = nullptr;
    std::size_t Length = 0;
    bool IsTaken = false; ///< Under the lock that guards the mapping in hand.
    std::atomic<bool> IsHeld = false;
    std::atomic<bool> MustStop = false;
    std::thread Making;

    void StopMaking() {
        MustStop = true;
        if (Making.joinable())
            Making.join();
    }

    ~Mapping() {
        StopMaking();
        if (Address)
            munmap(Address, Length);
    }
};

namespace {

std::mutex lock;
/// The mapping of the request in hand.
std::shared_ptr<PixelMemory::Mapping> current;

/// Below this, buffers come from the heap and are copied back.
constexpr std::size_t smallestBytes = std::size_t{256} << 10;
/// A damaged file may claim any size, so no more is made ahead than a large photo needs.
constexpr std::size_t mostMadeAhead = std::size_t{256} << 20;

/// A decoder that cannot reduce, as most in the worker, makes a picture larger than the one that was wanted. The file
/// grows to take it, as copying it afterwards would cost more than its decode's last steps.
bool Grow(PixelMemory::Mapping& mapping, std::size_t bytes) {
    if (bytes > PixelBuffer::AllowedBytes())
        return false;
    mapping.StopMaking();
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t length = (bytes + page - 1) / page * page;
    if (ftruncate(mapping.File.Get(), static_cast<off_t>(length)) != 0)
        return false;
    void* address = mremap(mapping.Address, mapping.Length, length, MREMAP_MAYMOVE);
    if (address == MAP_FAILED)
        return false;
    mapping.Address = static_cast<std::byte*>(address);
    mapping.Length = length;
    return true;
}

std::shared_ptr<std::byte> TakeMemory(std::size_t bytes) {
    const std::scoped_lock guard(lock);
    // Far smaller buffers are the decoder's own, not the picture.
    if (!current || current->IsTaken || bytes < current->Length / 2)
        return nullptr;
    if (bytes > current->Length && !Grow(*current, bytes))
        return nullptr;
    current->IsTaken = true;
    current->IsHeld = true;
    return {current->Address, [mapping = current](std::byte*) { mapping->IsHeld = false; }};
}

/// Makes the pages, as the decoder's first writes would, a few at a time from the start. A page that the decoder
/// reaches first it makes itself, at the same cost.
void MakePages(PixelMemory::Mapping& mapping) {
    constexpr std::size_t step = std::size_t{2} << 20;
    const std::size_t end = std::min(mapping.Length, mostMadeAhead);
    for (std::size_t done = 0; done < end && !mapping.MustStop; done += step) {
        std::byte* const start = mapping.Address + done;
        const std::size_t length = std::min(step, end - done);
        if (madvise(start, length, MADV_POPULATE_WRITE) != 0 && errno == EINVAL) {
            // Kernels before 5.14 can only be told to allocate.
            fallocate(mapping.File.Get(), 0, static_cast<off_t>(done), static_cast<off_t>(end - done));
            return;
        }
        // A page's second use moves it among those in use, which costs about as much again as making it. Done here
        // it is done beside the decode, not while the program waits for the mapping to come down or for its own.
        madvise(start, length, MADV_POPULATE_WRITE);
    }
}

FileDescriptor SealedCopy(const void* pixels, std::size_t bytes) {
    return MediaInput::FromBytes(
               QByteArray::fromRawData(static_cast<const char*>(pixels), static_cast<qsizetype>(bytes)))
        .ShareDescriptor();
}

} // namespace

PixelMemory::PixelMemory(std::size_t expectedBytes) {
    PixelBuffer::SetMemorySource(TakeMemory);
    if (expectedBytes < smallestBytes || expectedBytes > PixelBuffer::AllowedBytes())
        return;
    auto made = std::make_shared<Mapping>();
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    made->File = FileDescriptor(memfd_create("vistaloom-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    // With room for the padding that follows the last row.
    made->Length = (expectedBytes + PixelBuffer::Padding + page - 1) / page * page;
    if (!made->File || ftruncate(made->File.Get(), static_cast<off_t>(made->Length)) != 0)
        return;
    void* address = mmap(nullptr, made->Length, PROT_READ | PROT_WRITE, MAP_SHARED, made->File.Get(), 0);
    if (address == MAP_FAILED)
        return;
    made->Address = static_cast<std::byte*>(address);
    made->Making = std::thread(MakePages, std::ref(*made));
    mapping = made;
    const std::scoped_lock guard(lock);
    current = std::move(made);
}

PixelMemory::~PixelMemory() {
    const std::scoped_lock guard(lock);
    if (current == mapping)
        current.reset();
}

FileDescriptor PixelMemory::Seal(PixelBuffer pixels, const std::function<void(const FileDescriptor&)>& ahead) {
    if (const std::scoped_lock guard(lock); current == mapping)
        current.reset();
    const std::size_t bytes = pixels.ByteCount();
    if (!mapping || pixels.Row<std::byte>(0) != mapping->Address) {
        // Made elsewhere, as a picture that was turned upright is: the file's pages are ready all the same.
        if (!mapping || mapping->IsHeld || bytes > mapping->Length - PixelBuffer::Padding)
            return SealedCopy(pixels.Row(0), bytes);
        std::memcpy(mapping->Address, pixels.Row(0), bytes);
    }
    pixels = {};
    // Something else still holds the buffer, and might write it.
    if (mapping->IsHeld)
        return SealedCopy(mapping->Address, bytes);
    mapping->StopMaking();
    if (ahead)
        ahead(mapping->File);
    // The file cannot be sealed against writing while it is mapped for writing. Its pages need not be counted as used
    // on their way out, which would cost as much as the rest of taking the mapping down.
    madvise(mapping->Address, mapping->Length, MADV_RANDOM);
    munmap(std::exchange(mapping->Address, nullptr), mapping->Length);
    FileDescriptor file = std::move(mapping->File);
    mapping.reset();
    if (ftruncate(file.Get(), static_cast<off_t>(bytes)) != 0 ||
        fcntl(file.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE) != 0)
        throw MediaLoadError::FromErrno(errno);
    return file;
}

} // namespace Vistaloom
