/*
 * Opens a video held in a `MediaInput` with FFmpeg and answers questions about its picture. The
 * constructor wires an `InputStream` into FFmpeg through `ReadBytes` and `SeekBytes`, opens the
 * container, probes its streams and picks the best video stream. `Orientation`, `DisplaySize` and
 * `FrameRate` read that stream, so they need a file in which one was found; `Duration` needs only
 * the container. FFmpeg keeps the addresses of the object and of its stream, so the object has to
 * stay where it was built.
 */
#include "CodecWorker/VideoFile.h"

#include "Imaging/Codecs/Formats/Orientation.h"
#include "Imaging/Core/MediaLoadError.h"
#include "Imaging/Core/VideoContainers.h"

#include <span>

namespace Vistaloom {
namespace {

constexpr int readerBufferSize = 64 << 10;

// The end is told as `AVERROR_EOF`, because FFmpeg does not take 0 for it. An exception must not
// unwind through FFmpeg's C frames, so a load error becomes `EIO`.
int ReadBytes(void* stream, std::uint8_t* buffer, int count) try {
    const std::size_t read = static_cast<InputStream*>(stream)->Read(buffer, count);
    return read > 0 ? static_cast<int>(read) : AVERROR_EOF;
} catch (const MediaLoadError&) {
    return AVERROR(EIO);
}

std::int64_t SeekBytes(void* opaque, std::int64_t offset, int origin) {
    auto& stream = *static_cast<InputStream*>(opaque);
    // `AVSEEK_SIZE` asks for the length and moves nothing; `AVSEEK_FORCE` is masked off to leave
    // the plain origin.
    return static_cast<std::int64_t>(origin & AVSEEK_SIZE ? stream.Size()
                                                          : stream.Seek(offset, origin & ~AVSEEK_FORCE));
}

/// Whether the container itself has told the size and the shape of the picture.
bool HasCompleteHeader(const AVFormatContext& context) {
    const std::string_view format = context.iformat->name;
    if (!format.starts_with("mov,") && !format.starts_with("matroska,"))
        return false;
    return std::ranges::all_of(std::span(context.streams, context.nb_streams), [](const AVStream* stream) {
        const AVCodecParameters& codec = *stream->codecpar;
        return codec.codec_type != AVMEDIA_TYPE_VIDEO || (codec.width > 0 && codec.height > 0);
    });
}

} // namespace

void VideoFile::Check(int result) {
    if (result == AVERROR_DECODER_NOT_FOUND || result == AVERROR_STREAM_NOT_FOUND)
        throw MediaLoadError::Unsupported("The file has no video that can be decoded.");
    if (result < 0)
        throw MediaLoadError::Damaged();
}

void VideoFile::FreeReader(AVIOContext* reader) {
    // FFmpeg may have replaced the buffer it was given, so the one that the context holds now is
    // freed, and before the context itself.
    av_free(reader->buffer);
    avio_context_free(&reader);
}

VideoFile::VideoFile(const MediaInput& input, bool needsPicture, std::chrono::steady_clock::time_point deadline)
    : stream(input), deadline(deadline) {
    av_log_set_level(AV_LOG_QUIET);
    reader.reset(avio_alloc_context(static_cast<std::uint8_t*>(av_malloc(readerBufferSize)), readerBufferSize, false,
                                    &stream, ReadBytes, nullptr, SeekBytes));
    AVFormatContext* context = avformat_alloc_context();
    if (!reader || !context)
        throw std::bad_alloc();
    context->pb = reader.get();
    context->interrupt_callback = {
        [](void* file) {
            return std::chrono::steady_clock::now() >= static_cast<const VideoFile*>(file)->deadline ? 1 : 0;
        },
        this};
    context->io_open = [](AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); };
    // FFmpeg frees these strings along with the context, so they have to come from its own
    // allocator.
    context->protocol_whitelist = av_strdup("none");
    context->format_whitelist = av_strdup(AllowedVideoContainers);
    // On failure this call frees the context itself, so `container` takes it over only after a
    // success.
    if (avformat_open_input(&context, "", nullptr, nullptr) < 0)
        throw MediaLoadError::Unsupported();
    container.reset(context);

    // Left to itself it decodes the first several frames, which takes longer than all the rest.
    if (HasCompleteHeader(*context))
        context->codec_whitelist = av_strdup("none");
    Check(avformat_find_stream_info(context, nullptr));
    const int index = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0 && !needsPicture)
        return;
    Check(index);
    picture = context->streams[index];
}

int VideoFile::Orientation() const {
    std::size_t size = 0;
    const auto* matrix =
        reinterpret_cast<const std::int32_t*>(av_stream_get_side_data(picture, AV_PKT_DATA_DISPLAYMATRIX, &size));
    if (!matrix || size < 9 * sizeof(*matrix))
        return 1;
    // A stored point (x, y) is shown at (ax + cy, bx + dy).
    const std::int64_t a = matrix[0], b = matrix[1], c = matrix[3], d = matrix[4];
    // The larger of a and b tells whether the axes are swapped, and the signs tell the turn or
    // mirroring. A quarter turn clockwise has a = 0, b > 0 and c < 0, which gives 6.
    if (std::abs(a) >= std::abs(b))
        return a >= 0 ? (d >= 0 ? 1 : 4) : (d >= 0 ? 2 : 3);
    return b >= 0 ? (c >= 0 ? 5 : 6) : (c >= 0 ? 8 : 7);
}

QSize VideoFile::DisplaySize() const {
    // A 720x576 picture with pixels of 16:15 becomes 768x576 before it is turned. An unknown
    // aspect comes as 0 and, like an extreme one, leaves the width alone.
    QSize size(picture->codecpar->width, picture->codecpar->height);
    if (const double aspect = av_q2d(av_guess_sample_aspect_ratio(container.get(), picture, nullptr));
        aspect > 0.1 && aspect < 10)
        size.setWidth(static_cast<int>(std::nearbyint(std::min(size.width(), PixelBuffer::MaxSide) * aspect)));
    return Oriented(size, Orientation());
}

TimeSpan VideoFile::Duration() const {
    // FFmpeg marks an unknown duration with a negative number, which becomes zero here.
    return TimeSpan::FromSeconds(static_cast<double>(std::max<std::int64_t>(container->duration, 0)) / AV_TIME_BASE);
}

double VideoFile::FrameRate() const {
    const AVRational rate = picture->avg_frame_rate.num > 0 ? picture->avg_frame_rate
                                                            : av_guess_frame_rate(container.get(), picture, nullptr);
    return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
}

} // namespace Vistaloom
