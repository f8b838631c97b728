// Writing the formats whose libraries live here: TIFF pages through libtiff, and HEIC through libheif with x265.
// The pixels arrive packed in the output's layout; this file only hands them to the library.
#include "CodecWorker/Formats.h"
#include "CodecWorker/Owned.h"
#include "Imaging/Encoders/ExportFormats.h"

#include <cmath>
#include <cstring>

#include <libheif/heif.h>
#include <tiffio.h>

namespace Vistaloom {
namespace {

using enum CustomExportPixelFormat;

/// The bytes of one frame after another.
class Frames {
public:
    Frames(const WorkerEncodeRequest& request, const MediaInput& pixels)
        : request(request),
          pixels(pixels),
          info(ExportImageFormatHelper::GetExportPixelFormatInfo(
              static_cast<CustomExportPixelFormat>(request.PixelFormat))) {
        if (!info || request.FrameWidths.empty() || request.FrameWidths.size() != request.FrameHeights.size())
            throw MediaLoadError(CustomMediaIOError::Other, "The frames to write are not described.");
        std::uint64_t total = 0;
        for (std::size_t at = 0; at < request.FrameWidths.size(); ++at)
            total += RowBytes(at) * request.FrameHeights[at];
        if (total != pixels.Size())
            throw MediaLoadError(CustomMediaIOError::Other, "The pixels to write are not those described.");
    }

    std::size_t Count() const { return request.FrameWidths.size(); }
    std::uint32_t Width(std::size_t frame) const { return request.FrameWidths[frame]; }
    std::uint32_t Height(std::size_t frame) const { return request.FrameHeights[frame]; }
    std::uint64_t RowBytes(std::size_t frame) const {
        return (std::uint64_t{Width(frame)} * info->BitsPerPixel + 7) / 8;
    }
    const CustomExportPixelFormatInfo& Info() const { return *info; }

