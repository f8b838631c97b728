/*
 * Moves pixels between their stored formats and rows of four floats a pixel, and filters, samples
 * and clips those rows with vector instructions. Loading multiplies a straight alpha into the
 * colours and puts blue-first formats in red-first order, and storing undoes both, so the filters
 * in between see one layout. Work on whole rows goes through ForEachVector, which hands a functor
 * the widest vectors that fit. The plain functions at the end pick the kernel compiled for the
 * processor at hand.
 */
#include "Imaging/Render/PixelKernels.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Highway compiles what follows once for each instruction set, and picks the best when the program runs.
#undef HWY_TARGET_INCLUDE
// The next header includes this path again for the other instruction sets, so it has to change
// when the file moves.
#define HWY_TARGET_INCLUDE "Imaging/Render/PixelKernels.cpp"
#include <hwy/foreach_target.h>
#include <hwy/highway.h>

// What lies between this and HWY_AFTER_NAMESPACE is compiled with the instruction set of the
// current pass. Ordinary headers stay outside, or their inline functions could end up with
// instructions the processor lacks.
HWY_BEFORE_NAMESPACE();
namespace Vistaloom::HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;

// Each 128-bit block of a vector is one pixel.
constexpr hn::ScalableTag<float> wide;
constexpr hn::FixedTag<float, 4> single;
using Pixel = hn::Vec<decltype(single)>;

// The largest finite half-precision number; Load keeps float colours within it, on both sides of
// zero.
constexpr float largestHalf = 65504;
template <class Sample>
constexpr float fullScale = std::numeric_limits<Sample>::max();

/// Calls `step(d, i)` for the samples from i on: with whole vectors while they fit, then pixel by pixel.
template <class Step>
HWY_INLINE void ForEachVector(int count, const Step& step) {
    const std::size_t samples = std::size_t(count) * 4;
    std::size_t i = 0;
    // With vectors of 8 floats, 7 pixels are 28 samples: three whole vectors reach 24, and one
    // single pixel ends the row. Nothing past the row is read or written, so rows need no padding.
    for (; i + hn::Lanes(wide) <= samples; i += hn::Lanes(wide))
        step(wide, i);
    for (; i < samples; i += 4)
        step(single, i);
}

template <class D>
HWY_INLINE hn::Vec<D> SwapRedAndBlue(D d, hn::Vec<D> pixels) {
    // Byte positions, four to a float: the third float comes first and the first third, while the
    // second and alpha stay. The lookup works within each 128-bit block, so one table serves all
    // vector widths. Swapping twice restores the order, so loading and storing share it.
    alignas(16) static constexpr std::uint8_t order[16] = {8, 9, 10, 11, 4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15};
    const hn::Repartition<std::uint8_t, D> bytes;
    return hn::BitCast(d, hn::TableLookupBytes(hn::BitCast(bytes, pixels), hn::LoadDup128(bytes, order)));
}

template <class D>
HWY_INLINE hn::Vec<D> WithAlpha(D d, hn::Vec<D> colors, hn::Vec<D> alpha) {
    // Only the fourth float of each pixel is above zero, so alpha is taken there and the colours
    // elsewhere.
    alignas(16) static constexpr float isAlpha[4] = {0, 0, 0, 1};
    return hn::IfThenElse(hn::LoadDup128(d, isAlpha) > hn::Zero(d), alpha, colors);
}

template <class D>
HWY_INLINE hn::Vec<D> ClipToUnit(D d, hn::Vec<D> values) {
    return hn::Clamp(values, hn::Zero(d), hn::Set(d, 1));
}

template <class Sample, bool IsBgra>
struct Load {
    const Sample* Source;
    float* Pixels;
    AlphaMode Alpha;

