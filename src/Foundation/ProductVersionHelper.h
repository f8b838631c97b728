// The program's own version, and versions as the text that settings store.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace Vistaloom {

struct ProductVersion {
    std::optional<std::uint16_t> Major;
    std::optional<std::uint16_t> Minor;
    std::optional<std::uint16_t> Build;
    std::optional<std::uint16_t> Revision;

    auto operator<=>(const ProductVersion&) const = default;
};

namespace ProductVersionHelper {

ProductVersion CurrentProductVersion();
QString CurrentProductVersionString();
/// A component that is not a 16-bit number is absent.
ProductVersion ParseProductVersion(const QString& text);
/// Stops at the first absent component.
QString StringifyProductVersion(const ProductVersion& version);

} // namespace ProductVersionHelper
} // namespace Vistaloom
