// WebP. The container is walked by hand, so that an animation need not be held in memory; libwebp decodes the pictures.
#include "Imaging/Codecs/Formats/Bytes.h"
#include "Imaging/Codecs/Formats/Formats.h"
#include "Imaging/Codecs/Formats/FrameCompositor.h"
#include "Imaging/Codecs/Formats/InputStream.h"
#include "Imaging/Codecs/Formats/Orientation.h"

#include <webp/decode.h>

namespace Vistaloom {
namespace {

// Handed to CheckedSize with the canvas's size and again with each frame's size before that frame
// is decoded.
constexpr std::uint64_t pixelsPerByte = 1 << 16;
// Ends the walk of a file made of tiny chunks. An empty chunk takes only its 8-byte header, so the
// file's size alone would allow a very long loop. What was gathered by then still counts.
constexpr std::size_t mostChunks = 1 << 20;

// The low 16 bits come from the first two bytes and the high 8 from the third: 7F 07 00 gives
// 0x077F, or 1919.
int Read24(QByteArrayView bytes, int offset) {
    return LittleEndian<std::uint16_t>(bytes, offset) | ByteAt(bytes, offset + 2) << 16;
}

class WebPDecoder final : public Decoder {
public:
    // The chunks are walked first, because the rest depends on what they held. Without any ANMF
    // chunk the file is a still, and its one picture is the whole file from byte 0, as libwebp
    // reads the container of a still itself. An animation instead gets a compositor, which asks
    // for the pictures one at a time.
    WebPDecoder(const MediaInput& input, const CancellationToken& cancellation)
        : Decoder(input, CustomImageContainerFormat::WebP) {
        std::vector<AnimationFrame> frames = ReadChunks(cancellation);
        if (frames.empty()) {
            WebPBitstreamFeatures features{};
            const QByteArray start = input.Read(0, 64);
            // A VP8X chunk has already given the size and the alpha flag, and these then stand.
            // Otherwise storedSize is still invalid, and the picture's own header, within the
            // first 64 bytes, supplies both.
            if (!storedSize.isValid() &&
                WebPGetFeatures(UnsignedData(start), start.size(), &features) == VP8_STATUS_OK) {
                storedSize = {features.width, features.height};
                hasAlpha = features.has_alpha;
            }
            pictures.push_back({{0, input.Size()}});
        }
        // Called for the check alone, since its result is dropped. It has to come after both ways
        // of learning the size.
        CheckedSize(storedSize.width(), storedSize.height(), pixelsPerByte);
        orientation = metadata.Orientation();
        if (!frames.empty()) {
            // The callback keeps `this`, so the decoder must stay where it was constructed. A
            // frame is decoded at the size of its own area, which may be smaller than the canvas.
            compositor.emplace(
                storedSize, std::move(frames), [this](std::uint32_t index, const CancellationToken& token) {
                    const QSize size = compositor->Frames()[index].Area.size();
                    return ReadPicture(pictures[index], CheckedSize(size.width(), size.height(), pixelsPerByte), false,
                                       token);
                });
        }
    }

private:
    // Counted from the start of the input. The length is what the file claims and may run past its
    // end; MediaInput::Read cuts it short there.
    struct Range {
        std::uint64_t Offset = 0;
        std::uint64_t Length = 0;
    };

    struct Picture {
        Range Data;
        /// Its data ran out, or broke off, before its last row.
        bool IsCutShort = false;
    };

