// JPEG through libjpeg-turbo. The header is read by hand, which needs none of the decoder's tables.
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/Formats.h"
#include "Imaging/Codecs/Formats/InputStream.h"
#include "Imaging/Codecs/Formats/Orientation.h"

#include <cstdio>

#include <jpeglib.h>
// It needs the version that the other header defines.
#include <jerror.h>

namespace Vistaloom {
namespace {

enum Marker : std::uint8_t {
    StartOfImage = 0xD8,
    EndOfImage = 0xD9,
    StartOfScan = 0xDA,
    Jfif = 0xE0,
    ExifOrXmp = 0xE1,
    IccProfile = 0xE2,
    Photoshop = 0xED,
};

constexpr bool IsStartOfFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

constexpr bool HasPayload(std::uint8_t marker) {
    return marker > 1 && (marker < JPEG_RST0 || marker > EndOfImage);
}

jpeg_error_mgr* ThrowingJpegErrors(jpeg_error_mgr& manager) {
    jpeg_std_error(&manager);
    manager.error_exit = [](j_common_ptr codec) {
        if (codec->err->msg_code == JERR_NO_BACKING_STORE || codec->err->msg_code == JERR_OUT_OF_MEMORY)
            throw MediaLoadError::TooLarge();
        char message[JMSG_LENGTH_MAX] = {};
        codec->err->format_message(codec, message);
        const int code = codec->err->msg_code;
        throw MediaLoadError::FromLibrary(message, code == JERR_BAD_PRECISION || code == JERR_NOT_COMPILED ||
                                                       code == JERR_ARITH_NOTIMPL);
    };
    manager.emit_message = [](j_common_ptr, int) {};
    return &manager;
}

/// One pass of libjpeg over an input.
class Decompressor : public jpeg_decompress_struct {
public:
    Decompressor(const MediaInput& input, const CancellationToken& cancellation)
        : jpeg_decompress_struct{}, stream(input), cancellation(cancellation) {
        err = ThrowingJpegErrors(errors);
        // A scan that needed more than the file had, and was finished with blanks; not one that only met a marker.
        errors.emit_message = [](j_common_ptr self, int level) {
            Decompressor& jpeg = Of(reinterpret_cast<j_decompress_ptr>(self));
            if (level < 0 && self->err->msg_code == JWRN_HIT_MARKER && jpeg.isGivenAnEnd)
                jpeg.isCutShort = true;
        };
        jpeg_create_decompress(this);
        // A progressive file is held whole, as coefficients, however small the wanted size.
        mem->max_memory_to_use = static_cast<long>(PixelBuffer::AllowedBytes());

        source.init_source = source.term_source = [](j_decompress_ptr) {};
        source.fill_input_buffer = [](j_decompress_ptr self) -> boolean { return Of(self).Fill(); };
        source.skip_input_data = [](j_decompress_ptr self, long count) { Of(self).Skip(count); };
        source.resync_to_restart = jpeg_resync_to_restart;
        src = &source;

        monitor.progress_monitor = [](j_common_ptr self) { Of(reinterpret_cast<j_decompress_ptr>(self)).CheckIn(); };
        progress = &monitor;
    }

    ~Decompressor() { jpeg_destroy_decompress(this); }
    bool IsCutShort() const { return isCutShort; }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;

private:
    static Decompressor& Of(j_decompress_ptr self) { return *static_cast<Decompressor*>(self); }

    bool Fill() {
        // A file that stops short is given an end, and shows what it has.
        static constexpr std::uint8_t end[] = {0xFF, EndOfImage};
        cancellation.ThrowIfCancellationRequested();
        auto bytes = stream.ReadSome();
        if (bytes.empty()) {
            bytes = end;
            isGivenAnEnd = true;
        }
        source.next_input_byte = bytes.data();
        source.bytes_in_buffer = bytes.size();
        return true;
    }

    void Skip(long count) {
        const auto wanted = static_cast<std::size_t>(std::max(count, 0L));
        const std::size_t atHand = std::min(wanted, source.bytes_in_buffer);
        source.next_input_byte += atHand;
        source.bytes_in_buffer -= atHand;
        stream.Skip(wanted - atHand);
    }

