// An input's bytes in memory, for libraries that would otherwise open the file by its name, which a confined worker
// cannot: a file is mapped privately for reading, a block of memory is used as it stands.
#pragma once

#include "Imaging/Codecs/MediaInput.h"

namespace Vistaloom {

class MappedInput {
public:
    /// Throws the reason why the file cannot be mapped.
    explicit MappedInput(const MediaInput& input);
    MappedInput(const MappedInput&) = delete;
    MappedInput& operator=(const MappedInput&) = delete;
    ~MappedInput();

    /// Valid while this lives.
    const std::uint8_t* Data() const { return reinterpret_cast<const std::uint8_t*>(bytes.constData()); }
    std::size_t Size() const { return static_cast<std::size_t>(bytes.size()); }

private:
    QByteArray bytes;
    void* mapped = nullptr;
};

} // namespace Vistaloom
