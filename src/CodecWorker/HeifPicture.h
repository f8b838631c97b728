// A picture that one of our decoders made, handed to libheif: its planes copied as libheif keeps them, with the
// picture's own word on its colours, which libheif follows where the file says nothing. The decoding thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include <libheif/heif.h>

namespace Vistaloom {

struct DecodedPlane {
    int Width = 0;
    int Height = 0;
    int Bits = 0;
    const std::uint8_t* Rows = nullptr;
    std::ptrdiff_t Stride = 0;
};

/// As coded: the numbers of ITU-T H.273.
struct DecodedColors {
    std::uint16_t Primaries = 0;
    std::uint16_t Transfer = 0;
    std::uint16_t Matrix = 0;
    bool IsFullRange = false;
};

/// One plane of grey or three of YCbCr, the first at the picture's size. Planes that cannot be copied are the
/// decoder's `undecodable`.
heif_error ToHeifImage(heif_chroma chroma, std::span<const DecodedPlane> planes,
                       const std::optional<DecodedColors>& colors, heif_error undecodable, heif_image** result);

} // namespace Vistaloom
