// Device-independent bitmaps, our own: a version 5 header, palettes of 2, 16 and 256 colours, 5-5-5 and 5-6-5,
// 24 and 32 bits with alpha, and the 64-bit form of s2.13 linear light. Rows go bottom up; a profile follows them.
#include "Imaging/Core/MediaLoadError.h"
#include "Imaging/Encoders/ImageEncoder.h"
#include "Imaging/Encoders/PaletteQuantizer.h"
#include "Imaging/Encoders/PixelPacker.h"

#include <QtEndian>

#include <cmath>

namespace Vistaloom {
namespace {

using enum CustomExportPixelFormat;

constexpr std::uint32_t fileHeaderSize = 14;
constexpr std::uint32_t version5HeaderSize = 124;
// Values of the header's compression field: plain rows, or rows whose channels are described by
// bit masks.
constexpr std::uint32_t none = 0, bitFields = 3;

// A zero-filled buffer whose fields are set by byte offset, in little-endian order. Fields that
// are not set stay zero, and offsets are not checked, so they must lie within the size given at
// construction.
class BmpWriter {
public:
    explicit BmpWriter(std::size_t size) : bytes(static_cast<qsizetype>(size), '\0') {}
    void U16(std::size_t at, std::uint16_t value) { qToLittleEndian(value, bytes.data() + at); }
    void U32(std::size_t at, std::uint32_t value) { qToLittleEndian(value, bytes.data() + at); }
    // Copies exactly four bytes, so a shorter text needs padding: the two zeros after "BM" are
    // overwritten by the file size at offset 2.
    void Text(std::size_t at, const char* text) { std::memcpy(bytes.data() + at, text, 4); }
    QByteArray bytes;
};

class BmpEncoder final : public ImageEncoder {
public:
    void Encode(std::span<const EncoderFrame> frames, const EncoderSettings& settings, EncoderOutput& output,
                const CancellationToken& cancellation) override {
        const EncoderFrame& frame = frames.front();
        const EncoderPixelSource& source = *frame.Pixels;
        const QSize size = source.Size();
        const CustomExportPixelFormatInfo& info =
            *ExportImageFormatHelper::GetExportPixelFormatInfo(settings.PixelFormat);
        const bool isIndexed = info.ColorType == CustomExportPixelFormatColorType::Indexed;
        const int bits = info.BitsPerPixel;
        // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
        // 32 * 4 = 16 bytes.
        const std::uint64_t rowBytes = (std::uint64_t{1} * size.width() * bits + 31) / 32 * 4;
        const std::uint64_t pixelBytes = rowBytes * size.height();

        // Stays empty for direct colours, so the palette loop below then does nothing.
        IndexedFrame indexed;
        if (isIndexed)
            // A bitmap's palette has no alpha, so the matte lies under wholly.
            indexed = QuantizeFrame(frame, settings, 1 << bits, RgbaAlpha::Opaque, cancellation);
        // Room for the full palette, 4 bytes an entry: 64 bytes at 4 bits, 1024 at 8. Entries that
        // the quantizer leaves unused stay zero.
        const std::uint32_t paletteBytes = isIndexed ? 4U << bits : 0;
        const std::uint64_t pixelOffset = fileHeaderSize + version5HeaderSize + paletteBytes;
        // Summed in 64 bits, because the header's size and offset fields hold 32 and would wrap
        // for a larger file.
        const std::uint64_t fileSize = pixelOffset + pixelBytes + settings.IccProfile.size();
        if (fileSize > std::numeric_limits<std::uint32_t>::max())
            throw MediaLoadError::TooLarge();

        BmpWriter header(pixelOffset);
        header.Text(0, "BM\0\0");
        header.U32(2, static_cast<std::uint32_t>(fileSize));
        header.U32(10, static_cast<std::uint32_t>(pixelOffset));
        const std::size_t v5 = fileHeaderSize;
        header.U32(v5, version5HeaderSize);
        header.U32(v5 + 4, static_cast<std::uint32_t>(size.width()));
        // A positive height tells readers that the bottom row comes first, which both ways of
        // writing rows keep to.
        header.U32(v5 + 8, static_cast<std::uint32_t>(size.height()));
        header.U16(v5 + 12, 1);
        header.U16(v5 + 14, static_cast<std::uint16_t>(bits));
        // Without masks, 16 bits mean 5-5-5, so 5-6-5 has to declare its own. The 32-bit form
        // needs them to declare its alpha.
        const bool hasMasks = settings.PixelFormat == RGB16Bit565 || settings.PixelFormat == RGBA32Bit;
        header.U32(v5 + 16, hasMasks ? bitFields : none);
        header.U32(v5 + 20, static_cast<std::uint32_t>(pixelBytes));
        // With either value missing, both fields stay zero, which states no resolution.
        if (settings.DpiX > 0 && settings.DpiY > 0) {
            header.U32(v5 + 24, PixelsPerMetre(settings.DpiX));
            header.U32(v5 + 28, PixelsPerMetre(settings.DpiY));
        }
        // The count of colours in use, which may be below the room reserved; the pixel offset
        // still skips all of that room.
        if (isIndexed)
            header.U32(v5 + 32, static_cast<std::uint32_t>(indexed.Palette.size()));
        if (settings.PixelFormat == RGB16Bit565) {
            header.U32(v5 + 40, 0xF800), header.U32(v5 + 44, 0x7E0), header.U32(v5 + 48, 0x1F);
        } else if (settings.PixelFormat == RGBA32Bit) {
            // As a little-endian number, a pixel has blue in its first byte and alpha in its last,
            // the order that WriteRows makes by swapping.
            header.U32(v5 + 40, 0xFF0000), header.U32(v5 + 44, 0xFF00), header.U32(v5 + 48, 0xFF);
            header.U32(v5 + 52, 0xFF000000);
        }
        if (!settings.IccProfile.isEmpty()) {
            // The colour space field is a number whose letters read MBED, and sRGB below, so in
            // little-endian order they stand reversed.
            header.Text(v5 + 56, "DEBM");
            // Counted from the start of the version 5 header, not of the file, so the 14 bytes
            // before it are left out.
            header.U32(v5 + 112, static_cast<std::uint32_t>(version5HeaderSize + paletteBytes + pixelBytes));
            header.U32(v5 + 116, static_cast<std::uint32_t>(settings.IccProfile.size()));
        } else if (!settings.IsLinear) {
            header.Text(v5 + 56, "BGRs");
        }
        header.U32(v5 + 108, 4); // Pictures: perceptual.
        for (std::size_t at = 0; at < indexed.Palette.size(); ++at) {
            const Color& color = indexed.Palette[at];
            // Blue, green, red, and a fourth byte that stays zero.
            const std::size_t entry = v5 + version5HeaderSize + 4 * at;
            header.bytes[static_cast<qsizetype>(entry)] = static_cast<char>(color.B);
            header.bytes[static_cast<qsizetype>(entry + 1)] = static_cast<char>(color.G);
            header.bytes[static_cast<qsizetype>(entry + 2)] = static_cast<char>(color.R);
        }
        output.Write(header.bytes.constData(), static_cast<std::size_t>(header.bytes.size()));

        std::vector<std::uint8_t> row(rowBytes);
        if (isIndexed) {
            for (int y = size.height() - 1; y >= 0; --y) {
                indexed.PackRow(y, bits, row.data());
                output.Write(row.data(), row.size());
            }
        } else {
            WriteRows(source, settings, row, output, cancellation);
        }
        output.Write(settings.IccProfile.constData(), static_cast<std::size_t>(settings.IccProfile.size()));
    }

private:
    static void WriteRows(const EncoderPixelSource& source, const EncoderSettings& settings,
                          std::vector<std::uint8_t>& row, EncoderOutput& output,
                          const CancellationToken& cancellation) {
        const QSize size = source.Size();
        const PixelPacker packer(settings.PixelFormat, settings.Matte, settings.IsLinear);
        const int stripRows = StripRowsFor(size.width(), source.IsHighBitDepth() ? 16 : 4);
        // Strips are taken from the bottom of the picture upwards, so only one is held at a time:
        // with 10 rows and 4 to a strip they start at rows 6, 2 and 0, the last with 2 rows.
        for (int bottom = size.height(); bottom > 0; bottom -= stripRows) {
            const int top = std::max(0, bottom - stripRows);
            const QImage strip = source.Strip(top, bottom - top, cancellation);
            // Here y counts within the strip, and runs down so that the file's rows stay bottom up
            // across strips.
            for (int y = bottom - top - 1; y >= 0; --y) {
                packer.Pack(strip, y, source.IsCmyk(), row.data());
                // Samples go blue first.
                if (settings.PixelFormat == RGB24Bit || settings.PixelFormat == RGBA32Bit) {
                    // The swap stops at the picture's width, so the padding at the row's end is
                    // left alone.
                    const int step = settings.PixelFormat == RGB24Bit ? 3 : 4;
                    for (int x = 0; x < size.width(); ++x)
                        std::swap(row[step * x], row[step * x + 2]);
                } else if (settings.PixelFormat == RGBA64BitFixedPoint) {
                    auto* samples = reinterpret_cast<std::int16_t*>(row.data());
                    for (int x = 0; x < size.width(); ++x)
                        std::swap(samples[4 * x], samples[4 * x + 2]);
                }
                output.Write(row.data(), row.size());
            }
        }
    }
};

} // namespace

std::unique_ptr<ImageEncoder> MakeBmpEncoder() {
    return std::make_unique<BmpEncoder>();
}

} // namespace Vistaloom
