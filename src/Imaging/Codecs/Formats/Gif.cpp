// GIF. One pass over the blocks finds the frames; giflib then decompresses whichever is wanted.
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/Formats.h"
#include "Imaging/Codecs/Formats/FrameCompositor.h"
#include "Imaging/Codecs/Formats/InputStream.h"

#include <QScopeGuard>

#include <gif_lib.h>

namespace Vistaloom {
namespace {

constexpr std::uint8_t imageIntroducer = ',';
constexpr std::uint8_t extensionIntroducer = '!';
constexpr std::uint8_t trailer = ';';
constexpr std::uint64_t pixelsPerByte = 2800;
// The scan stops at this count and keeps the frames found so far.
constexpr std::size_t mostFrames = 1 << 20;

// The top bit says that a palette follows, and the low three bits give its size: 7 means 2^8
// colours of 3 bytes, 768 in all.
constexpr std::uint64_t PaletteBytes(std::uint8_t flags) {
    return flags & 0x80 ? 3U << ((flags & 7) + 1) : 0;
}

// The constructor scans the whole file, filling `images` and the compositor's frames in the same
// order, so one index serves both. The scan and the decoding share one stream, so decoding seeks
// before it reads.
class GifDecoder final : public Decoder {
public:
    GifDecoder(const MediaInput& input, const CancellationToken& cancellation)
        : Decoder(input, CustomImageContainerFormat::Gif), stream(input) {
        const QByteArray screen = stream.Read(13);
        // The scan must start right behind the global palette, where the first block stands.
        stream.Skip(PaletteBytes(ByteAt(screen, 10)));
        std::vector<AnimationFrame> frames = FindFrames(cancellation);
        if (frames.empty())
            throw MediaLoadError::Damaged();

        // Some writers give a screen too small for the first frame, or none.
        const QRect first = frames.front().Area;
        // The right edge is inclusive, hence the + 1: a first frame of 100 by 50 at the origin on
        // a screen of 0 by 0 gives a canvas of 100 by 50. Later frames do not widen it; the
        // compositor clips them.
        const QSize size = QSize(LittleEndian<std::uint16_t>(screen, 6), LittleEndian<std::uint16_t>(screen, 8))
                               .expandedTo({first.right() + 1, first.bottom() + 1});
        // The reader is bound to this object's address, so the decoder must not be moved or copied
        // while the compositor lives.
        compositor.emplace(CheckedSize(size.width(), size.height(), pixelsPerByte), std::move(frames),
                           std::bind_front(&GifDecoder::ReadOwnPixels, this));
    }

private:
    struct Image {
        // Just behind the introducer byte, where DGifGetImageHeader expects to start.
        std::uint64_t Offset = 0;
        int TransparentIndex = NO_TRANSPARENT_COLOR;
        /// Its data ran out, or broke off, before its last row.
        bool IsCutShort = false;
    };

    /// Passes over data blocks up to their terminator.
    void SkipBlocks(const CancellationToken& cancellation) {
        // A length of 0 is the terminator, and the end of the input counts as one, so a truncated
        // file ends the loop too.
        while (const std::uint8_t length = stream.ReadByte().value_or(0)) {
            cancellation.ThrowIfCancellationRequested();
            stream.Skip(length);
        }
    }

    std::vector<AnimationFrame> FindFrames(const CancellationToken& cancellation) {
        std::vector<AnimationFrame> frames;
        // The last graphic control block, which applies to the next image only. It is cleared
        // after use, so that an image without one does not inherit the delay, disposal or
        // transparency of another.
        QByteArray control;
        while (frames.size() < mostFrames) {
            cancellation.ThrowIfCancellationRequested();
            // Input that ends without a trailer is treated as if it had one, and the frames found
            // stay.
            const std::uint8_t introducer = stream.ReadByte().value_or(trailer);
            if (introducer == extensionIntroducer) {
                ReadExtension(control, cancellation);
            } else if (introducer == imageIntroducer) {
                const std::uint64_t offset = stream.Position();
                const QByteArray descriptor = stream.Read(9);
                // The extra byte is the LZW code size that stands before the data blocks. An image
                // with nothing after it is dropped; one that breaks off later is still listed, and
                // ReadOwnPixels finds out how far it goes.
                stream.Skip(PaletteBytes(ByteAt(descriptor, 8)) + 1);
                if (stream.Position() >= stream.Size())
                    break;
                SkipBlocks(cancellation);
                frames.push_back(Describe(descriptor, control));
                images.push_back({offset, frames.back().Blends ? ByteAt(control, 3) : NO_TRANSPARENT_COLOR});
                control.clear();
            } else if (introducer != 0) {
                break;
            }
        }
        return frames;
    }

