// JPEG through libjpeg-turbo. The header is read by hand, which needs none of the decoder's tables. A large picture
// whose scan has restart markers is decoded in strips on every core.
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/Formats.h"
#include "Imaging/Codecs/Formats/InputStream.h"
#include "Imaging/Codecs/Formats/JpegSegments.h"
#include "Imaging/Codecs/Formats/Orientation.h"
#include "Imaging/Render/ParallelFor.h"
#include "Platform/SystemCores.h"

#include <QtEndian>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <thread>

#include <jpeglib.h>
// It needs the version that the other header defines.
#include <jerror.h>

namespace Vistaloom {
namespace {

using enum JpegSegment::Marker;

/// Pictures from this size on are decoded in strips where their scan has restart markers; so many pixels must be
/// wanted of them too, as a thumbnail is one of many decoded side by side, each on a core of its own, unless the
/// request is decoded alone.
constexpr std::int64_t stripsFromPixels = 1 << 20;

std::atomic<std::uint64_t> stripDecodes = 0;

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
            jpeg.hasWarned = jpeg.hasWarned || level < 0;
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
    /// How much of the input libjpeg has taken: after the header, up to the scan's data.
    std::uint64_t Consumed() const { return stream.Position() - source.bytes_in_buffer; }
    /// Whether libjpeg found anything amiss in the data, which it then made the best of.
    bool HasWarned() const { return hasWarned; }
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
    bool hasWarned = false;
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
        JpegSegments segments(Input());
        while (const std::optional<JpegSegment> segment = segments.Next()) {
            const std::uint8_t code = segment->Code;
            if (code == StartOfScan)
                return;
            if (segment->IsFrame() || code == App0 || code == App1 || code == App2 || code == App13 ||
                code == Comment || code == RestartInterval)
                TakeSegment(code, segments.Data(*segment));
        }
    }

