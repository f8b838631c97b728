// The frame of a video that is nearest to a given time.
#include "CodecWorker/Formats.h"
#include "CodecWorker/VideoFile.h"
#include "Imaging/Codecs/Formats/Orientation.h"
#include "Imaging/Codecs/Formats/SampleLayout.h"
#include "Platform/SystemCores.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace Vistaloom {
namespace {

using Frame = Owned<AVFrame, av_frame_free>;

/// Decodes the picture stream. Times are seconds from its start.
class FrameReader {
public:
    explicit FrameReader(const VideoFile& video) : video(video), stream(*video.Picture()) {
        const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
        VideoFile::Check(codec ? 0 : AVERROR_DECODER_NOT_FOUND);
        decoder.reset(avcodec_alloc_context3(codec));
        if (!decoder || !packet)
            throw std::bad_alloc();
        VideoFile::Check(avcodec_parameters_to_context(decoder.get(), stream.codecpar));
        // A few threads are enough for one picture, and no more than the worker may run at once.
        decoder->thread_count = static_cast<int>(std::min(SystemCores::Usable(), 4U));
        decoder->max_pixels = 1 << 28;
        VideoFile::Check(avcodec_open2(decoder.get(), codec, nullptr));
    }

    /// The first frame that can be decoded after a seek to `time`, which is usually the key frame before it.
    Frame KeyFrameNear(double time) {
        if (time > 0 || hasRead) {
            // In an MPEG stream, only the first byte is sure to lie before the first key frame.
            if (time <= 0 && video.Container()->iformat->flags & AVFMT_TS_DISCONT)
                av_seek_frame(video.Container(), -1, 0, AVSEEK_FLAG_BYTE);
            else
                av_seek_frame(video.Container(), stream.index, Start() + std::llround(time / av_q2d(stream.time_base)),
                              AVSEEK_FLAG_BACKWARD);
            avcodec_flush_buffers(decoder.get());
        }
        return Next();
    }

    Frame NearestTo(double time) {
        // MPEG streams have no index, and a seek in them can land after the key frame that is needed. In a file cut
        // short, the key frames that its index lists near the moment may be lost: it is then read from its start on to
        // the last picture that it has.
        Frame best;
        for (const double lead : {0.0, 2.0, 20.0, time}) {
            if (Frame found = KeyFrameNear(std::max(time - lead, 0.0)))
                best = std::move(found);
            if (time <= lead || (best && TimeOf(*best) <= time))
                break;
        }
        // Past a point, a picture from a little earlier is better than none.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (best && TimeOf(*best) < time && std::chrono::steady_clock::now() < giveUp) {
            Frame next = Next();
            if (!next || TimeOf(*next) - time > time - TimeOf(*best))
                break;
            best = std::move(next);
        }
        return best;
    }

    double TimeOf(const AVFrame& frame) const {
        return (static_cast<double>(frame.best_effort_timestamp) - static_cast<double>(Start())) *
               av_q2d(stream.time_base);
    }

    /// How long the frame is shown, in seconds; 0 when neither it nor its stream says.
    double DurationOf(const AVFrame& frame) const {
        if (frame.pkt_duration > 0)
            return static_cast<double>(frame.pkt_duration) * av_q2d(stream.time_base);
        return stream.avg_frame_rate.num > 0 ? av_q2d(av_inv_q(stream.avg_frame_rate)) : 0;
    }

private:
    std::int64_t Start() const { return stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time; }

    /// Null at the end. Damaged packets are passed over.
    Frame Next() {
        hasRead = true;
        Frame frame(av_frame_alloc());
        for (bool isDraining = false;;) {
            const int result = avcodec_receive_frame(decoder.get(), frame.get());
            if (result == 0) {
                // MPEG streams do not stamp every frame.
                if (frame->best_effort_timestamp == AV_NOPTS_VALUE)
                    frame->best_effort_timestamp = expectedTimestamp;
                expectedTimestamp =
                    av_sat_add64(frame->best_effort_timestamp, std::max<std::int64_t>(frame->pkt_duration, 1));
                return frame;
            }
            if (result == AVERROR_EOF || isDraining)
                return nullptr;
            isDraining = av_read_frame(video.Container(), packet.get()) < 0;
            if (isDraining || packet->stream_index == stream.index)
                avcodec_send_packet(decoder.get(), isDraining ? nullptr : packet.get());
            av_packet_unref(packet.get());
        }
    }

