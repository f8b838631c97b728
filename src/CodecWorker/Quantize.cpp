// Palettes for indexed outputs, made by libimagequant, which a picture's colours steer as a file's bytes steer a
// decoder: here its fault costs the one output. The frames arrive as straight 8-bit RGBA.
#include "CodecWorker/Formats.h"
#include "CodecWorker/MappedInput.h"
#include "Platform/SystemCores.h"

#include <algorithm>
#include <array>
#include <memory>

#include <dlfcn.h>
#include <libimagequant.h>
#include <oneapi/tbb/parallel_for.h>

namespace Vistaloom {
namespace {

struct LiqDeleter {
    void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
    void operator()(liq_image* image) const { liq_image_destroy(image); }
    void operator()(liq_result* result) const { liq_result_destroy(result); }
    void operator()(liq_histogram* histogram) const { liq_histogram_destroy(histogram); }
};
template <typename T>
using Liq = std::unique_ptr<T, LiqDeleter>;

void Check(liq_error error) {
    if (error == LIQ_OUT_OF_MEMORY)
        throw MediaLoadError::TooLarge();
    if (error != LIQ_OK)
        throw MediaLoadError(CustomMediaIOError::Other, "The palette could not be made.");
}

Liq<liq_attr> Attributes(std::uint32_t mostColors) {
    Liq<liq_attr> attr(liq_attr_create());
    if (!attr)
        throw MediaLoadError::TooLarge();
    Check(liq_set_max_colors(attr.get(), static_cast<int>(mostColors)));
    // A step quicker than the library's default: a photo's palette hardly differs, and a large GIF is written sooner.
    Check(liq_set_speed(attr.get(), 5));
    return attr;
}

/// libimagequant's loops run on OpenMP's threads, which spin between loops while they wait for each other: over an
/// animation's small frames they spent all the cores on waiting, and where other processes share the cores a
/// 24-megapixel palette took 1.2 to 2.4 s on 15 threads and 0.2 s on one, which is as quick as 15 that sleep while
/// they wait. Its loops run on the calling thread alone while this lives.
class OneThread {
public:
    OneThread()
        : set(reinterpret_cast<Set*>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))),
          get(reinterpret_cast<Get*>(dlsym(RTLD_DEFAULT, "omp_get_max_threads"))) {
        if (!set || !get)
            return;
        before = get();
        set(1);
    }
    ~OneThread() {
        if (set && get)
            set(before);
    }
    OneThread(const OneThread&) = delete;
    OneThread& operator=(const OneThread&) = delete;

private:
    using Set = void(int);
    using Get = int();
    Set* set;
    Get* get;
    int before = 1;
};

QByteArray PaletteOf(liq_result* result) {
    const liq_palette* palette = liq_get_palette(result);
    QByteArray colors;
    for (unsigned at = 0; at < palette->count; ++at) {
        const liq_color& entry = palette->entries[at];
        colors.append(char(entry.r)).append(char(entry.g)).append(char(entry.b)).append(char(entry.a));
    }
    return colors;
}

/// Floyd-Steinberg carries each pixel's error on to the next, so that libimagequant remaps a frame on one core: 2.4 s
/// of a 24-megapixel GIF's 6. Above the size at which libimagequant no longer shapes its dithering by the picture's
/// edges, a frame is remapped in bands side by side instead, each band dithered alone in the frame's palette: the
/// error that would have crossed into the next band starts afresh there, and the picture's error is the same, at the
/// seams too. Bands are of about half a megapixel, as libimagequant holds some 18 bytes a pixel of the band in hand.
constexpr std::uint64_t wholeRemapPixels = 2000 * 2000;
constexpr std::uint64_t bandPixels = 1 << 19;
constexpr int fewestBandRows = 64;

int BandRows(std::uint32_t width, std::uint32_t height) {
    if (std::uint64_t{width} * height <= wholeRemapPixels || SystemCores::Usable() < 2)
        return static_cast<int>(height);
    return static_cast<int>(std::max<std::uint64_t>(fewestBandRows, bandPixels / width));
}

