// Device-independent bitmaps, in BMP files and inside icons: every header from OS/2's to version 5, palettes, bit
// fields, run-length encoding, and embedded JPEG and PNG.
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/Formats.h"
#include "Imaging/Codecs/Formats/InputStream.h"
#include "Imaging/Codecs/Formats/SampleLayout.h"

namespace Vistaloom {
namespace {

// The values are the numbers that the header holds, so their order must not change.
enum Compression : std::uint32_t { None, RunLength8, RunLength4, BitFields, EmbeddedJpeg, EmbeddedPng, AlphaBitFields };

constexpr std::uint32_t fileHeaderSize = 14;
constexpr std::uint32_t coreHeaderSize = 12;
constexpr std::uint32_t infoHeaderSize = 40;
constexpr std::uint32_t os2HeaderSize = 64;
constexpr std::uint32_t version4HeaderSize = 108;
constexpr std::uint32_t version5HeaderSize = 124;
// As a pixel in memory this is blue 0, green 0, red 0, alpha 255. It also serves as the mask that
// picks out alpha.
constexpr std::uint32_t opaqueBlack = qToLittleEndian(0xFF000000U);

// The constructor reads the header, masks and palette, and nothing changes them afterwards. Pixels
// are read only in `ReadFrame`, which also rejects the kinds of bitmap that cannot be decoded, so
// the header of such a file can still be described.
class BitmapDecoder final : public Decoder {
public:
    BitmapDecoder(const MediaInput& input, bool isIcon)
        : Decoder(input, CustomImageContainerFormat::Bmp), isIcon(isIcon), start(isIcon ? 0 : fileHeaderSize) {
        // The header begins with its own size, which tells its version and where the other fields
        // lie. It is bounded before that many bytes are read.
        headerSize = LittleEndian<std::uint32_t>(input.Read(start, 4), 0);
        if (headerSize < coreHeaderSize || headerSize > 1024)
            throw MediaLoadError::Damaged();
        fields = input.Read(start, headerSize);
        const bool isCore = headerSize == coreHeaderSize;
        // The oldest header has unsigned 16-bit dimensions, later ones signed 32-bit. In 64 bits,
        // even the most negative height has an absolute value.
        const std::int64_t width =
            isCore ? LittleEndian<std::uint16_t>(fields, 4) : LittleEndian<std::int32_t>(fields, 4);
        const std::int64_t height =
            isCore ? LittleEndian<std::uint16_t>(fields, 6) : LittleEndian<std::int32_t>(fields, 8);
        bits = LittleEndian<std::uint16_t>(fields, isCore ? 10 : 14);
        compression = Field(16);
        // A negative height marks rows stored from the top down.
        isTopDown = height < 0;
        // An icon's height counts the mask too.
        size = CheckedSize(width, std::abs(height) / (isIcon ? 2 : 1), IsRunLength() ? 128 : 8);

        // The order matters: the palette begins where the masks end, and both need the fields set
        // above.
        const std::uint64_t tablesEnd = ReadPalette(ReadMasks());
        pixelOffset = isIcon ? 0 : LittleEndian<std::uint32_t>(input.Read(10, 4), 0);
        // An offset that points into the headers cannot be right, so the pixels are taken to
        // follow the tables. An icon has no file header to state an offset, and its 0 always ends
        // up here.
        if (pixelOffset < start + headerSize)
            pixelOffset = tablesEnd;
    }

    /// The JPEG or PNG that stands in for the pixels, if one does.
    std::unique_ptr<Decoder> OpenEmbedded() const {
        // Null means an ordinary bitmap, which the caller then keeps.
        if (compression != EmbeddedJpeg && compression != EmbeddedPng)
            return nullptr;
        const auto inner = MediaInput::FromBytes(Input().Read(pixelOffset, Input().Size()));
        return compression == EmbeddedJpeg ? OpenJpeg(inner) : OpenPng(inner);
    }

private:
    // Offsets count from the start of the bitmap's header, including its size field.
    std::uint32_t Field(int offset) const { return LittleEndian<std::uint32_t>(fields, offset); }
    bool IsRunLength() const { return compression == RunLength8 || compression == RunLength4; }
    bool IsIndexed() const { return bits <= 8; }
    /// Four samples of s2.13 fixed point, blue first, in linear light.
    bool IsFixedPoint() const { return bits == 64 && compression == None; }
    // For a picture 10 rows high and stored from the bottom up, stored row 0 is row 9.
    int RowAt(int storedRow) const { return isTopDown ? storedRow : size.height() - 1 - storedRow; }
    // Stored rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits need 15 bytes and take
    // 16. The product is widened first, so that it does not overflow an int.
    std::size_t RowBytes(int bitsPerPixel) const {
        return (std::size_t{1} * size.width() * bitsPerPixel + 31) / 32 * 4;
    }

