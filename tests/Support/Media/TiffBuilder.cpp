/*
 * Grows one byte string in which values and directories are appended first and pointed to
 * afterwards, until Finish links the first directory into the header.
 */
#include "Support/Media/TiffBuilder.h"

namespace Vistaloom::Testing {

std::uint32_t TiffBuilder::AddData(const std::string& bytes) {
    // TIFF offsets must be even: at a size of 109, the data goes to 110.
    file.resize((file.size() + 1) / 2 * 2);
    const auto offset = static_cast<std::uint32_t>(file.size());
    file += bytes;
    return offset;
}

std::uint32_t TiffBuilder::AddDirectory(const Tags& tags, std::uint32_t next) {
    std::string entries = BytesOf(std::vector{static_cast<std::uint16_t>(tags.size())});
    for (const auto& [tag, value] : tags) {
        // Up to four bytes sit in the entry itself; longer values go into the file ahead of their
        // directory.
        std::string field = value.Bytes.size() <= 4 ? value.Bytes : BytesOf(std::vector{AddData(value.Bytes)});
        field.resize(4);
        entries += BytesOf(std::vector{tag, value.Type}) +
                   BytesOf(std::vector{static_cast<std::uint32_t>(value.Count)}) + field;
    }
    return AddData(entries + BytesOf(std::vector{next}));
}

// Patches a copy, so the builder stays usable.
std::string TiffBuilder::Finish(std::uint32_t firstDirectory) const {
    return std::string(file).replace(4, 4, BytesOf(std::vector{firstDirectory}));
}

} // namespace Vistaloom::Testing
