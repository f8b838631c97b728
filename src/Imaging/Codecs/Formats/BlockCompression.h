// The block compression formats of graphics cards, BC1 to BC7, as the Khronos Data Format defines them.
// Each function expands one block to 4 x 4 RGBA pixels, row by row. Every bit pattern is a valid block.
#pragma once

#include <array>
#include <cstdint>

namespace Vistaloom {

using Rgba8Block = std::array<std::array<std::uint8_t, 4>, 16>;
/// Half-precision floats.
using RgbaHalfBlock = std::array<std::array<std::uint16_t, 4>, 16>;

// Blocks of BC1 and BC4 have 8 bytes, the others 16.
Rgba8Block DecodeBc1(const std::uint8_t* block);
Rgba8Block DecodeBc2(const std::uint8_t* block);
Rgba8Block DecodeBc3(const std::uint8_t* block);
/// One channel, given as grey. Signed values are shifted so that zero is mid-grey.
Rgba8Block DecodeBc4(const std::uint8_t* block, bool isSigned);
/// Red and green.
Rgba8Block DecodeBc5(const std::uint8_t* block, bool isSigned);
RgbaHalfBlock DecodeBc6(const std::uint8_t* block, bool isSigned);
Rgba8Block DecodeBc7(const std::uint8_t* block);

} // namespace Vistaloom