    /// Returns the offset of what follows.
    std::uint64_t ReadMasks() {
        layout.BitsPerPixel = bits;
        if (compression != BitFields && compression != AlphaBitFields) {
            // The fourth byte is unused by definition, yet many programs keep alpha there. `ReadFrame` sorts that out.
            layout.Masks = bits == 16 ? std::array{0x7C00U, 0x3E0U, 0x1FU, 0U}
                                      : std::array{0xFF0000U, 0xFF00U, 0xFFU, bits == 32 ? 0xFF000000U : 0U};
            return start + headerSize;
        }
        // The alpha mask is present if the header is long enough to contain it, 56 bytes, or if
        // the compression promises it.
        const std::uint32_t count = compression == AlphaBitFields || headerSize >= infoHeaderSize + 16 ? 4 : 3;
        const QByteArray masks = Input().Read(start + infoHeaderSize, 4 * count);
        for (int channel = 0; channel < 4; ++channel)
            layout.Masks[channel] = LittleEndian<std::uint32_t>(masks, 4 * channel);
        // The masks lie at offset 40 either way: after a 40-byte header, where three of them end
        // at 52, or inside a longer one, whose own size then decides.
        return start + std::max(headerSize, infoHeaderSize + 4 * count);
    }

    // Entries have 3 bytes after the oldest header and 4 after others. A count of 0 means as many
    // as the depth can address: 16 entries, or 64 bytes, for 4 bits.
    std::uint64_t ReadPalette(std::uint64_t offset) {
        const std::uint64_t entrySize = headerSize == coreHeaderSize ? 3 : 4;
        const std::uint64_t count = Field(32) == 0 && IsIndexed() ? 1U << bits : Field(32);
        // At most 256 entries are read, yet the returned offset passes over all that the file
        // claims, because the pixels come after them.
        const QByteArray entries = Input().Read(offset, std::min(count, palette.size()) * entrySize);
        for (std::size_t index = 0; index < palette.size(); ++index) {
            const auto byte = [&](int channel) -> std::uint32_t {
                return ByteAt(entries, index * entrySize + channel);
            };
            // Entries are stored blue, green, red, and this keeps that order in memory with alpha
            // 255, ready to be copied as a pixel. A fourth byte is ignored.
            palette[index] = opaqueBlack | qToLittleEndian(byte(0) | byte(1) << 8 | byte(2) << 16);
        }
        return offset + count * entrySize;
    }

    bool IsKnownDepth() const {
        return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    }

    void CheckSupported() const {
        const bool isKnownDepth = IsKnownDepth();
        // In the 64-byte OS/2 header, compression 3 means Huffman coding rather than bit fields.
        const bool hasMasks =
            (compression == BitFields || compression == AlphaBitFields) && headerSize != os2HeaderSize;
        if (IsFixedPoint())
            return;
        // Run lengths need a palette, and masks need direct colour; uncompressed pixels may have
        // either.
        if (!isKnownDepth || !(compression == None || (IsRunLength() && IsIndexed()) || (hasMasks && !IsIndexed())))
            throw MediaLoadError::Unsupported("This kind of bitmap is not supported.");
    }

    ColorDescription ReadColor() const {
        if (headerSize < version4HeaderSize)
            return {};
        // These signatures are the constants MBED and sRGB as their bytes lie in a little-endian
        // file. The profile's offset counts from the bitmap's header, hence `start`, and its
        // fields exist only in version 5.
        if (HasSignature(fields, 56, "DEBM") && headerSize >= version5HeaderSize)
            return ColorDescription::FromIccProfile(Input().Read(start + Field(112), Field(116)));
        if (HasSignature(fields, 56, "BGRs"))
            return ColorDescription::FromCodePoints({});
        if (Field(56) != 0)
            return {};
        // Calibrated: three XYZ end points and a gamma, which are all zero in most files that say so.
        ColorDescription::Chromaticities primaries;
        // Turns X, Y, Z into x = X / (X + Y + Z) and likewise y, so the fixed-point scale cancels
        // out. Starting the sum from 0.0 makes it a double, which cannot wrap. The lower bound of
        // 1 avoids dividing by zero, and an all-zero point then fails the test of y.
        const auto endPoint = [&](int offset, double& x, double& y) {
            const double sum = 0.0 + Field(offset) + Field(offset + 4) + Field(offset + 8);
            x = Field(offset) / std::max(sum, 1.0);
            y = Field(offset + 4) / std::max(sum, 1.0);
            return y > 0;
        };
        const bool isGiven = endPoint(60, primaries.RedX, primaries.RedY) &&
                             endPoint(72, primaries.GreenX, primaries.GreenY) &&
                             endPoint(84, primaries.BlueX, primaries.BlueY);
        // The gamma has 16 fractional bits: 131072 means 2.0.
        return isGiven ? ColorDescription::FromChromaticities(primaries, Field(100) / 65536.0, "Calibrated RGB")
                       : ColorDescription();
    }

