// TIFF, JPEG XR and HEIC are written by a `vistaloom-codec` worker, so that the program starts without their
// libraries. The frames are packed here in the output's layout, and the file comes back whole.
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Imaging/Encoders/ImageEncoder.h"
#include "Imaging/Encoders/PaletteQuantizer.h"
#include "Imaging/Encoders/PixelPacker.h"
#include "Imaging/Render/ParallelFor.h"
#include "Platform/JobThreads.h"

#include <optional>

namespace Vistaloom {
namespace {

class WorkerEncoder final : public ImageEncoder {
public:
    explicit WorkerEncoder(CustomExportImageFormat format) : format(format) {}

    void Encode(std::span<const EncoderFrame> frames, const EncoderSettings& settings, EncoderOutput& output,
                const CancellationToken& cancellation) override {
        const CustomExportPixelFormatInfo& info =
            *ExportImageFormatHelper::GetExportPixelFormatInfo(settings.PixelFormat);
        const bool isIndexed = info.ColorType == CustomExportPixelFormatColorType::Indexed;
        WorkerEncodeRequest request{.Format = static_cast<std::uint8_t>(format),
                                    .PixelFormat = static_cast<std::uint8_t>(settings.PixelFormat),
                                    .TiffCompression = static_cast<std::uint8_t>(settings.TiffCompression),
                                    .Quality = settings.Quality,
                                    .DpiX = settings.DpiX,
                                    .DpiY = settings.DpiY,
                                    .IccProfile = settings.IccProfile,
                                    .Exif = settings.Metadata.Exif,
                                    .Xmp = settings.Metadata.Xmp,
                                    .PhotoshopResources = settings.Metadata.PhotoshopResources,
                                    .EmbedThumbnail = settings.EmbedThumbnail};
        // Rows are padded to whole bytes: 10 pixels at 4 bits are 40 bits, (40 + 7) / 8 = 5 bytes,
        // and 3 pixels at 1 bit still take 1. The leading `std::size_t{1}` keeps the product out
        // of `int`, where a large frame would overflow.
        const auto bytesOf = [&](const EncoderFrame& frame) {
            const QSize size = frame.Pixels->Size();
            return (std::size_t{1} * size.width() * info.BitsPerPixel + 7) / 8 * std::size_t(size.height());
        };
        std::uint64_t total = 0;
        for (const EncoderFrame& frame : frames)
            total += bytesOf(frame);
        // Checked before the memory is asked for. The second limit matters because Qt's containers
        // count their bytes in `qsizetype`.
        if (total > PixelBuffer::AllowedBytes() || total > std::uint64_t(std::numeric_limits<qsizetype>::max()))
            throw MediaLoadError::TooLarge();
        // Straight into the memory that the worker reads.
        const MediaInput packed = MediaInput::Filled(total, [&](std::span<std::uint8_t> memory) {
            for (const EncoderFrame& frame : frames) {
                const QSize size = frame.Pixels->Size();
                // The sizes are noted while the pixels are packed, in the same order, so `request`
                // may be moved into `ask` only after this has run.
                request.FrameWidths.push_back(static_cast<std::uint32_t>(size.width()));
                request.FrameHeights.push_back(static_cast<std::uint32_t>(size.height()));
                const std::size_t bytes = bytesOf(frame);
                if (isIndexed)
                    PackIndexed(frame, settings, info.BitsPerPixel, request.Palette, memory.first(bytes), cancellation);
                else
                    PackSamples(*frame.Pixels, settings, memory.first(bytes), cancellation);
                // Frames lie back to back without gaps. The request carries no offsets, so a
                // frame's place follows from the sizes of those before it and the pixel format.
                memory = memory.subspan(bytes);
            }
        });
        // A HEIC's tiles are coded on every core: an output made ahead waits until those before it have coded theirs,
        // so that the one in hand has the cores, rather than a share of them beside the encodes of the outputs after
        // it.
        std::optional<JobThreads::OnEveryCore> onEveryCore;
        if (format == CustomExportImageFormat::Heic)
            onEveryCore.emplace(cancellation);
        WorkerRequest ask{.Wanted = WorkerRequest::Operation::Encode};
        ask.Encode = std::move(request);
        const WorkerReply reply = AskWorker(packed, ask, cancellation);
        // Given up as soon as the reply is in, so that writing the output does not hold the cores.
        // If `AskWorker` throws, the destructor does the same.
        onEveryCore.reset();
        // An empty file counts as a failure, so nothing is written to `output` in that case.
        if (reply.Encoded.isEmpty())
            throw MediaLoadError(CustomMediaIOError::Other, "The file could not be written.");
        output.Write(reply.Encoded.constData(), static_cast<std::size_t>(reply.Encoded.size()));
    }

private:
    /// In strips on every core.
    static void PackSamples(const EncoderPixelSource& source, const EncoderSettings& settings,
                            std::span<std::uint8_t> packed, const CancellationToken& cancellation) {
        // Each strip writes only its own rows of `packed`, so the threads need no lock between
        // them. The same `packer` is shared by all strips.
        const QSize size = source.Size();
        const PixelPacker packer(settings.PixelFormat, settings.Matte, settings.IsLinear);
        const std::size_t rowBytes = packer.RowBytes(size.width());
        const int stripRows = StripRowsFor(size.width(), source.IsHighBitDepth() ? 16 : 4);
        // The strip count is rounded up: 100 rows in strips of 32 give (100 + 31) / 32 = 4, and
        // the last strip starts at row 96 with the 4 rows that are left.
        ParallelFor(std::size_t((size.height() + stripRows - 1) / stripRows), cancellation, [&](std::size_t strip) {
            const int top = int(strip) * stripRows, count = std::min(stripRows, size.height() - top);
            // Only one strip of the source is asked for at a time, so row `y` of `rows` is row
            // `top + y` of the frame.
            const QImage rows = source.Strip(top, count, cancellation);
            for (int y = 0; y < count; ++y)
                packer.Pack(rows, y, source.IsCmyk(), packed.data() + rowBytes * std::size_t(top + y));
        });
    }

