/*
 * Both routes end in `bytes`: either the array holds the input's content itself, or it is a view
 * of the mapping, which `mapped` remembers so that the destructor unmaps exactly that.
 */
#include "CodecWorker/MappedInput.h"

#include "Imaging/Core/MediaLoadError.h"

#include <sys/mman.h>

namespace Vistaloom {

MappedInput::MappedInput(const MediaInput& input) {
    const std::size_t size = input.Size();
    int descriptor = -1;
    try {
        descriptor = input.Descriptor();
    } catch (const std::bad_optional_access&) {
        bytes = input.ReadAll();
        return;
    }
    // mmap refuses a length of zero, so an empty file leaves both members empty.
    if (size == 0)
        return;
    mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (mapped == MAP_FAILED) {
        mapped = nullptr;
        throw MediaLoadError::FromErrno(errno);
    }
    bytes = QByteArray::fromRawData(static_cast<const char*>(mapped), static_cast<qsizetype>(size));
}

MappedInput::~MappedInput() {
    if (mapped)
        munmap(mapped, static_cast<std::size_t>(bytes.size()));
}

} // namespace Vistaloom
