#include "MediaSources/CustomImageSource.h"

#include "Imaging/Codecs/CustomMultiFrameBitmap.h"
#include "MediaSources/PreparedImage.h"
#include "Platform/NeverAtOnce.h"
#include "Platform/Pool.h"

namespace Vistaloom {

struct CustomImageSource::Detail {
    MediaInput Input;
    DecodeOptions Options;
    ImagePyramidPtr Frame;
    /// The largest scale that has been asked for, whether its decode is running, has succeeded or has failed.
    double Scale = 0;
    BasicCancellationObject Cancellation;
    Task<> Decoding;
};

namespace {

/// Giving a large frame's memory back to the system takes milliseconds, which a step to the next image cannot spare.
void ReleaseOnPool(ImagePyramidPtr frame) {
    constexpr std::size_t largeFrameBytes = 4 << 20;
    if (frame && frame->ByteCount() >= largeFrameBytes)
        RunOnPool([frame = std::move(frame)] {});
}

bool Covers(const ImageFrame& frame, double scale) {
    // Half a pixel is lost to rounding on either side.
    return frame.FullSize.width() * scale <= frame.Pixels.Width() + 1 &&
           frame.FullSize.height() * scale <= frame.Pixels.Height() + 1;
}

} // namespace

CustomImageSource::CustomImageSource(PreparedImage image) : previewType(image.PreviewType) {
    if (image.DetailInput)
        detail = std::make_unique<Detail>(Detail{.Input = *image.DetailInput, .Options = image.Image.Options});
    bitmap = std::make_unique<CustomMultiFrameBitmap>(std::move(image.Image), std::move(image.Pyramid));
}

CustomImageSource::~CustomImageSource() {
    if (detail) {
        detail->Cancellation.Cancel();
        ReleaseOnPool(std::move(detail->Frame));
    }
    auto frame = bitmap->GetCurrentFrame();
    bitmap.reset();
    ReleaseOnPool(std::move(frame));
}

std::optional<Size> CustomImageSource::Dimensions() const {
    const auto frame = CurrentFrameForDisplay();
    if (!frame)
        return Size();
    const QSize size = bitmap->IsPlaying() ? bitmap->ImageDimensions() : frame->FullSize();
    return Size(size.width(), size.height());
}

std::int64_t CustomImageSource::MemoryUsage() const {
    const std::size_t detailBytes = detail && detail->Frame ? detail->Frame->ByteCount() : 0;
    return static_cast<std::int64_t>(bitmap->GetCurrentFrame()->ByteCount() + detailBytes);
}

CustomMediaSourcePreviewType CustomImageSource::PreviewType() const {
    return previewType;
}

ImagePyramidPtr CustomImageSource::CurrentFrameForDisplay() const {
    return detail && detail->Frame ? detail->Frame : bitmap->GetCurrentFrame();
}

void CustomImageSource::EnsureDetail(double scale) {
    if (!detail || !(scale > 0))
        return;
    scale = std::min(scale, 1.0);
    if (scale <= detail->Scale || Covers(*CurrentFrameForDisplay()->Frame(), scale))
        return;

    // In whole octaves, so that a zoom in many small steps does not start a decode with each.
    detail->Scale = std::exp2(std::ceil(std::log2(scale)));
    std::exchange(detail->Cancellation, {}).Cancel();
    detail->Decoding = DecodeDetail(detail->Scale, detail->Cancellation.Token());
}

Task<ImagePyramidPtr> CustomImageSource::GetFullFrame() {
    EnsureDetail(1);
    if (detail)
        co_await detail->Decoding;
    co_return CurrentFrameForDisplay();
}

void CustomImageSource::ReleaseDetail() {
    if (!detail)
        return;
    std::exchange(detail->Cancellation, {}).Cancel();
    detail->Scale = 0;
    if (detail->Frame) {
        ReleaseOnPool(std::move(detail->Frame));
        Q_EMIT MemoryUsageChanged();
        Q_EMIT FrameChangedRaw();
    }
}

Task<> CustomImageSource::DecodeDetail(double scale, CancellationToken cancellation) {
    const QSize fullSize = bitmap->GetCurrentFrame()->FullSize();
    DecodeOptions options = detail->Options;
    options.WantedSize = scale < 1 ? QSize(static_cast<int>(fullSize.width() * scale), 0) : QSize(0, 0);
    options.Preview = LoadPreviewOption::Never;

    auto frame = co_await NeverAtOnce(RunOnPool([input = detail->Input, options, cancellation]() -> ImagePyramidPtr {
        try {
            return PrepareImage(input, options, cancellation).Pyramid;
        } catch (const std::exception&) {
            // The frame at hand stays, enlarged: better than an error in place of a picture that was showing.
            return nullptr;
        }
    }));

    // Another size means that the file has been rewritten, which calls for a new source.
    if (!frame || cancellation.IsCancellationRequested() || frame->FullSize() != fullSize || frame->Frame()->IsPreview)
        co_return;
    ReleaseOnPool(std::exchange(detail->Frame, std::move(frame)));
    Q_EMIT MemoryUsageChanged();
    Q_EMIT FrameChangedRaw();
}

} // namespace Vistaloom
