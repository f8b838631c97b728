// PNG through libpng. The chunks that describe the picture are read by hand, so that a size costs no decoder.
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/Formats.h"
#include "Imaging/Codecs/Formats/InputStream.h"
#include "Imaging/Codecs/Formats/Orientation.h"
#include "Imaging/Metadata/MetadataKeyTable.h"

#include <QScopeGuard>

#include <bit>

#include <png.h>

namespace Vistaloom {
namespace {

// Also handed to libpng as a C string, so it must stay a literal with its closing zero. The error
// callback knows it again by its text.
constexpr std::string_view endsTooEarly = "The file ends too early.";

// Goes over the file twice, with a stream for each. The first pass reads chunks by hand and fills
// the header, the metadata and the code points; the second, in ReadFrame, lets libpng decode the
// pixels and takes orientation, stored format and colour from what the first one found.
class PngDecoder final : public Decoder {
public:
    explicit PngDecoder(const MediaInput& input) : Decoder(input, CustomImageContainerFormat::Png), chunks(input, 8) {
        // Stops after the first IDAT, so opening a file does not go through its other chunks.
        ReadChunksUntil("IDAT");
        // True as well when no IHDR was found, or when a side is zero or negative.
        if (header.Size.isEmpty())
            throw MediaLoadError::Damaged();
        // An orientation that comes after the pixels is not heeded, as in browsers.
        header.Orientation = metadata.Orientation();
        // From here on the header tells the upright size: 4000 by 3000 with orientation 6 becomes
        // 3000 by 4000. The pixels are turned to match at the end of ReadFrame.
        header.Size = Oriented(header.Size, header.Orientation);
    }

private:
    FrameHeader ReadHeader(std::uint32_t, bool, const CancellationToken&) override { return header; }

    EmbeddedMetadata ReadMetadata() override {
        // Goes on from where the constructor stopped, for text and EXIF that stand after the
        // pixels. A further call finds the end of the file and adds nothing.
        ReadChunksUntil("IEND");
        return metadata;
    }

    // Reads chunk by chunk from the stream's present place and leaves it after the chunk named, so
    // that the next call continues there. A missing chunk ends the walk at the end of the file or
    // after the most chunks.
    void ReadChunksUntil(QByteArrayView last) {
        // A longer chunk is passed over without being read, so a false length cannot ask for more
        // than 16 MiB.
        constexpr std::uint32_t largestDescription = 16 << 20;
        constexpr int mostChunks = 1 << 20;
        static constexpr std::array wanted{"IHDR", "tRNS", "pHYs", "cICP", "eXIf", "iTXt", "tEXt"};
        for (int count = 0; count < mostChunks; ++count) {
            const QByteArray start = chunks.Read(8);
            const QByteArray type = start.mid(4);
            const auto length = BigEndian<std::uint32_t>(start, 0);
            // The position is already past the length and the type; the last four bytes are the
            // checksum. An IHDR at 8 with its 13 bytes gives 16 + 13 + 4 = 33.
            const std::uint64_t next = chunks.Position() + length + 4;
            if (length <= largestDescription && std::count(wanted.begin(), wanted.end(), type) != 0)
                TakeChunk(type, chunks.Read(length));
            // Sought whether or not the data was read, so a short read cannot shift the chunks
            // after it.
            chunks.Seek(next);
            // Tested only after the seek, so that the chunk named is behind the stream on return.
            if (start.size() < 8 || type == last)
                return;
        }
    }