    template <class D>
    HWY_INLINE void operator()(D d, std::size_t i) const {
        const auto stored = hn::LoadU(hn::Rebind<Sample, D>(), Source + i);
        hn::Vec<D> pixels;
        if constexpr (std::is_same_v<Sample, float>) {
            // NaN and negative infinity become 0 and positive infinity 1, as one such sample would
            // spread to all the pixels a filter mixes it into. Then the colours are limited to the
            // half range and alpha to 0 to 1.
            const auto infinity = hn::Set(d, std::numeric_limits<float>::infinity());
            pixels =
                hn::IfThenElse(hn::IsFinite(stored), stored, hn::IfThenElseZero(stored == infinity, hn::Set(d, 1)));
            pixels = WithAlpha(d, hn::Clamp(pixels, hn::Set(d, -largestHalf), hn::Set(d, largestHalf)),
                               ClipToUnit(d, pixels));
        } else {
            // Widened to 32-bit integers first, from which floats are made: a byte of 51 becomes
            // 0.2.
            pixels =
                hn::ConvertTo(d, hn::PromoteTo(hn::RebindToSigned<D>(), stored)) * hn::Set(d, 1 / fullScale<Sample>);
        }
        if constexpr (IsBgra)
            pixels = SwapRedAndBlue(d, pixels);
        // Alpha is the fourth sample in either colour order, so the swap above does not matter to
        // it. A straight 0.8 at alpha 0.5 becomes 0.4.
        if (Alpha == AlphaMode::Straight)
            pixels = WithAlpha(d, pixels * hn::Broadcast<3>(pixels), pixels);
        hn::StoreU(pixels, d, Pixels + i);
    }
};

template <class Sample, bool IsBgra>
struct Store {
    const float* Pixels;
    Sample* Target;
    AlphaMode Alpha;

    template <class D>
    HWY_INLINE void operator()(D d, std::size_t i) const {
        auto pixels = hn::LoadU(d, Pixels + i);
        const auto alpha = hn::Broadcast<3>(pixels);
        // Colours are divided by alpha before it is clipped: 0.55 at alpha 1.1 gives 0.5 at alpha
        // 1. Where alpha is nearly zero the quotient would be noise, so the colour becomes 0.
        if (Alpha == AlphaMode::Straight) {
            pixels = WithAlpha(d, hn::IfThenElseZero(alpha > hn::Set(d, 1e-6F), pixels / alpha), ClipToUnit(d, alpha));
        } else if (Alpha == AlphaMode::Premultiplied) {
            // A sharp filter overshoots at the edge of transparency, in alpha and colour alike.
            pixels = hn::IfThenElseZero(alpha > hn::Zero(d), pixels / hn::Max(alpha, hn::Set(d, 1)));
            // In integer formats a premultiplied colour may not exceed its alpha: 0.6 at alpha 0.5
            // is stored as 0.5. Floats keep the excess, which can be light above white.
            if constexpr (!std::is_same_v<Sample, float>)
                pixels = hn::Min(pixels, hn::Broadcast<3>(pixels));
        }
        if constexpr (IsBgra)
            pixels = SwapRedAndBlue(d, pixels);
        if constexpr (std::is_same_v<Sample, float>) {
            hn::StoreU(pixels, d, Target + i);
        } else {
            const hn::Rebind<Sample, D> narrow;
            // Clipped before scaling, so the integer fits the sample type; 0.2 becomes 51 in a
            // byte.
            const auto whole = hn::NearestInt(ClipToUnit(d, pixels) * hn::Set(d, fullScale<Sample>));
            hn::StoreU(hn::DemoteTo(narrow, whole), narrow, Target + i);
        }
    }
};

// Gray goes into all three colours with alpha 1, so the filters need no case of their own for it.
template <class Sample>
void LoadGray(const Sample* source, int count, float* pixels) {
    for (int i = 0; i < count; ++i)
        hn::StoreU(WithAlpha(single, hn::Set(single, source[i] * (1 / fullScale<Sample>)), hn::Set(single, 1)), single,
                   pixels + std::size_t(i) * 4);
}