    /// Reads the frames' rows in order.
    QByteArray NextRows(std::size_t frame, std::uint32_t count) {
        const std::uint64_t size = RowBytes(frame) * count;
        QByteArray rows = pixels.Read(offset, size);
        offset += size;
        return rows;
    }

private:
    const WorkerEncodeRequest& request;
    const MediaInput& pixels;
    const CustomExportPixelFormatInfo* info;
    std::uint64_t offset = 0;
};

// TIFF.

struct MemoryFile {
    QByteArray Bytes;
    toff_t Position = 0;
};

MemoryFile& FileOf(thandle_t handle) {
    return *static_cast<MemoryFile*>(handle);
}

int CompressionOf(CustomTiffCompression compression, const CustomExportPixelFormatInfo& info, bool& predictor) {
    const bool isBilevel = info.BitsPerPixel == 1;
    predictor = false;
    switch (compression) {
    case CustomTiffCompression::None: return COMPRESSION_NONE;
    case CustomTiffCompression::Ccitt3: return isBilevel ? COMPRESSION_CCITTFAX3 : COMPRESSION_LZW;
    case CustomTiffCompression::Ccitt4: return isBilevel ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW;
    case CustomTiffCompression::Rle: return isBilevel ? COMPRESSION_CCITTRLE : COMPRESSION_LZW;
    case CustomTiffCompression::Zip: return COMPRESSION_ADOBE_DEFLATE;
    case CustomTiffCompression::LzwhDifferencing: predictor = info.BitsPerSample() >= 8; return COMPRESSION_LZW;
    case CustomTiffCompression::Lzw: return COMPRESSION_LZW;
    default:
        // Auto: LZW, with the horizontal predictor where samples are whole bytes, as it suits photos.
        predictor = info.BitsPerSample() >= 8 && info.ColorType != CustomExportPixelFormatColorType::Indexed;
        return isBilevel ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW;
    }
}

QByteArray WriteTiff(const WorkerEncodeRequest& request, Frames& frames) {
    MemoryFile file;
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    const Owned<TIFF, TIFFClose> tiff(TIFFClientOpen(
        "output", frames.Count() > 1 || frames.RowBytes(0) * frames.Height(0) > (3ULL << 30) ? "w8" : "w", &file,
        [](thandle_t, tdata_t, tsize_t) -> tsize_t { return -1; },
        [](thandle_t handle, tdata_t data, tsize_t size) -> tsize_t {
            MemoryFile& to = FileOf(handle);
            const auto end = static_cast<qsizetype>(to.Position + size);
            if (end > to.Bytes.size())
                to.Bytes.resize(end);
            std::memcpy(to.Bytes.data() + to.Position, data, static_cast<std::size_t>(size));
            to.Position = static_cast<toff_t>(end);
            return size;
        },
        [](thandle_t handle, toff_t offset, int whence) -> toff_t {
            MemoryFile& to = FileOf(handle);
            const toff_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? to.Position : to.Bytes.size();
            to.Position = base + offset;
            return to.Position;
        },
        [](thandle_t) { return 0; }, [](thandle_t handle) -> toff_t { return FileOf(handle).Bytes.size(); },
        [](thandle_t, tdata_t*, toff_t*) { return 0; }, [](thandle_t, tdata_t, toff_t) {}));
    if (!tiff)
        throw std::bad_alloc();
    const CustomExportPixelFormatInfo& info = frames.Info();
    using Type = CustomExportPixelFormatColorType;
    const bool isIndexed = info.ColorType == Type::Indexed;
    const int samples = info.ChannelCount();
    const int bits = isIndexed ? info.BitsPerPixel : info.BitsPerSample();
    const auto check = [](int result) {
        if (result == 0)
            throw MediaLoadError(CustomMediaIOError::Other, "The TIFF could not be written.");
    };
    for (std::size_t frame = 0; frame < frames.Count(); ++frame) {
        TIFF* t = tiff.get();
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, frames.Width(frame));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, frames.Height(frame));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        const int photometric = isIndexed                      ? PHOTOMETRIC_PALETTE
                                : info.ColorType == Type::Gray ? PHOTOMETRIC_MINISBLACK
                                : info.IsCmyk()                ? PHOTOMETRIC_SEPARATED
                                                               : PHOTOMETRIC_RGB;
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
        if (info.IsCmyk())
            TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
        if (info.HasAlpha()) {
            const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
        if (frames.Count() > 1) {
            TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(t, TIFFTAG_PAGENUMBER, static_cast<std::uint16_t>(frame),
                         static_cast<std::uint16_t>(frames.Count()));
        }
        bool predictor = false;
        const int compression =
            CompressionOf(static_cast<CustomTiffCompression>(request.TiffCompression), info, predictor);
        TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
        if (predictor)
            TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        if (compression == COMPRESSION_ADOBE_DEFLATE)
            TIFFSetField(t, TIFFTAG_ZIPQUALITY, 6);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
        if (request.DpiX > 0 && request.DpiY > 0) {
            TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(request.DpiX));
            TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(request.DpiY));
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        }
        if (!request.IccProfile.isEmpty())
            TIFFSetField(t, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(request.IccProfile.size()),
                         request.IccProfile.constData());
        if (frame == 0 && !request.Xmp.isEmpty())
            TIFFSetField(t, TIFFTAG_XMLPACKET, static_cast<std::uint32_t>(request.Xmp.size()), request.Xmp.constData());
        if (frame == 0 && !request.PhotoshopResources.isEmpty())
            TIFFSetField(t, TIFFTAG_PHOTOSHOP, static_cast<std::uint32_t>(request.PhotoshopResources.size()),
                         request.PhotoshopResources.constData());
        if (isIndexed) {
            const int count = 1 << bits;
            std::vector<std::uint16_t> red(count), green(count), blue(count);
            for (int at = 0; at < count && 4 * at + 3 < request.Palette.size(); ++at) {
                red[at] = static_cast<std::uint16_t>(static_cast<std::uint8_t>(request.Palette[4 * at]) * 257);
                green[at] = static_cast<std::uint16_t>(static_cast<std::uint8_t>(request.Palette[4 * at + 1]) * 257);
                blue[at] = static_cast<std::uint16_t>(static_cast<std::uint8_t>(request.Palette[4 * at + 2]) * 257);
            }
            TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
        }
        for (std::uint32_t y = 0; y < frames.Height(frame); ++y) {
            QByteArray row = frames.NextRows(frame, 1);
            check(TIFFWriteScanline(t, row.data(), y, 0) >= 0);
        }
        check(TIFFWriteDirectory(t));
    }
    TIFFFlush(tiff.get());
    return std::move(file.Bytes);
}

