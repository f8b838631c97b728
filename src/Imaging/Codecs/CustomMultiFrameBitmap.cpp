/*
 * Keeps one current frame and replaces it either on request, through `Load`, or by the clock in
 * `Animate`. Both are coroutines that begin with `Restart`, so starting one cancels the other and
 * at most one of them goes on to change the state. `goingTo` is set only while a load is pending;
 * methods that would restart the clock check it first and leave the clock to that load, which
 * starts it when it ends.
 */
#include "Imaging/Codecs/CustomMultiFrameBitmap.h"

#include "Imaging/Codecs/Decoder.h"
#include "Platform/Delay.h"
#include "Platform/NeverAtOnce.h"
#include "Platform/Pool.h"

// A slot may call back into the bitmap. Whatever it starts cancels the activity before it, so an activity looks at its
// token after every wait and after every signal.

namespace Vistaloom {

CustomMultiFrameBitmap::CustomMultiFrameBitmap(DecodedImage image, ImagePyramidPtr frame)
    : info(image.Info),
      options(image.Options),
      decoder(std::move(image.FrameSource)),
      current(frame ? std::move(frame) : std::make_shared<const ImagePyramid>(image.Frame)) {
    // Only the first frame is in a hurry; the others are there to be looked at.
    options.WantedSize = {0, 0};
}

// A coroutine that resumes after this finds its own copy of the token cancelled and throws before
// it touches a member.
CustomMultiFrameBitmap::~CustomMultiFrameBitmap() {
    activity.Cancel();
}

CancellationToken CustomMultiFrameBitmap::Restart() {
    activity.Cancel();
    activity = {};
    return activity.Token();
}

// The task captures the decoder and the options by value, not `this`, so it can outlive the
// bitmap. A frame without a duration counts as a page, and its pyramid is built here on the pool;
// animation frames skip that work.
Task<ImagePyramidPtr> CustomMultiFrameBitmap::Decode(std::uint32_t frameIndex, CancellationToken cancellation) const {
    DecodeOptions wanted = options;
    wanted.FrameIndex = frameIndex;
    wanted.ComposeFrames |= isPlaying;
    return RunOnPool([source = decoder, wanted, cancellation]() -> ImagePyramidPtr {
        auto pyramid = std::make_shared<const ImagePyramid>(
            std::make_shared<const ImageFrame>(source->Decode(wanted, cancellation)));
        if (const bool isPage = pyramid->Frame()->Duration.count() == 0; isPage)
            pyramid->Build(cancellation);
        return pyramid;
    });
}

void CustomMultiFrameBitmap::GoToFrame(std::uint32_t frameIndex) {
    if (!decoder || frameIndex == goingTo)
        return;
    if (frameIndex != CurrentFrameIndex()) {
        // Asking for the current frame while another is loading means staying: with frame 2 shown
        // and 5 on its way, `GoToFrame(2)` drops the load of 5. That load had stopped the clock,
        // so a playing animation needs it started again.
        Load(frameIndex);
    } else if (std::exchange(goingTo, {})) {
        Restart();
        if (isPlaying)
            Animate(Clock::now());
    }
}

void CustomMultiFrameBitmap::ReloadCurrentFrame() {
    if (decoder)
        Load(goingTo.value_or(CurrentFrameIndex()));
}

void CustomMultiFrameBitmap::Reset() {
    GoToFrame(0);
    SetCurrentLoopCount(0);
}

Task<> CustomMultiFrameBitmap::Load(std::uint32_t frameIndex) {
    const CancellationToken cancellation = Restart();
    goingTo = frameIndex;
    ImagePyramidPtr frame;
    std::optional<MediaLoadError> failure;
    try {
        frame = co_await NeverAtOnce(Decode(frameIndex, cancellation));
    } catch (const MediaLoadError& error) {
        // The error is only kept here, so that the token is checked first and a load that has been
        // replaced reports nothing.
        failure = error;
    }
    cancellation.ThrowIfCancellationRequested();
    // Cleared before the signal, so that a slot may ask for any frame, even this one, without
    // being taken for a repeat of the pending request.
    goingTo.reset();
    if (failure) {
        Q_EMIT FrameFailed(frameIndex, *failure);
    } else {
        current = std::move(frame);
        Q_EMIT FrameChanged(frameIndex);
    }
    cancellation.ThrowIfCancellationRequested();
    if (isPlaying)
        Animate(Clock::now());
}

// `shownAt` is when the current frame went up, and its duration counts from there. The next frame
// is decoded before the wait, so decoding time is part of the duration and not added to it.
Task<> CustomMultiFrameBitmap::Animate(Clock::time_point shownAt) {
    const CancellationToken cancellation = Restart();
    currentShownAt = shownAt;
    for (std::uint32_t index = CurrentFrameIndex();;) {
        index = (index + 1) % info.FrameCount;
        ImagePyramidPtr frame;
        try {
            frame = co_await NeverAtOnce(Decode(index, cancellation));
        } catch (const MediaLoadError&) {
            // The frame before it stays up in its place.
        }
        cancellation.ThrowIfCancellationRequested();

        // Taken from the frame that is still shown: 100 ms at a rate of 2 lasts 50 ms. After a
        // failed decode `current` has not changed, so the same duration is waited again for the
        // missing frame.
        const std::chrono::duration<double> duration = current->Frame()->Duration / playbackRate;
        const auto due = currentShownAt + std::chrono::duration_cast<Clock::duration>(duration);
        // Rounded up so as not to wake before the frame is due, and 0 when it is already late.
        // Waking 10 ms late leaves the next frame timed from `due`; waking 500 ms late times it
        // from 50 ms ago.
        co_await Delay(std::max(std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()), {}), cancellation);
        cancellation.ThrowIfCancellationRequested();
        // Small delays are made up for, so that the pace is right on average; a stall is not followed by a rush.
        currentShownAt = std::max(due, Clock::now() - std::chrono::milliseconds(50));

        // Coming round to frame 0 completes a loop. When it was the last one, the method returns
        // before showing frame 0, so the final frame stays up.
        if (index == 0) {
            SetCurrentLoopCount(currentLoopCount + 1);
            cancellation.ThrowIfCancellationRequested();
            if (MaxLoopCount() != 0 && currentLoopCount >= MaxLoopCount()) {
                SetPlaying(false, true);
                co_return;
            }
        }
        if (frame) {
            current = std::move(frame);
            Q_EMIT FrameChanged(index);
            cancellation.ThrowIfCancellationRequested();
        }
    }
}

