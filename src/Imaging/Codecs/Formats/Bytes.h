// Numbers in a stranger's bytes. Reading past the end gives zeros, so a parser checks values and not every offset.
#pragma once

#include <QByteArrayView>
#include <QtEndian>

#include <cstdint>

namespace Vistaloom {

inline bool HasBytes(QByteArrayView bytes, std::uint64_t offset, std::uint64_t count) {
    const auto size = static_cast<std::uint64_t>(bytes.size());
    return offset <= size && count <= size - offset;
}

template <typename T>
T LittleEndian(QByteArrayView bytes, std::uint64_t offset) {
    return HasBytes(bytes, offset, sizeof(T)) ? qFromLittleEndian<T>(bytes.data() + offset) : T{};
}

template <typename T>
T BigEndian(QByteArrayView bytes, std::uint64_t offset) {
    return HasBytes(bytes, offset, sizeof(T)) ? qFromBigEndian<T>(bytes.data() + offset) : T{};
}

inline std::uint8_t ByteAt(QByteArrayView bytes, std::uint64_t offset) {
    return LittleEndian<std::uint8_t>(bytes, offset);
}

/// Whether the characters of `literal`, zeros included, stand at `offset`.
template <std::size_t N>
bool HasSignature(QByteArrayView bytes, std::uint64_t offset, const char (&literal)[N]) {
    return HasBytes(bytes, offset, N - 1) && std::memcmp(bytes.data() + offset, literal, N - 1) == 0;
}

inline const std::uint8_t* UnsignedData(QByteArrayView bytes) {
    return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

} // namespace Vistaloom
