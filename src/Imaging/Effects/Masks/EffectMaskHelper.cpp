/*
 * Packs the alpha of an image area into bytes and turns such bytes back into an image. Encoding
 * crops to the used area, writes the rows without gaps, then optionally packs them as runs and
 * optionally compresses the result with zlib. Decoding undoes these steps in reverse order and
 * checks every size and packet on the way, throwing InvalidMaskData when something does not fit.
 * The encoding record that travels with the bytes ties both directions together: its uncompressed
 * size is the byte count between the run step and the zlib step.
 */
#include "Imaging/Effects/Masks/EffectMaskHelper.h"

#include "Platform/EnumNames.h"

#include <cstring>

#define ZLIB_CONST
#include <zlib.h>

namespace Vistaloom {

namespace {

using Bytes = std::span<const std::uint8_t>;

/// A shorter run costs more than it saves.
constexpr std::size_t MinRun = 4;

void Require(bool condition, const char* fault) {
    if (!condition)
        throw InvalidMaskData(fault);
}

Bytes BytesOf(const QByteArray& array) {
    return {reinterpret_cast<const std::uint8_t*>(array.data()), std::size_t(array.size())};
}

// NaN fails the comparisons and is refused. Sides must be whole numbers within the limits, so the
// casts to int lose nothing; the product is taken in double to avoid float rounding.
QSize CheckedSize(float width, float height) {
    const auto isSide = [](float side) {
        return side >= 1 && side <= EffectMaskHelper::MaxSide && side == std::floor(side);
    };
    Require(isSide(width) && isSide(height) && double(width) * height <= EffectMaskHelper::MaxPixels,
            "The size of the mask is not valid.");
    return {int(width), int(height)};
}

// The length is shifted up by one to make room for the run flag, then written in groups of seven
// bits, lowest first, with the high bit set on all but the last byte. A run of 300 gives 601,
// stored as D9 04 in hex.
void AppendHeader(QByteArray& out, std::uint64_t length, bool isRun) {
    std::uint64_t number = length << 1 | (isRun ? 1 : 0);
    for (; number >= 0x80; number >>= 7)
        out.append(char(number | 0x80));
    out.append(char(number));
}

// Yields packets of either literal bytes or one repeated byte. The pixels 5 5 7 7 7 7 become 04 05
// 05 09 07: two literals, then a run of four sevens.
QByteArray EncodeRuns(Bytes pixels) {
    QByteArray out;
    auto literals = pixels.begin();
    const auto flushLiterals = [&](Bytes::iterator end) {
        // A packet of length 0 would be refused on reading, so none is written.
        if (end == literals)
            return;
        AppendHeader(out, end - literals, false);
        out.append(reinterpret_cast<const char*>(&*literals), end - literals);
    };
    for (auto start = pixels.begin(); start != pixels.end();) {
        const auto end =
            std::find_if(start, pixels.end(), [value = *start](std::uint8_t next) { return next != value; });
        if (std::size_t(end - start) >= MinRun) {
            flushLiterals(start);
            AppendHeader(out, end - start, true);
            out.append(char(*start));
            // Moves on only after a run. Shorter stretches stay behind this mark and join the next
            // literal packet.
            literals = end;
        }
        start = end;
    }
    flushLiterals(pixels.end());
    return out;
}

/// Calls `visit(length, bytes)` for each packet, where a run has one byte. The packets must add up to `pixelCount`.
template <class Visit>
void ReadPackets(Bytes packets, std::size_t pixelCount, Visit visit) {
    while (!packets.empty()) {
        std::uint64_t header = 0;
        for (int shift = 0;; shift += 7) {
            // Allows five header bytes at most, with shifts 0 to 28, so an endless chain of
            // continuation bytes ends in an error and the shift stays within 64 bits.
            Require(!packets.empty() && shift < 35, "A run of the mask is damaged.");
            const std::uint8_t byte = packets.front();
            packets = packets.subspan(1);
            header |= std::uint64_t(byte & 0x7F) << shift;
            if (byte < 0x80)
                break;
        }
        const std::size_t length = header >> 1;
        const std::size_t stored = header & 1 ? 1 : length;
        // Checking against the pixels still missing keeps the subtraction below from wrapping, and
        // checking the stored bytes keeps both span cuts in range.
        Require(length > 0 && length <= pixelCount && stored <= packets.size(), "A run of the mask is too long.");
        visit(length, packets.first(stored));
        packets = packets.subspan(stored);
        pixelCount -= length;
    }
    Require(pixelCount == 0, "The mask has too few pixels.");
}

// Produces the zlib stream that stands behind XpressHuff here. The buffer has the worst-case size,
// and compress2 overwrites size with the length really used.
QByteArray Deflate(const QByteArray& bytes) {
    uLongf size = compressBound(bytes.size());
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, BytesOf(bytes).data(), bytes.size(), 3) != Z_OK)
        throw std::bad_alloc();
    out.resize(qsizetype(size));
    out.squeeze();
    return out;
}

