// Writing the formats whose libraries live here: TIFF pages through libtiff, HEIC through libheif with x265, and
// JPEG XR through jxrlib. The pixels arrive packed in the output's layout; this file only hands them to the library.
#include "CodecWorker/Formats.h"
#include "CodecWorker/Owned.h"
#include "Imaging/Encoders/ExportFormats.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <future>
#include <thread>

#include <libheif/heif.h>
#include <tiffio.h>

// It defines macros with everyday names, so it comes last.
#include <JXRGlue.h>
#undef min
#undef max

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

thread_local std::string tiffError;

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

Owned<TIFF, TIFFClose> OpenMemoryTiff(MemoryFile& file, const char* mode) {
    TIFFSetErrorHandler([](const char*, const char* format, va_list arguments) {
        char message[512];
        std::vsnprintf(message, sizeof message, format, arguments);
        tiffError = message;
    });
    TIFFSetWarningHandler(nullptr);
    Owned<TIFF, TIFFClose> tiff(TIFFClientOpen(
        "output", mode, &file,
        // Reading back the directories written so far links the next one.
        [](thandle_t handle, tdata_t data, tsize_t size) -> tsize_t {
            MemoryFile& from = FileOf(handle);
            const auto count = std::clamp<tsize_t>(
                static_cast<tsize_t>(from.Bytes.size()) - static_cast<tsize_t>(from.Position), 0, size);
            std::memcpy(data, from.Bytes.constData() + from.Position, static_cast<std::size_t>(count));
            from.Position += static_cast<toff_t>(count);
            return count;
        },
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
    return tiff;
}

void Check(int result) {
    if (result == 0)
        throw MediaLoadError(CustomMediaIOError::Other, "The TIFF could not be written: " + tiffError);
}

/// What the codec needs of a page: its layout and compression.
struct TiffLayout {
    std::uint32_t Width = 0;
    int Bits = 8;
    int Samples = 3;
    int Photometric = PHOTOMETRIC_RGB;
    bool HasAlpha = false;
    bool IsCmyk = false;
    int Compression = COMPRESSION_LZW;
    bool Predictor = false;

    void Apply(TIFF* tiff, std::uint32_t height, std::uint32_t rowsPerStrip) const {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, Width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, Bits);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, Samples);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, Photometric);
        if (IsCmyk)
            TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
        if (HasAlpha) {
            const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, Compression);
        if (Predictor)
            TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        if (Compression == COMPRESSION_ADOBE_DEFLATE)
            TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 6);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    }
};

/// One strip, compressed by a TIFF of its own, so that strips can be compressed on all cores at once.
QByteArray CompressStrip(const TiffLayout& layout, const char* rows, std::uint32_t count, std::uint64_t size) {
    MemoryFile file;
    const auto tiff = OpenMemoryTiff(file, "w");
    layout.Apply(tiff.get(), count, count);
    Check(TIFFWriteEncodedStrip(tiff.get(), 0, const_cast<char*>(rows), static_cast<tmsize_t>(size)) >= 0);
    std::uint64_t* offsets = nullptr;
    std::uint64_t* lengths = nullptr;
    Check(TIFFGetField(tiff.get(), TIFFTAG_STRIPOFFSETS, &offsets) &&
          TIFFGetField(tiff.get(), TIFFTAG_STRIPBYTECOUNTS, &lengths));
    return file.Bytes.mid(static_cast<qsizetype>(offsets[0]), static_cast<qsizetype>(lengths[0]));
}

