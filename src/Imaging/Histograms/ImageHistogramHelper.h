// Counts the histogram of one channel of a frame, in the frame's colour space or another, with a tail for the values
// above SDR white; and paints such a histogram as bars. Counting runs on any thread and spreads over the cores;
// painting runs where the painter is.
#pragma once

#include "Imaging/Histograms/ImageHistogramChannel.h"
#include "Imaging/Render/ImagePyramid.h"
#include "Platform/Cancellation.h"

#include <QColor>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace Vistaloom {

class ColorProfile;
using ColorProfilePtr = std::shared_ptr<const ColorProfile>;

struct ComputeHistogramResult {
    /// The share of all pixels in each bin. The standard bins are followed by those of the extended range.
    std::vector<float> Histogram;
    /// The index of the first bin above SDR white, which is the number of standard bins.
    std::optional<int> ExtendedRangeStartIndex;
    /// Where the extended range ends, relative to SDR white.
    std::optional<float> HistogramMaxValue;
};

using ComputeHistogramResultPtr = std::shared_ptr<const ComputeHistogramResult>;

struct HistogramRequest {
    ImageHistogramChannel Channel = ImageHistogramChannel::Value;
    SdrImageHistogramColorSpace Space = SdrImageHistogramColorSpace::Image;
    /// The space that the frame is taken to be in; null means the default of its kind.
    ColorProfilePtr InputProfile;
    CustomRenderingIntentOption Intent = CustomRenderingIntentOption::Auto;
    bool IncludeHdrPart = false;
    /// Brought into 2 to 1024.
    int NumberOfBins = 256;
};

namespace ImageHistogramHelper {

/// An image of more pixels than this is counted at a pyramid level of about this many.
inline constexpr double CountedArea = 2048.0 * 2048.0;
/// The share of the width that painting gives to the extended range.
inline constexpr double HdrHistogramWidthFraction = 0.3;

/// The scale at which an image of `size` is counted: about CountedArea pixels, but never below 1/16 each way.
double CountingScale(QSize size);

/// Null when the image cannot be counted. Throws OperationCanceled.
ComputeHistogramResultPtr ComputeHistogram(const ImagePyramid& image, const HistogramRequest& request,
                                           const CancellationToken& cancellation = {});

/// Paints into `rect` (view pixels), in bars snapped to physical pixels. Bins narrower than a physical pixel are
/// merged into one bar of their mean height. Paints nothing for a null or empty histogram or an empty rectangle.
void DrawHistogram(QPainter& painter, const ComputeHistogramResult* result, bool logScale, QRectF rect, QColor color);

} // namespace ImageHistogramHelper

} // namespace Vistaloom
