// PNG through libpng: grey of 1 to 16 bits, RGB and RGBA of 8 and 16, and palettes of up to 256 colours.
#include "Imaging/Core/MediaLoadError.h"
#include "Imaging/Encoders/ImageEncoder.h"
#include "Imaging/Encoders/PaletteQuantizer.h"
#include "Imaging/Encoders/PixelPacker.h"

#include <QScopeGuard>

#include <cmath>

#include <png.h>

namespace Vistaloom {
namespace {

using enum CustomExportPixelFormat;

int FilterOf(CustomPngCompression compression) {
    switch (compression) {
    case CustomPngCompression::None: return PNG_FILTER_NONE;
    case CustomPngCompression::Sub: return PNG_FILTER_SUB;
    case CustomPngCompression::Up: return PNG_FILTER_UP;
    case CustomPngCompression::Average: return PNG_FILTER_AVG;
    case CustomPngCompression::Paeth: return PNG_FILTER_PAETH;
    // Adaptive: each row takes the filter that suits it best.
    case CustomPngCompression::Maximum: return PNG_ALL_FILTERS;
    default: return PNG_FILTER_UP;
    }
}

class PngEncoder final : public ImageEncoder {
public:
    void Encode(std::span<const EncoderFrame> frames, const EncoderSettings& settings, EncoderOutput& output,
                const CancellationToken& cancellation) override {
        const EncoderFrame& frame = frames.front();
        const EncoderPixelSource& source = *frame.Pixels;
        const QSize size = source.Size();
        const CustomExportPixelFormatInfo& info =
            *ExportImageFormatHelper::GetExportPixelFormatInfo(settings.PixelFormat);
        const bool isIndexed = info.ColorType == CustomExportPixelFormatColorType::Indexed;

        png_structp png = png_create_write_struct(
            PNG_LIBPNG_VER_STRING, nullptr,
            [](png_structp, png_const_charp text) { throw MediaLoadError(CustomMediaIOError::Other, text); },
            [](png_structp, png_const_charp) {});
        png_infop pngInfo = png_create_info_struct(png);
        const auto release = qScopeGuard([&] { png_destroy_write_struct(&png, &pngInfo); });
        if (!pngInfo)
            throw std::bad_alloc();
        struct Sink {
            EncoderOutput& Output;
            const CancellationToken& Cancellation;
        } sink{output, cancellation};
        png_set_write_fn(
            png, &sink,
            [](png_structp self, png_bytep data, std::size_t size) {
                auto& to = *static_cast<Sink*>(png_get_io_ptr(self));
                to.Cancellation.ThrowIfCancellationRequested();
                to.Output.Write(data, size);
            },
            [](png_structp) {});
        png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
        png_set_benign_errors(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, FilterOf(settings.PngCompression));
        // zlib's quicker levels cost little in size on a photo, and much less time.
        png_set_compression_level(png, settings.PngCompression == CustomPngCompression::Maximum ? 9 : 3);

        const int bits = isIndexed ? info.BitsPerPixel : info.BitsPerSample();
        const int colorType = isIndexed                                                  ? PNG_COLOR_TYPE_PALETTE
                              : info.ColorType == CustomExportPixelFormatColorType::Gray ? PNG_COLOR_TYPE_GRAY
                              : info.HasAlpha()                                          ? PNG_COLOR_TYPE_RGB_ALPHA
                                                                                         : PNG_COLOR_TYPE_RGB;
        png_set_IHDR(png, pngInfo, static_cast<png_uint_32>(size.width()), static_cast<png_uint_32>(size.height()),
                     bits, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);

        IndexedFrame indexed;
        if (isIndexed) {
            indexed = QuantizeFrame(frame, settings, 1 << bits, false, cancellation);
            std::vector<png_color> palette;
            std::vector<png_byte> alphas;
            for (const Color& color : indexed.Palette) {
                palette.push_back({color.R, color.G, color.B});
                alphas.push_back(color.A);
            }
            png_set_PLTE(png, pngInfo, palette.data(), static_cast<int>(palette.size()));
            while (!alphas.empty() && alphas.back() == 255)
                alphas.pop_back();
            if (!alphas.empty())
                png_set_tRNS(png, pngInfo, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        }
        if (!settings.IccProfile.isEmpty())
            png_set_iCCP(png, pngInfo, "ICC profile", PNG_COMPRESSION_TYPE_BASE,
                         reinterpret_cast<png_const_bytep>(settings.IccProfile.constData()),
                         static_cast<png_uint_32>(settings.IccProfile.size()));
        if (settings.DpiX > 0 && settings.DpiY > 0)
            png_set_pHYs(png, pngInfo, static_cast<png_uint_32>(std::lround(settings.DpiX / 0.0254)),
                         static_cast<png_uint_32>(std::lround(settings.DpiY / 0.0254)), PNG_RESOLUTION_METER);
        if (!settings.Metadata.Exif.isEmpty())
            png_set_eXIf_1(png, pngInfo, static_cast<png_uint_32>(settings.Metadata.Exif.size()),
                           reinterpret_cast<png_bytep>(const_cast<char*>(settings.Metadata.Exif.constData())));
        png_text xmp{};
        QByteArray xmpKey = "XML:com.adobe.xmp";
        if (!settings.Metadata.Xmp.isEmpty()) {
            xmp.compression = PNG_ITXT_COMPRESSION_NONE;
            xmp.key = xmpKey.data();
            xmp.text = const_cast<char*>(settings.Metadata.Xmp.constData());
            xmp.itxt_length = static_cast<std::size_t>(settings.Metadata.Xmp.size());
            png_set_text(png, pngInfo, &xmp, 1);
        }
        png_write_info(png, pngInfo);
        if (bits == 16)
            png_set_swap(png);

        if (isIndexed) {
            std::vector<png_byte> row(static_cast<std::size_t>((size.width() * bits + 7) / 8));
            for (int y = 0; y < size.height(); ++y) {
                std::fill(row.begin(), row.end(), 0);
                const std::uint8_t* index = indexed.Indices.data() + static_cast<std::size_t>(y) * size.width();
                for (int x = 0; x < size.width(); ++x) {
                    const int bit = x * bits;
                    row[bit / 8] = static_cast<png_byte>(row[bit / 8] | index[x] << (8 - bits - bit % 8));
                }
                png_write_row(png, row.data());
            }
        } else {
            const PixelPacker packer(settings.PixelFormat, settings.Matte, settings.IsLinear);
            std::vector<png_byte> row(packer.RowBytes(size.width()));
            const int stripRows = StripRowsFor(size.width(), source.IsHighBitDepth() ? 16 : 4);
            for (int top = 0; top < size.height(); top += stripRows) {
                const int count = std::min(stripRows, size.height() - top);
                const QImage strip = source.Strip(top, count, cancellation);
                for (int y = 0; y < count; ++y) {
                    packer.Pack(strip, y, source.IsCmyk(), row.data());
                    png_write_row(png, row.data());
                }
            }
        }
        png_write_end(png, pngInfo);
    }
};

} // namespace

std::unique_ptr<ImageEncoder> MakePngEncoder() {
    return std::make_unique<PngEncoder>();
}

} // namespace Vistaloom
