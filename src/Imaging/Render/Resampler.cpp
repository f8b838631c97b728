/*
 * Computes each output row as weighted sums of source pixels, first down the columns and then
 * across. Kernel gives the filter's weight at a distance, AxisSampling says which source pixels
 * matter, and AxisWeights tabulates both for a run of output pixels. Resample holds only the
 * source rows under the filter and passes each finished row to a sink. A move by whole pixels
 * skips the filtering. Positions are worked out from the whole picture's coordinates, which keeps
 * neighbouring tiles consistent.
 */
#include "Imaging/Render/Resampler.h"

#include "Imaging/Core/PixelBuffer.h"
#include "Imaging/Render/PixelKernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Vistaloom {
namespace {

double Tent(double distance) {
    return std::max(0.0, 1 - std::abs(distance));
}

// Is 1 at distance 0 and 0 at 1 and 2, so source pixels hit exactly are kept. Between 1 and 2 it
// is negative, such as -0.0625 at 1.5, so results can overshoot.
double CatmullRom(double distance) {
    const double t = std::abs(distance);
    if (t < 1)
        return (1.5 * t - 2.5) * t * t + 1;
    return t < 2 ? ((-0.5 * t + 2.5) * t - 4) * t + 2 : 0;
}

double Lanczos3(double distance) {
    const double x = std::numbers::pi * distance;
    // The formula below would divide 0 by 0 here; 1 is its limit.
    if (std::abs(distance) < 1e-6)
        return 1;
    // sin(x) follows from sin(x / 3), which halves the cost.
    const double third = std::sin(x / 3);
    // With s for sin(x / 3), sin(x) is s * (3 - 4 * s * s). This is sin(x) / x times the window s
    // / (x / 3).
    return std::abs(distance) < 3 ? 3 * third * third * (3 - 4 * third * third) / (x * x) : 0;
}

/// A filter at one scale. Distances are in source pixels.
class Kernel {
public:
    explicit Kernel(const AxisSampling& axis) : filter(axis.IsShift() ? ResamplingFilter::Nearest : axis.Filter) {
        // Relies on the area filters coming last in the enum. At a scale of 0.25 they stretch
        // fourfold, so AreaLinear reaches 4 source pixels to each side; when enlarging they keep
        // their normal width.
        if (filter >= ResamplingFilter::AreaLinear)
            narrowing = std::min(1.0, axis.Scale);
        // Two tents lie a quarter of an output pixel to either side of the centre, which is 0.5
        // source pixels at a scale of 0.5.
        if (filter == ResamplingFilter::MultiSampleLinear)
            spread = 0.25 / axis.Scale;
    }

    double Radius() const {
        if (filter == ResamplingFilter::Nearest)
            return 0.5;
        return (filter == ResamplingFilter::AreaLanczos ? 3 : IsCubic() ? 2 : 1) / narrowing + spread;
    }

    double operator()(double distance) const {
        if (filter == ResamplingFilter::AreaLanczos)
            return Lanczos3(distance * narrowing);
        if (IsCubic())
            return CatmullRom(distance * narrowing);
        // Without a spread the two tents coincide and the weight doubles. AxisWeights divides by
        // the sum, so only proportions matter. Nearest ends up here too, with its single tap.
        return Tent((distance - spread) * narrowing) + Tent((distance + spread) * narrowing);
    }

private:
    bool IsCubic() const { return filter == ResamplingFilter::Cubic || filter == ResamplingFilter::AreaCubic; }

    ResamplingFilter filter;
    double narrowing = 1;
    double spread = 0;
};

/// The centre of an output pixel, counted in source pixels from the centre of the first.
double CenterOf(const AxisSampling& axis, int i) {
    // Clamping to the outermost pixel centres extends the edge colours: at a scale of 2 without
    // offset, output pixel 0 falls at -0.25 and is moved to 0.
    return std::clamp((i + 0.5 - axis.Offset) / axis.Scale - 0.5, 0.0, axis.SourceLength - 1.0);
}

/// The weights of a run of output pixels along one axis.
struct AxisWeights {
    AxisWeights(const AxisSampling& axis, int first, int count, int sourceOrigin)
        : Taps(axis.Taps()), Firsts(count), Values(std::size_t(count) * Taps) {
        const Kernel kernel(axis);
        const double end = axis.Offset + axis.SourceLength * axis.Scale;
        for (int i = 0; i < count; ++i) {
            const int pixel = first + i, firstTap = axis.FirstTap(pixel);
            Firsts[i] = firstTap - sourceOrigin;
            const double center = CenterOf(axis, pixel);
            const std::span<float> weights(Values.data() + std::size_t(i) * Taps, Taps);
            double sum = 0;
            for (int tap = 0; tap < Taps; ++tap)
                sum += weights[tap] = static_cast<float>(kernel(firstTap + tap - center));
            // How much of the output pixel the picture covers. With an offset of 0.25, pixel 0
            // gets 0.75, and its weights add up to that, which fades premultiplied colour and
            // alpha alike. Pixels wholly outside get 0.
            const double coverage = std::min(pixel + 1.0, end) - std::max<double>(pixel, axis.Offset);
            const double factor = sum > 0 ? std::max(coverage, 0.0) / sum : 0;
            for (float& weight : weights)
                weight = static_cast<float>(weight * factor);
        }
    }

    int Taps;
    std::vector<int> Firsts;
    std::vector<float> Values;
};

/// Rows of float pixels, each starting on a cache line.
class FloatRows {
public:
    // Four pixels of four floats fill a 64-byte line, so a width of 5 takes two lines. The memory
    // starts uninitialised.
    FloatRows(int width, int count)
        : linesPerRow((std::size_t(width) + 3) / 4),
          lines(std::make_unique_for_overwrite<Line[]>(linesPerRow * count)) {}