// Takes the first colour alone and drops alpha. Adding a half before the cast, which truncates,
// rounds to the nearest: 0.5 in a byte is 127.5 + 0.5, so 128.
template <class Sample>
void StoreGray(const float* pixels, int count, Sample* target) {
    for (int i = 0; i < count; ++i)
        target[i] = static_cast<Sample>(std::clamp(pixels[std::size_t(i) * 4], 0.0F, 1.0F) * fullScale<Sample> + 0.5F);
}

// Only Bgra8 needs the swap. The fourth sample of a CMYK pixel travels in the place of alpha.
// `words` is used for the 16-bit formats alone.
void LoadKernel(const PixelView& source, int x, int y, int count, float* pixels) {
    const std::uint8_t* bytes = source.At(x, y);
    const auto* words = reinterpret_cast<const std::uint16_t*>(bytes);
    switch (source.Format) {
    case PixelFormat::Gray8: return LoadGray(bytes, count, pixels);
    case PixelFormat::Gray16: return LoadGray(words, count, pixels);
    case PixelFormat::Bgra8: return ForEachVector(count, Load<std::uint8_t, true>{bytes, pixels, source.Alpha});
    case PixelFormat::Cmyk8: return ForEachVector(count, Load<std::uint8_t, false>{bytes, pixels, source.Alpha});
    case PixelFormat::Rgba16:
    case PixelFormat::Cmyk16: return ForEachVector(count, Load<std::uint16_t, false>{words, pixels, source.Alpha});
    case PixelFormat::RgbaFloat:
        return ForEachVector(count, Load<float, false>{reinterpret_cast<const float*>(bytes), pixels, source.Alpha});
    }
}

void StoreKernel(const float* pixels, int count, const PixelView& target, int x, int y) {
    std::uint8_t* bytes = target.At(x, y);
    auto* words = reinterpret_cast<std::uint16_t*>(bytes);
    switch (target.Format) {
    case PixelFormat::Gray8: return StoreGray(pixels, count, bytes);
    case PixelFormat::Gray16: return StoreGray(pixels, count, words);
    case PixelFormat::Bgra8: return ForEachVector(count, Store<std::uint8_t, true>{pixels, bytes, target.Alpha});
    case PixelFormat::Cmyk8: return ForEachVector(count, Store<std::uint8_t, false>{pixels, bytes, target.Alpha});
    case PixelFormat::Rgba16:
    case PixelFormat::Cmyk16: return ForEachVector(count, Store<std::uint16_t, false>{pixels, words, target.Alpha});
    case PixelFormat::RgbaFloat:
        return ForEachVector(count, Store<float, false>{pixels, reinterpret_cast<float*>(bytes), target.Alpha});
    }
}

/// With the number of taps known at compile time the loops over them unroll. 0 stands for any number.
template <int Taps>
struct Filters {
    // Adds up the same sample of several rows, each times its row's weight. Result must not
    // overlap the rows or the weights, as HWY_RESTRICT promises the compiler.
    struct Sum {
        std::span<const float* const> Rows;
        const float* HWY_RESTRICT Weights;
        float* HWY_RESTRICT Result;

        template <class D>
        HWY_INLINE void operator()(D d, std::size_t i) const {
            auto sum = hn::Zero(d);
            for (std::size_t tap = 0; tap < (Taps ? Taps : Rows.size()); ++tap)
                sum = hn::MulAdd(hn::LoadU(d, Rows[tap] + i), hn::Set(d, Weights[tap]), sum);
            hn::StoreU(sum, d, Result + i);
        }
    };

    static HWY_NOINLINE void Down(std::span<const float* const> rows, const float* weights, int count, float* result) {
        if constexpr (Taps == 0) {
            ForEachVector(count, Sum{rows, weights, result});
        } else {
            // Local copies can stay in registers, as no store can change them.
            const float* localRows[Taps];
            float localWeights[Taps];
            std::copy_n(rows.data(), Taps, localRows);
            std::copy_n(weights, Taps, localWeights);
            ForEachVector(count, Sum{localRows, localWeights, result});
        }
    }