    /// A TIFF palette has no alpha; each page has its own, after those of the pages before it.
    static void PackIndexed(const EncoderFrame& frame, const EncoderSettings& settings, int bits, QByteArray& palettes,
                            std::span<std::uint8_t> packed, const CancellationToken& cancellation) {
        const QSize size = frame.Pixels->Size();
        // The palette may hold as many colours as the bits can number: 16 for 4 bits, 256 for 8.
        const IndexedFrame indexed = QuantizeFrame(frame, settings, 1 << bits, RgbaAlpha::Opaque, cancellation);
        // The size is fixed by the depth, not by the colours used: 4 bytes for each entry make 64
        // bytes at 4 bits and 1024 at 8. Unused entries stay zero, so the palette of page n starts
        // at n times that size.
        QByteArray palette(qsizetype{4} << bits, '\0');
        for (std::size_t at = 0; at < indexed.Palette.size() && at < std::size_t{1} << bits; ++at) {
            const Color& color = indexed.Palette[at];
            const std::array<char, 4> bytes{char(color.R), char(color.G), char(color.B), char(color.A)};
            std::ranges::copy(bytes, palette.begin() + qsizetype(4 * at));
        }
        palettes.append(palette);
        // The same rounding as in `bytesOf`; the two must agree, or the rows would not fill the
        // span cut out for this frame.
        const std::size_t rowBytes = (std::size_t{1} * size.width() * bits + 7) / 8;
        for (int y = 0; y < size.height(); ++y)
            indexed.PackRow(y, bits, packed.data() + rowBytes * std::size_t(y));
    }

    CustomExportImageFormat format;
};

} // namespace

// Returns null for a format that the worker does not write, so a caller must test the result
// before using it.
std::unique_ptr<ImageEncoder> MakeWorkerEncoder(CustomExportImageFormat format) {
    switch (format) {
    case CustomExportImageFormat::Tiff:
    case CustomExportImageFormat::JpegXr:
    case CustomExportImageFormat::Heic: return std::make_unique<WorkerEncoder>(format);
    default: return nullptr;
    }
}

} // namespace Vistaloom