    // Order matters: only the first valid IHDR counts, and a tRNS needs the stored format that it
    // set.
    void TakeChunk(const QByteArray& type, const QByteArray& data) {
        if (type == "IHDR" && !header.Size.isValid()) {
            // Read as signed, so a side of 2^31 or more turns negative and the constructor refuses
            // the picture.
            header.Size = {BigEndian<std::int32_t>(data, 0), BigEndian<std::int32_t>(data, 4)};
            const int bits = ByteAt(data, 8);
            // The colour type is a set of bits for palette, colour and alpha. A palette type
            // carries the colour bit too, so it has to be told apart before that bit is looked at.
            const int kind = ByteAt(data, 9);
            // A depth or a colour type that the format does not have describes no pixels: none is shown.
            if (IsStoredFormat(bits, kind))
                header.StoredFormat = kind == PNG_COLOR_TYPE_PALETTE
                                          ? CustomPixelFormatInfo::Indexed(bits, false)
                                          : CustomPixelFormatInfo::Uniform(kind & PNG_COLOR_MASK_COLOR ? 3 : 1,
                                                                           kind & PNG_COLOR_MASK_ALPHA, bits);
        } else if (type == "tRNS" && header.StoredFormat.BitsPerPixel != 0) {
            header.StoredFormat.SupportsTransparency = true;
        } else if (type == "pHYs" && ByteAt(data, 8) == PNG_RESOLUTION_METER) {
            // Only a density per metre is taken, as the other unit gives no more than the pixel's
            // shape. 2835 pixels per metre are about 72 dots per inch.
            header.Dpi =
                ResolutionFromPixelsPerMetre(BigEndian<std::uint32_t>(data, 0), BigEndian<std::uint32_t>(data, 4));
        } else if (type == "cICP") {
            // Just the primaries and the transfer function are kept, the first two of the chunk's
            // four bytes.
            codePoints = Cicp{ByteAt(data, 0), ByteAt(data, 1)};
        } else if (type == "eXIf") {
            metadata.OfferExif(data);
        } else if (type == "tEXt" || type == "iTXt") {
            TakeText(data, type == "iTXt");
        }
    }

    /// The pairs of bit depth and colour type that the format allows.
    static bool IsStoredFormat(int bits, int kind) {
        // Zero has no bit set, so a depth of 0 fails here as 3 does.
        const bool isPowerOfTwo = std::has_single_bit(static_cast<unsigned>(bits));
        switch (kind) {
        case PNG_COLOR_TYPE_GRAY: return isPowerOfTwo && bits <= 16;
        case PNG_COLOR_TYPE_PALETTE: return isPowerOfTwo && bits <= 8;
        case PNG_COLOR_TYPE_RGB:
        case PNG_COLOR_TYPE_GRAY_ALPHA:
        case PNG_COLOR_TYPE_RGB_ALPHA: return bits == 8 || bits == 16;
        default: return false;
        }
    }

    void TakeText(const QByteArray& data, bool isInternational) {
        // Read up to the first zero. If there is none, all of the data becomes the keyword, and
        // the value of a tEXt chunk is empty.
        const QByteArray keyword(data.constData());
        qsizetype start = keyword.size() + 1;
        // An iTXt chunk has a compression flag and a method after the keyword, then two more
        // strings that end in a zero, and only then its text.
        if (isInternational) {
            if (const bool isCompressed = ByteAt(data, start); isCompressed)
                return;
            // Past the language and the translated keyword.
            start = data.indexOf('\0', data.indexOf('\0', start + 2) + 1) + 1;
        }
        const QByteArray value = data.mid(start);
        // The two chunk types differ in encoding. A function, so that text is converted only for a
        // keyword that the table knows.
        const auto text = [&] { return isInternational ? QString::fromUtf8(value) : QString::fromLatin1(value); };
        if (keyword == "XML:com.adobe.xmp")
            metadata.Xmp = value;
        else if (const MetadataKeyCopies* key = MetadataKeyTable::FindPngText(keyword.toStdString()))
            TakeTextField(*key, value, text());
    }

    void TakeTextField(const MetadataKeyCopies& key, const QByteArray& value, const QString& text) {
        // The key's type picks the property type that its value is stored under. A list gets the
        // whole text as its one element, a date is parsed from the raw bytes, and a key of another
        // type is left alone.
        switch (key.Type) {
        case MetadataValueType::Text:
            PropertyKey<QString>(key.Key.data(), key.Key.size()).Offer(metadata.Properties, text);
            break;
        case MetadataValueType::TextList:
            PropertyKey<QStringList>(key.Key.data(), key.Key.size()).Offer(metadata.Properties, QStringList{text});
            break;
        case MetadataValueType::Date:
            PropertyKey<DateTimeOffset>(key.Key.data(), key.Key.size())
                .Offer(metadata.Properties, ParseMetadataDate(value));
            break;
        default: break;
        }
    }