/// The result grows with what the stream really gives, not with what it is said to hold.
std::vector<std::uint8_t> Inflate(Bytes bytes, std::size_t expectedSize, const CancellationToken& cancellation) {
    constexpr std::size_t Step = 1 << 20;
    z_stream stream{.next_in = bytes.data(), .avail_in = uInt(bytes.size())};
    if (inflateInit(&stream) != Z_OK)
        throw std::bad_alloc();
    // Frees the zlib state on every way out, including a cancellation or a failed check.
    const std::unique_ptr<z_stream, decltype(&inflateEnd)> closer(&stream, inflateEnd);
    std::vector<std::uint8_t> out;
    int status = Z_OK;
    while (status == Z_OK && stream.total_out <= expectedSize) {
        cancellation.ThrowIfCancellationRequested();
        // Grows by at most 1 MiB a round, up to one byte more than expected. That spare byte shows
        // when a stream holds too much: total_out then passes expectedSize, the loop ends and the
        // check below fails. A stream cut short ends the loop with an error status instead.
        out.resize(std::min(stream.total_out + Step, expectedSize + 1));
        stream.next_out = out.data() + stream.total_out;
        stream.avail_out = uInt(out.size() - stream.total_out);
        status = inflate(&stream, Z_NO_FLUSH);
    }
    Require(status == Z_STREAM_END && stream.total_out == expectedSize, "The compressed mask is damaged.");
    out.resize(expectedSize);
    return out;
}

} // namespace

EncodeEffectMaskDataResult EffectMaskHelper::EncodeEffectMaskData(const QImage& bitmap, Rect usedBounds,
                                                                  EffectMaskCompressionType compression,
                                                                  EffectMaskGpuCompressionType gpuCompression,
                                                                  const CancellationToken& cancellation) {
    const Rect used = usedBounds.Intersected({0, 0, double(bitmap.width()), double(bitmap.height())});
    // An area outside the bitmap gives a default result, with no data and the type None.
    if (!(used.Width > 0 && used.Height > 0))
        return {};
    // Grows outwards to whole pixels, so partly used ones are kept: a span from 2.5 to 5.2 becomes
    // columns 2 to 5.
    const QRect area = QRectF(used.X, used.Y, used.Width, used.Height).toAlignedRect() & bitmap.rect();
    // Called only for its exception; decoding would refuse the same sizes.
    CheckedSize(float(area.width()), float(area.height()));
    const QImage alpha = bitmap.convertToFormat(QImage::Format_Alpha8);

    EncodeEffectMaskDataResult result{{EffectMaskDataType::BitmapA8, compression, gpuCompression}};
    result.DataOffset = Vector2(area.x(), area.y());
    result.DataDimensions = Vector2(area.width(), area.height());
    result.Data.reserve(qsizetype(area.width()) * area.height());
    // Copied row by row because QImage pads its scan lines, while the stored rows follow each
    // other directly.
    for (int y = area.top(); y <= area.bottom(); ++y)
        result.Data.append(reinterpret_cast<const char*>(alpha.constScanLine(y)) + area.x(), area.width());
    cancellation.ThrowIfCancellationRequested();
    if (gpuCompression == EffectMaskGpuCompressionType::CustomRLE)
        result.Data = EncodeRuns(BytesOf(result.Data));
    // Must be set between the two steps: with runs it counts packet bytes, not pixels, and
    // decoding needs it to know how much to inflate.
    result.UncompressedDataSize = std::uint32_t(result.Data.size());
    cancellation.ThrowIfCancellationRequested();
    if (compression == EffectMaskCompressionType::XpressHuff)
        result.Data = Deflate(result.Data);
    return result;
}

