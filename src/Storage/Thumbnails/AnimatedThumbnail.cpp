/*
 * Plays an animation by decoding the file on the pool, then rendering the bitmap's current frame
 * at the first frame's size whenever it reports a change. Playing, opening and rendering share the
 * token of `playback`. Stopping cancels it, drops the bitmap and puts the first frame back, and
 * both coroutines check it after their wait, before they touch a member.
 */
#include "Storage/Thumbnails/AnimatedThumbnail.h"

#include "Imaging/Codecs/CustomMultiFrameBitmap.h"
#include "Imaging/Render/ImageRenderer.h"
#include "Platform/Pool.h"

namespace Vistaloom {

AnimatedThumbnail::AnimatedThumbnail(std::filesystem::path file, QImage firstFrame,
                                     ImageCanvasProcessingOptions options)
    : file(std::move(file)),
      firstFrame(firstFrame),
      current(firstFrame),
      options(std::move(options)),
      rendering(Dispatcher::Application(), std::nullopt, [this] { return RenderCurrentFrame(); }) {}

AnimatedThumbnail::~AnimatedThumbnail() {
    playback.Cancel();
}

void AnimatedThumbnail::Play() {
    if (!std::exchange(isPlaying, true))
        Open(playback.Token());
}

void AnimatedThumbnail::Stop() {
    if (!std::exchange(isPlaying, false))
        return;
    // A cancelled source stays cancelled, so a fresh one takes its place for the next `Play`,
    // while coroutines of this run still hold the old token.
    std::exchange(playback, {}).Cancel();
    bitmap.reset();
    current = firstFrame;
    Q_EMIT CurrentImageChanged();
}

Task<> AnimatedThumbnail::Open(CancellationToken cancellation) {
    auto image = co_await RunOnPool([file = file, cancellation]() -> std::optional<DecodedImage> {
        try {
            return DecodeImage(MediaInput::Open(file), {}, cancellation);
        } catch (const MediaLoadError&) {
            return std::nullopt;
        }
    });
    if (!image || cancellation.IsCancellationRequested())
        co_return;

    bitmap = std::make_unique<CustomMultiFrameBitmap>(std::move(*image));
    connect(bitmap.get(), &CustomMultiFrameBitmap::FrameChanged, this, [this] { rendering.Request(); });
    bitmap->Play();
}

Task<> AnimatedThumbnail::RenderCurrentFrame() {
    if (!bitmap)
        co_return;
    // Taken before the wait, because by its end `playback` may belong to a later run.
    const auto cancellation = playback.Token();
    auto image =
        co_await RunOnPool([frame = bitmap->GetCurrentFrame()->Frame(), size = firstFrame.size(), options = options,
                            cancellation] { return RenderThumbnail(frame, size, options, cancellation); });
    if (cancellation.IsCancellationRequested())
        co_return;
    current = std::move(image);
    Q_EMIT CurrentImageChanged();
}

} // namespace Vistaloom