    void CheckIn() const {
        // Each scan of a progressive file visits every block, so thousands of tiny ones would take minutes.
        constexpr int mostScans = 100;
        cancellation.ThrowIfCancellationRequested();
        if (input_scan_number > mostScans)
            throw MediaLoadError::Damaged();
    }

    InputStream stream;
    const CancellationToken& cancellation;
    jpeg_error_mgr errors{};
    jpeg_source_mgr source{};
    jpeg_progress_mgr monitor{};
    bool isGivenAnEnd = false;
    bool isCutShort = false;
};

class JpegDecoder final : public Decoder {
public:
    JpegDecoder(const MediaInput& input, std::optional<int> orientation)
        : Decoder(input, CustomImageContainerFormat::Jpeg) {
        ReadSegments();
        if (header.Size.isEmpty())
            throw MediaLoadError::Damaged();
        header.Orientation = orientation ? *orientation : metadata.Orientation();
        header.Size = Oriented(header.Size, header.Orientation);
        if (!header.Dpi)
            header.Dpi = metadata.Resolution();
    }

private:
    FrameHeader ReadHeader(std::uint32_t, bool, const CancellationToken&) override { return header; }
    EmbeddedMetadata ReadMetadata() override { return metadata; }

    void ReadSegments() {
        // Bounds on what a file may make us wade through before its pixels.
        constexpr int mostSteps = 1 << 20;
        InputStream stream(Input(), 2);
        std::uint8_t previous = 0;
        for (int step = 0; step < mostSteps; ++step) {
            const auto byte = stream.ReadByte();
            if (!byte)
                return;
            if (std::exchange(previous, *byte) != 0xFF || *byte == 0xFF || !HasPayload(*byte))
                continue;
            if (*byte == StartOfScan)
                return;
            const int length = std::max(BigEndian<std::uint16_t>(stream.Read(2), 0) - 2, 0);
            if (IsStartOfFrame(*byte) || *byte == Jfif || *byte == ExifOrXmp || *byte == IccProfile ||
                *byte == Photoshop)
                TakeSegment(*byte, stream.Read(length));
            else
                stream.Skip(length);
        }
    }

    void TakeSegment(std::uint8_t marker, const QByteArray& data) {
        constexpr char xmpSignature[] = "http://ns.adobe.com/xap/1.0/\0";
        constexpr char photoshopSignature[] = "Photoshop 3.0\0";
        constexpr qsizetype mostResources = 16 << 20;
        if (IsStartOfFrame(marker) && !header.Size.isValid()) {
            header.Size = {BigEndian<std::uint16_t>(data, 3), BigEndian<std::uint16_t>(data, 1)};
            header.StoredFormat = CustomPixelFormatInfo::Uniform(ByteAt(data, 5), false, ByteAt(data, 0));
        } else if (marker == Jfif && HasSignature(data, 0, "JFIF\0")) {
            // Its units count from inches as 1, where TIFF's count from 2.
            header.Dpi = ResolutionFromUnit(BigEndian<std::uint16_t>(data, 8), BigEndian<std::uint16_t>(data, 10),
                                            ByteAt(data, 7) + 1U);
        } else if (marker == ExifOrXmp && HasSignature(data, 0, "Exif\0")) {
            metadata.OfferExif(data);
        } else if (marker == ExifOrXmp && HasSignature(data, 0, xmpSignature)) {
            metadata.Xmp = data.mid(sizeof(xmpSignature) - 1);
        } else if (marker == IccProfile && HasSignature(data, 0, "ICC_PROFILE\0")) {
            profileChunks.emplace(ByteAt(data, 12), data.mid(14));
        } else if (marker == Photoshop && HasSignature(data, 0, photoshopSignature) &&
                   metadata.PhotoshopResources.size() < mostResources) {
            metadata.PhotoshopResources += data.mid(sizeof(photoshopSignature) - 1);
        }
    }