    // The leftmost pixel is in the highest bits: at depth 4, x = 3 is the lower half of byte 1.
    // The depth must be 1, 2, 4 or 8, so that no index spans two bytes.
    static int IndexAt(const std::uint8_t* row, int x, int depth) {
        const int bit = x * depth;
        return row[bit / 8] >> (8 - depth - bit % 8) & ((1 << depth) - 1);
    }

    /// Returns the number of rows that the file had.
    int ReadRows(InputStream& stream, PixelBuffer& pixels, const CancellationToken& cancellation) const {
        std::vector<std::uint8_t> row(RowBytes(bits));
        // Excludes the padding, so a last row that lacks only its padding still counts.
        const std::size_t needed = (std::size_t{1} * size.width() * bits + 7) / 8;
        for (int y = 0; y < size.height(); ++y) {
            cancellation.ThrowIfCancellationRequested();
            // Rows before this one are kept. The result counts rows in stored order, so users of
            // it must go through `RowAt`.
            if (stream.Read(row.data(), row.size()) < needed)
                return y;
            if (IsFixedPoint()) {
                auto* target = pixels.Row<float>(RowAt(y));
                for (int x = 0; x < size.width(); ++x) {
                    static constexpr int order[] = {2, 1, 0, 3};
                    // With 13 fractional bits, 8192 is 1.0 and 4096 is 0.5. `order` turns the
                    // stored blue, green, red into red, green, blue.
                    for (int channel = 0; channel < 4; ++channel)
                        target[4 * x + channel] =
                            qFromLittleEndian<std::int16_t>(row.data() + 8 * x + 2 * order[channel]) / 8192.0F;
                }
            } else if (IsIndexed()) {
                auto* target = pixels.Row<std::uint32_t>(RowAt(y));
                for (int x = 0; x < size.width(); ++x)
                    target[x] = palette[IndexAt(row.data(), x, bits)];
            } else {
                layout.Unpack(row.data(), pixels.Row(RowAt(y)), size.width());
            }
        }
        return size.height();
    }

    /// Pixels that the runs pass over stay transparent.
    void ReadRuns(InputStream& stream, PixelBuffer& pixels, const CancellationToken& cancellation) const {
        enum Escape { EndOfLine, EndOfBitmap, Move };
        const int depth = compression == RunLength8 ? 8 : 4;
        std::int64_t x = 0;
        int y = 0;
        // Pixels past the right edge are dropped but still counted, so a run never spills into the
        // next row. The loop's condition keeps `y` within the picture.
        const auto put = [&](int index) {
            if (x < size.width())
                pixels.Row<std::uint32_t>(RowAt(y))[x] = palette[index];
            ++x;
        };
        // Just large enough for the longest literal run: 255 pixels of 8 bits, padded to 256
        // bytes.
        std::array<std::uint8_t, 256> data{};
        while (y < size.height() && stream.Read(data.data(), 2) == 2) {
            cancellation.ThrowIfCancellationRequested();
            const int count = data[0];
            const std::uint8_t value = data[1];
            if (count != 0) {
                // A 4-bit run alternates between the halves of its byte: a count of 5 with 0x12
                // gives 1, 2, 1, 2, 1.
                for (int at = 0; at < count; ++at)
                    put(IndexAt(&value, at % (8 / depth), depth));
            } else if (value == EndOfLine) {
                x = 0;
                ++y;
            } else if (value == EndOfBitmap) {
                return;
            } else if (value == Move) {
                // Moves right and then on by stored rows, which is upwards in a bottom-up picture.
                // A move past the last row ends the loop.
                x += stream.ReadByte().value_or(0);
                y += stream.ReadByte().value_or(0);
            } else if (const std::size_t bytes = (value * depth + 15) / 16 * 2;
                       stream.Read(data.data(), bytes) == bytes) {
                // Literal pixels are padded to an even number of bytes: 5 of 4 bits need 3 bytes
                // and take 4. A literal run that the file cuts short draws nothing.
                for (int at = 0; at < value; ++at)
                    put(IndexAt(data.data(), at, depth));
            }
        }
    }

