// The vector loops of colour conversion, on pixels of four floats, in place. Pure functions.
#pragma once

#include <cstddef>

namespace Vistaloom {

class CurveTable;

/// Decode, tone map, multiply by the matrix, encode. A null curve is skipped.
struct MatrixConversion {
    bool ClipInput = false;
    const CurveTable* Decode[3]{};
    const CurveTable* Tone = nullptr;
    bool TonePerChannel = false;
    float Matrix[3][3]{};
    const CurveTable* Encode[3]{};
    bool ClipOutput = false;
};

/// The pixels have straight alpha. NaN counts as 0, and the result is always finite.
void ConvertPixels(const MatrixConversion& conversion, float* pixels, std::size_t count);

void Premultiply(float* pixels, std::size_t count);
/// A pixel without alpha becomes black.
void Unpremultiply(float* pixels, std::size_t count);

} // namespace Vistaloom
