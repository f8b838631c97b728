/*
 * Selects the connected area around a clicked pixel whose pixels resemble it in one channel. It
 * works in three passes over one alpha image: MarkResembling tests the pixels in parallel, Fill
 * walks the marks from the click on a single thread, and SelectedWithin crops the result and drops
 * marks that were not reached. The order matters, because the passes share the mark values
 * Resembling and Selected in that image. Cancellation throws, so no partial selection is returned.
 */
#include "Imaging/Effects/Masks/ThresholdSelectHelper.h"

#include "Imaging/Effects/Graph/PixelMath.h"
#include "Imaging/Effects/Graph/Vectorized.h"

#include <cstring>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Channel = ThresholdAlphaMaskChannel;

/// One channel of a pixel, from 0 to 1.
VISTALOOM_INLINE float ValueOf(QRgb pixel, Channel channel) {
    const Rgb color = Rgb(float(qRed(pixel)), float(qGreen(pixel)), float(qBlue(pixel))) * (1.0F / 255);
    switch (channel) {
    case Channel::Red: return color.R;
    case Channel::Green: return color.G;
    case Channel::Blue: return color.B;
    case Channel::Hue: return HueOf(color);
    // The divisor nears zero for black and white, hence the lower limit. For (1, 0.5, 0.5) the
    // chroma is 0.5 and the divisor 1 − |1.5 − 1| = 0.5, so the saturation is 1.
    case Channel::SaturationHsl: return Chroma(color) / Max(1 - std::abs(Brightest(color) + Darkest(color) - 1), 1e-3F);
    case Channel::SaturationHsv: return Chroma(color) / Max(Brightest(color), Tiny);
    case Channel::Lightness: return (Brightest(color) + Darkest(color)) / 2;
    case Channel::Value: return Brightest(color);
    // RgbAll and RgbaAll end here too, but Resembles compares their bytes directly and does not
    // use this value.
    default: return float(qAlpha(pixel)) / 255;
    }
}

/// The clicked pixel and how far from it a pixel may be.
struct Reference {
    // The combined channels compare against this pixel, the single ones against Value.
    QRgb Clicked;
    float Value;
    float Limit;
};

template <Channel channel>
VISTALOOM_INLINE bool Resembles(QRgb pixel, const Reference& reference) {
    if constexpr (channel == Channel::RgbAll || channel == Channel::RgbaAll) {
        const auto apart = [&](int shift) {
            return std::abs(int((pixel >> shift) & 0xFF) - int((reference.Clicked >> shift) & 0xFF));
        };
        // The largest difference of any component decides, not their sum. A threshold of 0.1
        // allows 25.5 steps, so a difference of 25 passes and 26 does not.
        int most = std::max({apart(16), apart(8), apart(0)});
        if constexpr (channel == Channel::RgbaAll)
            most = std::max(most, apart(24));
        return float(most) <= 255 * reference.Limit;
    } else {
        const float other = ValueOf(pixel, channel);
        // Hue goes round a circle, so it needs its own distance. That is doubled: a limit of 0.1
        // admits a hue distance of 0.05.
        return std::abs(channel == Channel::Hue ? 2 * HueDistance(reference.Value, other) : other - reference.Value) <=
               reference.Limit;
    }
}

/// Calls `body` with the channel as a constant, so that the test of each pixel is compiled for it.
template <class Body>
void WithChannel(Channel channel, Body body) {
    using enum ThresholdAlphaMaskChannel;
    const auto with = [&]<Channel constant>() { body(std::integral_constant<Channel, constant>{}); };
    switch (channel) {
    case RgbAll: return with.template operator()<RgbAll>();
    case RgbaAll: return with.template operator()<RgbaAll>();
    case Red: return with.template operator()<Red>();
    case Green: return with.template operator()<Green>();
    case Blue: return with.template operator()<Blue>();
    case Hue: return with.template operator()<Hue>();
    case SaturationHsl: return with.template operator()<SaturationHsl>();
    case SaturationHsv: return with.template operator()<SaturationHsv>();
    case Lightness: return with.template operator()<Lightness>();
    case Value: return with.template operator()<Value>();
    default: return with.template operator()<Alpha>();
    }
}

/// A pixel that resembles the clicked one and is not reached yet; a reached one is Selected.
constexpr uchar Resembling = 1;
// This is also the final alpha of a selected pixel, so the fill's result needs no further
// conversion.
constexpr uchar Selected = 255;