// The declared sizes are checked against each other before anything is allocated from them. The
// result holds one byte per pixel, row by row without gaps.
std::vector<std::uint8_t> EffectMaskHelper::DecodePixels(const EffectMaskEncoding& encoding, const QByteArray& data,
                                                         const CancellationToken& cancellation) {
    Require(encoding.DataType == EffectMaskDataType::BitmapA8 && IsEnumDefined(encoding.CompressionType) &&
                IsEnumDefined(encoding.GpuCompressionType),
            "The format of the mask is not known.");
    const QSize size = CheckedSize(encoding.DataDimensions.X, encoding.DataDimensions.Y);
    const std::size_t pixelCount = std::size_t(size.width()) * size.height();
    const bool hasRuns = encoding.GpuCompressionType == EffectMaskGpuCompressionType::CustomRLE;
    // At worst every pixel is a packet of two bytes.
    Require(hasRuns ? encoding.UncompressedDataSize <= 2 * pixelCount : encoding.UncompressedDataSize == pixelCount,
            "The mask's data does not match its size.");

    Bytes bytes = BytesOf(data);
    // Lives outside the branch because bytes goes on pointing into it.
    std::vector<std::uint8_t> inflated;
    if (encoding.CompressionType == EffectMaskCompressionType::XpressHuff)
        bytes = inflated = Inflate(bytes, encoding.UncompressedDataSize, cancellation);
    // Needed for data that was not compressed, whose real length has not been compared until now.
    Require(bytes.size() == encoding.UncompressedDataSize, "The mask's data does not match its size.");
    if (!hasRuns)
        return {bytes.begin(), bytes.end()};

    // A first pass only checks the packets, so the memory for the pixels is taken once they are
    // known to add up.
    ReadPackets(bytes, pixelCount, [](std::size_t, Bytes) {});
    cancellation.ThrowIfCancellationRequested();
    std::vector<std::uint8_t> pixels;
    pixels.reserve(pixelCount);
    ReadPackets(bytes, pixelCount, [&](std::size_t length, Bytes stored) {
        // A run of length 1 also matches here, with the same outcome, as its one byte is the
        // pixel.
        if (stored.size() == length)
            pixels.insert(pixels.end(), stored.begin(), stored.end());
        else
            pixels.insert(pixels.end(), length, stored.front());
    });
    return pixels;
}

QImage EffectMaskHelper::DecodeEffectMaskData(const EffectMaskEncoding& encoding, const QByteArray& data,
                                              Vector2 outputOffset, Size outputSize,
                                              const CancellationToken& cancellation) {
    if (outputSize.Width == 0 || outputSize.Height == 0)
        return {};
    const QSize size = CheckedSize(std::ceil(outputSize.Width), std::ceil(outputSize.Height));
    // Bounds the offset before it is cast to int; NaN fails here too.
    Require(std::abs(outputOffset.X) <= MaxSide && std::abs(outputOffset.Y) <= MaxSide,
            "The offset of the mask is not valid.");
    const auto pixels = DecodePixels(encoding, data, cancellation);

    QImage bitmap(size, QImage::Format_Alpha8);
    if (bitmap.isNull())
        throw std::bad_alloc();
    // A new QImage has undefined contents, and what the mask does not cover must be 0.
    bitmap.fill(0);
    const QRect placed(int(std::nearbyint(outputOffset.X)), int(std::nearbyint(outputOffset.Y)),
                       int(encoding.DataDimensions.X), int(encoding.DataDimensions.Y));
    const QRect shown = placed & bitmap.rect();
    // Copies just the overlap; with none the rectangle is empty and the loop does not run. For an
    // offset of -3, a mask 10 wide and an output 5 wide, columns 0 to 4 are filled from mask
    // columns 3 to 7.
    for (int y = shown.top(); y <= shown.bottom(); ++y)
        std::memcpy(bitmap.scanLine(y) + shown.x(),
                    &pixels[std::size_t(y - placed.y()) * placed.width() + (shown.x() - placed.x())], shown.width());
    return bitmap;
}

} // namespace Vistaloom
