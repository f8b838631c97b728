// Writes little-endian TIFF structures tag by tag: EXIF blocks, and whole TIFF and DNG files.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vistaloom::Testing {

template <typename T>
std::string BytesOf(const std::vector<T>& values) {
    return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T)};
}

class TiffBuilder {
public:
    struct Value {
        std::uint16_t Type;
        std::size_t Count;
        std::string Bytes;
    };
    using Tags = std::map<std::uint16_t, Value>;

    static Value Bytes(const std::string& bytes) { return {1, bytes.size(), bytes}; }
    static Value Text(const std::string& text) { return {2, text.size() + 1, text + '\0'}; }
    static Value Shorts(const std::vector<std::uint16_t>& values) { return {3, values.size(), BytesOf(values)}; }
    static Value Longs(const std::vector<std::uint32_t>& values) { return {4, values.size(), BytesOf(values)}; }
    /// Numerators and denominators in turn.
    static Value Rationals(const std::vector<std::uint32_t>& halves) { return {5, halves.size() / 2, BytesOf(halves)}; }

    /// Each of these returns the offset of what it added.
    std::uint32_t AddData(const std::string& bytes);
    std::uint32_t AddDirectory(const Tags& tags, std::uint32_t next = 0);

    std::string Finish(std::uint32_t firstDirectory) const;

private:
    std::string file{"II*\0\0\0\0\0", 8};
};

} // namespace Vistaloom::Testing