    void ReadExtension(QByteArray& control, const CancellationToken& cancellation) {
        const auto label = stream.ReadByte();
        const QByteArray first = stream.Read(stream.ReadByte().value_or(0));
        // An empty first block was itself the terminator, so there is nothing left to skip.
        if (first.isEmpty())
            return;
        const std::uint64_t rest = stream.Position();
        if (label == GRAPHICS_EXT_FUNC_CODE) {
            control = first;
        } else if (first == "NETSCAPE2.0" || first == "ANIMEXTS1.0") {
            // The file counts repetitions, after the first showing.
            if (const QByteArray block = stream.Read(4); ByteAt(block, 1) == 1) {
                const std::uint32_t repeats = LittleEndian<std::uint16_t>(block, 2);
                // A count of 3 becomes 4 showings, while 0, which in this extension means without
                // end, stays 0.
                animation = {true, repeats ? repeats + 1 : 0};
            }
        }
        // Back to a block boundary, whatever was read above, or SkipBlocks would take data for
        // lengths.
        stream.Seek(rest);
        SkipBlocks(cancellation);
        // The packet is not in blocks, but is followed by bytes that lead a reader of blocks to its end.
        constexpr std::uint64_t xmpTrailer = 258;
        // With the packet at 800 and the skipping done at 5058, its length is 5058 - 800 - 258 =
        // 4000. The comparison also keeps the unsigned subtraction from wrapping.
        if (first == "XMP DataXMP" && stream.Position() > rest + xmpTrailer)
            xmpRange = {rest, stream.Position() - rest - xmpTrailer};
    }

    static AnimationFrame Describe(QByteArrayView descriptor, QByteArrayView control) {
        using enum AnimationFrame::Disposal;
        const auto word = [&](int offset) { return LittleEndian<std::uint16_t>(descriptor, offset); };
        // Flags of 0x09 give disposal 2, which is Clear, and a set lowest bit, so the frame has a
        // transparent index. Without that bit all its pixels are opaque, and copying them does the
        // same as blending.
        const int disposal = ByteAt(control, 0) >> 2 & 7;
        // The file counts the delay in hundredths of a second, so 7 becomes 70 ms.
        return {.Area = {word(0), word(2), word(4), word(6)},
                .Delay = std::chrono::milliseconds(10 * LittleEndian<std::uint16_t>(control, 1)),
                // 4 is what an early draft of the format called 3.
                .Afterwards = disposal == 2                    ? Clear
                              : disposal == 3 || disposal == 4 ? RestorePrevious
                                                               : Keep,
                .Blends = (ByteAt(control, 0) & 1) != 0};
    }

    static std::array<std::uint32_t, 256> MakePalette(const ColorMapObject* map, int transparentIndex) {
        std::array<std::uint32_t, 256> palette{};
        for (int index = 0; index < 256; ++index) {
            // Entries beyond the map, or all of them without one, become opaque black, so any byte
            // of a row can be looked up. The transparent entry stays 0 in all four channels.
            const GifColorType color = map && index < map->ColorCount ? map->Colors[index] : GifColorType{};
            if (index != transparentIndex)
                palette[index] = qToLittleEndian(0xFF000000U | color.Red << 16 | color.Green << 8 | color.Blue);
        }
        return palette;
    }