    const VideoFile& video;
    const AVStream& stream;
    Owned<AVCodecContext, avcodec_free_context> decoder;
    Owned<AVPacket, av_packet_free> packet{av_packet_alloc()};
    std::int64_t expectedTimestamp = Start();
    bool hasRead = false;
};

/// Ordinary video is left untagged, since players show it as if it were sRGB.
ColorDescription ColorOf(const AVFrame& frame) {
    const bool isHdr = frame.color_trc == AVCOL_TRC_SMPTE2084 || frame.color_trc == AVCOL_TRC_ARIB_STD_B67;
    if (!isHdr && frame.color_primaries < AVCOL_PRI_BT2020)
        return {};
    return ColorDescription::FromCodePoints({static_cast<std::uint8_t>(frame.color_primaries),
                                             isHdr ? static_cast<std::uint8_t>(frame.color_trc) : Cicp::SrgbTransfer});
}

PixelBuffer Convert(const AVFrame& frame, QSize size, const SampleLayout& layout) {
    const Owned<SwsContext, sws_freeContext> scaler(
        sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), size.width(), size.height(),
                       layout.Bits == 8 ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_RGB48,
                       SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr));
    const Frame converted(av_frame_alloc());
    if (!scaler || !converted)
        throw MediaLoadError::Unsupported();

    // An unmarked stream is taken for what its size suggests, as players do.
    const int matrix = frame.colorspace != AVCOL_SPC_UNSPECIFIED ? static_cast<int>(frame.colorspace)
                       : frame.height > 576                      ? SWS_CS_ITU709
                                                                 : SWS_CS_ITU601;
    constexpr int unchanged = 1 << 16;
    sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(matrix), frame.color_range == AVCOL_RANGE_JPEG,
                             sws_getCoefficients(SWS_CS_DEFAULT), true, 0, unchanged, unchanged);
    VideoFile::Check(sws_scale_frame(scaler.get(), converted.get(), &frame));
    return layout.UnpackAll(converted->data[0], converted->linesize[0], size);
}

} // namespace

ImageFrame ReadVideoStill(const MediaInput& input, const VideoStillOptions& options) {
    const VideoFile video(input);
    FrameReader reader(video);
    const double duration = video.Duration().TotalSeconds();
    Frame frame;
    std::optional<double> wanted;
    if (options.Position || options.IsPositionFromEnd) {
        const double position = options.Position.value_or(TimeSpan()).TotalSeconds();
        const double time = std::max(options.IsPositionFromEnd ? duration - position : position, 0.0);
        // The duration of an MPEG stream is an estimate.
        frame = reader.NearestTo(duration > 0 ? std::min(time, duration + 1) : time);
        wanted = duration > 0 ? std::min(time, duration) : time;
    } else {
        // Many videos fade in from black.
        frame = reader.KeyFrameNear(duration < 10 ? 0 : duration / 10);
    }
    if (!frame)
        frame = reader.KeyFrameNear(0);
    if (!frame)
        throw MediaLoadError::Damaged();
    // The nearest picture lies within a frame of the moment, unless the video breaks off before it. The last picture
    // that it has then stands in, and says when it is.
    std::optional<TimeSpan> standIn;
    if (const double time = reader.TimeOf(*frame); wanted && time + 2 * reader.DurationOf(*frame) < *wanted)
        standIn = TimeSpan::FromSeconds(std::max(time, 0.0));

    const int orientation = video.Orientation();
    const QSize fullSize =
        video.DisplaySize().isEmpty() ? Oriented({frame->width, frame->height}, orientation) : video.DisplaySize();
    const QSize size =
        DecodeOptions{.WantedSize = options.WantedSize, .FitWithinWantedSize = options.FitWithinWantedSize}
            .WantedPixels(fullSize);
    const int depth = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format))->comp[0].depth;
    ImageFrame still{
        TurnUpright(Convert(*frame, Oriented(size, orientation), {.Bits = depth > 8 ? 16 : 8}), orientation, {}),
        fullSize, ColorOf(*frame), CustomPixelFormatInfo::Uniform(3, false, depth)};
    still.StandInVideoTime = standIn;
    return still;
}

} // namespace Vistaloom
