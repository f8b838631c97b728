// A 128-bit identifier. The default value is all zeros.
#pragma once

#include <QString>

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>

namespace Vistaloom {

struct Guid {
    /// In the order in which they are written.
    std::array<std::uint8_t, 16> Bytes{};

    static Guid NewGuid();
    /// Accepts 32 hexadecimal digits, with or without hyphens, bare or in braces or parentheses.
    static std::optional<Guid> Parse(QStringView text);

    bool IsEmpty() const { return *this == Guid{}; }
    /// Lower case, with hyphens and without braces.
    QString ToString() const;

    auto operator<=>(const Guid&) const = default;
};

} // namespace Vistaloom

template <>
struct std::hash<Vistaloom::Guid> {
    std::size_t operator()(const Vistaloom::Guid& guid) const noexcept;
};
