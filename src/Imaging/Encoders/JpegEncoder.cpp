// JPEG through libjpeg-turbo: grey, RGB as YCbCr with the chosen subsampling, and CMYK with its inks inverted under
// Adobe's APP14 marker, as readers expect.
#include "Imaging/Core/MediaLoadError.h"
#include "Imaging/Encoders/ExifPatch.h"
#include "Imaging/Encoders/ImageEncoder.h"
#include "Imaging/Encoders/PixelPacker.h"

#include <cmath>
#include <cstdio>

#include <jpeglib.h>
// It needs the version that the other header defines.
#include <jerror.h>

namespace Vistaloom {
namespace {

constexpr int maxMarkerPayload = 65533;
constexpr char exifSignature[] = "Exif\0";
constexpr char xmpSignature[] = "http://ns.adobe.com/xap/1.0/";
constexpr char photoshopSignature[] = "Photoshop 3.0";

class Compressor : public jpeg_compress_struct {
public:
    Compressor(EncoderOutput& output, const CancellationToken& cancellation)
        : jpeg_compress_struct{}, output(output), cancellation(cancellation) {
        jpeg_std_error(&errors);
        errors.error_exit = [](j_common_ptr codec) {
            char message[JMSG_LENGTH_MAX] = {};
            codec->err->format_message(codec, message);
            throw MediaLoadError(CustomMediaIOError::Other, message);
        };
        errors.emit_message = [](j_common_ptr, int) {};
        err = &errors;
        jpeg_create_compress(this);
        destination.init_destination = [](j_compress_ptr self) { Of(self).Reset(); };
        destination.empty_output_buffer = [](j_compress_ptr self) -> boolean {
            Of(self).Flush(sizeof buffer);
            return TRUE;
        };
        destination.term_destination = [](j_compress_ptr self) {
            Of(self).Flush(sizeof buffer - Of(self).destination.free_in_buffer);
        };
        dest = &destination;
    }
    ~Compressor() { jpeg_destroy_compress(this); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    void Marker(int marker, const char* signature, std::size_t signatureSize, const QByteArray& data) {
        if (data.isEmpty() || signatureSize + static_cast<std::size_t>(data.size()) > maxMarkerPayload)
            return;
        jpeg_write_m_header(this, marker, static_cast<unsigned>(signatureSize + data.size()));
        for (std::size_t at = 0; at < signatureSize; ++at)
            jpeg_write_m_byte(this, static_cast<unsigned char>(signature[at]));
        for (const char byte : data)
            jpeg_write_m_byte(this, static_cast<unsigned char>(byte));
    }

private:
    static Compressor& Of(j_compress_ptr self) { return *static_cast<Compressor*>(self); }
    void Reset() {
        destination.next_output_byte = buffer;
        destination.free_in_buffer = sizeof buffer;
    }
    void Flush(std::size_t size) {
        cancellation.ThrowIfCancellationRequested();
        output.Write(buffer, size);
        Reset();
    }

    jpeg_error_mgr errors{};
    jpeg_destination_mgr destination{};
    EncoderOutput& output;
    const CancellationToken& cancellation;
    JOCTET buffer[1 << 16];
};

class JpegEncoder final : public ImageEncoder {
public:
    void Encode(std::span<const EncoderFrame> frames, const EncoderSettings& settings, EncoderOutput& output,
                const CancellationToken& cancellation) override {
        const EncoderPixelSource& source = *frames.front().Pixels;
        const QSize size = source.Size();
        if (size.width() > JPEG_MAX_DIMENSION || size.height() > JPEG_MAX_DIMENSION)
            throw MediaLoadError::TooLarge();
        const PixelPacker packer(settings.PixelFormat, settings.Matte);
        const bool isCmyk = settings.PixelFormat == CustomExportPixelFormat::CMYK32Bit;
        const bool isGray = settings.PixelFormat == CustomExportPixelFormat::Gray8Bit;

        auto jpeg = std::make_unique<Compressor>(output, cancellation);
        jpeg->image_width = static_cast<JDIMENSION>(size.width());
        jpeg->image_height = static_cast<JDIMENSION>(size.height());
        jpeg->input_components = isGray ? 1 : isCmyk ? 4 : 3;
        jpeg->in_color_space = isGray ? JCS_GRAYSCALE : isCmyk ? JCS_CMYK : JCS_RGB;
        jpeg_set_defaults(jpeg.get());
        // CMYK stays CMYK, and is marked with Adobe's APP14.
        if (isCmyk)
            jpeg_set_colorspace(jpeg.get(), JCS_CMYK);
        jpeg_set_quality(jpeg.get(), std::clamp(static_cast<int>(std::lround(settings.Quality * 100)), 1, 100), TRUE);
        SetSubsampling(*jpeg, settings.JpegSubsampling);
        if (settings.DpiX > 0 && settings.DpiY > 0) {
            jpeg->density_unit = 1;
            jpeg->X_density = static_cast<UINT16>(std::clamp(std::lround(settings.DpiX), 1L, 65535L));
            jpeg->Y_density = static_cast<UINT16>(std::clamp(std::lround(settings.DpiY), 1L, 65535L));
        }
        jpeg_start_compress(jpeg.get(), TRUE);

        // A CMYK file has no JFIF segment to hold its resolution, so EXIF's first directory holds it.
        QByteArray exif = settings.Metadata.Exif;
        if (isCmyk && settings.DpiX > 0 && settings.DpiY > 0)
            exif = PatchExif(exif.isEmpty() ? MinimalExif() : exif,
                             {.Resolution = std::pair{settings.DpiX, settings.DpiY}});
        jpeg->Marker(JPEG_APP0 + 1, exifSignature, sizeof exifSignature, exif);
        jpeg->Marker(JPEG_APP0 + 1, xmpSignature, sizeof xmpSignature, settings.Metadata.Xmp);
        if (!settings.IccProfile.isEmpty())
            jpeg_write_icc_profile(jpeg.get(), reinterpret_cast<const JOCTET*>(settings.IccProfile.constData()),
                                   static_cast<unsigned>(settings.IccProfile.size()));
        jpeg->Marker(JPEG_APP0 + 13, photoshopSignature, sizeof photoshopSignature,
                     settings.Metadata.PhotoshopResources);

        std::vector<std::uint8_t> row(packer.RowBytes(size.width()));
        const int stripRows = StripRowsFor(size.width(), source.IsHighBitDepth() ? 16 : 4);
        for (int top = 0; top < size.height(); top += stripRows) {
            const int count = std::min(stripRows, size.height() - top);
            const QImage strip = source.Strip(top, count, cancellation);
            for (int y = 0; y < count; ++y) {
                packer.Pack(strip, y, source.IsCmyk(), row.data());
                if (isCmyk) {
                    for (std::uint8_t& ink : row)
                        ink = static_cast<std::uint8_t>(255 - ink);
                }
                JSAMPROW rows[] = {row.data()};
                jpeg_write_scanlines(jpeg.get(), rows, 1);
            }
        }
        jpeg_finish_compress(jpeg.get());
    }

private:
    static void SetSubsampling(jpeg_compress_struct& jpeg, CustomJpegSubsamplingMode mode) {
        if (jpeg.num_components < 3 || jpeg.jpeg_color_space == JCS_CMYK)
            return;
        int horizontal = 2, vertical = 2;
        switch (mode) {
        case CustomJpegSubsamplingMode::YCbCr422: vertical = 1; break;
        case CustomJpegSubsamplingMode::YCbCr444: horizontal = vertical = 1; break;
        case CustomJpegSubsamplingMode::YCbCr440: horizontal = 1; break;
        default: break;
        }
        jpeg.comp_info[0].h_samp_factor = horizontal;
        jpeg.comp_info[0].v_samp_factor = vertical;
        for (int at = 1; at < jpeg.num_components; ++at)
            jpeg.comp_info[at].h_samp_factor = jpeg.comp_info[at].v_samp_factor = 1;
    }
};

} // namespace

std::unique_ptr<ImageEncoder> MakeJpegEncoder() {
    return std::make_unique<JpegEncoder>();
}

} // namespace Vistaloom