    // Makes one pixel for each entry of `firsts`, the index of the first source pixel it reads.
    // The weights follow one another, `taps` for each result pixel: with 4 taps and firsts {0, 2},
    // the second pixel mixes source pixels 2 to 5 with weights 4 to 7.
    static HWY_NOINLINE void Across(const float* row, std::span<const int> firsts, const float* weights, int anyTaps,
                                    float* result) {
        const int taps = Taps ? Taps : anyTaps;
        for (const int first : firsts) {
            const float* pixels = row + std::size_t(first) * 4;
            Pixel sum = hn::Zero(single);
            for (int tap = 0; tap < taps; ++tap)
                sum = hn::MulAdd(hn::LoadU(single, pixels + std::size_t(tap) * 4), hn::Set(single, weights[tap]), sum);
            hn::StoreU(sum, single, result);
            weights += taps;
            result += 4;
        }
    }
};

// The signatures do not depend on the number of taps, so the types of the general version fit all
// the others.
struct FilterFunctions {
    decltype(&Filters<0>::Down) Down;
    decltype(&Filters<0>::Across) Across;
};

template <int... Taps>
const FilterFunctions& FiltersFor(std::size_t taps, std::integer_sequence<int, Taps...>) {
    static constexpr FilterFunctions table[] = {{Filters<Taps>::Down, Filters<Taps>::Across}...};
    // The index is the number of taps, so the sequence must start at 0 and have no gaps. With 13
    // entries, 12 taps get an unrolled version, while 13 or more fall back to entry 0, which takes
    // any number.
    return table[taps < std::size(table) ? taps : 0];
}

constexpr auto unrolledTaps = std::make_integer_sequence<int, 13>();

void SumRowsKernel(std::span<const float* const> rows, const float* weights, int count, float* result) {
    FiltersFor(rows.size(), unrolledTaps).Down(rows, weights, count, result);
}

void FilterRowKernel(const float* row, std::span<const int> firsts, const float* weights, int taps, float* result) {
    FiltersFor(taps, unrolledTaps).Across(row, firsts, weights, taps, result);
}

// Evaluates four cubics at once, one a lane, for the weights of four neighbouring taps. The
// coefficients run from the highest power down: ((p0·t + p1)·t + p2)·t + p3, so at distance 0 the
// weights are the last row.
HWY_INLINE Pixel WeightsAt(const TapPolynomials& polynomials, double distance) {
    const Pixel t = hn::Set(single, static_cast<float>(distance));
    Pixel weights = hn::LoadU(single, polynomials[0]);
    for (int power = 1; power < 4; ++power)
        weights = hn::MulAdd(weights, t, hn::LoadU(single, polynomials[power]));
    return weights;
}

HWY_INLINE Pixel Mix(Pixel weights, Pixel a, Pixel b, Pixel c, Pixel d) {
    return hn::MulAdd(a, hn::Broadcast<0>(weights), b * hn::Broadcast<1>(weights)) +
           hn::MulAdd(c, hn::Broadcast<2>(weights), d * hn::Broadcast<3>(weights));
}

// Takes four float pixels side by side, 16 bytes each. The row comes as bytes because strides are
// counted in bytes.
HWY_INLINE Pixel MixRow(Pixel weights, const std::uint8_t* row) {
    const auto* pixels = reinterpret_cast<const float*>(row);
    return Mix(weights, hn::LoadU(single, pixels), hn::LoadU(single, pixels + 4), hn::LoadU(single, pixels + 8),
               hn::LoadU(single, pixels + 12));
}

