// An image sequence that names no still picture of its own, such as an AV1 sequence that is only a track: its first
// frame stands for it, decoded as a video's.
#include "CodecWorker/Formats.h"
#include "CodecWorker/VideoFile.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace Vistaloom {
namespace {

/// The depth of the samples, which the demuxer leaves unknown while no codec is opened: an AV1 track says it in its
/// configuration record.
int DepthOf(const AVCodecParameters& codec) {
    if (const AVPixFmtDescriptor* pixels = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(codec.format)))
        return pixels->comp[0].depth;
    if (codec.codec_id == AV_CODEC_ID_AV1 && codec.extradata_size >= 3 && codec.extradata[0] & 0x80) {
        const std::uint8_t flags = codec.extradata[2];
        const bool isHigh = flags & 0x40, isTwelve = flags & 0x20;
        return isHigh ? (isTwelve ? 12 : 10) : 8;
    }
    return 8;
}

class FirstFrameDecoder final : public Decoder {
public:
    explicit FirstFrameDecoder(const MediaInput& input) : Decoder(input, CustomImageContainerFormat::Heif) {
        const VideoFile video(input);
        size = video.DisplaySize();
        depth = DepthOf(*video.Picture()->codecpar);
        if (size.isEmpty())
            throw MediaLoadError::Damaged();
    }

private:
    FrameHeader ReadHeader(std::uint32_t, bool, const CancellationToken&) override {
        return {.Size = size, .StoredFormat = CustomPixelFormatInfo::Uniform(3, false, depth)};
    }

    ImageFrame ReadFrame(const DecodeOptions& options, const CancellationToken&) override {
        return ReadVideoStill(Input(), {.Position = TimeSpan(),
                                        .WantedSize = options.WantedSize,
                                        .FitWithinWantedSize = options.FitWithinWantedSize});
    }

    QSize size;
    int depth = 8;
};

} // namespace

std::unique_ptr<Decoder> OpenFirstFrameOfSequence(const MediaInput& input) {
    return std::make_unique<FirstFrameDecoder>(input);
}

} // namespace Vistaloom