/// Marks every pixel that resembles the clicked one, the rows spread over the cores: the fill then only reads marks.
void MarkResembling(const QImage& image, Channel channel, const Reference& reference, QImage& selection,
                    const CancellationToken& cancellation) {
    WithChannel(channel, [&](auto constant) {
        tbb::parallel_for(tbb::blocked_range<int>(0, image.height(), 8), [&](const tbb::blocked_range<int>& rows) {
            // Returning just skips this block of rows; the check after the loop turns the
            // cancellation into an exception before half-written marks can reach Fill.
            if (cancellation.IsCancellationRequested())
                return;
            for (int y = rows.begin(); y < rows.end(); ++y) {
                const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                // scanLine would detach a shared image, so the selection must have a single owner
                // while the tasks run. Each task writes its own rows.
                uchar* marks = selection.scanLine(y);
                Vectorized(image.width(), [&](int x) {
                    marks[x] = Resembles<decltype(constant)::value>(pixels[x], reference) ? Resembling : 0;
                });
            }
        });
    });
    cancellation.ThrowIfCancellationRequested();
}

/// Fills run by run over the marks, and returns the bounds of what it has selected.
QRect Fill(QImage& selection, QPoint start, const CancellationToken& cancellation) {
    struct Stretch {
        int Y, Left, Right;
    };
    const int width = selection.width();
    // An explicit stack instead of recursion, so a large area cannot exhaust the call stack.
    std::vector<Stretch> pending{{start.y(), start.x(), start.x()}};
    QRect bounds;
    while (!pending.empty()) {
        cancellation.ThrowIfCancellationRequested();
        const Stretch stretch = pending.back();
        pending.pop_back();
        // Stretches are pushed without checking the row, so those above the first or below the
        // last one are dropped here.
        if (stretch.Y < 0 || stretch.Y >= selection.height())
            continue;
        uchar* marks = selection.scanLine(stretch.Y);
        const auto isOpen = [&](int x) { return x >= 0 && x < width && marks[x] == Resembling; };
        for (int x = stretch.Left; x <= stretch.Right; ++x) {
            if (!isOpen(x))
                continue;
            // The run may reach beyond the stretch on both sides: for a stretch of 3 to 5 with
            // open marks from 1 to 7, all of 1 to 7 is selected and passed on.
            int left = x;
            while (isOpen(left - 1))
                --left;
            while (isOpen(x + 1))
                ++x;
            // Selected pixels are no longer open, so none is taken twice and the loop ends.
            std::memset(marks + left, Selected, x - left + 1);
            bounds |= QRect(left, stretch.Y, x - left + 1, 1);
            // The neighbouring rows are searched over exactly this run's columns, so areas that
            // touch just at a corner are not joined.
            pending.push_back({stretch.Y - 1, left, x});
            pending.push_back({stretch.Y + 1, left, x});
        }
    }
    return bounds;
}

/// The selected pixels within the bounds, without the marks of those the fill did not reach.
QImage SelectedWithin(const QImage& selection, QRect bounds) {
    QImage result = selection.copy(bounds);
    const int width = result.width();
    tbb::parallel_for(tbb::blocked_range<int>(0, result.height(), 8), [&](const tbb::blocked_range<int>& rows) {
        for (int y = rows.begin(); y < rows.end(); ++y) {
            uchar* marks = result.scanLine(y);
            // An unreached mark of 1 would otherwise remain as a faint alpha.
            Vectorized(width, [&](int x) { marks[x] = marks[x] == Selected ? Selected : 0; });
        }
    });
    return result;
}

} // namespace

CreateThresholdAlphaMaskResult ThresholdSelectHelper::CreateThresholdAlphaMask(const QImage& input, Point startPoint,
                                                                               const ThresholdAlphaMaskOptions& options,
                                                                               const CancellationToken& cancellation) {
    if (input.isNull())
        return {};
    // MarkResembling reads the rows as QRgb, so other formats are converted to 32 bits first.
    const QImage image = input.format() == QImage::Format_RGB32 ? input : input.convertToFormat(QImage::Format_ARGB32);
    QImage selection(input.size(), QImage::Format_Alpha8);
    // QImage reports a failed allocation as a null image instead of throwing.
    if (image.isNull() || selection.isNull())
        throw std::bad_alloc();
    // A click outside the image moves to the nearest edge: in a width of 100, x 250 becomes 99.
    const QPoint start(int(Clamp(startPoint.X, 0, float(image.width() - 1))),
                       int(Clamp(startPoint.Y, 0, float(image.height() - 1))));
    const QRgb clicked = image.pixel(start);
    // The small addition absorbs rounding in the float comparisons. At threshold 0 it allows just
    // 0.00255 of a byte step, so RgbAll still demands equal bytes.
    const Reference reference{clicked, ValueOf(clicked, options.Channel), Clamp(options.Threshold) + 1e-5F};
    MarkResembling(image, options.Channel, reference, selection, cancellation);
    const QRect bounds = Fill(selection, start, cancellation);
    // The bitmap is cropped to the bounds, so their position becomes the offset and the used
    // bounds start at 0.
    return {.Bitmap = SelectedWithin(selection, bounds),
            .Offset = Vector2(bounds.x(), bounds.y()),
            .UsedBounds = Rect(0, 0, bounds.width(), bounds.height())};
}

} // namespace Vistaloom
