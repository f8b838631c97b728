// JPEG through libjpeg-turbo: grey, RGB as YCbCr with the chosen subsampling, and CMYK with its inks inverted under
// Adobe's APP14 marker, as readers expect. A large picture is coded in strips on every core and joined into one
// baseline stream with restart markers.
#include "Imaging/Codecs/Formats/JpegSegments.h"
#include "Imaging/Core/MediaLoadError.h"
#include "Imaging/Encoders/ExifPatch.h"
#include "Imaging/Encoders/ImageEncoder.h"
#include "Imaging/Encoders/PixelPacker.h"
#include "Imaging/Render/ParallelFor.h"
#include "Platform/SystemCores.h"
#include "Platform/SystemMemory.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include <jpeglib.h>
// It needs the version that the other header defines.
#include <jerror.h>

namespace Vistaloom {
namespace {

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

    /// One segment; a block that a segment cannot hold fails the file, in words, rather than leave it out.
    void Marker(int marker, const char* signature, std::size_t signatureSize, QByteArrayView data, const char* name) {
        if (data.isEmpty())
            return;
        if (static_cast<qsizetype>(signatureSize) + data.size() > JpegSegment::MostData)
            throw MediaLoadError(CustomMediaIOError::Other,
                                 std::string("The metadata to keep does not fit: a JPEG holds its ") + name +
                                     " in 64 KB, and this one is larger.");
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

/// A strip's bytes, in a block mapped apart from the heaps that grows by doubling. The strips are coded on every core
/// at once: grown in each core's heap, they would leave its top behind, which glibc keeps for good once a large block
/// has raised its thresholds, where these blocks go back to the system.
class StripOutput final : public EncoderOutput {
public:
    void Write(const void* data, std::size_t size) override {
        if (used + size > capacity) {
            const std::size_t grown = std::max({used + size, 2 * capacity, firstCapacity});
            SystemMemory::LargeBlock larger = SystemMemory::MakeLargeBlock(grown);
            if (used != 0)
                std::memcpy(larger.get(), block.get(), used);
            block = std::move(larger);
            capacity = grown;
        }
        std::memcpy(block.get() + used, data, size);
        used += size;
    }
    char* Data() const { return reinterpret_cast<char*>(block.get()); }
    std::size_t Size() const { return used; }

private:
    /// From this size on a block is mapped apart.
    static constexpr std::size_t firstCapacity = std::size_t{256} << 10;

    SystemMemory::LargeBlock block;
    std::size_t capacity = 0;
    std::size_t used = 0;
};

/// Where a stream's entropy-coded data starts: just after its start-of-scan segment. Also where its frame header is.
struct ScanLayout {
    qsizetype FrameAt = -1;
    qsizetype DataAt = -1;
};

/// The segments of a stream that libjpeg has just written.
ScanLayout LayoutOf(const QByteArray& stream) {
    ScanLayout layout;
    JpegSegments segments(stream);
    while (const std::optional<JpegSegment> segment = segments.Next()) {
        if (segment->IsFrame())
            layout.FrameAt = static_cast<qsizetype>(segment->At);
        if (segment->Code == JpegSegment::StartOfScan) {
            layout.DataAt = static_cast<qsizetype>(segment->End());
            return layout;
        }
    }
    throw MediaLoadError(CustomMediaIOError::Other, "The JPEG library wrote no scan.");
}

class JpegEncoder final : public ImageEncoder {
public:
    void Encode(std::span<const EncoderFrame> frames, const EncoderSettings& settings, EncoderOutput& output,
                const CancellationToken& cancellation) override {
        const EncoderPixelSource& source = *frames.front().Pixels;
        const QSize size = source.Size();
        if (size.width() > JPEG_MAX_DIMENSION || size.height() > JPEG_MAX_DIMENSION)
            throw MediaLoadError::TooLarge();
        const PixelPacker packer(settings.PixelFormat, settings.Matte);
        if (std::int64_t{size.width()} * size.height() < stripsFromPixels) {
            auto jpeg = std::make_unique<Compressor>(output, cancellation);
            Configure(*jpeg, size, settings, 0);
            jpeg_start_compress(jpeg.get(), TRUE);
            WriteMetadata(*jpeg, settings);
            WriteRows(*jpeg, source, packer, 0, size.height(), cancellation);
            jpeg_finish_compress(jpeg.get());
            return;
        }
        EncodeInStrips(source, packer, settings, output, cancellation);
    }

private:
    /// A large picture is written in strips on every core. Each strip is eight restart intervals of one row of blocks,
    /// coded alone with the same tables: the markers inside a strip count 0 to 6 as they would in one stream, and the
    /// eighth joins it to the next. The coefficients are those of one stream, so every decoder shows the same pixels.
    static constexpr std::int64_t stripsFromPixels = 1 << 20;
    static constexpr int intervalsPerStrip = 8;

    static void EncodeInStrips(const EncoderPixelSource& source, const PixelPacker& packer,
                               const EncoderSettings& settings, EncoderOutput& output,
                               const CancellationToken& cancellation) {
        const QSize size = source.Size();
        const int stripRows = intervalsPerStrip * BlockRowHeight(settings);
        const int stripCount = (size.height() + stripRows - 1) / stripRows;
        // Strips are written in order, four for each core at a time: no more of the file is held than those in flight.
        const int stripsAtOnce = 4 * static_cast<int>(SystemCores::Usable());
        /// Of each strip in flight, its bytes and what of them goes into the file.
        struct Strip {
            StripOutput Bytes;
            std::size_t Begin = 0;
            std::size_t End = 0;
        };
        std::vector<Strip> strips;
        for (int first = 0; first < stripCount; first += stripsAtOnce) {
            strips.clear();
            strips.resize(static_cast<std::size_t>(std::min(stripsAtOnce, stripCount - first)));
            ParallelFor(strips.size(), cancellation, [&](std::size_t index) {
                const int strip = first + static_cast<int>(index);
                const int top = strip * stripRows;
                Strip& coded = strips[index];
                auto jpeg = std::make_unique<Compressor>(coded.Bytes, cancellation);
                Configure(*jpeg, {size.width(), std::min(stripRows, size.height() - top)}, settings, 1);
                jpeg_start_compress(jpeg.get(), TRUE);
                if (strip == 0)
                    WriteMetadata(*jpeg, settings);
                WriteRows(*jpeg, source, packer, top, static_cast<int>(jpeg->image_height), cancellation);
                jpeg_finish_compress(jpeg.get());
                // The first strip keeps its headers, which then tell the whole picture's height; each strip loses
                // its end-of-image marker.
                char* const bytes = coded.Bytes.Data();
                const ScanLayout layout =
                    LayoutOf(QByteArray::fromRawData(bytes, static_cast<qsizetype>(coded.Bytes.Size())));
                coded.End = coded.Bytes.Size() - 2;
                if (strip == 0)
                    qToBigEndian(static_cast<quint16>(size.height()), bytes + layout.FrameAt + 5);
                else
                    coded.Begin = static_cast<std::size_t>(layout.DataAt);
            });
            for (const Strip& strip : strips) {
                if (&strip != &strips.front() || first > 0)
                    output.Write(restartBetweenStrips, sizeof restartBetweenStrips);
                output.Write(strip.Bytes.Data() + strip.Begin, strip.End - strip.Begin);
            }
        }
        output.Write(endOfImage, sizeof endOfImage);
    }

    static constexpr std::uint8_t restartBetweenStrips[] = {0xFF, JPEG_RST0 + intervalsPerStrip - 1};
    static constexpr std::uint8_t endOfImage[] = {0xFF, JPEG_EOI};

    /// Sets everything but the pixels; `restartRows` is how many rows of blocks make a restart interval, 0 for none.
    static void Configure(Compressor& jpeg, QSize size, const EncoderSettings& settings, int restartRows) {
        const bool isCmyk = settings.PixelFormat == CustomExportPixelFormat::CMYK32Bit;
        const bool isGray = settings.PixelFormat == CustomExportPixelFormat::Gray8Bit;
        jpeg.image_width = static_cast<JDIMENSION>(size.width());
        jpeg.image_height = static_cast<JDIMENSION>(size.height());
        jpeg.input_components = isGray ? 1 : isCmyk ? 4 : 3;
        jpeg.in_color_space = isGray ? JCS_GRAYSCALE : isCmyk ? JCS_CMYK : JCS_RGB;
        jpeg_set_defaults(&jpeg);
        // CMYK stays CMYK, and is marked with Adobe's APP14.
        if (isCmyk)
            jpeg_set_colorspace(&jpeg, JCS_CMYK);
        jpeg_set_quality(&jpeg, std::clamp(static_cast<int>(std::lround(settings.Quality * 100)), 1, 100), TRUE);
        SetSubsampling(jpeg, settings.JpegSubsampling);
        // The standard Huffman tables, which strips coded apart share.
        jpeg.optimize_coding = FALSE;
        jpeg.restart_in_rows = restartRows;
        if (settings.DpiX > 0 && settings.DpiY > 0) {
            jpeg.density_unit = 1;
            jpeg.X_density = static_cast<UINT16>(std::clamp(std::lround(settings.DpiX), 1L, 65535L));
            jpeg.Y_density = static_cast<UINT16>(std::clamp(std::lround(settings.DpiY), 1L, 65535L));
        }
    }

    /// The picture rows that one row of blocks covers.
    static int BlockRowHeight(const EncoderSettings& settings) {
        using enum CustomJpegSubsamplingMode;
        if (settings.PixelFormat != CustomExportPixelFormat::RGB24Bit)
            return DCTSIZE;
        return settings.JpegSubsampling == YCbCr422 || settings.JpegSubsampling == YCbCr444 ? DCTSIZE : 2 * DCTSIZE;
    }

    static void WriteMetadata(Compressor& jpeg, const EncoderSettings& settings) {
        // A CMYK file has no JFIF segment to hold its resolution, so EXIF's first directory holds it, beside the
        // thumbnail made for it.
        QByteArray exif = settings.Metadata.Exif;
        if (settings.PixelFormat == CustomExportPixelFormat::CMYK32Bit && settings.DpiX > 0 && settings.DpiY > 0)
            exif = PatchExif(exif.isEmpty() ? MinimalExif({}, false) : exif,
                             {.Resolution = std::pair{settings.DpiX, settings.DpiY}, .KeepsThumbnail = true});
        jpeg.Marker(JPEG_APP0 + 1, ExifPrefix, ExifPrefixSize, exif, "EXIF block");
        for (const QByteArray& more : settings.Metadata.MoreExif)
            jpeg.Marker(JPEG_APP0 + 1, ExifPrefix, ExifPrefixSize, more, "EXIF block");
        jpeg.Marker(JPEG_APP0 + 1, xmpSignature, sizeof xmpSignature, settings.Metadata.Xmp, "XMP packet");
        if (!settings.IccProfile.isEmpty())
            jpeg_write_icc_profile(&jpeg, reinterpret_cast<const JOCTET*>(settings.IccProfile.constData()),
                                   static_cast<unsigned>(settings.IccProfile.size()));
        // Photoshop's resources may run on over several segments, which readers join.
        const QByteArrayView resources(settings.Metadata.PhotoshopResources);
        constexpr qsizetype resourcesPerSegment = JpegSegment::MostData - sizeof photoshopSignature;
        for (qsizetype at = 0; at < resources.size(); at += resourcesPerSegment)
            jpeg.Marker(JPEG_APP0 + 13, photoshopSignature, sizeof photoshopSignature,
                        resources.sliced(at, std::min(resourcesPerSegment, resources.size() - at)),
                        "Photoshop resources");
        for (const QByteArray& comment : settings.Metadata.Comments)
            jpeg.Marker(JPEG_COM, "", 0, comment, "comment");
    }

    /// The picture's rows from `top` on, `count` of them, rendered a strip of about 4 MB at a time.
    static void WriteRows(Compressor& jpeg, const EncoderPixelSource& source, const PixelPacker& packer, int top,
                          int count, const CancellationToken& cancellation) {
        const bool isCmyk = jpeg.in_color_space == JCS_CMYK;
        std::vector<std::uint8_t> row(packer.RowBytes(source.Size().width()));
        const int stripRows = StripRowsFor(source.Size().width(), source.IsHighBitDepth() ? 16 : 4);
        for (int at = top; at < top + count; at += stripRows) {
            const int rows = std::min(stripRows, top + count - at);
            const QImage strip = source.Strip(at, rows, cancellation);
            for (int y = 0; y < rows; ++y) {
                packer.Pack(strip, y, source.IsCmyk(), row.data());
                if (isCmyk) {
                    for (std::uint8_t& ink : row)
                        ink = static_cast<std::uint8_t>(255 - ink);
                }
                JSAMPROW rowPointers[] = {row.data()};
                jpeg_write_scanlines(&jpeg, rowPointers, 1);
            }
        }
    }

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