    // Returns the animation's frames and, on the way, fills in the size, alpha flag, loop data,
    // profile range, metadata and pictures. The walk starts at 12, behind "RIFF", the file's
    // length and "WEBP". Chunks of other names, a still's picture data among them, are stepped
    // over.
    std::vector<AnimationFrame> ReadChunks(const CancellationToken& cancellation) {
        std::vector<AnimationFrame> frames;
        InputStream stream(Input(), 12);
        for (std::size_t count = 0; count < mostChunks && stream.Position() + 8 <= stream.Size(); ++count) {
            cancellation.ThrowIfCancellationRequested();
            const QByteArray start = stream.Read(8);
            // Must follow the read of the 8-byte header, since only then does the position stand
            // at the chunk's data.
            const Range data{stream.Position(), LittleEndian<std::uint32_t>(start, 4)};
            constexpr std::uint64_t frameHeaderSize = 16;
            if (start.startsWith("VP8X")) {
                const QByteArray fields = stream.Read(10);
                // Bit 0x10 is the alpha flag. Width and height are stored less one, so a stored
                // 1919 means 1920 and a canvas is never empty.
                hasAlpha = ByteAt(fields, 0) & 0x10;
                storedSize = {Read24(fields, 4) + 1, Read24(fields, 7) + 1};
            } else if (start.startsWith("ANIM")) {
                // The four bytes before this number are the background colour, which is not used.
                animation = {true, LittleEndian<std::uint16_t>(stream.Read(6), 4)};
            } else if (start.startsWith("ANMF") && data.Length > frameHeaderSize) {
                // The two lists grow together, so that a frame and its picture share an index. The
                // condition on the length keeps the subtraction below from wrapping round.
                frames.push_back(Describe(stream.Read(frameHeaderSize)));
                pictures.push_back({{data.Offset + frameHeaderSize, data.Length - frameHeaderSize}});
            } else if (start.startsWith("ICCP")) {
                // Only the place is kept; ReadFrame reads the profile when the first frame is
                // wanted.
                profile = data;
            } else if (start.startsWith("EXIF")) {
                metadata.OfferExif(stream.Read(data.Length));
            } else if (start.startsWith("XMP ")) {
                metadata.Xmp = stream.Read(data.Length);
            }
            // Counted from where the data began, however much of it a branch has read. Chunks are
            // padded to an even length, so 5 bytes of data put the next header 6 bytes on. The sum
            // is made in 64 bits and cannot wrap for a 32-bit length.
            stream.Seek(data.Offset + data.Length + data.Length % 2);
        }
        return frames;
    }

    // Positions are stored halved and sizes less one: a stored x of 10 is pixel 20, and a stored
    // width of 99 is 100 pixels. Bit 0 of the flags asks for the area to be cleared afterwards;
    // bit 1 set means that the frame replaces what lies below instead of blending with it.
    static AnimationFrame Describe(QByteArrayView fields) {
        const std::uint8_t flags = ByteAt(fields, 15);
        return {.Area = {2 * Read24(fields, 0), 2 * Read24(fields, 3), Read24(fields, 6) + 1, Read24(fields, 9) + 1},
                .Delay = std::chrono::milliseconds(Read24(fields, 12)),
                .Afterwards = flags & 1 ? AnimationFrame::Disposal::Clear : AnimationFrame::Disposal::Keep,
                .Blends = !(flags & 2)};
    }

    /// The data is fed in small pieces, between which the decode can be cancelled.
    PixelBuffer ReadPicture(Picture& picture, QSize size, bool scale, const CancellationToken& cancellation) const {
        PixelBuffer pixels(size, PixelFormat::Bgra8, AlphaMode::Straight);
        WebPDecoderConfig config;
        if (!WebPInitDecoderConfig(&config))
            throw MediaLoadError::Unsupported();
        // The scaled size counts only if scaling is on. Without it libwebp writes the picture at
        // its own size, so `size` must then be the picture's.
        config.options.use_scaling = scale;
        config.options.scaled_width = size.width();
        config.options.scaled_height = size.height();
        config.output.colorspace = MODE_BGRA;
        // libwebp writes straight into the rows of `pixels`, within the stride and byte count
        // given below, so nothing is copied afterwards.
        config.output.is_external_memory = true;
        config.output.u.RGBA = {pixels.Row(0), static_cast<int>(pixels.Stride()), pixels.ByteCount()};
        // Declared after the pixels and the configuration that it works with, so that it is
        // deleted before them.
        const std::unique_ptr<WebPIDecoder, decltype(&WebPIDelete)> decoder(WebPIDecode(nullptr, 0, &config),
                                                                            WebPIDelete);

        const QByteArray data = Input().Read(picture.Data.Offset, picture.Data.Length);
        constexpr qsizetype pieceSize = 8 << 10;
        VP8StatusCode status = VP8_STATUS_SUSPENDED;
        // WebPIUpdate wants all the data from its start each time, not just the new piece, so
        // `fed` is a running total: 20,000 bytes go in as 8,192, 16,384 and 20,000. The loop ends
        // early once the picture is complete or broken.
        for (qsizetype fed = 0; status == VP8_STATUS_SUSPENDED && fed < data.size();) {
            cancellation.ThrowIfCancellationRequested();
            fed = std::min(fed + pieceSize, data.size());
            status = WebPIUpdate(decoder.get(), UnsignedData(data), static_cast<std::size_t>(fed));
        }
        // A sign that part of the picture was written although no whole row is reported as done.
        const bool hasFirstPixel = *pixels.Row<std::uint32_t>(0) != 0;
        int rowsDone = 0;
        WebPIDecGetRGB(decoder.get(), &rowsDone, nullptr, nullptr, nullptr);
        // A broken picture is an error only if nothing of it came out. Otherwise the part that was
        // decoded is returned and marked as cut short.
        if (status != VP8_STATUS_OK && rowsDone == 0 && !hasFirstPixel)
            throw MediaLoadError::Damaged();
        picture.IsCutShort = status != VP8_STATUS_OK;
        return pixels;
    }