void CustomMultiFrameBitmap::Play() {
    if (!IsAnimated() || isPlaying)
        return;
    // Set before any decode starts, because `Decode` reads it to force composed frames.
    isPlaying = true;
    // A frame that is on its way, or that is shown uncomposed, is loaded afresh; the clock starts when it is there.
    if (goingTo || !options.ComposeFrames)
        ReloadCurrentFrame();
    else
        Animate(Clock::now());
    if (MaxLoopCount() != 0 && currentLoopCount >= MaxLoopCount())
        SetCurrentLoopCount(0);
    Q_EMIT IsPlayingChanged(false);
}

void CustomMultiFrameBitmap::Pause(bool resetLoopCount) {
    if (resetLoopCount)
        SetCurrentLoopCount(0);
    // A pending load is left to finish. It finds `isPlaying` false by then and does not start the
    // clock.
    if (isPlaying && !goingTo)
        Restart();
    SetPlaying(false, false);
}

void CustomMultiFrameBitmap::SetPlaying(bool playing, bool mediaEnded) {
    if (std::exchange(isPlaying, playing) != playing)
        Q_EMIT IsPlayingChanged(mediaEnded);
}

void CustomMultiFrameBitmap::SetComposeFrames(bool compose) {
    if (std::exchange(options.ComposeFrames, compose) != compose)
        Q_EMIT ComposeFramesChanged();
}

void CustomMultiFrameBitmap::SetPlaybackRate(double rate) {
    constexpr double slowest = 0.001;
    if (!std::isfinite(rate) || rate <= 0 || std::max(rate, slowest) == playbackRate)
        return;
    playbackRate = std::max(rate, slowest);
    // The clock restarts from the time the frame went up, so time already spent counts. If 40 ms
    // of a 100 ms frame have passed and the rate goes from 1 to 2, 10 ms remain.
    if (isPlaying && !goingTo)
        Animate(currentShownAt);
    Q_EMIT PlaybackRateChanged();
}

void CustomMultiFrameBitmap::SetLoopCountOverride(int count) {
    if (std::exchange(loopCountOverride, count) != count)
        Q_EMIT LoopCountOverrideChanged();
}

// Any override from 0 up wins over the file. A file that states no count plays once.
std::uint32_t CustomMultiFrameBitmap::MaxLoopCount() const {
    if (loopCountOverride >= 0)
        return static_cast<std::uint32_t>(loopCountOverride);
    return info.AnimationInfo && info.AnimationInfo->IsLoopCountPresent ? info.AnimationInfo->LoopCount : 1;
}

void CustomMultiFrameBitmap::SetCurrentLoopCount(std::uint32_t count) {
    if (std::exchange(currentLoopCount, count) != count)
        Q_EMIT CurrentLoopCountChanged(count);
}

Task<PropertyMap> CustomMultiFrameBitmap::ReadFrameOrContainerMetadataAsync(PropertyKeyList keys,
                                                                            std::uint32_t frameIndex) const {
    if (!decoder)
        return Task<PropertyMap>::FromResult({});
    return RunOnPool([input = decoder->Input(), keys = std::move(keys), frameIndex] {
        return ReadImageProperties(input, keys, frameIndex);
    });
}

} // namespace Vistaloom