QByteArray WriteTiff(const WorkerEncodeRequest& request, Frames& frames) {
    MemoryFile file;
    const auto tiff =
        OpenMemoryTiff(file, frames.RowBytes(0) * frames.Height(0) * frames.Count() > (3ULL << 30) ? "w8" : "w");
    const CustomExportPixelFormatInfo& info = frames.Info();
    using Type = CustomExportPixelFormatColorType;
    const bool isIndexed = info.ColorType == Type::Indexed;
    TiffLayout layout{.Bits = isIndexed ? info.BitsPerPixel : info.BitsPerSample(),
                      .Samples = info.ChannelCount(),
                      .Photometric = isIndexed                      ? PHOTOMETRIC_PALETTE
                                     : info.ColorType == Type::Gray ? PHOTOMETRIC_MINISBLACK
                                     : info.IsCmyk()                ? PHOTOMETRIC_SEPARATED
                                                                    : PHOTOMETRIC_RGB,
                      .HasAlpha = info.HasAlpha(),
                      .IsCmyk = info.IsCmyk()};
    layout.Compression =
        CompressionOf(static_cast<CustomTiffCompression>(request.TiffCompression), info, layout.Predictor);
    const int cores = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, 8U));
    for (std::size_t frame = 0; frame < frames.Count(); ++frame) {
        TIFF* t = tiff.get();
        layout.Width = frames.Width(frame);
        const std::uint32_t height = frames.Height(frame);
        const std::uint64_t rowBytes = frames.RowBytes(frame);
        const auto rowsPerStrip = static_cast<std::uint32_t>(
            std::clamp<std::uint64_t>((1 << 20) / std::max<std::uint64_t>(rowBytes, 1), 1, height));
        layout.Apply(t, height, rowsPerStrip);
        if (frames.Count() > 1) {
            TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(t, TIFFTAG_PAGENUMBER, static_cast<std::uint16_t>(frame),
                         static_cast<std::uint16_t>(frames.Count()));
        }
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
            const int count = 1 << layout.Bits;
            std::vector<std::uint16_t> red(count), green(count), blue(count);
            for (int at = 0; at < count && 4 * at + 3 < request.Palette.size(); ++at) {
                red[at] = static_cast<std::uint16_t>(static_cast<std::uint8_t>(request.Palette[4 * at]) * 257);
                green[at] = static_cast<std::uint16_t>(static_cast<std::uint8_t>(request.Palette[4 * at + 1]) * 257);
                blue[at] = static_cast<std::uint16_t>(static_cast<std::uint8_t>(request.Palette[4 * at + 2]) * 257);
            }
            TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
        }
        const QByteArray pixels = frames.NextRows(frame, height);
        const std::uint32_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
        std::vector<QByteArray> compressed(strips);
        std::atomic<std::uint32_t> next = 0;
        std::vector<std::future<void>> workers;
        for (int core = 0; core < cores; ++core) {
            workers.push_back(std::async(std::launch::async, [&] {
                for (std::uint32_t strip; (strip = next++) < strips;) {
                    const std::uint32_t rows = std::min(rowsPerStrip, height - strip * rowsPerStrip);
                    compressed[strip] = CompressStrip(layout, pixels.constData() + strip * rowsPerStrip * rowBytes,
                                                      rows, rows * rowBytes);
                }
            }));
        }
        for (auto& worker : workers)
            worker.get();
        for (std::uint32_t strip = 0; strip < strips; ++strip)
            Check(TIFFWriteRawStrip(t, strip, compressed[strip].data(), compressed[strip].size()) >= 0);
        Check(TIFFWriteDirectory(t));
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

// JPEG XR.

const PKPixelFormatGUID* JpegXrFormatOf(CustomExportPixelFormat format) {
    switch (format) {
    case Gray1Bit: return &GUID_PKPixelFormatBlackWhite;
    case Gray8Bit: return &GUID_PKPixelFormat8bppGray;
    case Gray16Bit: return &GUID_PKPixelFormat16bppGray;
    case Gray16BitFixedPoint: return &GUID_PKPixelFormat16bppGrayFixedPoint;
    case Gray16BitFloat: return &GUID_PKPixelFormat16bppGrayHalf;
    case RGB24Bit: return &GUID_PKPixelFormat24bppRGB;
    case RGB32Bit101010: return &GUID_PKPixelFormat32bppRGB101010;
    case RGB48Bit: return &GUID_PKPixelFormat48bppRGB;
    case RGB48BitFixedPoint: return &GUID_PKPixelFormat48bppRGBFixedPoint;
    case RGB48BitFloat: return &GUID_PKPixelFormat48bppRGBHalf;
    case RGB96BitFixedPoint: return &GUID_PKPixelFormat96bppRGBFixedPoint;
    case RGB128BitFloat: return &GUID_PKPixelFormat128bppRGBFloat;
    case RGBA32Bit: return &GUID_PKPixelFormat32bppRGBA;
    case RGBA64Bit: return &GUID_PKPixelFormat64bppRGBA;
    case RGBA64BitFixedPoint: return &GUID_PKPixelFormat64bppRGBAFixedPoint;
    case RGBA64BitFloat: return &GUID_PKPixelFormat64bppRGBAHalf;
    case RGBA128BitFixedPoint: return &GUID_PKPixelFormat128bppRGBAFixedPoint;
    case RGBA128BitFloat: return &GUID_PKPixelFormat128bppRGBAFloat;
    case CMYK32Bit: return &GUID_PKPixelFormat32bppCMYK;
    case CMYK64Bit: return &GUID_PKPixelFormat64bppCMYK;
    case CMYKA40Bit: return &GUID_PKPixelFormat40bppCMYKAlpha;
    case CMYKA80Bit: return &GUID_PKPixelFormat80bppCMYKAlpha;
    default: return nullptr;
    }
}