    ColorDescription ReadColor(PixelFormat format) const {
        QByteArray profile;
        for (const auto& [number, chunk] : profileChunks)
            profile += chunk;
        if (profile.isEmpty() && format == PixelFormat::Bgra8)
            return metadata.NamedColorSpace();
        return ColorDescription::FromIccProfile(std::move(profile));
    }

    /// Only halvings: the other scales have no vector code, and are slower than the next larger halving.
    unsigned ScaleDivisor(const DecodeOptions& options) const {
        int divisor = 8;
        while (divisor > 1 && !options.IsServedBy({(header.Size.width() + divisor - 1) / divisor,
                                                   (header.Size.height() + divisor - 1) / divisor},
                                                  header.Size))
            divisor /= 2;
        return static_cast<unsigned>(divisor);
    }

    static PixelFormat ChooseOutput(Decompressor& jpeg) {
        if (jpeg.out_color_space == JCS_GRAYSCALE)
            return PixelFormat::Gray8;
        if (jpeg.out_color_space == JCS_CMYK)
            return PixelFormat::Cmyk8;
        jpeg.out_color_space = JCS_EXT_BGRA;
        return PixelFormat::Bgra8;
    }

    ImageFrame ReadFrame(const DecodeOptions& options, const CancellationToken& cancellation) override {
        Decompressor jpeg(Input(), cancellation);
        jpeg_read_header(&jpeg, true);
        CheckedSize(jpeg.image_width, jpeg.image_height, 512);
        const PixelFormat format = ChooseOutput(jpeg);
        jpeg.scale_num = 1;
        jpeg.scale_denom = ScaleDivisor(options);
        jpeg_start_decompress(&jpeg);

        const QSize stored(static_cast<int>(jpeg.output_width), static_cast<int>(jpeg.output_height));
        PixelBuffer pixels(Oriented(stored, header.Orientation), format);
        int rowsDone = 0;
        const bool isWhole =
            DecodeAsFarAsPossible([&] { ReadRows(jpeg, pixels, rowsDone); }, [&] { return rowsDone > 0; });
        if (!isWhole)
            MarkIncomplete(pixels);
        ImageFrame frame{std::move(pixels), header.Size, ReadColor(format), header.StoredFormat};
        frame.IsIncomplete = !isWhole || jpeg.IsCutShort();
        return frame;
    }

    /// Rows that need turning pass through a strip that stays in the cache; the others are decoded in place.
    void ReadRows(Decompressor& jpeg, PixelBuffer& pixels, int& top) const {
        constexpr int stripHeight = 16;
        const bool isTurned = header.Orientation != 1;
        const auto height = static_cast<int>(jpeg.output_height);
        const std::size_t rowBytes = std::size_t{jpeg.output_width} * BytesPerPixel(pixels.Format());
        std::vector<std::uint8_t> strip(isTurned ? rowBytes * stripHeight : 0);
        while (top < height) {
            const int count = std::min(stripHeight, height - top);
            std::uint8_t* const target = isTurned ? strip.data() : pixels.Row(top);
            std::array<JSAMPROW, stripHeight> rows{};
            for (int row = 0; row < count; ++row)
                rows[row] = target + rowBytes * row;
            for (int done = 0; done < count;)
                done += static_cast<int>(jpeg_read_scanlines(&jpeg, rows.data() + done, count - done));

            // Adobe's programs, whose example everyone follows, store the inks inverted.
            if (pixels.Format() == PixelFormat::Cmyk8 && jpeg.saw_Adobe_marker)
                std::transform(target, target + rowBytes * count, target, std::bit_not<std::uint8_t>());
            if (isTurned)
                CopyRowsUpright(target, top, count, header.Orientation, pixels);
            top += count;
        }
    }

    FrameHeader header;
    EmbeddedMetadata metadata;
    std::map<std::uint8_t, QByteArray> profileChunks;
};

} // namespace

std::unique_ptr<Decoder> OpenJpeg(const MediaInput& input, std::optional<int> orientation) {
    return std::make_unique<JpegDecoder>(input, orientation);
}

} // namespace Vistaloom
