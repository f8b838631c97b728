/*
 * Runs colour conversion and alpha scaling over interleaved four-float pixels, one vector of
 * pixels at a time. The kernels are compiled per instruction set, and the public functions at the
 * end dispatch to the best one. Each kernel hands a functor to `ForEachVector`, which splits
 * pixels into channel vectors, lets the functor change them and writes them back. `Convert` leans
 * on `LookUp` for its curves; the tables are only borrowed and must outlive the call.
 */
#include "Imaging/Color/ColorKernels.h"

#include "Imaging/Color/CurveTable.h"

#include <algorithm>
#include <bit>

// Highway compiles what follows once for each instruction set, and picks the best when the program runs.
#undef HWY_TARGET_INCLUDE
// Must name this very file, because foreach_target.h includes it again for each target; a moved
// file needs this path changed too.
#define HWY_TARGET_INCLUDE "Imaging/Color/ColorKernels.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace Vistaloom::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;
using Floats = hn::Vec<hn::ScalableTag<float>>;
constexpr hn::ScalableTag<float> floats;
// Has as many lanes as `floats`, both being 32 bits wide, which the bit casts and gathers in
// `LookUp` rely on.
constexpr hn::ScalableTag<std::int32_t> integers;

/// Hands `change` the red, green, blue and alpha of as many pixels as a vector has lanes.
template <class Change>
HWY_INLINE void ForEachVector(float* pixels, std::size_t count, const Change& change) {
    const std::size_t lanes = hn::Lanes(floats);
    // Holds the last, incomplete batch, so nothing is read or written past the caller's pixels.
    // With 8 lanes and 10 pixels, the second pass copies 2 pixels (8 floats) in and the same 8
    // back.
    float rest[hn::MaxLanes(floats) * 4]{};
    for (std::size_t done = 0; done < count; done += lanes) {
        float* const first = pixels + done * 4;
        const std::size_t left = count - done;
        float* const batch = left < lanes ? rest : first;
        if (left < lanes)
            std::copy_n(first, left * 4, rest);
        Floats red, green, blue, alpha;
        hn::LoadInterleaved4(floats, batch, red, green, blue, alpha);
        change(red, green, blue, alpha);
        hn::StoreInterleaved4(red, green, blue, alpha, floats, batch);
        if (left < lanes)
            std::copy_n(rest, left * 4, first);
    }
}

HWY_INLINE Floats Limit(Floats value, bool toUnit) {
    return hn::Clamp(value, hn::Set(floats, toUnit ? 0 : -CurveTable::Largest),
                     hn::Set(floats, toUnit ? 1 : CurveTable::Largest));
}

// The bits of a positive float, read as an integer, grow with its value. The high bits of the
// offset from `Smallest` therefore pick a node and the low `FractionBits` give the position
// between it and the next, with nodes denser near zero. Negative input mirrors the curve by taking
// back its sign.
HWY_INLINE Floats LookUp(const CurveTable* table, Floats value) {
    if (!table)
        return value;
    // Limiting the bits, not the number, keeps the index inside the table whatever the value is.
    const auto first = hn::Set(integers, std::bit_cast<std::int32_t>(CurveTable::Smallest));
    const auto last = hn::Set(integers, std::bit_cast<std::int32_t>(CurveTable::Largest));
    const auto offset = hn::Clamp(hn::BitCast(integers, hn::Abs(value)), first, last) - first;
    const auto index = hn::ShiftRight<CurveTable::FractionBits>(offset);
    constexpr int steps = 1 << CurveTable::FractionBits;
    const Floats fraction =
        hn::ConvertTo(floats, offset & hn::Set(integers, steps - 1)) * hn::Set(floats, 1.0F / steps);
    const Floats below = hn::GatherIndex(floats, table->Nodes(), index);
    // At the largest index this reads one node further, so the table needs a node after the one
    // for `Largest`.
    const Floats above = hn::GatherIndex(floats, table->Nodes() + 1, index);
    return hn::CopySignToAbs(hn::MulAdd(above - below, fraction, below), value);
}

struct Convert {
    MatrixConversion Conversion;