    // An animation of a single frame is reported as a still.
    ImageInfo ReadInfo(const CancellationToken&) override {
        const auto count = static_cast<std::uint32_t>(pictures.size());
        return {Format(), Oriented(storedSize, orientation), count,
                count > 1 ? std::optional(animation) : std::nullopt};
    }

    // The index makes no difference: each frame is shown on the whole canvas, and the constructor
    // has already settled everything else.
    FrameHeader ReadHeader(std::uint32_t, bool, const CancellationToken&) override {
        return {Oriented(storedSize, orientation), orientation, CustomPixelFormatInfo::Uniform(3, hasAlpha, 8),
                metadata.Resolution()};
    }

    EmbeddedMetadata ReadMetadata() override { return metadata; }

    ImageFrame ReadFrame(const DecodeOptions& options, const CancellationToken& cancellation) override {
        // Read once and kept for later frames. Without an ICCP chunk the range is empty, and so
        // are the bytes passed on.
        if (!color)
            color = ColorDescription::FromIccProfile(Input().Read(profile.Offset, profile.Length));
        const FrameHeader header = ReadHeader(0, true, cancellation);
        ImageFrame frame{.FullSize = header.Size, .Color = *color, .OriginalPixelFormatInfo = header.StoredFormat};
        if (compositor) {
            frame.Pixels = compositor->Compose(options.FrameIndex, cancellation);
            frame.Duration = compositor->Frames()[options.FrameIndex].Duration();
        } else {
            // libwebp scales by averaging, which pays only for a large reduction; the last halving is the renderer's.
            const bool scale = options.WantedScale(header.Size) < 0.25;
            // The wanted size is upright, while libwebp scales along the stored axes, so it is
            // turned back first. For a stored 8000 x 6000 picture that is shown on its side and
            // wanted at 600 x 800, twice that is 1200 x 1600, and libwebp is asked for 1600 x
            // 1200.
            const QSize size =
                scale ? Oriented(options.WantedPixels(header.Size) * 2, orientation).boundedTo(storedSize) : storedSize;
            frame.Pixels = ReadPicture(pictures.front(), size, scale, cancellation);
        }
        // Turned only after composing, because the frames' areas are given along the stored axes.
        frame.Pixels = TurnUpright(std::move(frame.Pixels), orientation, cancellation);
        // Has to be read after the decode, since ReadPicture sets it.
        frame.IsIncomplete = pictures[compositor ? options.FrameIndex : 0].IsCutShort;
        return frame;
    }

    QSize storedSize;
    int orientation = 1;
    bool hasAlpha = false;
    Range profile;
    std::optional<ColorDescription> color;
    EmbeddedMetadata metadata;
    ImageAnimationInfo animation;
    // One for a still, otherwise one for each entry of the compositor's frames, in the same order.
    std::vector<Picture> pictures;
    std::optional<FrameCompositor> compositor;
};

} // namespace

// The container is walked during construction, so reading errors and cancellation already surface
// here.
std::unique_ptr<Decoder> OpenWebP(const MediaInput& input, const CancellationToken& cancellation) {
    return std::make_unique<WebPDecoder>(input, cancellation);
}

} // namespace Vistaloom
