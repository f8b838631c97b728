/*
 * Chooses the writer for an export format, trying the in-process ones before a worker, and works
 * out strip heights and resolutions for writers.
 */
#include "Imaging/Encoders/ImageEncoder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Vistaloom {

std::unique_ptr<ImageEncoder> MakeJpegEncoder();
std::unique_ptr<ImageEncoder> MakePngEncoder();
std::unique_ptr<ImageEncoder> MakeBmpEncoder();
std::unique_ptr<ImageEncoder> MakeGifEncoder();
std::unique_ptr<ImageEncoder> MakeWorkerEncoder(CustomExportImageFormat format);

std::unique_ptr<ImageEncoder> MakeInProcessEncoder(CustomExportImageFormat format) {
    switch (format) {
    case CustomExportImageFormat::Jpeg: return MakeJpegEncoder();
    case CustomExportImageFormat::Png: return MakePngEncoder();
    case CustomExportImageFormat::Gif: return MakeGifEncoder();
    case CustomExportImageFormat::Bmp: return MakeBmpEncoder();
    default: return nullptr;
    }
}

std::unique_ptr<ImageEncoder> MakeEncoder(CustomExportImageFormat format) {
    // Null here only means that no writer in this process takes the format, so the worker is asked
    // next.
    if (auto encoder = MakeInProcessEncoder(format))
        return encoder;
    return MakeWorkerEncoder(format);
}

int StripRowsFor(int width, int bytesPerPixel) {
    constexpr std::size_t stripBytes = std::size_t{4} << 20;
    // At 1000 pixels of 4 bytes, 4194304 / 4000 gives 1048 rows. A width below 1 counts as 1,
    // which keeps the divisor from being zero.
    return static_cast<int>(std::max<std::size_t>(1, stripBytes / (std::max(width, 1) * std::size_t(bytesPerPixel))));
}

std::uint32_t PixelsPerMetre(double dpi) {
    constexpr double largest = std::numeric_limits<std::int32_t>::max();
    // Clamped before rounding, so that the result fits; 72 dpi gives 2834.6, stored as 2835, and a
    // negative one gives 0.
    return static_cast<std::uint32_t>(std::lround(std::clamp(dpi / 0.0254, 0.0, largest)));
}

} // namespace Vistaloom
