#include "CodecWorker/Formats.h"
#include "CodecWorker/Metadata/Walkers.h"

#include <QtEndian>

#include <sys/mman.h>

namespace Vistaloom {

std::unique_ptr<TiffPageBytes> TiffPageBytes::Of(const MediaInput& input, std::uint32_t index) {
    const std::optional<std::uint64_t> offset = index > 0 ? TiffWalker(input).PageOffset(index) : std::nullopt;
    const QByteArray header = input.Read(0, 8);
    const bool isBigEndian = header.startsWith("MM");
    if (!offset || *offset > std::numeric_limits<std::uint32_t>::max() || header.size() < 8 ||
        (!isBigEndian && !header.startsWith("II")))
        return nullptr;
    const std::size_t size = input.Size();
    std::unique_ptr<TiffPageBytes> page;
    int file = -1;
    try {
        file = input.Descriptor();
    } catch (const std::bad_optional_access&) {
        // A block of memory, which is copied.
    }
    if (file >= 0) {
        void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, file, 0);
        if (mapped == MAP_FAILED)
            throw MediaLoadError::FromErrno(errno);
        page.reset(new TiffPageBytes(QByteArray::fromRawData(static_cast<const char*>(mapped), size), mapped));
    } else {
        page.reset(new TiffPageBytes(input.ReadAll(), nullptr));
    }
    // Through the mapping: the array holds it as raw data, which a write would copy whole.
    char* bytes = page->mapped ? static_cast<char*>(page->mapped) : page->bytes.data();
    // A plain TIFF header, whatever the file's own magic number, that points at the page.
    std::memcpy(bytes, isBigEndian ? "MM\0*" : "II*\0", 4);
    const auto pageOffset = static_cast<std::uint32_t>(*offset);
    isBigEndian ? qToBigEndian(pageOffset, bytes + 4) : qToLittleEndian(pageOffset, bytes + 4);
    return page;
}

TiffPageBytes::~TiffPageBytes() {
    if (mapped)
        munmap(mapped, static_cast<std::size_t>(bytes.size()));
}

} // namespace Vistaloom
