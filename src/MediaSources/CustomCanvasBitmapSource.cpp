/*
 * Puts paging, playback and metadata on top of a multi-frame bitmap. Requests go down to the
 * bitmap, and its answers come back through the `Handle` functions, which update the state here
 * before they emit signals. `requestedFrame` remembers a paused request until it is answered, and
 * `failedFrame` makes the source stand on a page that the bitmap could not reach. A change of the
 * described frame also cancels the metadata reads that wait for their turn.
 */
#include "MediaSources/CustomCanvasBitmapSource.h"

#include "Imaging/Color/ColorProfile.h"
#include "MediaSources/PreparedImage.h"
#include "Platform/Delay.h"

#include <QPointer>

namespace Vistaloom {

namespace {

constexpr std::chrono::milliseconds minReadMetadataInterval{100};

} // namespace

Task<CustomCanvasBitmapSource::LoadResult> CustomCanvasBitmapSource::Load(StorageFilePtr file, LoadMediaOptions options,
                                                                          std::uint32_t desiredInitialFrame,
                                                                          CancellationToken cancellation) {
    const auto [image, result] = co_await LoadPreparedImage(file->Path(), options, desiredInitialFrame, cancellation);
    co_return {image ? std::make_shared<CustomCanvasBitmapSource>(std::move(*image)) : nullptr, result};
}

CustomCanvasBitmapSource::CustomCanvasBitmapSource(PreparedImage image) : CustomImageSource(std::move(image)) {
    using Frames = CustomMultiFrameBitmap;
    using Self = CustomCanvasBitmapSource;
    connect(&Bitmap(), &Frames::FrameChanged, this, &Self::HandleFrameChanged);
    connect(&Bitmap(), &Frames::FrameFailed, this, &Self::HandleFrameFailed);
    connect(&Bitmap(), &Frames::IsPlayingChanged, this, &Self::HandleIsPlayingChanged);
    connect(&Bitmap(), &Frames::ComposeFramesChanged, this, &Self::ComposeFramesChanged);
    connect(&Bitmap(), &Frames::PlaybackRateChanged, this, &Self::PlaybackRateChanged);
    connect(&Bitmap(), &Frames::LoopCountOverrideChanged, this, &Self::LoopCountOverrideChanged);
    connect(&Bitmap(), &Frames::CurrentLoopCountChanged, this, &Self::CurrentLoopCountChanged);
}

CustomCanvasBitmapSource::~CustomCanvasBitmapSource() {
    // The bitmap outlives this part of the object.
    Bitmap().disconnect(this);
}

ImagePyramidPtr CustomCanvasBitmapSource::CurrentFrameForDisplay() const {
    return failedFrame ? nullptr : CustomImageSource::CurrentFrameForDisplay();
}

std::optional<CustomCanvasBitmapSourceFrameInfo> CustomCanvasBitmapSource::CurrentFrameInfo() const {
    // A failed page has no frame to describe, and a playing animation is described only as a
    // whole.
    if (failedFrame || IsPlaying())
        return std::nullopt;
    const ImageFrame& frame = *Bitmap().GetCurrentFrame()->Frame();
    const QByteArray& profile = frame.Color.IccProfile;
    // Zero bits per pixel means that the format is not known, and it is then left out.
    const bool hasFormat = frame.OriginalPixelFormatInfo.BitsPerPixel != 0;
    return CustomCanvasBitmapSourceFrameInfo{
        .OriginalPixelFormatInfo = hasFormat ? std::optional(frame.OriginalPixelFormatInfo) : std::nullopt,
        .OriginalColorProfileInfo = frame.Color.Info,
        .ColorProfileMatchesPixelFormat = frame.ColorProfileMatchesPixelFormat(),
        .FailedToApplyColorProfile = !profile.isEmpty() && !ColorProfile::LoadFromBuffer(profile),
    };
}

std::optional<std::uint32_t> CustomCanvasBitmapSource::GoingToFrameIndex() const {
    return IsPlaying() ? std::nullopt : Bitmap().GoingToFrameIndex();
}

void CustomCanvasBitmapSource::GoToFrame(std::uint32_t frameIndex, bool pause, bool resetLoopCount) {
    // A single image already stands on frame 0, so this is not a failure. Any other index is, and
    // is reported below without a frame count.
    if (!IsMultiFrameEnabled() && frameIndex == 0)
        return;
    // This comes before the range check, so even a request that fails there pauses the animation.
    if (pause)
        Pause(resetLoopCount);
    if (!IsMultiFrameEnabled() || frameIndex >= FrameCount()) {
        Q_EMIT FrameFailed(frameIndex, CustomMediaLoadResult::FromError(MediaLoadError::FrameIndexOutOfRange(
                                           IsMultiFrameEnabled() ? std::optional(FrameCount()) : std::nullopt)));
        return;
    }

    // Only a paused request is remembered, and before the call, so that `HandleFrameFailed` can
    // tell its failure from that of another frame.
    requestedFrame = pause ? std::optional(frameIndex) : std::nullopt;
    Bitmap().GoToFrame(frameIndex);
    // The bitmap never left the frame before the one that failed, so it has nothing to announce about returning.
    if (failedFrame && !Bitmap().GoingToFrameIndex())
        HandleFrameChanged();
}

void CustomCanvasBitmapSource::Reset() {
    Bitmap().Reset();
    // As in `GoToFrame`, a bitmap that has nowhere to go will not announce anything, so the failed
    // page is cleared here.
    if (failedFrame && !Bitmap().GoingToFrameIndex())
        HandleFrameChanged();
}

void CustomCanvasBitmapSource::SetComposeFrames(bool compose) {
    if (!IsMultiFrameEnabled() || compose == ComposeFrames())
        return;
    Bitmap().SetComposeFrames(compose);
    // The frame at hand was made in the old mode and has to be made again.
    Bitmap().ReloadCurrentFrame();
}

void CustomCanvasBitmapSource::Play(bool restartIfAtEnd) {
    if (!IsAnimated())
        return;
    // Of 10 frames, index 9 is the end, since 9 + 1 = 10. A last page that failed to decode counts
    // as the end too.
    if (restartIfAtEnd && !IsPlaying() && CurrentFrameIndexForDisplay() + 1 == FrameCount())
        Bitmap().Reset();
    Bitmap().Play();
}

void CustomCanvasBitmapSource::Pause(bool resetLoopCount) {
    if (IsAnimated())
        Bitmap().Pause(resetLoopCount);
}

void CustomCanvasBitmapSource::Stop() {
    if (!IsAnimated())
        return;
    Bitmap().Pause(true);
    // Unlike the bitmap's own reset, this one also leaves a failed page.
    Reset();
}

std::optional<std::uint32_t> CustomCanvasBitmapSource::MaxLoopCount() const {
    return IsAnimated() ? std::optional(Bitmap().MaxLoopCount()) : std::nullopt;
}

Task<std::optional<PropertyMap>> CustomCanvasBitmapSource::ReadCurrentFrameOrContainerMetadata(PropertyKeyList keys) {
    if (!IsMultiFrameEnabled() || IsPlaying() || GoingToFrameIndex())
        co_return std::nullopt;

    // Taken before the wait for the lock, so that a change of frame during that wait cancels this
    // read too.
    const auto sameFrame = metadataReads.Token();
    const auto turn = co_await metadataLock.LockAsync();
    // If the last read began 30 ms ago, this waits the other 70. Rounding up keeps it from waking
    // too early.
    if (const auto wait = nextMetadataRead - std::chrono::steady_clock::now(); wait.count() > 0)
        co_await Delay(std::chrono::ceil<std::chrono::milliseconds>(wait), sameFrame);
    // A read given up here has not yet moved `nextMetadataRead`, so pages that were skipped do not
    // hold up the one where the user stops.
    if (sameFrame.IsCancellationRequested())
        co_return std::nullopt;

    // The interval runs from the start of a read, not from its end. The lock is held until the
    // read is over, so two never overlap.
    nextMetadataRead = std::chrono::steady_clock::now() + minReadMetadataInterval;
    try {
        co_return co_await Bitmap().ReadFrameOrContainerMetadataAsync(std::move(keys), CurrentFrameIndex());
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

void CustomCanvasBitmapSource::HandleFrameChanged() {
    failedFrame.reset();
    if (IsPlaying())
        Q_EMIT FrameChangedRaw();
    else
        AnnounceFrame();
}

void CustomCanvasBitmapSource::HandleFrameFailed(std::uint32_t frameIndex, const MediaLoadError& error) {
    if (IsPlaying())
        return;
    const QPointer isAlive(this);
    // Only the latest paused request can move the source to a failed page. After requests for 3
    // and then 5, a failure of 3 is still signalled below, but the state stays as it is.
    if (requestedFrame == frameIndex) {
        failedFrame = frameIndex;
        AnnounceFrame();
    }
    if (isAlive)
        Q_EMIT FrameFailed(frameIndex, CustomMediaLoadResult::FromError(error));
}

void CustomCanvasBitmapSource::HandleIsPlayingChanged(bool mediaEnded) {
    if (IsPlaying()) {
        failedFrame.reset();
        requestedFrame.reset();
        // The old object is cancelled and a new one takes its place, so later reads start with a
        // token that is not cancelled.
        std::exchange(metadataReads, {}).Cancel();
    } else if (!ComposeFrames()) {
        // Playing always composes.
        Bitmap().ReloadCurrentFrame();
    }
    Q_EMIT IsPlayingChanged(mediaEnded);
}

void CustomCanvasBitmapSource::AnnounceFrame() {
    // Cleared before the signals, because a listener may call `GoToFrame` and its new request must
    // not be wiped out.
    requestedFrame.reset();
    std::exchange(metadataReads, {}).Cancel();
    Q_EMIT MemoryUsageChanged();

    // A listener may let go of the source.
    const QPointer isAlive(this);
    Q_EMIT FrameChanged();
    if (isAlive)
        Q_EMIT FrameChangedRaw();
}

} // namespace Vistaloom
