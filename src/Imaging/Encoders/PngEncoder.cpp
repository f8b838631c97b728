// PNG, our own writer over zlib: grey of 1 to 16 bits, RGB and RGBA of 8 and 16, and palettes of up to 256 colours.
// Rows are filtered as asked and deflated in pieces on all cores at once, each ending on a byte with a flush, so the
// pieces join into one stream; a photo's PNG takes a fraction of what one zlib stream would.
#include "Imaging/Core/MediaLoadError.h"
#include "Imaging/Encoders/ImageEncoder.h"
#include "Imaging/Encoders/PaletteQuantizer.h"
#include "Imaging/Encoders/PixelPacker.h"
#include "Imaging/Render/ParallelFor.h"
#include "Platform/SystemMemory.h"

#include <QtEndian>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <vector>

#include <zlib.h>

namespace Vistaloom {
namespace {

using enum CustomExportPixelFormat;

constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
/// Rows of about this many bytes go to one piece of the stream.
constexpr std::size_t pieceBytes = 1 << 20;
// Stays below the 2^31 - 1 bytes that PNG allows as a chunk's length.
constexpr std::size_t largestChunk = 1 << 30;

enum Filter : std::uint8_t { NoFilter, Sub, Up, Average, Paeth };

// Frames data as PNG chunks: length, type, data, check. It keeps a reference to the output, which
// must outlive it.
class ChunkWriter {
public:
    explicit ChunkWriter(EncoderOutput& output) : output(output) {}

    // The test for `at == 0` lets empty data through once, so it still gives a chunk, of length 0.
    void Write(const char* type, const QByteArray& data) {
        for (qsizetype at = 0; at == 0 || at < data.size(); at += static_cast<qsizetype>(largestChunk))
            Write(type, {QByteArrayView(data).sliced(at, std::min(data.size() - at, qsizetype(largestChunk)))});
    }

