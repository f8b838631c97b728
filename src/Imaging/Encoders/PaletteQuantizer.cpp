#include "Imaging/Encoders/PaletteQuantizer.h"

#include "Imaging/Core/MediaLoadError.h"
#include "Imaging/Encoders/ImageEncoder.h"
#include "Imaging/Encoders/PixelPacker.h"

#include <algorithm>
#include <memory>

#include <libimagequant.h>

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
    if (error == LIQ_ABORTED)
        throw OperationCanceled();
    if (error == LIQ_OUT_OF_MEMORY)
        throw MediaLoadError::TooLarge();
    if (error != LIQ_OK)
        throw MediaLoadError(CustomMediaIOError::Other, "The palette could not be made.");
}

Liq<liq_attr> Attributes(int maxColors, const CancellationToken& cancellation) {
    Liq<liq_attr> attr(liq_attr_create());
    Check(liq_set_max_colors(attr.get(), std::clamp(maxColors, 2, 256)));
    // A step quicker than the library's default: a photo's palette hardly differs, and a large GIF is written sooner.
    Check(liq_set_speed(attr.get(), 5));
    liq_attr_set_progress_callback(
        attr.get(),
        [](float, void* token) {
            return static_cast<const CancellationToken*>(token)->IsCancellationRequested() ? 0 : 1;
        },
        const_cast<CancellationToken*>(&cancellation));
    return attr;
}

Liq<liq_image> Image(liq_attr* attr, const std::vector<std::uint8_t>& rgba, QSize size) {
    Liq<liq_image> image(liq_image_create_rgba(attr, rgba.data(), size.width(), size.height(), 0));
    if (!image)
        throw MediaLoadError::TooLarge();
    return image;
}

std::vector<Color> PaletteOf(liq_result* result) {
    const liq_palette* palette = liq_get_palette(result);
    std::vector<Color> colors;
    for (unsigned at = 0; at < palette->count; ++at) {
        const liq_color& entry = palette->entries[at];
        colors.push_back({entry.a, entry.r, entry.g, entry.b});
    }
    return colors;
}

} // namespace

std::vector<std::uint8_t> StraightRgba8(const EncoderPixelSource& source, Color matte, bool opaque,
                                        const CancellationToken& cancellation) {
    const QSize size = source.Size();
    Color under = matte;
    if (opaque)
        under.A = 255;
    const PixelPacker packer(CustomExportPixelFormat::RGBA32Bit, under);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size.width()) * size.height() * 4);
    const int stripRows = StripRowsFor(size.width(), 16);
    for (int top = 0; top < size.height(); top += stripRows) {
        const int count = std::min(stripRows, size.height() - top);
        const QImage strip = source.Strip(top, count, cancellation);
        for (int y = 0; y < count; ++y)
            packer.Pack(strip, y, source.IsCmyk(), rgba.data() + static_cast<std::size_t>(top + y) * size.width() * 4);
    }
    return rgba;
}

void IndexedFrame::PackRow(int y, int bits, std::uint8_t* out) const {
    std::fill_n(out, (static_cast<std::size_t>(Size.width()) * bits + 7) / 8, 0);
    const std::uint8_t* index = Indices.data() + static_cast<std::size_t>(y) * Size.width();
    for (int x = 0; x < Size.width(); ++x) {
        const int bit = x * bits;
        out[bit / 8] = static_cast<std::uint8_t>(out[bit / 8] | index[x] << (8 - bits - bit % 8));
    }
}

PaletteQuantizer::PaletteQuantizer(int maxColors) : maxColors(std::clamp(maxColors, 2, 256)) {}

std::vector<Color> PaletteQuantizer::MakePalette(std::span<const std::vector<std::uint8_t>* const> frames, QSize size,
                                                 const CancellationToken& cancellation) const {
    const Liq<liq_attr> attr = Attributes(maxColors, cancellation);
    const Liq<liq_histogram> histogram(liq_histogram_create(attr.get()));
    std::vector<Liq<liq_image>> images;
    for (const std::vector<std::uint8_t>* frame : frames) {
        images.push_back(Image(attr.get(), *frame, size));
        Check(liq_histogram_add_image(histogram.get(), attr.get(), images.back().get()));
    }
    liq_result* raw = nullptr;
    Check(liq_histogram_quantize(histogram.get(), attr.get(), &raw));
    const Liq<liq_result> result(raw);
    return PaletteOf(result.get());
}

IndexedFrame PaletteQuantizer::Remap(const std::vector<std::uint8_t>& rgba, QSize size, std::vector<Color> palette,
                                     const CancellationToken& cancellation) const {
    const int colors = palette.empty() ? maxColors : static_cast<int>(std::max<std::size_t>(palette.size(), 2));
    const Liq<liq_attr> attr = Attributes(colors, cancellation);
    const Liq<liq_image> image = Image(attr.get(), rgba, size);
    for (const Color& color : palette)
        Check(liq_image_add_fixed_color(image.get(), {color.R, color.G, color.B, color.A}));
    liq_result* raw = nullptr;
    Check(liq_image_quantize(image.get(), attr.get(), &raw));
    const Liq<liq_result> result(raw);
    Check(liq_set_dithering_level(result.get(), 1.0F));
    IndexedFrame frame{size, {}, std::vector<std::uint8_t>(static_cast<std::size_t>(size.width()) * size.height())};
    Check(liq_write_remapped_image(result.get(), image.get(), frame.Indices.data(), frame.Indices.size()));
    frame.Palette = PaletteOf(result.get());
    cancellation.ThrowIfCancellationRequested();
    return frame;
}

IndexedFrame QuantizeFrame(const EncoderFrame& frame, const EncoderSettings& settings, int maxColors, bool opaque,
                           const CancellationToken& cancellation) {
    const std::vector<std::uint8_t> rgba = StraightRgba8(*frame.Pixels, settings.Matte, opaque, cancellation);
    std::vector<Color> palette = frame.ExistingPalette;
    // The transcoder offers the input's colours where the palette option keeps them.
    if (std::ssize(palette) > maxColors)
        palette.clear();
    return PaletteQuantizer(maxColors).Remap(rgba, frame.Pixels->Size(), std::move(palette), cancellation);
}

} // namespace Vistaloom
