/*
 * Turns a frame's pixels into shares per bin and paints such shares as bars. Counting first
 * settles the input profile, the transform to the counting space and the top of the extended
 * range, then picks a pyramid level and walks its rows in blocks spread over the cores. Each block
 * fills counts of its own, which are summed and divided by the number of counted pixels at the
 * end. Painting takes a finished result and uses the index of its first extended bin to give the
 * two parts their widths.
 */
#include "Imaging/Histograms/ImageHistogramHelper.h"

#include "Foundation/MathHelperDisplay.h"
#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Color/ColorTransform.h"
#include "Imaging/Render/ParallelFor.h"
#include "Imaging/Render/PixelKernels.h"
#include "Imaging/Render/Resampler.h"
#include "Platform/NumberText.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace Vistaloom::ImageHistogramHelper {

namespace {

// ForEachRow numbers its blocks by this and ComputeHistogram sizes its counts by it, so both must
// divide the height the same way.
constexpr int rowsPerBlock = 32;

/// The space to convert to, or null when the values are counted as they are.
ColorProfilePtr CountingSpace(SdrImageHistogramColorSpace space, const ColorProfilePtr& input) {
    // The three spaces that only change the curve apply to RGB input alone; input of another model
    // is then counted as it is.
    const bool isRgb = input->Model() == ColorModel::Rgb;
    ColorProfilePtr target;
    switch (space) {
    case SdrImageHistogramColorSpace::Image: break;
    case SdrImageHistogramColorSpace::ImageNonLinearGamma:
        if (isRgb && input->IsLinear())
            target = input->WithSrgbCurve();
        break;
    case SdrImageHistogramColorSpace::SrgbGamma:
        if (isRgb)
            target = input->WithSrgbCurve();
        break;
    case SdrImageHistogramColorSpace::LinearGamma:
        if (isRgb)
            target = input->WithLinearCurve();
        break;
    case SdrImageHistogramColorSpace::Srgb: target = ColorProfile::Srgb(); break;
    case SdrImageHistogramColorSpace::ScRgb: target = ColorProfile::ScRgb(); break;
    }
    // An equivalent target would convert nothing, so it is answered like no target at all.
    if (target && target->IsEquivalentTo(*input))
        return nullptr;
    return target;
}

float ChannelValue(const float* pixel, ImageHistogramChannel channel) {
    switch (channel) {
    case ImageHistogramChannel::Green: return pixel[1];
    case ImageHistogramChannel::Blue: return pixel[2];
    case ImageHistogramChannel::Alpha: return pixel[3];
    // The largest of the three and not their mean: pure red at 1 counts in the same bin as white.
    case ImageHistogramChannel::Value: return std::max({pixel[0], pixel[1], pixel[2]});
    default: return pixel[0];
    }
}

/// Calls `visit` with each row of the buffer as straight RGBA floats in the counting space, spread over the cores.
/// `visit` gets the index of its block, so that it may keep counts of its own.
template <class Visit>
void ForEachRow(const PixelBuffer& pixels, const ColorTransform* transform, const CancellationToken& cancellation,
                Visit visit) {
    PixelView view = ViewOf(pixels);
    view.Alpha = AlphaMode::Opaque; // straight values, as stored
    const int width = pixels.Width();
    // Rounded up, so that a partial block is kept: 70 rows make three blocks, the last of 6 rows.
    const std::size_t blocks = (pixels.Height() + rowsPerBlock - 1) / rowsPerBlock;
    ParallelFor(blocks, cancellation, [&](std::size_t block) {
        // One buffer serves all rows of a block, so `visit` must not keep the pointer after it
        // returns.
        std::vector<float> row(std::size_t(width) * 4);
        const int end = std::min<int>(pixels.Height(), int(block + 1) * rowsPerBlock);
        for (int y = int(block) * rowsPerBlock; y < end; ++y) {
            LoadPixels(view, 0, y, width, row.data());
            if (transform)
                transform->Apply(row.data(), std::size_t(width), AlphaMode::Straight);
            visit(block, row.data(), width);
        }
    });
}

// Finds the largest red, green or blue after the transform. Alpha is left out, and the result is
// never below 0.
float MaxColorValue(const PixelBuffer& pixels, const ColorTransform* transform, const CancellationToken& cancellation) {
    std::mutex merging;
    float peak = 0;
    ForEachRow(pixels, transform, cancellation, [&](std::size_t, const float* row, int width) {
        float rowPeak = 0;
        for (int x = 0; x < width; ++x, row += 4)
            rowPeak = std::max({rowPeak, row[0], row[1], row[2]});
        // Taken once per row and not per pixel, since blocks on other threads merge into the same
        // peak.
        const std::scoped_lock lock(merging);
        peak = std::max(peak, rowPeak);
    });
    return peak;
}

} // namespace

// The square root turns a ratio of areas into one of sides: 8192 × 8192 has 16 times CountedArea,
// which gives 1/4 and so 2048 × 2048. Smaller images give 1. The floor of 1/16 is reached at 32768
// × 32768; beyond it more than CountedArea is counted.
double CountingScale(QSize size) {
    const double area = double(std::max(0, size.width())) * std::max(0, size.height());
    return std::max(1.0 / 16, std::sqrt(CountedArea / std::max(CountedArea, area)));
}