    /// An alpha channel that is zero throughout was not meant as one: the rows become opaque. Tells whether it was
    /// used.
    bool SettleAlpha(PixelBuffer& pixels, int rowCount) const {
        // False also covers pictures that have no alpha to settle, which lets an icon fall back on
        // its mask.
        if (IsIndexed() || !layout.HasAlpha() || pixels.Format() != PixelFormat::Bgra8)
            return false;
        const auto row = [&](int y) { return std::span(pixels.Row<std::uint32_t>(RowAt(y)), size.width()); };
        // Only rows that were read take part, so missing ones are not made opaque. All have to be
        // searched before any is changed, since a single pixel with alpha keeps the whole channel.
        for (int y = 0; y < rowCount; ++y) {
            if (std::ranges::any_of(row(y), [](std::uint32_t pixel) { return pixel & opaqueBlack; }))
                return true;
        }
        for (int y = 0; y < rowCount; ++y) {
            for (std::uint32_t& pixel : row(y))
                pixel |= opaqueBlack;
        }
        return false;
    }

    // The mask follows the colour rows directly, so the stream must stand where `ReadRows` left
    // it. Its rows have one bit a pixel and the same padding: a width of 33 takes 8 bytes. A set
    // bit clears the pixel to transparent, and rows missing from the file leave theirs unchanged.
    void ApplyIconMask(InputStream& stream, PixelBuffer& pixels) const {
        std::vector<std::uint8_t> row(RowBytes(1));
        const int pixelBytes = BytesPerPixel(pixels.Format());
        for (int y = 0; y < size.height() && stream.Read(row.data(), row.size()) == row.size(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                if (IndexAt(row.data(), x, 1))
                    std::fill_n(pixels.Row(RowAt(y)) + x * pixelBytes, pixelBytes, 0);
            }
        }
    }

    FrameHeader ReadHeader(std::uint32_t, bool, const CancellationToken&) override {
        // A bit count that bitmaps do not have describes no pixels: none is stated.
        return {.Size = size,
                .StoredFormat = IsFixedPoint()    ? CustomPixelFormatInfo::Uniform(3, true, 16,
                                                                                   CustomPixelNumericRepresentation::Fixed)
                                : !IsKnownDepth() ? CustomPixelFormatInfo()
                                : IsIndexed()     ? CustomPixelFormatInfo::Indexed(bits, isIcon)
                                                  : layout.StoredFormat(),
                .Dpi = ResolutionFromPixelsPerMetre(static_cast<std::int32_t>(Field(24)),
                                                    static_cast<std::int32_t>(Field(28)))};
    }

    ImageFrame ReadFrame(const DecodeOptions&, const CancellationToken& cancellation) override {
        // Comes before the buffer is allocated, and guarantees the depths that the row readers
        // rely on.
        CheckSupported();
        const PixelFormat format = IsIndexed()      ? PixelFormat::Bgra8
                                   : IsFixedPoint() ? PixelFormat::RgbaFloat
                                                    : layout.OutputFormat();
        PixelBuffer pixels(size, format, AlphaMode::Straight);
        InputStream stream(Input(), pixelOffset);
        if (IsRunLength()) {
            ReadRuns(stream, pixels, cancellation);
        } else {
            const int rowCount = ReadRows(stream, pixels, cancellation);
            // A file that stops partway still gives its rows; only one without a single full row
            // is an error.
            if (rowCount == 0)
                throw MediaLoadError::Damaged("The file ends too early.");
            // `SettleAlpha` changes pixels, so it must run for files too and has to stand first in
            // the condition. An icon that uses its alpha channel ignores the mask.
            if (!SettleAlpha(pixels, rowCount) && isIcon)
                ApplyIconMask(stream, pixels);
        }
        return {std::move(pixels), {}, ReadColor(), ReadHeader(0, true, cancellation).StoredFormat};
    }

    const bool isIcon;
    const std::uint64_t start; ///< Of the bitmap's header.
    std::uint32_t headerSize = 0;
    QByteArray fields;
    QSize size;
    int bits = 0;
    std::uint32_t compression = None;
    bool isTopDown = false;
    MaskLayout layout;
    // Always 256 entries, so that no index of up to 8 bits can fall outside, however few the file
    // has.
    std::array<std::uint32_t, 256> palette{};
    // Counted from the start of the input, not from the bitmap's header.
    std::uint64_t pixelOffset = 0;
};

} // namespace

// For an embedded JPEG or PNG the inner decoder is returned in place of the bitmap, so size and
// colour come from the inner picture.
std::unique_ptr<Decoder> OpenBmp(const MediaInput& input) {
    auto bitmap = std::make_unique<BitmapDecoder>(input, false);
    if (auto embedded = bitmap->OpenEmbedded())
        return embedded;
    return bitmap;
}

// The input must begin at the bitmap's header, without the 14-byte file header. Embedded JPEG and
// PNG are not opened here, and `CheckSupported` rejects them on decoding.
std::unique_ptr<Decoder> OpenIconBitmap(const MediaInput& input) {
    return std::make_unique<BitmapDecoder>(input, true);
}

} // namespace Vistaloom