    HWY_INLINE Floats Decode(int channel, Floats value) const {
        // NaN is zeroed before the limit, since a clamp need not remove it; infinities then become
        // the nearest bound.
        return LookUp(Conversion.Decode[channel],
                      Limit(hn::IfThenZeroElse(hn::IsNaN(value), value), Conversion.ClipInput));
    }

    HWY_INLINE Floats Encode(int channel, Floats red, Floats green, Floats blue) const {
        const float* row = Conversion.Matrix[channel];
        const Floats light = hn::MulAdd(hn::Set(floats, row[0]), red,
                                        hn::MulAdd(hn::Set(floats, row[1]), green, hn::Set(floats, row[2]) * blue));
        return Limit(LookUp(Conversion.Encode[channel], light), Conversion.ClipOutput);
    }

    HWY_INLINE void operator()(Floats& red, Floats& green, Floats& blue, Floats&) const {
        Floats r = Decode(0, red), g = Decode(1, green), b = Decode(2, blue);
        if (Conversion.TonePerChannel) {
            r = LookUp(Conversion.Tone, r);
            g = LookUp(Conversion.Tone, g);
            b = LookUp(Conversion.Tone, b);
        } else if (Conversion.Tone) {
            // One gain for all three channels keeps their ratios: if the curve maps 4 to 1, (4, 2,
            // 1) becomes (1, 0.5, 0.25). The floor of 1e-6 keeps the division below from meeting
            // zero or a negative.
            const Floats brightest = hn::Max(hn::Max(r, g), hn::Max(b, hn::Set(floats, 1e-6F)));
            const Floats gain = LookUp(Conversion.Tone, brightest) / brightest;
            r *= gain;
            g *= gain;
            b *= gain;
        }
        // Each output channel mixes all three inputs, so the results go to the references while r,
        // g and b stay unchanged.
        red = Encode(0, r, g, b);
        green = Encode(1, r, g, b);
        blue = Encode(2, r, g, b);
    }
};

template <bool Divide>
struct ScaleByAlpha {
    HWY_INLINE void operator()(Floats& red, Floats& green, Floats& blue, Floats& alpha) const {
        // The quotient is computed in every lane and zeroed where alpha is 1e-6 or less, so no
        // infinity gets through. Red 0.25 with alpha 0.5 becomes 0.5; alpha itself is left as it
        // was.
        const Floats factor =
            Divide ? hn::IfThenElseZero(alpha > hn::Set(floats, 1e-6F), hn::Set(floats, 1) / alpha) : alpha;
        red *= factor;
        green *= factor;
        blue *= factor;
    }
};

void ConvertPixelsKernel(const MatrixConversion& conversion, float* pixels, std::size_t count) {
    ForEachVector(pixels, count, Convert{conversion});
}

void PremultiplyKernel(float* pixels, std::size_t count) {
    ForEachVector(pixels, count, ScaleByAlpha<false>{});
}

void UnpremultiplyKernel(float* pixels, std::size_t count) {
    ForEachVector(pixels, count, ScaleByAlpha<true>{});
}

} // namespace
} // namespace Vistaloom::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Vistaloom {

// Exports build the table of per-target versions that `HWY_DYNAMIC_DISPATCH` picks from, so they
// must precede its use. They sit under `HWY_ONCE` because repeating them for each target would
// define the public functions more than once.
HWY_EXPORT(ConvertPixelsKernel);
HWY_EXPORT(PremultiplyKernel);
HWY_EXPORT(UnpremultiplyKernel);

void ConvertPixels(const MatrixConversion& conversion, float* pixels, std::size_t count) {
    HWY_DYNAMIC_DISPATCH(ConvertPixelsKernel)(conversion, pixels, count);
}

void Premultiply(float* pixels, std::size_t count) {
    HWY_DYNAMIC_DISPATCH(PremultiplyKernel)(pixels, count);
}

void Unpremultiply(float* pixels, std::size_t count) {
    HWY_DYNAMIC_DISPATCH(UnpremultiplyKernel)(pixels, count);
}

} // namespace Vistaloom
#endif