    /// One chunk of those parts one after another, which are less than `largestChunk` together.
    void Write(const char* type, std::initializer_list<QByteArrayView> parts) { Write(type, std::span(parts)); }
    // Walks the parts twice, as the length stands before the data and has to be known first. The
    // check covers the type and the data but not the length. With no parts, a chunk of length 0 is
    // written, its check made from the type alone.
    void Write(const char* type, std::span<const QByteArrayView> parts) {
        qsizetype size = 0;
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
        for (const QByteArrayView part : parts) {
            size += part.size();
            crc = crc32(crc, reinterpret_cast<const Bytef*>(part.data()), static_cast<uInt>(part.size()));
        }
        std::uint8_t length[4];
        qToBigEndian(static_cast<quint32>(size), length);
        output.Write(length, 4);
        output.Write(type, 4);
        for (const QByteArrayView part : parts)
            output.Write(part.data(), static_cast<std::size_t>(part.size()));
        std::uint8_t check[4];
        qToBigEndian(static_cast<quint32>(crc), check);
        output.Write(check, 4);
    }

private:
    EncoderOutput& output;
};

QByteArray BigEndian32(std::uint32_t value) {
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A whole zlib stream with its own header and check, unlike the pieces from Deflate. `size` goes
// in as the buffer's capacity and comes back as the length used, to which the buffer is then cut.
QByteArray Compressed(const QByteArray& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    QByteArray compressed(static_cast<qsizetype>(size), '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
                  static_cast<uLong>(data.size()), 9) != Z_OK)
        throw std::bad_alloc();
    compressed.truncate(static_cast<qsizetype>(size));
    return compressed;
}

// Picks the neighbour nearest to left + up - upLeft. For 10, 20 and 12 the estimate is 18, with
// distances of 8, 2 and 6, so up wins. Ties go to left, then up; a decoder breaks them the same
// way, so the order must not change.
std::uint8_t PaethOf(int left, int up, int upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left), toUp = std::abs(estimate - up),
              toUpLeft = std::abs(estimate - upLeft);
    return static_cast<std::uint8_t>(toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft);
}

/// One filtered row, its filter byte first. `previous` is the row above, unfiltered; zeros for the first.
void FilterRow(Filter filter, const std::uint8_t* row, const std::uint8_t* previous, std::size_t size, int step,
               std::uint8_t* out) {
    out[0] = filter;
    for (std::size_t at = 0; at < size; ++at) {
        // `step` is the distance in bytes to the same byte of the pixel on the left. The first
        // pixel has no such neighbour and counts it as 0.
        const int left = at >= std::size_t(step) ? row[at - step] : 0;
        const int up = previous[at];
        const int upLeft = at >= std::size_t(step) ? previous[at - step] : 0;
        int predicted = 0;
        switch (filter) {
        case Sub: predicted = left; break;
        case Up: predicted = up; break;
        // The sum is made in int, so it does not wrap at 256 before it is halved.
        case Average: predicted = (left + up) / 2; break;
        case Paeth: predicted = PaethOf(left, up, upLeft); break;
        default: break;
        }
        // The difference wraps modulo 256, and a decoder's addition wraps it back: 5 predicted as
        // 10 is stored as 251.
        out[at + 1] = static_cast<std::uint8_t>(row[at] - predicted);
    }
}

/// Adaptive: each row takes the filter whose output has the smallest sum as signed bytes.
void FilterAdaptive(const std::uint8_t* row, const std::uint8_t* previous, std::size_t size, int step,
                    std::uint8_t* out, std::vector<std::uint8_t>& scratch) {
    // The caller keeps `scratch` from row to row, so its memory is reused. It is separate from
    // `out`, which holds the best attempt so far.
    scratch.resize(size + 1);
    std::uint64_t best = UINT64_MAX;
    for (const Filter filter : {NoFilter, Sub, Up, Average, Paeth}) {
        FilterRow(filter, row, previous, size, step, scratch.data());
        // Read as a signed byte, 251 is -5 and counts as 5, so small differences either way are
        // cheap. The filter byte at index 0 is left out, and on a tie the earlier filter stays.
        std::uint64_t sum = 0;
        for (std::size_t at = 1; at <= size; ++at)
            sum += static_cast<std::uint64_t>(std::abs(static_cast<std::int8_t>(scratch[at])));
        if (sum < best) {
            best = sum;
            std::copy(scratch.begin(), scratch.end(), out);
        }
    }
}

/// In blocks kept apart from the heaps, as every thread deflates them by the hundred.
struct Piece {
    SystemMemory::LargeBlock Filtered;
    std::size_t FilteredSize = 0;
    SystemMemory::LargeBlock Deflated;
    std::size_t DeflatedSize = 0;
    // An Adler-32 sum starts at 1, not 0.
    uLong Adler = 1;
};

// Compresses one piece without reference to the others, so pieces can run on separate threads. The
// negative window bits ask for raw deflate with no zlib header or check, as both belong once to
// the joined stream.
void Deflate(Piece& piece, int level, bool isLast) {
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK)
        throw std::bad_alloc();
    // The bytes beyond the bound leave room for the marker that a sync flush appends.
    const std::size_t capacity = deflateBound(&stream, static_cast<uLong>(piece.FilteredSize)) + 16;
    piece.Deflated = SystemMemory::MakeLargeBlock(capacity);
    stream.next_in = reinterpret_cast<Bytef*>(piece.Filtered.get());
    stream.avail_in = static_cast<uInt>(piece.FilteredSize);
    stream.next_out = reinterpret_cast<Bytef*>(piece.Deflated.get());
    stream.avail_out = static_cast<uInt>(capacity);
    // A sync flush fills up the last byte and leaves the stream open, so the next piece can follow
    // directly. Only the last piece may finish the stream; a decoder would stop at an earlier end.
    const int result = deflate(&stream, isLast ? Z_FINISH : Z_SYNC_FLUSH);
    piece.DeflatedSize = stream.total_out;
    deflateEnd(&stream);
    // The stream has been released by now, so throwing here leaks nothing of zlib's.
    if (result != (isLast ? Z_STREAM_END : Z_OK))
        throw std::bad_alloc();
    // Taken over the bytes before compression, as zlib's check demands, and from a fresh start, so
    // that WritePixels can combine the sums of the pieces in order.
    piece.Adler =
        adler32(1, reinterpret_cast<const Bytef*>(piece.Filtered.get()), static_cast<uInt>(piece.FilteredSize));
}