ComputeHistogramResultPtr ComputeHistogram(const ImagePyramid& image, const HistogramRequest& request,
                                           const CancellationToken& cancellation) {
    // At least two bins, because the extended range drops its bin 0 and must still have one left.
    const int bins = std::clamp(request.NumberOfBins, 2, 1024);
    const PixelBuffer& full = image.Level(0, cancellation);
    if (full.IsEmpty())
        return nullptr;
    const ColorProfilePtr input =
        request.InputProfile ? request.InputProfile : ColorProfile::DefaultFor(ColorModelOf(full.Format()));
    const ColorProfilePtr target = CountingSpace(request.Space, input);
    // The holder keeps the transform alive while the raw pointer below is in use; an identity is
    // dropped so that rows skip the conversion.
    const auto transformHolder = target ? ColorTransform::Get(input, target, request.Intent) : nullptr;
    const ColorTransform* transform =
        transformHolder && !transformHolder->IsIdentity() ? transformHolder.get() : nullptr;

    // Only values above SDR white go to the extended range, so exact white stays in the last standard bin.
    float maxValue = 1;
    const bool isFloat = full.Format() == PixelFormat::RgbaFloat;
    // A space of tables has no primaries to keep, and its curve-only counterparts are other spaces.
    const bool changesOnlyCurves = (request.Space == SdrImageHistogramColorSpace::ImageNonLinearGamma ||
                                    request.Space == SdrImageHistogramColorSpace::SrgbGamma ||
                                    request.Space == SdrImageHistogramColorSpace::LinearGamma) &&
                                   input->Matrix();
    // A conversion that mixes channels can make another pixel the brightest, so each pixel is
    // converted to find the peak. The full level is searched even when a smaller one is counted
    // below.
    if (request.IncludeHdrPart && transform && !changesOnlyCurves) {
        maxValue = MaxColorValue(full, transform, cancellation);
    } else if (request.IncludeHdrPart && isFloat) {
        // The same rising curve on every channel: the brightest sample stays the brightest.
        maxValue = image.PeakSample(HdrToneMappingPrecision::Precise, cancellation);
        // The peak goes through the transform as a grey pixel, which spares converting the whole
        // image; any of its colour channels then gives the answer.
        if (transform) {
            float pixel[4] = {maxValue, maxValue, maxValue, 1};
            transform->Apply(pixel, 1, AlphaMode::Straight);
            maxValue = pixel[0];
        }
    }
    // Decided before the floor of 1.1 is applied, so a peak of exactly 1 gets no extended bins.
    // The floor keeps the divisor `maxValue - 1` from nearing zero; a peak of 1.02 is reported as
    // 1.1.
    const bool hasExtendedRange = maxValue > 1;
    maxValue = std::max(1.1F, maxValue);

    const double scale = CountingScale(full.Size());
    const PixelBuffer& counted =
        scale < 1 ? image.Level(image.LevelCovering(full.Width() * scale, full.Height() * scale), cancellation) : full;

    // Standard bins, then the extended ones; extended bin 0 would be everything up to white, and is not kept.
    const std::size_t binCount = hasExtendedRange ? 2 * std::size_t(bins) : std::size_t(bins);
    // Sized before the threads start, so each block touches only its own element and needs no
    // lock.
    const std::size_t blocks = (counted.Height() + rowsPerBlock - 1) / rowsPerBlock;
    std::vector<std::vector<std::uint32_t>> counts(blocks);
    // Spreads the values above 1 over bins 1 to bins - 1. With 256 bins and a maximum of 5 the
    // factor is 63.75: a value of 3 goes to bin 128, and 5 itself would give 256 and is held at
    // 255.
    const float extendedFactor = float(bins - 1) / (maxValue - 1);
    ForEachRow(counted, transform, cancellation, [&](std::size_t block, const float* row, int width) {
        std::vector<std::uint32_t>& own = counts[block];
        if (own.empty())
            own.resize(binCount);
        for (int x = 0; x < width; ++x, row += 4) {
            const float value = ChannelValue(row, request.Channel);
            // Without an extended range, values above 1 fall into the last standard bin. With 256
            // bins, 0.5 goes to bin 128, 1 gives 256 and is held at 255, and negative values go to
            // bin 0.
            if (hasExtendedRange && value > 1) {
                const int bin = std::min(bins - 1, 1 + int((value - 1) * extendedFactor));
                ++own[std::size_t(bins + bin)];
            } else {
                // NaN has become 0 on loading.
                ++own[std::size_t(std::clamp(int(value * float(bins)), 0, bins - 1))];
            }
        }
    });

    std::vector<double> sums(binCount);
    for (const auto& own : counts)
        for (std::size_t i = 0; i < own.size(); ++i)
            sums[i] += own[i];
    // The size of the level that was counted, not of the full image, so the shares add up to 1 at
    // any level.
    const double total = double(counted.Width()) * counted.Height();
    auto result = std::make_shared<ComputeHistogramResult>();
    result->Histogram.reserve(binCount);
    for (std::size_t i = 0; i < binCount; ++i)
        if (i != std::size_t(bins)) // the unused extended bin 0
            result->Histogram.push_back(float(sums[i] / total));
    if (hasExtendedRange) {
        // Leaving out extended bin 0 moves bin 1 to this index: with 256 bins the result has 511
        // entries, of which 256 to 510 are extended.
        result->ExtendedRangeStartIndex = bins;
        result->HistogramMaxValue = maxValue;
    }
    return result;
}