    /// In the order of precedence that the format lays down.
    ColorDescription ReadColor(png_structp png, png_infop info) const {
        // Found by the pass over the chunks, not by libpng, and it outranks the profile, the sRGB
        // mark and the gamma below.
        if (codePoints)
            return ColorDescription::FromCodePoints(*codePoints);
        png_charp name = nullptr;
        int compression = 0;
        png_bytep profile = nullptr;
        png_uint_32 length = 0;
        // The profile's bytes belong to the info structure and last no longer than it does.
        if (png_get_iCCP(png, info, &name, &compression, &profile, &length))
            return ColorDescription::FromIccProfile({reinterpret_cast<const char*>(profile), length});
        if (png_get_valid(png, info, PNG_INFO_sRGB))
            return ColorDescription::FromCodePoints({});

        // libpng leaves these values alone where the chunk is missing, so the defaults stand in
        // for it.
        double encoding = 1 / 2.2;
        png_get_gAMA(png, info, &encoding);
        ColorDescription::Chromaticities given;
        png_get_cHRM(png, info, &given.WhiteX, &given.WhiteY, &given.RedX, &given.RedY, &given.GreenX, &given.GreenY,
                     &given.BlueX, &given.BlueY);
        // Many programs write sRGB's numbers without meaning anything by them.
        const ColorDescription::Chromaticities srgb;
        // Zero when the file has neither chunk. A stored gamma of 0.45455 is off by about 0.000005
        // and counts as sRGB; one of 1.0 is off by about 0.545 and is kept.
        const double distance = std::abs(given.WhiteX - srgb.WhiteX) + std::abs(given.RedX - srgb.RedX) +
                                std::abs(given.GreenX - srgb.GreenX) + std::abs(given.GreenY - srgb.GreenY) +
                                std::abs(given.BlueY - srgb.BlueY) + std::abs(encoding - 1 / 2.2);
        if (distance < 0.01)
            return {};
        // The file holds the encoding exponent and the description takes its inverse: 0.45455
        // becomes 2.2. For gray only the gamma counts.
        return png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR
                   ? ColorDescription::FromChromaticities(given, 1 / encoding, "Calibrated RGB")
                   : ColorDescription::FromGrayGamma(1 / encoding, "Calibrated gray");
    }

    // Asks libpng for the conversions and returns a buffer of the format that they produce; the
    // two must agree. It has to run after the info is read and before it is updated, while the
    // colour type is still the file's own.
    static PixelBuffer ChooseOutput(png_structp png, png_infop info, QSize size) {
        const int kind = png_get_color_type(png, info);
        const bool isDeep = png_get_bit_depth(png, info) == 16;
        const bool hasAlpha = kind & PNG_COLOR_MASK_ALPHA || png_get_valid(png, info, PNG_INFO_tRNS);
        // Turns palettes into RGB, gray of fewer than 8 bits into 8, and tRNS into an alpha
        // channel, which is why tRNS counts as alpha above.
        png_set_expand(png);
        // PNG stores 16-bit samples with the high byte first.
        if (isDeep && std::endian::native == std::endian::little)
            png_set_swap(png);
        // Gray with alpha goes on, to four channels.
        if (kind == PNG_COLOR_TYPE_GRAY && !hasAlpha)
            return {size, isDeep ? PixelFormat::Gray16 : PixelFormat::Gray8};
        png_set_gray_to_rgb(png);
        // Has no effect where there is an alpha channel; elsewhere it adds an opaque one, as no
        // three-channel format is returned.
        png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
        // The 8-bit format has blue first, the 16-bit one red.
        if (!isDeep)
            png_set_bgr(png);
        return {size, isDeep ? PixelFormat::Rgba16 : PixelFormat::Bgra8,
                hasAlpha ? AlphaMode::Straight : AlphaMode::Opaque};
    }

