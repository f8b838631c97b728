// An image sequence that names no still picture of its own, such as an AV1 sequence that is only a track: its first
// frame stands for it, decoded as a video's.
#include "CodecWorker/Formats.h"
#include "CodecWorker/VideoFile.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace Vistaloom {
namespace {

class FirstFrameDecoder final : public Decoder {
public:
    explicit FirstFrameDecoder(const MediaInput& input) : Decoder(input, CustomImageContainerFormat::Heif) {
        const VideoFile video(input);
        size = video.DisplaySize();
        const AVPixFmtDescriptor* pixels =
            av_pix_fmt_desc_get(static_cast<AVPixelFormat>(video.Picture()->codecpar->format));
        depth = pixels ? pixels->comp[0].depth : 8;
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