void DrawHistogram(QPainter& painter, const ComputeHistogramResult* result, bool logScale, QRectF rect, QColor color) {
    if (!result || result->Histogram.empty() || rect.width() <= 0 || rect.height() <= 0)
        return;
    const std::vector<float>& histogram = result->Histogram;
    const auto count = int(histogram.size());

    const float largest = *std::ranges::max_element(histogram);
    const float raw = largest > 0 ? largest : 1;
    // The log scale works on the ratio to the largest bin, so small bins stay visible: a bin at 1%
    // of the largest gets log(11) / log(1001), about 35% of the height.
    const auto valueAt = [&](int i) {
        return logScale ? std::log(1 + 1000 * double(histogram[std::size_t(i)]) / raw)
                        : double(histogram[std::size_t(i)]);
    };
    double top = logScale ? std::log(1001.0) : largest;
    if (top <= 0)
        top = 1;

    const double width = rect.width() / count;
    // An index outside the histogram is ignored, and all bins are then painted equally wide.
    const std::optional<int> start = result->ExtendedRangeStartIndex && *result->ExtendedRangeStartIndex >= 0 &&
                                             *result->ExtendedRangeStartIndex < count
                                         ? result->ExtendedRangeStartIndex
                                         : std::nullopt;
    // The factors stretch or squeeze the even bin width so that the parts take 70% and 30%. For
    // 256 standard bins of 511 they are about 1.40 and 0.60, and the widths still add up to the
    // whole rectangle.
    double standardFactor = 1, extendedFactor = 1;
    if (start) {
        standardFactor = (1 - HdrHistogramWidthFraction) * count / std::max(1, *start);
        extendedFactor = HdrHistogramWidthFraction * count / (count - *start);
    }
    const double k = painter.device() ? painter.device()->devicePixelRatioF() : 1;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    double x = rect.x(), accumulatedWidth = 0, sum = 0;
    for (int i = 0; i < count; ++i) {
        const double entryWidth = width * (start && i >= *start ? extendedFactor : standardFactor);
        accumulatedWidth += entryWidth;
        sum += valueAt(i) * entryWidth;
        const double mean = sum / std::max(0.0001, accumulatedWidth);
        const double height = rect.height() * mean / top;
        Rect bar = MathHelperDisplay::RoundViewRectBoundsForDisplay(
            Rect(x, rect.y() + rect.height() - height, accumulatedWidth, height), k);
        // The last bin of a part gets at least one physical pixel and so closes its bar; no bar
        // mixes standard and extended bins.
        const bool isLastOfPart = (start && i == *start - 1) || i == count - 1;
        if (bar.Width <= 0 && isLastOfPart)
            bar.Width = float(1 / k);
        // Keeps the last bar inside the rectangle when rounding has put its start at the right
        // edge.
        if (i == count - 1 && bar.X > rect.right() - 0.5 / k)
            bar.X = float(rect.right() - 1 / k);
        // A bar that rounds to no width is not painted yet: its width and sum carry over to the
        // next bin while `x` stays. Once painted, `x` advances by the exact width, so rounding
        // errors do not add up.
        if (bar.Width > 0) {
            painter.fillRect(QRectF(bar.X, bar.Y, bar.Width, bar.Height), color);
            x += accumulatedWidth;
            accumulatedWidth = sum = 0;
        }
    }

    if (start) {
        const double boundary = rect.x() + *start * width * standardFactor;
        // The extra half physical pixel puts the line's centre in the middle of a pixel column, so
        // that it covers one column and not halves of two.
        const double lineX = std::round(boundary * k) / k + 0.5 / k;
        QPen pen(color, 1 / k, Qt::DashLine);
        pen.setCosmetic(false);
        painter.setPen(pen);
        painter.drawLine(QPointF(lineX, std::round(rect.y() * k) / k),
                         QPointF(lineX, std::round(rect.bottom() * k) / k));
        if (result->HistogramMaxValue) {
            QFont font = painter.font();
            font.setPixelSize(12);
            painter.setFont(font);
            const QRectF labels(boundary + 3, rect.y(), rect.right() - 3 - (boundary + 3), rect.height());
            painter.drawText(labels, Qt::AlignLeft | Qt::AlignTop, FormatNumber(1, u"0.#") + QStringLiteral("×"));
            painter.drawText(labels, Qt::AlignRight | Qt::AlignTop,
                             FormatNumber(*result->HistogramMaxValue, u"0.#") + QStringLiteral("×"));
        }
    }
    painter.restore();
}

} // namespace Vistaloom::ImageHistogramHelper