    ImageFrame ReadFrame(const DecodeOptions&, const CancellationToken& cancellation) override {
        // What the read callback gets through libpng's plain pointer. It is declared before the
        // reader, so it outlives it.
        struct Source {
            InputStream Stream;
            const CancellationToken& Cancellation;
        } source{InputStream(Input()), cancellation};

        // libpng expects its error callback not to return, so it throws; the guard below then
        // frees the structures. Warnings are dropped.
        png_structp png = png_create_read_struct(
            PNG_LIBPNG_VER_STRING, nullptr,
            [](png_structp, png_const_charp text) {
                // The read below stops with a sentence of ours; the rest are libpng's.
                if (std::string_view(text) == endsTooEarly)
                    throw MediaLoadError::Damaged(std::string(endsTooEarly));
                throw MediaLoadError::FromLibrary(text);
            },
            [](png_structp, png_const_charp) {});
        png_infop info = png_create_info_struct(png);
        const auto release = qScopeGuard([&] { png_destroy_read_struct(&png, &info, nullptr); });
        // One test covers both structures: without a reader, no info is created either.
        if (!info)
            throw std::bad_alloc();
        png_set_read_fn(png, &source, [](png_structp self, png_bytep buffer, std::size_t count) {
            auto& from = *static_cast<Source*>(png_get_io_ptr(self));
            from.Cancellation.ThrowIfCancellationRequested();
            // A short read goes through png_error, which does not return, so libpng never works on
            // a half-filled buffer.
            if (from.Stream.Read(buffer, count) != count)
                png_error(self, endsTooEarly.data());
        });
        // A wrong checksum is no reason to withhold a picture, and not computing them is faster.
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
        png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
        // Compressed text can be made to expand enormously, and is of no use here.
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, reinterpret_cast<png_const_bytep>("zTXt\0iTXt\0tEXt"),
                                    3);
        png_read_info(png, info);

        // The colour is read before the update below, after which libpng would report the
        // converted type.
        const ColorDescription color = ReadColor(png, info);
        const QSize size = CheckedSize(png_get_image_width(png, info), png_get_image_height(png, info), 8 * 1032);
        PixelBuffer pixels = ChooseOutput(png, info, size);
        // Seven passes for an interlaced file and one for any other. It must be asked for before
        // the update, so that libpng spreads the passes over full rows.
        const int passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        // After the update this is the length of a converted row. Were it longer than the stride,
        // rows would be written past their end; for 100 pixels of Bgra8 both are 400.
        if (png_get_rowbytes(png, info) != pixels.Stride())
            throw MediaLoadError::Damaged();

        bool hasRows = false;
        const auto readRows = [&] {
            // Each pass goes over the full height and refines the same rows, so the buffer must
            // keep what the pass before it left.
            for (int pass = 0; pass < passes; ++pass) {
                for (int y = 0; y < size.height(); ++y) {
                    cancellation.ThrowIfCancellationRequested();
                    // As a "display" row, so that an interlaced file that stops short is coarse and not full of holes.
                    png_read_row(png, nullptr, pixels.Row(y));
                    hasRows = true;
                }
            }
        };
        // The second function tells whether any row was read, and so whether there is a part to
        // show.
        const bool isWhole = DecodeAsFarAsPossible(readRows, [&] { return hasRows; });
        if (!isWhole)
            MarkIncomplete(pixels);
        // The buffer has the stored sides up to here, so an unfinished one is marked before it is
        // turned.
        ImageFrame frame{
            TurnUpright(std::move(pixels), header.Orientation, cancellation), {}, color, header.StoredFormat};
        frame.IsIncomplete = !isWhole;
        return frame;
    }

    // Keeps its place between the constructor and ReadMetadata; ReadFrame opens its own stream and
    // does not move it.
    InputStream chunks;
    FrameHeader header;
    EmbeddedMetadata metadata;
    std::optional<Cicp> codePoints;
};

} // namespace

std::unique_ptr<Decoder> OpenPng(const MediaInput& input) {
    // The constructor reads up to the pixels, so a file without a usable size throws here and not
    // at the first frame.
    return std::make_unique<PngDecoder>(input);
}

} // namespace Vistaloom