    PixelBuffer ReadOwnPixels(std::uint32_t index, const CancellationToken& cancellation) {
        // DGifOpen has to read the signature, screen and global palette from the start of the file
        // each time. Only then can the stream jump to the wanted image, without decompressing
        // those before it.
        stream.Seek(0);
        int error = 0;
        GifFileType* gif = DGifOpen(
            &stream,
            [](GifFileType* self, GifByteType* buffer, int count) {
                return static_cast<int>(static_cast<InputStream*>(self->UserData)->Read(buffer, count));
            },
            &error);
        // Closes the library's state on every way out, including the exceptions below.
        const auto release = qScopeGuard([&] { DGifCloseFile(gif, &error); });
        stream.Seek(images[index].Offset);
        if (!gif || DGifGetImageHeader(gif) != GIF_OK)
            throw MediaLoadError::Damaged();

        // An image's own palette goes before the global one.
        const auto palette =
            MakePalette(gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap, images[index].TransparentIndex);
        PixelBuffer pixels(CheckedSize(gif->Image.Width, gif->Image.Height, pixelsPerByte), PixelFormat::Bgra8,
                           AlphaMode::Straight);
        std::vector<GifPixelType> line(pixels.Width());

        using Pass = std::pair<int, int>; // First row and step.
        // Of 10 rows, the passes take 0 and 8, then 4, then 2 and 6, then the odd ones.
        static constexpr Pass interlaced[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
        static constexpr Pass plain[] = {{0, 1}};
        for (const auto& [first, step] : gif->Image.Interlace ? std::span<const Pass>(interlaced) : plain) {
            for (int y = first; y < pixels.Height(); y += step) {
                cancellation.ThrowIfCancellationRequested();
                if (DGifGetLine(gif, line.data(), pixels.Width()) != GIF_OK) {
                    // Row 0 comes first in either order, so failing there means that there is
                    // nothing to show. Later failures return the rows so far.
                    if (y == 0)
                        throw MediaLoadError::Damaged();
                    images[index].IsCutShort = true;
                    return pixels;
                }
                std::ranges::transform(line, pixels.Row<std::uint32_t>(y),
                                       [&](GifPixelType entry) { return palette[entry]; });
            }
        }
        return pixels;
    }

    ImageInfo ReadInfo(const CancellationToken&) override {
        const auto count = static_cast<std::uint32_t>(images.size());
        return {Format(), compositor->CanvasSize(), count, count > 1 ? std::optional(animation) : std::nullopt};
    }

    FrameHeader ReadHeader(std::uint32_t index, bool composed, const CancellationToken&) override {
        const AnimationFrame& frame = compositor->Frames()[index];
        return {.Size = composed ? compositor->CanvasSize() : frame.Area.size(),
                .StoredFormat = CustomPixelFormatInfo::Indexed(8, frame.Blends)};
    }

    // Without a packet the range is still {0, 0}, and no bytes are asked for.
    EmbeddedMetadata ReadMetadata() override { return {.Xmp = Input().Read(xmpRange.first, xmpRange.second)}; }

    ImageFrame ReadFrame(const DecodeOptions& options, const CancellationToken& cancellation) override {
        const std::uint32_t index = options.FrameIndex;
        ImageFrame frame{.Pixels = options.ComposeFrames ? compositor->Compose(index, cancellation)
                                                         : ReadOwnPixels(index, cancellation),
                         .OriginalPixelFormatInfo = ReadHeader(index, true, cancellation).StoredFormat,
                         .Duration = compositor->Frames()[index].Duration()};
        // Read after the decoding, which sets it. It is stored with the image because Compose may
        // reuse pixels from an earlier call without decoding again.
        frame.IsIncomplete = images[index].IsCutShort;
        return frame;
    }

    InputStream stream;
    std::vector<Image> images;
    ImageAnimationInfo animation;
    std::pair<std::uint64_t, std::uint64_t> xmpRange;
    std::optional<FrameCompositor> compositor;
};

} // namespace

// The scan runs in here, so a file without a usable frame throws at opening, not at the first
// decode.
std::unique_ptr<Decoder> OpenGif(const MediaInput& input, const CancellationToken& cancellation) {
    return std::make_unique<GifDecoder>(input, cancellation);
}

} // namespace Vistaloom