/// The frame's indices into `palette`, whose every colour is fixed for each band. A band's palette holds the same
/// colours, perhaps in another order, and its indices are turned into the frame's.
QByteArray RemapInBands(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height, int bandRows,
                        const liq_palette& palette) {
    QByteArray indices(qsizetype(width) * height, Qt::Uninitialized);
    const int bands = static_cast<int>((height + bandRows - 1) / bandRows);
    tbb::parallel_for(0, bands, [&](int band) {
        const int top = band * bandRows;
        const int rows = std::min(bandRows, static_cast<int>(height) - top);
        // Before the speed is set: libimagequant shapes its dithering by a band's edges up to speed 7 where it has more
        // threads, up to 5 with one, and the whole frame, as large as it is, had none.
        const OneThread one;
        const Liq<liq_attr> attr(liq_attr_create());
        if (!attr)
            throw MediaLoadError::TooLarge();
        // A picture of one colour has a palette of one, and libimagequant takes two at the least.
        Check(liq_set_max_colors(attr.get(), static_cast<int>(std::max(palette.count, 2U))));
        Check(liq_set_speed(attr.get(), 7));
        const Liq<liq_image> image(
            liq_image_create_rgba(attr.get(), rgba + std::size_t{4} * width * top, static_cast<int>(width), rows, 0));
        if (!image)
            throw MediaLoadError::TooLarge();
        for (unsigned at = 0; at < palette.count; ++at)
            Check(liq_image_add_fixed_color(image.get(), palette.entries[at]));
        liq_result* raw = nullptr;
        Check(liq_image_quantize(image.get(), attr.get(), &raw));
        const Liq<liq_result> result(raw);
        Check(liq_set_dithering_level(result.get(), 1.0F));
        auto* const out = reinterpret_cast<std::uint8_t*>(indices.data()) + std::size_t{width} * top;
        const std::size_t count = std::size_t{width} * rows;
        Check(liq_write_remapped_image(result.get(), image.get(), out, count));

        const liq_palette& own = *liq_get_palette(result.get());
        std::array<std::uint8_t, 256> frameIndex{};
        for (unsigned at = 0; at < own.count; ++at) {
            const liq_color color = own.entries[at];
            const auto distance = [&](const liq_color& other) {
                const auto square = [](int a, int b) { return (a - b) * (a - b); };
                return square(color.r, other.r) + square(color.g, other.g) + square(color.b, other.b) +
                       square(color.a, other.a);
            };
            const auto nearest =
                std::ranges::min_element(palette.entries, palette.entries + palette.count, {}, distance);
            frameIndex[at] = static_cast<std::uint8_t>(nearest - palette.entries);
        }
        std::transform(out, out + count, out, [&](std::uint8_t index) { return frameIndex[index]; });
    });
    return indices;
}

} // namespace

Quantized QuantizeInWorker(const WorkerQuantizeRequest& request, const MediaInput& pixels) {
    const auto& widths = request.FrameWidths;
    const auto& heights = request.FrameHeights;
    const bool isDescribed = !widths.empty() && widths.size() == heights.size() &&
                             (request.PaletteOnly || widths.size() == 1) && request.MostColors >= 2 &&
                             request.MostColors <= 256 && request.FixedColors.size() % 4 == 0 &&
                             request.FixedColors.size() <= 4 * qsizetype(request.MostColors);
    if (!isDescribed)
        throw MediaLoadError(CustomMediaIOError::Other, "The frames to quantize are not described.");
    std::uint64_t total = 0;
    for (std::size_t at = 0; at < widths.size(); ++at) {
        if (widths[at] == 0 || heights[at] == 0 || widths[at] > 65535 || heights[at] > 65535)
            throw MediaLoadError(CustomMediaIOError::Other, "The frames to quantize are not described.");
        total += std::uint64_t{4} * widths[at] * heights[at];
    }
    if (total != pixels.Size())
        throw MediaLoadError(CustomMediaIOError::Other, "The pixels to quantize are not those described.");

    const OneThread one;
    const MappedInput mapped(pixels);
    const Liq<liq_attr> attr = Attributes(request.MostColors);
    std::vector<Liq<liq_image>> images;
    for (std::size_t at = 0, offset = 0; at < widths.size();
         offset += 4 * std::size_t{widths[at]} * heights[at], ++at) {
        images.emplace_back(
            liq_image_create_rgba(attr.get(), mapped.Data() + offset, int(widths[at]), int(heights[at]), 0));
        if (!images.back())
            throw MediaLoadError::TooLarge();
    }

    if (request.PaletteOnly) {
        const Liq<liq_histogram> histogram(liq_histogram_create(attr.get()));
        for (const auto& image : images)
            Check(liq_histogram_add_image(histogram.get(), attr.get(), image.get()));
        liq_result* raw = nullptr;
        Check(liq_histogram_quantize(histogram.get(), attr.get(), &raw));
        const Liq<liq_result> result(raw);
        return {PaletteOf(result.get()), {}};
    }

    liq_image* image = images.front().get();
    const auto* fixed = reinterpret_cast<const std::uint8_t*>(request.FixedColors.constData());
    for (qsizetype at = 0; at < request.FixedColors.size(); at += 4)
        Check(liq_image_add_fixed_color(image, {fixed[at], fixed[at + 1], fixed[at + 2], fixed[at + 3]}));
    liq_result* raw = nullptr;
    Check(liq_image_quantize(image, attr.get(), &raw));
    const Liq<liq_result> result(raw);
    Check(liq_set_dithering_level(result.get(), 1.0F));
    const int bandRows = BandRows(widths.front(), heights.front());
    if (bandRows < static_cast<int>(heights.front())) {
        // The palette as it stands is the one that the whole frame would have been remapped to.
        const liq_palette palette = *liq_get_palette(result.get());
        return {PaletteOf(result.get()),
                RemapInBands(mapped.Data(), widths.front(), heights.front(), bandRows, palette)};
    }
    QByteArray indices(qsizetype(widths.front()) * heights.front(), Qt::Uninitialized);
    Check(liq_write_remapped_image(result.get(), image, indices.data(), std::size_t(indices.size())));
    return {PaletteOf(result.get()), std::move(indices)};
}

} // namespace Vistaloom