    void TakeSegment(std::uint8_t marker, const QByteArray& data) {
        constexpr char xmpSignature[] = "http://ns.adobe.com/xap/1.0/\0";
        constexpr char photoshopSignature[] = "Photoshop 3.0\0";
        constexpr qsizetype mostResources = 16 << 20;
        if (JpegSegment::IsFrame(marker) && !header.Size.isValid()) {
            const std::optional<QSize> size = FrameSizeOf(data);
            if (!size)
                throw MediaLoadError::Damaged();
            header.Size = *size;
            header.StoredFormat = CustomPixelFormatInfo::Uniform(ByteAt(data, 5), false, ByteAt(data, 0));
        } else if (marker == RestartInterval) {
            restartInterval = BigEndian<std::uint16_t>(data, 0);
        } else if (marker == App0 && HasSignature(data, 0, "JFIF\0")) {
            // Its units count from inches as 1, where TIFF's count from 2.
            header.Dpi = ResolutionFromUnit(BigEndian<std::uint16_t>(data, 8), BigEndian<std::uint16_t>(data, 10),
                                            ByteAt(data, 7) + 1U);
        } else if (marker == App1 && HasExifPrefix(data)) {
            if (metadata.Exif)
                metadata.MoreExif.push_back(data.mid(ExifPrefixSize));
            else
                metadata.OfferExif(data);
        } else if (marker == Comment) {
            metadata.Comments.push_back(data);
        } else if (marker == App1 && HasSignature(data, 0, xmpSignature)) {
            metadata.Xmp = data.mid(sizeof(xmpSignature) - 1);
        } else if (marker == App2 && HasSignature(data, 0, "ICC_PROFILE\0")) {
            profileChunks.emplace(ByteAt(data, 12), data.mid(14));
        } else if (marker == App13 && HasSignature(data, 0, photoshopSignature) &&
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
        try {
            if (std::optional<ImageFrame> frame = ReadFrameInStrips(options, cancellation))
                return std::move(*frame);
        } catch (const MediaLoadError&) {
            // Whatever the strips could not make sense of, one pass reports as it always has.
        }
        Decompressor jpeg(Input(), cancellation);
        jpeg_read_header(&jpeg, true);
        CheckedSize(jpeg.image_width, jpeg.image_height, 512);
        const PixelFormat format = ChooseOutput(jpeg);
        jpeg.scale_num = 1;
        jpeg.scale_denom = ScaleDivisor(options);
        jpeg_start_decompress(&jpeg);

        const QSize stored(static_cast<int>(jpeg.output_width), static_cast<int>(jpeg.output_height));
        PixelBuffer pixels(Oriented(stored, header.Orientation), format);
        FaultInOnEveryCore(pixels, cancellation);
        int rowsDone = 0;
        const bool isWhole = DecodeAsFarAsPossible([&] { ReadRows(jpeg, pixels, 0, 0, stored.height(), rowsDone); },
                                                   [&] { return rowsDone > 0; });
        if (!isWhole)
            MarkIncomplete(pixels);
        ImageFrame frame{std::move(pixels), header.Size, ReadColor(format), header.StoredFormat};
        frame.IsIncomplete = !isWhole || jpeg.IsCutShort();
        return frame;
    }

    /// What a strip is decoded from: the file's own header, without its metadata, and the places of its intervals.
    struct StripLayout {
        /// The segments up to and with the scan's, but for metadata and the markers that stand alone.
        QByteArray Header;
        /// Where the frame's height stands in the header.
        qsizetype HeightAt = 0;
        /// Where the scan's data starts in the file.
        qsizetype DataAt = 0;
        /// Where each restart marker of the scan stands, and then the end-of-image marker.
        std::vector<qsizetype> Restarts;
    };

    /// None unless every segment is sound, there is one baseline frame, and the one scan's restart markers all stand
    /// in their turn up to the end of the image, with nothing else in between: tables defined anew after the scan
    /// has started would stand between strips.
    static std::optional<StripLayout> StripLayoutOf(const QByteArray& file) {
        StripLayout layout{.Header = file.first(2)};
        JpegSegments segments(file);
        segments.Next();
        while (const std::optional<JpegSegment> segment = segments.Next()) {
            const auto at = static_cast<qsizetype>(segment->At), end = static_cast<qsizetype>(segment->End());
            if (!segment->IsSound)
                return std::nullopt;
            if (segment->IsInScan) {
                if (segment->Code - FirstRestart != static_cast<int>(layout.Restarts.size() % 8))
                    return std::nullopt;
                layout.Restarts.push_back(at);
            } else if (layout.DataAt > 0) {
                if (segment->Code != EndOfImage || layout.HeightAt == 0)
                    return std::nullopt;
                layout.Restarts.push_back(at);
                return layout;
            } else if (segment->IsFrame()) {
                if (layout.HeightAt > 0 || (segment->Code != BaselineFrame && segment->Code != ExtendedFrame) ||
                    !FrameSizeOf(segments.Data(*segment)))
                    return std::nullopt;
                layout.HeightAt = layout.Header.size() + 5;
                layout.Header += file.sliced(at, end - at);
            } else if (segment->Code == StartOfImage || segment->Code == EndOfImage) {
                return std::nullopt;
            } else if (!segment->IsMetadata() && !JpegSegment::StandsAlone(segment->Code)) {
                layout.Header += file.sliced(at, end - at);
                if (segment->Code == StartOfScan)
                    layout.DataAt = end;
            }
        }
        return std::nullopt;
    }

    /// A picture whose scan has restart markers is decoded in strips on every core. A strip starts and ends where
    /// both an interval and a row of blocks do, and is decoded as a picture of its own, with the file's header telling
    /// its height and the file's intervals numbered afresh. Subsampled colour is upsampled from the rows of blocks
    /// above and below as well, so such a strip is decoded with those too, and keeps only its own rows: the pixels are
    /// those of one pass to the bit. A file whose markers are not all where they belong, whose header libjpeg reads
    /// otherwise than the walk of its segments, or in which a strip finds anything amiss, is decoded in one pass.
    std::optional<ImageFrame> ReadFrameInStrips(const DecodeOptions& options, const CancellationToken& cancellation) {
        const auto pixelsOf = [](QSize size) { return std::int64_t{size.width()} * size.height(); };
        const std::int64_t pixelCount = pixelsOf(header.Size);
        const int cores = static_cast<int>(SystemCores::Usable());
        if (restartInterval == 0 || pixelCount < stripsFromPixels ||
            (pixelsOf(options.WantedPixels(header.Size)) < stripsFromPixels && !options.IsDecodedAlone) || cores < 2 ||
            Input().Size() > static_cast<std::uint64_t>(pixelCount) * 4)
            return std::nullopt;
        const QByteArray file = Input().ReadAll();
        const std::optional<StripLayout> layout = StripLayoutOf(file);
        if (!layout)
            return std::nullopt;
        Decompressor whole(MediaInput::FromBytes(file), cancellation);
        jpeg_read_header(&whole, true);
        if (whole.Consumed() != static_cast<std::uint64_t>(layout->DataAt) || whole.progressive_mode ||
            whole.arith_code || whole.data_precision != 8 || whole.comps_in_scan != whole.num_components ||
            whole.restart_interval == 0)
            return std::nullopt;
        CheckedSize(whole.image_width, whole.image_height, 512);

        // A scan of one component has blocks of that component alone, whatever its sampling.
        const bool isAlone = whole.num_components == 1;
        const int blockWidth = DCTSIZE * (isAlone ? 1 : whole.max_h_samp_factor);
        const int blockHeight = DCTSIZE * (isAlone ? 1 : whole.max_v_samp_factor);
        const auto width = static_cast<int>(whole.image_width), height = static_cast<int>(whole.image_height);
        const int blocksAcross = (width + blockWidth - 1) / blockWidth;
        const int rowsOfBlocks = (height + blockHeight - 1) / blockHeight;
        const int interval = static_cast<int>(whole.restart_interval);
        const std::int64_t intervals = (std::int64_t{blocksAcross} * rowsOfBlocks + interval - 1) / interval;
        const std::vector<qsizetype>& restarts = layout->Restarts;
        if (std::int64_t(restarts.size()) != intervals)
            return std::nullopt;
        // Strips start at whole rows of blocks that start an interval too.
        const int rowsPerStep = interval / std::gcd(interval, blocksAcross);
        const int steps = (rowsOfBlocks + rowsPerStep - 1) / rowsPerStep;
        bool drawsOnNeighbours = false;
        for (int at = 0; at < whole.num_components; ++at)
            drawsOnNeighbours |= !isAlone && whole.comp_info[at].v_samp_factor != whole.max_v_samp_factor;
        // A strip decodes one step on either side that it keeps none of: it is four steps at least, so that this
        // costs no more than it gains.
        const int stripCount = std::min(cores, drawsOnNeighbours ? steps / 4 : steps);
        if (stripCount < 2)
            return std::nullopt;

        const PixelFormat format = ChooseOutput(whole);
        const unsigned divisor = ScaleDivisor(options);
        whole.scale_num = 1;
        whole.scale_denom = divisor;
        jpeg_calc_output_dimensions(&whole);
        const QSize stored(static_cast<int>(whole.output_width), static_cast<int>(whole.output_height));
        const int outputRowsOfBlock = blockHeight / static_cast<int>(divisor);
        PixelBuffer pixels(Oriented(stored, header.Orientation), format);
        std::atomic<bool> isAmiss = false;
        ParallelFor(static_cast<std::size_t>(stripCount), cancellation, [&](std::size_t strip) {
            const int first = static_cast<int>(strip) * steps / stripCount * rowsPerStep;
            const int last = std::min(static_cast<int>(strip + 1) * steps / stripCount * rowsPerStep, rowsOfBlocks);
            const int from = drawsOnNeighbours && first > 0 ? first - rowsPerStep : first;
            const int to = drawsOnNeighbours && last < rowsOfBlocks ? std::min(last + rowsPerStep, rowsOfBlocks) : last;
            const std::int64_t firstInterval = std::int64_t{from} * blocksAcross / interval;
            const std::int64_t endInterval =
                to == rowsOfBlocks ? intervals : std::int64_t{to} * blocksAcross / interval;

            // The intervals' data, the marker before each numbered from the strip's start.
            const qsizetype dataStart = firstInterval == 0 ? layout->DataAt : restarts[firstInterval - 1] + 2;
            const qsizetype dataEnd = restarts[endInterval - 1];
            QByteArray part;
            part.reserve(layout->Header.size() + (dataEnd - dataStart) + 2);
            part += layout->Header;
            const int stripHeight = std::min(height, to * blockHeight) - from * blockHeight;
            qToBigEndian(static_cast<quint16>(stripHeight), part.data() + layout->HeightAt);
            const qsizetype partDataAt = part.size();
            part += QByteArrayView(file).sliced(dataStart, dataEnd - dataStart);
            for (std::int64_t marker = firstInterval; marker + 1 < endInterval; ++marker)
                part[partDataAt + restarts[marker] - dataStart + 1] =
                    static_cast<char>(FirstRestart + (marker - firstInterval) % 8);
            part += QByteArray::fromRawData("\xFF\xD9", 2);

            try {
                Decompressor jpeg(MediaInput::FromBytes(part), cancellation);
                // Its header is the file's own segments with another height, so it reads as the whole picture's.
                jpeg_read_header(&jpeg, true);
                ChooseOutput(jpeg);
                jpeg.scale_num = 1;
                jpeg.scale_denom = divisor;
                jpeg_start_decompress(&jpeg);
                const int top = first * outputRowsOfBlock;
                const int bottom = std::min(last * outputRowsOfBlock, stored.height());
                int rowsDone = 0;
                ReadRows(jpeg, pixels, (first - from) * outputRowsOfBlock, top, bottom - top, rowsDone);
                if (jpeg.HasWarned())
                    isAmiss = true;
            } catch (const MediaLoadError&) {
                isAmiss = true;
            }
        });
        if (isAmiss)
            return std::nullopt;
        ++stripDecodes;
        return ImageFrame{std::move(pixels), header.Size, ReadColor(format), header.StoredFormat};
    }

    /// Decodes `count` rows to the picture's stored rows from `top` on, after passing over `skipped` rows of the
    /// decoder's. Rows that need turning pass through a strip that stays in the cache; the others are decoded in
    /// place. `done` counts the rows written.
    void ReadRows(Decompressor& jpeg, PixelBuffer& pixels, int skipped, int top, int count, int& done) const {
        constexpr int stripHeight = 16;
        const bool isTurned = header.Orientation != 1;
        const std::size_t rowBytes = std::size_t{jpeg.output_width} * BytesPerPixel(pixels.Format());
        std::vector<std::uint8_t> strip(isTurned || skipped > 0 ? rowBytes * stripHeight : 0);
        while (skipped > 0) {
            std::array<JSAMPROW, stripHeight> rows{};
            for (int row = 0; row < stripHeight; ++row)
                rows[row] = strip.data();
            skipped -= static_cast<int>(jpeg_read_scanlines(&jpeg, rows.data(), std::min(stripHeight, skipped)));
        }
        while (done < count) {
            const int rowCount = std::min(stripHeight, count - done);
            std::uint8_t* const target = isTurned ? strip.data() : pixels.Row(top + done);
            std::array<JSAMPROW, stripHeight> rows{};
            for (int row = 0; row < rowCount; ++row)
                rows[row] = target + rowBytes * row;
            for (int read = 0; read < rowCount;)
                read += static_cast<int>(jpeg_read_scanlines(&jpeg, rows.data() + read, rowCount - read));

            // Adobe's programs, whose example everyone follows, store the inks inverted.
            if (pixels.Format() == PixelFormat::Cmyk8 && jpeg.saw_Adobe_marker)
                std::transform(target, target + rowBytes * rowCount, target, std::bit_not<std::uint8_t>());
            if (isTurned)
                CopyRowsUpright(target, top + done, rowCount, header.Orientation, pixels);
            done += rowCount;
        }
    }

    FrameHeader header;
    EmbeddedMetadata metadata;
    std::map<std::uint8_t, QByteArray> profileChunks;
    /// Blocks to an interval, as the header before the first scan gives it; 0 for none.
    int restartInterval = 0;
};

} // namespace

std::unique_ptr<Decoder> OpenJpeg(const MediaInput& input, std::optional<int> orientation) {
    return std::make_unique<JpegDecoder>(input, orientation);
}

std::uint64_t JpegDecodesInStrips() {
    return stripDecodes;
}

} // namespace Vistaloom