class PngEncoder final : public ImageEncoder {
public:
    // Writes the first frame only. The chunks before the pixels come out in the order PNG needs:
    // header first, then the colour profile, the palette and its alphas.
    void Encode(std::span<const EncoderFrame> frames, const EncoderSettings& settings, EncoderOutput& output,
                const CancellationToken& cancellation) override {
        const EncoderFrame& frame = frames.front();
        const EncoderPixelSource& source = *frame.Pixels;
        const QSize size = source.Size();
        const CustomExportPixelFormatInfo& info =
            *ExportImageFormatHelper::GetExportPixelFormatInfo(settings.PixelFormat);
        const bool isIndexed = info.ColorType == CustomExportPixelFormatColorType::Indexed;
        // The header wants bits per sample, or per index in a palette picture: RGB of 48 bits is
        // written as 16.
        const int bits = isIndexed ? info.BitsPerPixel : info.BitsPerSample();
        const std::uint8_t colorType = isIndexed                                                  ? 3
                                       : info.ColorType == CustomExportPixelFormatColorType::Gray ? 0
                                       : info.HasAlpha()                                          ? 6
                                                                                                  : 2;
        ChunkWriter chunks(output);
        output.Write(signature, sizeof signature);
        QByteArray header = BigEndian32(static_cast<std::uint32_t>(size.width())) +
                            BigEndian32(static_cast<std::uint32_t>(size.height()));
        // After depth and colour type come three zeros: PNG's one compression method, its one
        // filter method and no interlacing.
        header.append(char(bits)).append(char(colorType)).append('\0').append('\0').append('\0');
        chunks.Write("IHDR", header);
        // The profile stands before the palette, as the PNG specification orders them.
        if (!settings.IccProfile.isEmpty())
            chunks.Write("iCCP", QByteArray("ICC profile\0\0", 13) + Compressed(settings.IccProfile));

        IndexedFrame indexed;
        if (isIndexed) {
            // The depth sets the limit: 4 bits allow 16 colours. Alpha is kept because tRNS can
            // hold one for each palette entry.
            indexed = QuantizeFrame(frame, settings, 1 << bits, RgbaAlpha::Kept, cancellation);
            QByteArray palette, alphas;
            for (const Color& color : indexed.Palette) {
                palette.append(char(color.R)).append(char(color.G)).append(char(color.B));
                alphas.append(char(color.A));
            }
            // Entries past the end of tRNS count as opaque, so opaque alphas at the end need no
            // storing: 0, 128, 255, 255 shrinks to 0, 128. A wholly opaque palette leaves nothing,
            // and the chunk is left out.
            while (!alphas.isEmpty() && static_cast<std::uint8_t>(alphas.back()) == 255)
                alphas.chop(1);
            chunks.Write("PLTE", palette);
            if (!alphas.isEmpty())
                chunks.Write("tRNS", alphas);
        }
        // The closing 1 gives the unit as the metre. Without both resolutions the chunk is left
        // out.
        if (settings.DpiX > 0 && settings.DpiY > 0)
            chunks.Write("pHYs", BigEndian32(PixelsPerMetre(settings.DpiX)) +
                                     BigEndian32(PixelsPerMetre(settings.DpiY)) + QByteArray(1, '\1'));
        if (!settings.Metadata.Exif.isEmpty())
            chunks.Write("eXIf", settings.Metadata.Exif);
        // The length is given because the text holds zeros, at which a plain C string would end.
        // They close the keyword, mark the text as uncompressed and leave language and translated
        // keyword empty.
        if (!settings.Metadata.Xmp.isEmpty())
            chunks.Write("iTXt", QByteArray("XML:com.adobe.xmp\0\0\0\0\0", 22) + settings.Metadata.Xmp);

        WritePixels(source, settings, isIndexed ? &indexed : nullptr, bits, chunks, cancellation);
        chunks.Write("IEND", {});
    }

private:
    // Works in batches: rows are packed and filtered in order on this thread, the batch's pieces
    // are deflated in parallel, and the results go out as one IDAT chunk. `indexed` is null for a
    // picture of samples.
    static void WritePixels(const EncoderPixelSource& source, const EncoderSettings& settings,
                            const IndexedFrame* indexed, int bits, ChunkWriter& chunks,
                            const CancellationToken& cancellation) {
        const QSize size = source.Size();
        // Made only for samples, as PixelPacker's constructor throws for an indexed format.
        const std::optional<PixelPacker> packer =
            indexed
                ? std::nullopt
                : std::optional<PixelPacker>(std::in_place, settings.PixelFormat, settings.Matte, settings.IsLinear);
        // Rounded up to whole bytes and multiplied in 64 bits: ten 1-bit pixels take 2 bytes, ten
        // RGB pixels of 16 bits take 60.
        const auto rowBytes = static_cast<std::size_t>(
            (std::int64_t{size.width()} * bits *
                 (indexed ? 1
                          : ExportImageFormatHelper::GetExportPixelFormatInfo(settings.PixelFormat)->ChannelCount()) +
             7) /
            8);
        // Bytes to a pixel, 3 for 8-bit RGB. Pixels smaller than a byte would often give 0, but
        // PNG filters them against the byte before, hence at least 1.
        const int step = std::max(1, int(rowBytes / std::max(size.width(), 1)));
        const auto filter = [&] {
            switch (settings.PngCompression) {
            case CustomPngCompression::None: return NoFilter;
            case CustomPngCompression::Sub: return Sub;
            case CustomPngCompression::Average: return Average;
            case CustomPngCompression::Paeth: return Paeth;
            default: return Up;
            }
        }();
        // Maximum tries all five filters on each row, so the fixed filter chosen above goes
        // unused.
        const bool isAdaptive = settings.PngCompression == CustomPngCompression::Maximum;
        const int level = isAdaptive ? 9 : 3;

        std::vector<std::uint8_t> row(rowBytes), previous(rowBytes, 0), scratch;
        // The 1 added is the filter byte. An RGB row of 4000 pixels takes 12001 bytes, so 87 rows
        // make a piece; a row larger than a piece gets one to itself.
        const int rowsPerPiece = static_cast<int>(std::max<std::size_t>(1, pieceBytes / (rowBytes + 1)));
        // Limits how much is held at once: filtered data stays near 16 MiB unless single rows
        // exceed a piece.
        const int piecesAtOnce = 16;
        const int stripRows = StripRowsFor(size.width(), source.IsHighBitDepth() ? 16 : 4);
        QImage strip;
        // Declared outside the loop because strips and pieces have different heights, so a strip
        // may serve the end of one piece or batch and the start of the next.
        int stripTop = 0, stripCount = 0;
        uLong adler = 1;
        bool isFirst = true;
        for (int top = 0; top < size.height();) {
            // Filtering follows the rows in order; deflating the pieces does not.
            std::vector<Piece> pieces;
            for (int count = 0; count < piecesAtOnce && top < size.height(); ++count) {
                Piece& piece = pieces.emplace_back();
                const int rows = std::min(rowsPerPiece, size.height() - top);
                piece.FilteredSize = static_cast<std::size_t>(rows) * (rowBytes + 1);
                piece.Filtered = SystemMemory::MakeLargeBlock(piece.FilteredSize);
                for (int y = top; y < top + rows; ++y) {
                    if (indexed) {
                        indexed->PackRow(y, bits, row.data());
                    } else {
                        if (y >= stripTop + stripCount) {
                            stripTop = y;
                            stripCount = std::min(stripRows, size.height() - y);
                            strip = source.Strip(stripTop, stripCount, cancellation);
                        }
                        packer->Pack(strip, y - stripTop, source.IsCmyk(), row.data());
                        // The packer writes in the host's byte order and PNG stores the high byte
                        // first. This comes before filtering, which works on the bytes as they are
                        // stored.
                        if (bits == 16) {
                            auto* samples = reinterpret_cast<std::uint16_t*>(row.data());
                            for (std::size_t at = 0; at < rowBytes / 2; ++at)
                                samples[at] = qToBigEndian(samples[at]);
                        }
                    }
                    auto* out = reinterpret_cast<std::uint8_t*>(piece.Filtered.get()) + (y - top) * (rowBytes + 1);
                    if (isAdaptive)
                        FilterAdaptive(row.data(), previous.data(), rowBytes, step, out, scratch);
                    else
                        FilterRow(filter, row.data(), previous.data(), rowBytes, step, out);
                    // The unfiltered row becomes the one above for the next, across pieces and
                    // batches too, and the older buffer is free to be overwritten.
                    std::swap(row, previous);
                }
                top += rows;
            }
            const bool endsHere = top >= size.height();
            // Each call touches only its own piece, so their order does not matter. Finishing is
            // kept for the last piece of the last batch.
            ParallelFor(pieces.size(), cancellation, [&](std::size_t index) {
                Deflate(pieces[index], level, endsHere && index + 1 == pieces.size());
            });
            // A chunk of the pieces as they stand, after the stream's header and before its check, so that the stream
            // is never held whole nor copied into a buffer of the heaps.
            std::vector<QByteArrayView> parts;
            // The two bytes of the zlib header open the joined stream once, so later chunks go
            // without them.
            if (isFirst)
                parts.emplace_back("\x78\x5E", 2);
            isFirst = false;
            for (Piece& piece : pieces) {
                // Combining needs the length of each piece before compression, and the pieces in
                // stream order, for the result to equal the sum over all filtered rows.
                adler = adler32_combine(adler, piece.Adler, static_cast<z_off_t>(piece.FilteredSize));
                parts.emplace_back(reinterpret_cast<const char*>(piece.Deflated.get()), qsizetype(piece.DeflatedSize));
            }
            // Named outside the condition because `parts` holds a view of its bytes, which must
            // live until the chunk is written.
            const QByteArray check = BigEndian32(static_cast<std::uint32_t>(adler));
            if (endsHere)
                parts.emplace_back(check);
            chunks.Write("IDAT", parts);
        }
    }
};

} // namespace

std::unique_ptr<ImageEncoder> MakePngEncoder() {
    return std::make_unique<PngEncoder>();
}

} // namespace Vistaloom
