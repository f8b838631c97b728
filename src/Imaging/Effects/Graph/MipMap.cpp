/*
 * Halves a bitmap down to a single pixel on construction, and draws it from the one level that
 * suits the output size. Draw works out two samples and their weights for each column and each
 * row, then mixes the four samples where they cross. Tiling, reversal and partly covered edges are
 * settled in those offsets and weights, so the inner loop is the same for all placements.
 */
#include "Imaging/Effects/Graph/MipMap.h"

namespace Vistaloom {

namespace {

/// The two samples that a pixel lies between along one axis.
struct Taps {
    std::array<std::ptrdiff_t, 2> Offsets{};
    // Zero by default, so that such a pixel gets nothing from the bitmap.
    std::array<float, 2> Weights{};
};

/// One axis of a level of the bitmap.
struct SampledAxis {
    int Count;
    /// In samples. Less than Count when halving left a last sample that is only partly filled.
    double Extent;
    // The step between neighbours, counted in single channel values.
    std::ptrdiff_t Stride;
};

// Wrapping sends index -1 of 8 samples to 7, and 8 to 0. The other modes repeat the edge sample.
int Tiled(double index, int count, CompositeEffectTileMode mode) {
    if (mode == CompositeEffectTileMode::Wrap)
        index -= count * std::floor(index / count);
    return int(std::clamp<double>(index, 0, count - 1));
}

Taps TapsFor(int pixel, double scale, int fullLength, const BitmapAxis& axis, const SampledAxis& samples) {
    using enum CompositeEffectTileMode;
    const double from = pixel / scale;
    // The last pixel of a level may reach past the full image; it is cut there so that it does not
    // count as partly uncovered. The tiny minimum keeps the division below valid.
    const double to = std::max(std::min<double>((pixel + 1) / scale, fullLength), from + 1e-6);
    double position = ((pixel + 0.5) / scale - axis.Start) / axis.Length;
    // Negated so that a length that is not a number is caught as well.
    if (!(axis.Length > 0) || !std::isfinite(position))
        return {};
    if (axis.IsReversed)
        position = 1 - position;
    // A position of 1.25 becomes 0.25 when wrapped and 0.75 when mirrored.
    if (axis.Tiling == Wrap)
        position -= std::floor(position);
    else if (axis.Tiling == Mirror)
        position = 1 - std::abs(position - 2 * std::floor(position / 2) - 1);

    // A pixel that spans 10 to 12 over a bitmap starting at 11 is half covered, which softens the
    // edge. Outside, the overlap is negative and clamps to 0.
    const double covered = std::min(to, axis.Start + axis.Length) - std::max(from, axis.Start);
    const double coverage = axis.Tiling == None ? std::clamp(covered / (to - from), 0.0, 1.0) : 1;
    // Sample centres lie at halves: position 0.5 of 4 samples gives 1.5, midway between samples 1
    // and 2.
    const double centre = std::clamp(position, 0.0, 1.0) * samples.Extent - 0.5;
    const double first = std::floor(centre);
    return {{Tiled(first, samples.Count, axis.Tiling) * samples.Stride,
             Tiled(first + 1, samples.Count, axis.Tiling) * samples.Stride},
            {float((first + 1 - centre) * coverage), float((centre - first) * coverage)}};
}

} // namespace

template <class Sample, int Channels>
MipMap<Sample, Channels>::MipMap(QSize size, std::vector<Sample> samples) {
    // Both sides must be at least 1, since halving 0 gives 0 and would never reach a single pixel.
    levels.push_back({size, std::move(samples)});
    while (levels.back().Size != QSize(1, 1))
        levels.push_back(Halved(levels.back()));
}

template <class Sample, int Channels>
typename MipMap<Sample, Channels>::Level MipMap<Sample, Channels>::Halved(const Level& level) {
    const int width = level.Size.width();
    const int height = level.Size.height();
    Level half{{(width + 1) / 2, (height + 1) / 2}, {}};
    half.Samples.resize(std::size_t(half.Size.width()) * half.Size.height() * Channels);
    Sample* out = half.Samples.data();
    for (int y = 0; y < height; y += 2) {
        const Sample* upper = &level.Samples[std::size_t(y) * width * Channels];
        const Sample* lower = y + 1 < height ? upper + std::size_t(width) * Channels : upper;
        for (int x = 0; x < width; x += 2) {
            const int left = x * Channels;
            // With an odd width the last column is paired with itself, as the last row is above.
            // Adding 2 before dividing rounds to nearest.
            const int right = std::min(x + 1, width - 1) * Channels;
            for (int c = 0; c < Channels; ++c)
                *out++ = Sample((upper[left + c] + upper[right + c] + lower[left + c] + lower[right + c] + 2) / 4);
        }
    }
    return half;
}

template <class Sample, int Channels>
std::size_t MipMap<Sample, Channels>::ByteCount() const {
    std::size_t count = 0;
    for (const Level& level : levels)
        count += level.Samples.size() * sizeof(Sample);
    return count;
}

template <class Sample, int Channels>
void MipMap<Sample, Channels>::Draw(const TileView& out, const BitmapPlacement& placement, QSize fullSize,
                                    double scaleX, double scaleY) const {
    const QSize placed = placement.IsTransposed ? Size().transposed() : Size();
    double samplesPerPixel =
        std::min(placed.width() / (placement.X.Length * scaleX), placed.height() / (placement.Y.Length * scaleY));
    int index = 0;
    // At 5 samples per pixel this goes to 2.5 and then 1.25, so level 2 is used.
    for (; samplesPerPixel > 1.5 && index + 1 < std::ssize(levels); samplesPerPixel /= 2)
        ++index;
    const Level& level = levels[index];

    // A bitmap 5 wide has 3 samples at level 1 but an extent of 2.5.
    SampledAxis across{level.Size.width(), std::ldexp(Size().width(), -index), Channels};
    SampledAxis down{level.Size.height(), std::ldexp(Size().height(), -index),
                     std::ptrdiff_t(level.Size.width()) * Channels};
    // The strides move along with the counts, so x then walks down the bitmap's columns.
    if (placement.IsTransposed)
        std::swap(across, down);
    std::vector<Taps> columns;
    columns.reserve(out.Area.width());
    for (int x = out.Area.left(); x <= out.Area.right(); ++x)
        columns.push_back(TapsFor(x, scaleX, fullSize.width(), placement.X, across));

    constexpr float Unit = 1.0F / std::numeric_limits<Sample>::max();
    for (int y = out.Area.top(); y <= out.Area.bottom(); ++y) {
        const Taps row = TapsFor(y, scaleY, fullSize.height(), placement.Y, down);
        Rgba* pixel = out.Row(y);
        for (const Taps& column : columns) {
            std::array<float, 4> sum{};
            // The high bit of the corner picks the row and the low bit the column. A lone channel
            // lands in alpha and leaves the colour at 0.
            for (int corner = 0; corner < 4; ++corner) {
                const Sample* sample = level.Samples.data() + row.Offsets[corner / 2] + column.Offsets[corner % 2];
                const float weight = row.Weights[corner / 2] * Unit * column.Weights[corner % 2];
                for (int c = 0; c < Channels; ++c)
                    sum[4 - Channels + c] += weight * float(sample[c]);
            }
            *pixel++ = {sum[0], sum[1], sum[2], sum[3]};
        }
    }
}

// The member templates are defined in this source file, so each kind of bitmap in use needs its
// instantiation here.
template class MipMap<std::uint8_t, 1>;
template class MipMap<std::uint16_t, 4>;

} // namespace Vistaloom