// HEIC.

void Check(const heif_error& error) {
    if (error.code != heif_error_Ok)
        throw MediaLoadError(CustomMediaIOError::Other, error.message);
}

QByteArray WriteHeic(const WorkerEncodeRequest& request, Frames& frames) {
    const Owned<heif_context, heif_context_free> context(heif_context_alloc());
    heif_encoder* rawEncoder = nullptr;
    Check(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &rawEncoder));
    const Owned<heif_encoder, heif_encoder_release> encoder(rawEncoder);
    Check(heif_encoder_set_lossy_quality(encoder.get(),
                                         std::clamp(static_cast<int>(std::lround(request.Quality * 100)), 0, 100)));

    const int width = static_cast<int>(frames.Width(0)), height = static_cast<int>(frames.Height(0));
    heif_image* rawImage = nullptr;
    Check(heif_image_create(width, height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &rawImage));
    const Owned<heif_image, heif_image_release> image(rawImage);
    Check(heif_image_add_plane(image.get(), heif_channel_interleaved, width, height, 8));
    int stride = 0;
    std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
    for (int y = 0; y < height; ++y) {
        // Four bytes to a pixel come in; three go to the library.
        const QByteArray row = frames.NextRows(0, 1);
        std::uint8_t* target = plane + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x)
            std::memcpy(target + 3 * x, row.constData() + 4 * x, 3);
    }
    if (!request.IccProfile.isEmpty())
        Check(heif_image_set_raw_color_profile(image.get(), "prof", request.IccProfile.constData(),
                                               static_cast<std::size_t>(request.IccProfile.size())));
    heif_image_handle* rawHandle = nullptr;
    Check(heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, &rawHandle));
    const Owned<heif_image_handle, heif_image_handle_release> handle(rawHandle);
    if (request.EmbedThumbnail) {
        heif_image_handle* thumbnail = nullptr;
        Check(heif_context_encode_thumbnail(context.get(), image.get(), handle.get(), encoder.get(), nullptr, 160,
                                            &thumbnail));
        if (thumbnail)
            heif_image_handle_release(thumbnail);
    }
    if (!request.Exif.isEmpty())
        Check(heif_context_add_exif_metadata(context.get(), handle.get(), request.Exif.constData(),
                                             static_cast<int>(request.Exif.size())));
    if (!request.Xmp.isEmpty())
        Check(heif_context_add_XMP_metadata(context.get(), handle.get(), request.Xmp.constData(),
                                            static_cast<int>(request.Xmp.size())));
    QByteArray bytes;
    heif_writer writer{
        .writer_api_version = 1, .write = [](heif_context*, const void* data, std::size_t size, void* userdata) {
            static_cast<QByteArray*>(userdata)->append(static_cast<const char*>(data), static_cast<qsizetype>(size));
            return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
        }};
    Check(heif_context_write(context.get(), &writer, &bytes));
    return bytes;
}

} // namespace

QByteArray EncodeInWorker(const WorkerEncodeRequest& request, const MediaInput& pixels) {
    Frames frames(request, pixels);
    switch (static_cast<CustomExportImageFormat>(request.Format)) {
    case CustomExportImageFormat::Tiff: return WriteTiff(request, frames);
    case CustomExportImageFormat::Heic: return WriteHeic(request, frames);
    default: throw MediaLoadError::Unsupported("This format is not written here.");
    }
}

} // namespace Vistaloom
