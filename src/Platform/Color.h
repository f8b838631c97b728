// An 8-bit sRGB colour with straight alpha. Note the order: alpha comes first. The default is transparent black.
#pragma once

#include <compare>
#include <cstdint>

namespace Vistaloom {

struct Color {
    std::uint8_t A = 0;
    std::uint8_t R = 0;
    std::uint8_t G = 0;
    std::uint8_t B = 0;

    /// From 0xAARRGGBB, which is also what QColor::rgba gives.
    static constexpr Color FromArgb(std::uint32_t argb) {
        return {static_cast<std::uint8_t>(argb >> 24), static_cast<std::uint8_t>(argb >> 16),
                static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb)};
    }
    /// The opaque colour 0xRRGGBB.
    static constexpr Color FromRgb(std::uint32_t rgb) { return FromArgb(0xff000000 | rgb); }
    /// 0xAARRGGBB, which is also what QColor::fromRgba takes.
    constexpr std::uint32_t ToArgb() const { return std::uint32_t{A} << 24 | R << 16 | G << 8 | B; }

    auto operator<=>(const Color&) const = default;
};

namespace Colors {
inline constexpr Color Black = Color::FromRgb(0x000000);
inline constexpr Color White = Color::FromRgb(0xffffff);
inline constexpr Color Transparent = Color::FromArgb(0x00ffffff);
} // namespace Colors

} // namespace Vistaloom
