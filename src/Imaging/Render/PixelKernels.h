// The vector loops of resampling. Pure functions. Pixels are mixed as four floats: premultiplied R, G, B and alpha,
// or the four inks.
#pragma once

#include "Imaging/Render/PixelView.h"

#include <span>

namespace Vistaloom {

/// Reads `count` pixels of a row. NaN and negative infinity become 0, and positive infinity 1.
void LoadPixels(const PixelView& source, int x, int y, int count, float* pixels);

/// Writes `count` pixels of a row, clipped to what the format and its alpha mode allow.
void StorePixels(const float* pixels, int count, const PixelView& target, int x, int y);

/// The weighted sum of rows of `count` pixels.
void SumRows(std::span<const float* const> rows, const float* weights, int count, float* result);

/// Pixel i of the result is the sum of the `taps` pixels from `firsts[i]` on, under the next `taps` weights.
void FilterRow(const float* row, std::span<const int> firsts, const float* weights, int taps, float* result);

/// Four weights, each a cubic in the distance from the second of the four pixels: the highest power comes first.
using TapPolynomials = float[4][4];

/// A straight path through a picture. Sample i is taken at `Start + i * Step`, for i from `First` on.
struct SampleLine {
    double StartX, StartY, StepX, StepY;
    int First, Count;
};

/// Interpolates between the 4 × 4 pixels around each point of the line; whole coordinates are pixel centres.
/// `patch` is RgbaFloat, and holds them all.
void SampleAlongLine(const PixelView& patch, const SampleLine& line, const TapPolynomials& polynomials, float* result);

void ClipSamples(std::span<float> samples, float low, float high);

} // namespace Vistaloom