    float* operator[](int row) const { return reinterpret_cast<float*>(lines.get() + linesPerRow * row); }

private:
    struct alignas(64) Line {
        float Samples[16];
    };

    std::size_t linesPerRow;
    std::unique_ptr<Line[]> lines;
};

} // namespace

ResamplingFilter FilterFor(CustomImageInterpolationMode mode) {
    switch (mode) {
    case CustomImageInterpolationMode::NearestNeighbor: return ResamplingFilter::Nearest;
    case CustomImageInterpolationMode::Linear: return ResamplingFilter::Linear;
    case CustomImageInterpolationMode::Cubic: return ResamplingFilter::Cubic;
    case CustomImageInterpolationMode::MultiSampleLinear: return ResamplingFilter::MultiSampleLinear;
    case CustomImageInterpolationMode::Anisotropic: return ResamplingFilter::AreaLinear;
    // HighQualityCubic and Auto arrive here.
    default: return ResamplingFilter::AreaCubic;
    }
}

ResamplingFilter FilterForFormat(ResamplingFilter filter, PixelFormat format) {
    // Catches AreaCubic and AreaLanczos by their order in the enum. The tent that replaces them
    // has no negative weights.
    if (format == PixelFormat::RgbaFloat && filter >= ResamplingFilter::AreaCubic)
        return ResamplingFilter::AreaLinear;
    return format == PixelFormat::RgbaFloat && filter == ResamplingFilter::Cubic ? ResamplingFilter::Linear : filter;
}

bool AxisSampling::IsShift() const {
    // Both comparisons are exact: with any fraction left, output centres would miss the source
    // centres and need filtering.
    return Scale == 1 && Offset == std::floor(Offset);
}

int AxisSampling::Taps() const {
    // Never more than the source has, so FirstTap's clamp has a valid range.
    return static_cast<int>(std::min<double>(std::ceil(2 * Kernel(*this).Radius()), SourceLength));
}

int AxisSampling::FirstTap(int i) const {
    // The first pixel centre strictly inside the radius: a centre of 3.5 and a radius of 2 give 2,
    // and four taps cover 2 to 5. Near an edge the clamp shifts the whole run inward instead of
    // shortening it.
    const double first = std::floor(CenterOf(*this, i) - Kernel(*this).Radius()) + 1;
    return static_cast<int>(std::clamp<double>(first, 0, SourceLength - Taps()));
}

Sampling Sampling::Between(QSize source, QSize target, ResamplingFilter filter) {
    return {{filter, source.width(), double(target.width()) / source.width()},
            {filter, source.height(), double(target.height()) / source.height()}};
}

// The corners suffice because, for a positive scale, FirstTap never falls as the position grows.
QRect Sampling::SourceOf(QRect output) const {
    return {QPoint(X.FirstTap(output.left()), Y.FirstTap(output.top())),
            QPoint(X.FirstTap(output.right()) + X.Taps() - 1, Y.FirstTap(output.bottom()) + Y.Taps() - 1)};
}

void Resample(const PixelView& source, const Sampling& sampling, QRect output, const RowSink& sink) {
    const QRect input = sampling.SourceOf(output);
    const FloatRows result(output.width(), 1);
    // Each output pixel is one source pixel here, so `output` has to lie within the picture for
    // the two widths to agree.
    if (sampling.IsShift()) {
        for (int y = 0; y < output.height(); ++y) {
            LoadPixels(source, input.x(), input.y() + y, input.width(), result[0]);
            sink(output.y() + y, result[0]);
        }
        return;
    }

    const AxisWeights across(sampling.X, output.x(), output.width(), input.x());
    const AxisWeights down(sampling.Y, output.y(), output.height(), input.y());
    // The source rows under the filter take turns in a ring, so each is widened to floats once.
    const FloatRows ring(input.width(), down.Taps), summed(input.width(), 1);
    std::vector<const float*> rows(down.Taps);
    int loaded = 0;
    for (int y = 0; y < output.height(); ++y) {
        for (int tap = 0; tap < down.Taps; ++tap) {
            const int row = down.Firsts[y] + tap;
            // Any `Taps` successive rows fall into different slots. Going from rows 0 to 3 on to 1
            // to 4, row 4 replaces row 0, which is no longer needed. This holds because `Firsts`
            // never decreases.
            float* const slot = ring[row % down.Taps];
            rows[tap] = slot;
            // Rows that the filter jumps over are never loaded.
            if (row >= loaded) {
                LoadPixels(source, input.x(), input.y() + row, input.width(), slot);
                loaded = row + 1;
            }
        }
        // Summing down first needs the full input width, including the extra columns that
        // FilterRow then reads to the sides.
        SumRows(rows, &down.Values[std::size_t(y) * down.Taps], input.width(), summed[0]);
        FilterRow(summed[0], across.Firsts, across.Values.data(), across.Taps, result[0]);
        sink(output.y() + y, result[0]);
    }
}

void Resample(const PixelView& source, const Sampling& sampling, const PixelView& target) {
    Resample(source, sampling, target.Bounds,
             [&](int y, float* pixels) { StorePixels(pixels, target.Bounds.width(), target, target.Bounds.x(), y); });
}

PixelView ViewOf(const PixelBuffer& buffer) {
    // The bounds start at the origin, so view coordinates are the buffer's own.
    return {const_cast<std::uint8_t*>(buffer.Row(0)), static_cast<std::ptrdiff_t>(buffer.Stride()),
            QRect({0, 0}, buffer.Size()), buffer.Format(), buffer.Alpha()};
}

} // namespace Vistaloom