// Mixes the 4 × 4 pixels around each point of a line. The patch must hold four floats a pixel and
// reach from one pixel before the rounded-down position to two after it, both ways, as nothing
// here checks its bounds.
void SampleKernel(const PixelView& patch, const SampleLine& path, const TapPolynomials& polynomials,
                  float* HWY_RESTRICT result) {
    const SampleLine line = path;
    // The extra 1 moves the corner to the pixel before the point. With bounds from x = 10, a point
    // at 12.25 has column 12 and offset 12 − 11 = 1, so it reads pixels 11 to 14 at distance 0.25.
    const std::ptrdiff_t stride = patch.Stride, left = patch.Bounds.x() + 1, top = patch.Bounds.y() + 1;
    const std::uint8_t* const data = patch.Data;
    for (int i = line.First; i < line.First + line.Count; ++i, result += 4) {
        // Worked out from i rather than by adding steps, so errors do not pile up, and a line
        // begun at a later First meets the same points.
        const double x = line.StartX + i * line.StepX, y = line.StartY + i * line.StepY;
        // Floor and not a cast, which would round −0.5 to 0 and make the distance negative; floor
        // gives −1 and 0.5.
        const double column = std::floor(x), row = std::floor(y);
        const std::uint8_t* corner = data + (std::ptrdiff_t(row) - top) * stride + (std::ptrdiff_t(column) - left) * 16;
        const Pixel across = WeightsAt(polynomials, x - column);
        hn::StoreU(Mix(WeightsAt(polynomials, y - row), MixRow(across, corner), MixRow(across, corner + stride),
                       MixRow(across, corner + 2 * stride), MixRow(across, corner + 3 * stride)),
                   single, result);
    }
}

struct Clip {
    float* Samples;
    float Low, High;

    template <class D>
    HWY_INLINE void operator()(D d, std::size_t i) const {
        hn::StoreU(hn::Clamp(hn::LoadU(d, Samples + i), hn::Set(d, Low), hn::Set(d, High)), d, Samples + i);
    }
};

// Works in place, and limits alpha to the same range as the colours. Samples beyond the last whole
// group of four stay as they are.
void ClipKernel(std::span<float> samples, float low, float high) {
    ForEachVector(static_cast<int>(samples.size() / 4), Clip{samples.data(), low, high});
}

} // namespace
} // namespace Vistaloom::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace Vistaloom {

// Each of these gathers the versions of one kernel in a table for the calls below. They belong in
// the part compiled once, or the tables would be defined again in each pass.
HWY_EXPORT(LoadKernel);
HWY_EXPORT(StoreKernel);
HWY_EXPORT(SumRowsKernel);
HWY_EXPORT(FilterRowKernel);
HWY_EXPORT(SampleKernel);
HWY_EXPORT(ClipKernel);

// The version is looked up once a call and not once a pixel, so long rows make the best use of it.
void LoadPixels(const PixelView& source, int x, int y, int count, float* pixels) {
    HWY_DYNAMIC_DISPATCH(LoadKernel)(source, x, y, count, pixels);
}

void StorePixels(const float* pixels, int count, const PixelView& target, int x, int y) {
    HWY_DYNAMIC_DISPATCH(StoreKernel)(pixels, count, target, x, y);
}

void SumRows(std::span<const float* const> rows, const float* weights, int count, float* result) {
    HWY_DYNAMIC_DISPATCH(SumRowsKernel)(rows, weights, count, result);
}

// Needs `taps` weights for each entry of `firsts`, and room for four floats an entry in `result`.
void FilterRow(const float* row, std::span<const int> firsts, const float* weights, int taps, float* result) {
    HWY_DYNAMIC_DISPATCH(FilterRowKernel)(row, firsts, weights, taps, result);
}

void SampleAlongLine(const PixelView& patch, const SampleLine& line, const TapPolynomials& polynomials, float* result) {
    HWY_DYNAMIC_DISPATCH(SampleKernel)(patch, line, polynomials, result);
}

void ClipSamples(std::span<float> samples, float low, float high) {
    HWY_DYNAMIC_DISPATCH(ClipKernel)(samples, low, high);
}

} // namespace Vistaloom
#endif
