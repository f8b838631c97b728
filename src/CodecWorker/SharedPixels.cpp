#include "CodecWorker/SharedPixels.h"

#include "Imaging/Core/MediaLoadError.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Vistaloom::SharedPixels {
namespace {

struct Mapping {
    std::shared_ptr<FileDescriptor> File;
    std::size_t Bytes;

    void operator()(std::byte* start) const { munmap(start, Bytes); }
};

std::shared_ptr<std::byte> Allocate(std::size_t bytes) {
    const auto file =
        std::make_shared<FileDescriptor>(memfd_create("vistaloom-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!*file || ftruncate(file->Get(), static_cast<off_t>(bytes)) != 0)
        throw MediaLoadError::FromErrno(errno);
    // Faulting all pages in at once is several times faster than one by one, but is not done on the strength of a
    // header that claims gigabytes.
    constexpr std::size_t mostPopulated = 256 << 20;
    void* start = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | (bytes <= mostPopulated ? MAP_POPULATE : 0),
                       file->Get(), 0);
    if (start == MAP_FAILED)
        throw MediaLoadError::FromErrno(errno);
    return {static_cast<std::byte*>(start), Mapping{file, bytes}};
}

} // namespace

void Enable() {
    PixelBuffer::SetAllocator(Allocate);
}

FileDescriptor Seal(PixelBuffer pixels) {
    const auto file = std::get_deleter<Mapping>(pixels.Memory())->File;
    // A file cannot be sealed while it is mapped for writing.
    pixels = {};
    if (fcntl(file->Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
        throw MediaLoadError::FromErrno(errno);
    return std::move(*file);
}

} // namespace Vistaloom::SharedPixels