/// The end of what the library wrote into its memory stream. It moves back to fill in offsets, and closes the stream
/// itself when the encoder is released, so the furthest write is counted as it happens.
thread_local std::size_t jpegXrEnd = 0;
thread_local ERR (*memoryWrite)(WMPStream*, const void*, std::size_t) = nullptr;

ERR WriteAndCount(WMPStream* stream, const void* data, std::size_t size) {
    const ERR result = memoryWrite(stream, data, size);
    jpegXrEnd = std::max(jpegXrEnd, stream->state.buf.cbCur);
    return result;
}

void CheckJpegXr(ERR result) {
    if (Failed(result))
        throw MediaLoadError(CustomMediaIOError::Other, "The JPEG XR file could not be written.");
}

QByteArray WriteJpegXr(const WorkerEncodeRequest& request, Frames& frames) {
    const CustomExportPixelFormatInfo& info = frames.Info();
    const PKPixelFormatGUID* format = JpegXrFormatOf(info.PixelFormat);
    if (!format)
        throw MediaLoadError::Unsupported("JPEG XR cannot hold this pixel format.");
    const std::uint32_t width = frames.Width(0), height = frames.Height(0);
    QByteArray pixels = frames.NextRows(0, height);
    // The library writes into a block of its own size; a compressed picture is smaller than its samples.
    QByteArray buffer(static_cast<qsizetype>(pixels.size() + pixels.size() / 2 + (1 << 20)), '\0');
    WMPStream* stream = nullptr;
    CheckJpegXr(CreateWS_Memory(&stream, buffer.data(), static_cast<std::size_t>(buffer.size())));
    jpegXrEnd = 0;
    memoryWrite = stream->Write;
    stream->Write = WriteAndCount;
    PKImageEncode* encoder = nullptr;
    if (Failed(PKImageEncode_Create_WMP(&encoder))) {
        stream->Close(&stream);
        throw std::bad_alloc();
    }
    // Releasing the encoder finishes the file and closes the stream.
    Owned<PKImageEncode, [](PKImageEncode** e) { (*e)->Release(e); }> ownedEncoder(encoder);

    CWMIStrCodecParam parameters{};
    parameters.bVerbose = FALSE;
    parameters.cfColorFormat = info.ColorType == CustomExportPixelFormatColorType::Gray ? Y_ONLY
                               : info.IsCmyk()                                          ? CMYK
                                                                                        : YUV_444;
    parameters.bdBitDepth = BD_LONG;
    parameters.bfBitstreamFormat = FREQUENCY;
    parameters.bProgressiveMode = TRUE;
    parameters.olOverlap = OL_ONE;
    parameters.sbSubband = SB_ALL;
    parameters.uAlphaMode = info.HasAlpha() ? 2 : 0;
    // 1 is lossless; the scale of the rest follows the reference encoder's.
    const auto quantizer = static_cast<U8>(request.Quality >= 1 ? 1 : 1 + std::lround((1 - request.Quality) * 120));
    parameters.uiDefaultQPIndex = quantizer;
    CheckJpegXr(encoder->Initialize(encoder, stream, &parameters, sizeof parameters));
    if (info.HasAlpha())
        encoder->WMP.wmiSCP_Alpha.uiDefaultQPIndex = quantizer;
    CheckJpegXr(encoder->SetPixelFormat(encoder, *format));
    CheckJpegXr(encoder->SetSize(encoder, static_cast<I32>(width), static_cast<I32>(height)));
    if (request.DpiX > 0 && request.DpiY > 0)
        CheckJpegXr(
            encoder->SetResolution(encoder, static_cast<Float>(request.DpiX), static_cast<Float>(request.DpiY)));
    if (!request.IccProfile.isEmpty())
        CheckJpegXr(encoder->SetColorContext(encoder, reinterpret_cast<const U8*>(request.IccProfile.constData()),
                                             static_cast<U32>(request.IccProfile.size())));
    const auto stride = static_cast<U32>(frames.RowBytes(0));
    CheckJpegXr(encoder->WritePixels(encoder, height, reinterpret_cast<U8*>(pixels.data()), stride));
    ownedEncoder.reset();
    buffer.truncate(static_cast<qsizetype>(jpegXrEnd));
    return buffer;
}

} // namespace

QByteArray EncodeInWorker(const WorkerEncodeRequest& request, const MediaInput& pixels) {
    Frames frames(request, pixels);
    switch (static_cast<CustomExportImageFormat>(request.Format)) {
    case CustomExportImageFormat::Tiff: return WriteTiff(request, frames);
    case CustomExportImageFormat::Heic: return WriteHeic(request, frames);
    case CustomExportImageFormat::JpegXr: return WriteJpegXr(request, frames);
    default: throw MediaLoadError::Unsupported("This format is not written here.");
    }
}

} // namespace Vistaloom
