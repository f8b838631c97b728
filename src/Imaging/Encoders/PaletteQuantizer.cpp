/*
 * Turns rendered frames into straight RGBA and has a worker choose palettes and indices for them.
 * StraightRgba8 lays the frames one after another in one block, which AskToQuantize sends with
 * their sizes. PaletteOf and Remap check the worker's reply against the request before its bytes
 * become an IndexedFrame. QuantizeFrame chains these steps for a single frame, and PackRow later
 * squeezes its indices into the bits of a file's row.
 */
#include "Imaging/Encoders/PaletteQuantizer.h"

#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Imaging/Core/MediaLoadError.h"
#include "Imaging/Encoders/ImageEncoder.h"
#include "Imaging/Encoders/PixelPacker.h"

#include <algorithm>

namespace Vistaloom {
namespace {

/// A worker's answer that does not fit the question is the worker's failure, not the picture's.
WorkerStoppedError Nonsense() {
    return WorkerStoppedError("The encoder stopped while writing the file, probably over something in the picture.");
}

// The sizes travel beside the pixels because the pixel block itself has no marks between rows or
// frames. The request is taken by value so that they can be added to it.
WorkerReply AskToQuantize(const RgbaFrames& frames, WorkerQuantizeRequest request,
                          const CancellationToken& cancellation) {
    for (const QSize size : frames.Sizes) {
        request.FrameWidths.push_back(static_cast<std::uint32_t>(size.width()));
        request.FrameHeights.push_back(static_cast<std::uint32_t>(size.height()));
    }
    WorkerRequest ask{.Wanted = WorkerRequest::Operation::Quantize};
    ask.Quantize = std::move(request);
    return AskWorker(frames.Pixels, ask, cancellation);
}

// The worker sends four bytes to a colour, in the order R, G, B, A, while Color is filled with
// alpha first. An empty reply, a broken group of four or more colours than were asked for is
// refused.
std::vector<Color> PaletteOf(const QByteArray& bytes, int mostColors) {
    if (bytes.isEmpty() || bytes.size() % 4 != 0 || bytes.size() / 4 > mostColors)
        throw Nonsense();
    std::vector<Color> colors;
    const auto* at = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    for (qsizetype offset = 0; offset < bytes.size(); offset += 4)
        colors.push_back({at[offset + 3], at[offset], at[offset + 1], at[offset + 2]});
    return colors;
}

} // namespace

// Works in two passes: the first adds up the bytes of every frame, the second renders them into
// one block of just that size.
RgbaFrames StraightRgba8(std::span<const EncoderFrame> frames, Color matte, RgbaAlpha alpha,
                         const CancellationToken& cancellation) {
    std::vector<QSize> sizes;
    std::uint64_t total = 0;
    for (const EncoderFrame& frame : frames) {
        sizes.push_back(frame.Pixels->Size());
        total += std::uint64_t{4} * sizes.back().width() * sizes.back().height();
    }
    // The limit is tested before the block is made, so a picture that is too large costs no
    // allocation. The sum is kept in 64 bits, where width times height times 4 does not wrap as it
    // could in an int.
    if (total > PixelBuffer::AllowedBytes())
        throw MediaLoadError::TooLarge();
    Color under = matte;
    if (alpha == RgbaAlpha::Opaque)
        under.A = 255;
    const PixelPacker packer(CustomExportPixelFormat::RGBA32Bit, under);
    MediaInput pixels = MediaInput::Filled(total, [&](std::span<std::uint8_t> memory) {
        for (const EncoderFrame& frame : frames) {
            const EncoderPixelSource& source = *frame.Pixels;
            const QSize size = source.Size();
            const std::size_t rowBytes = std::size_t{4} * size.width();
            const int stripRows = StripRowsFor(size.width(), 16);
            for (int top = 0; top < size.height(); top += stripRows) {
                const int count = std::min(stripRows, size.height() - top);
                const QImage strip = source.Strip(top, count, cancellation);
                for (int y = 0; y < count; ++y)
                    packer.Pack(strip, y, source.IsCmyk(), memory.data() + std::size_t(top + y) * rowBytes);
            }
            // The frame's own rows, without those of later frames. Alpha is settled here, after
            // the matte has been laid under: 127 clears all four bytes, 128 becomes 255.
            const std::span<std::uint8_t> rows = memory.first(rowBytes * size.height());
            if (alpha == RgbaAlpha::AllOrNothing) {
                for (std::size_t at = 0; at < rows.size(); at += 4) {
                    if (rows[at + 3] < 128)
                        std::fill_n(rows.begin() + std::ptrdiff_t(at), 4, 0);
                    else
                        rows[at + 3] = 255;
                }
            }
            // Moves on to where the next frame starts; the rows above are addressed from the front
            // of what is left.
            memory = memory.subspan(rows.size());
        }
    });
    return {std::move(sizes), std::move(pixels)};
}

// The row is cleared first because indices are combined with OR. With 4 bits, pixel 0 is shifted
// by 4 into the high half of byte 0 and pixel 1 by 0 into the low half. An index must fit in
// `bits`, and `bits` must divide 8, or a pixel would straddle two bytes.
void IndexedFrame::PackRow(int y, int bits, std::uint8_t* out) const {
    std::fill_n(out, (static_cast<std::size_t>(Size.width()) * bits + 7) / 8, 0);
    const std::uint8_t* index = Indices.data() + static_cast<std::size_t>(y) * Size.width();
    for (int x = 0; x < Size.width(); ++x) {
        const int bit = x * bits;
        out[bit / 8] = static_cast<std::uint8_t>(out[bit / 8] | index[x] << (8 - bits - bit % 8));
    }
}

PaletteQuantizer::PaletteQuantizer(int maxColors) : maxColors(std::clamp(maxColors, 2, 256)) {}

std::vector<Color> PaletteQuantizer::MakePalette(const RgbaFrames& frames,
                                                 const CancellationToken& cancellation) const {
    const WorkerReply reply =
        AskToQuantize(frames, {.MostColors = static_cast<std::uint32_t>(maxColors), .PaletteOnly = true}, cancellation);
    return PaletteOf(reply.Palette, maxColors);
}

IndexedFrame PaletteQuantizer::Remap(const RgbaFrames& frame, std::vector<Color> palette,
                                     const CancellationToken& cancellation) const {
    // A given palette sets its own limit in place of maxColors, but never below 2, so a palette of
    // one colour still asks for two.
    const int colors = palette.empty() ? maxColors : static_cast<int>(std::max<std::size_t>(palette.size(), 2));
    QByteArray fixed;
    for (const Color& color : palette)
        fixed.append(char(color.R)).append(char(color.G)).append(char(color.B)).append(char(color.A));
    const WorkerReply reply = AskToQuantize(
        frame, {.MostColors = static_cast<std::uint32_t>(colors), .FixedColors = std::move(fixed)}, cancellation);

    const QSize size = frame.Sizes.front();
    IndexedFrame indexed{size, PaletteOf(reply.Palette, colors), {}};
    const QByteArray& indices = reply.Encoded;
    // One index is due for each pixel. Multiplying from a qsizetype keeps the product from being
    // worked out in int.
    if (indices.size() != qsizetype{1} * size.width() * size.height())
        throw Nonsense();
    const auto* first = reinterpret_cast<const std::uint8_t*>(indices.constData());
    indexed.Indices.assign(first, first + indices.size());
    // After this check, whoever looks up an index in the palette stays within it.
    if (std::ranges::any_of(indexed.Indices, [&](std::uint8_t index) { return index >= indexed.Palette.size(); }))
        throw Nonsense();
    return indexed;
}

// A palette with more colours than fit is dropped whole rather than cut short, and the empty
// palette makes Remap ask for a new one. An input of 200 colours thus keeps them at a limit of 256
// but gets new ones at 16.
IndexedFrame QuantizeFrame(const EncoderFrame& frame, const EncoderSettings& settings, int maxColors, RgbaAlpha alpha,
                           const CancellationToken& cancellation) {
    std::vector<Color> palette = frame.ExistingPalette;
    // The transcoder offers the input's colours where the palette option keeps them.
    if (std::ssize(palette) > maxColors)
        palette.clear();
    return PaletteQuantizer(maxColors).Remap(StraightRgba8({&frame, 1}, settings.Matte, alpha, cancellation),
                                             std::move(palette), cancellation);
}

} // namespace Vistaloom
