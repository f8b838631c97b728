// Scales a picture with a separable filter, a few rows at a time. Pure functions.
// A result depends only on where its pixel lies, never on the rectangle asked for, so tiles have no seams.
#pragma once

#include "Imaging/Render/PixelView.h"
#include "Imaging/Render/RenderingOptions.h"

#include <functional>

namespace Vistaloom {

class PixelBuffer;

/// The "area" filters widen as the picture shrinks, so that every source pixel counts. The cubic is Catmull-Rom.
enum class ResamplingFilter { Nearest, Linear, Cubic, MultiSampleLinear, AreaLinear, AreaCubic, AreaLanczos };

ResamplingFilter FilterFor(CustomImageInterpolationMode mode);

/// How one axis is resampled: source position p lands at `Offset + p * Scale`.
struct AxisSampling {
    ResamplingFilter Filter = ResamplingFilter::AreaCubic;
    int SourceLength = 1;
    double Scale = 1;
    double Offset = 0;

    /// Whether source pixels are only moved, by a whole number of places.
    bool IsShift() const;
    /// The source pixels that make output pixel i are the `Taps` from `FirstTap(i)` on.
    int Taps() const;
    int FirstTap(int i) const;
};

struct Sampling {
    AxisSampling X, Y;

    /// Stretches the whole of one size over the whole of another.
    static Sampling Between(QSize source, QSize target, ResamplingFilter filter);

    bool IsShift() const { return X.IsShift() && Y.IsShift(); }
    /// The source pixels that a rectangle of output is made from.
    QRect SourceOf(QRect output) const;
};

/// Receives a row of premultiplied floats, which it may change.
using RowSink = std::function<void(int y, float* pixels)>;

/// `source` holds at least `sampling.SourceOf(output)`. Pixels that the picture covers in part are that transparent.
void Resample(const PixelView& source, const Sampling& sampling, QRect output, const RowSink& sink);
/// The same for all of `target`, and into it.
void Resample(const PixelView& source, const Sampling& sampling, const PixelView& target);

/// Whether the view may be written through is the business of whoever holds the buffer.
PixelView ViewOf(const PixelBuffer& buffer);

/// The filter to reduce pixels of a format with. Next to HDR highlights a cubic's negative lobes would leave black
/// rings.
ResamplingFilter FilterForFormat(ResamplingFilter filter, PixelFormat format);

} // namespace Vistaloom
