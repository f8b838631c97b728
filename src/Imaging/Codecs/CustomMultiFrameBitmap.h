// A decoded image with its frames: stepping through pages, and the clock that plays an animation. It lives on the
// interface thread and raises its signals there; frames are decoded on the pool, one at a time and one ahead of the
// clock, so that memory does not grow with the length of an animation.
#pragma once

#include "Imaging/Codecs/DecodeImage.h"
#include "Imaging/Metadata/PropertyMap.h"
#include "Imaging/Render/ImagePyramid.h"
#include "Platform/Task.h"

#include <QObject>

#include <chrono>

namespace Vistaloom {

class CustomMultiFrameBitmap : public QObject {
    Q_OBJECT

public:
    /// Takes over what `DecodeImage` gave. `frame` is the pyramid of `image.Frame`, if the caller has built one.
    explicit CustomMultiFrameBitmap(DecodedImage image, ImagePyramidPtr frame = {});
    ~CustomMultiFrameBitmap() override;

    CustomImageContainerFormat ContainerFormat() const { return info.ContainerFormat; }
    QSize ImageDimensions() const { return info.Size; }
    std::uint32_t FrameCount() const { return info.FrameCount; }
    bool IsMultiFrameEnabled() const { return decoder != nullptr; }
    bool IsAnimated() const { return decoder && info.AnimationInfo; }
    const std::optional<ImageAnimationInfo>& AnimationInfo() const { return info.AnimationInfo; }

    /// Never null: a frame that fails leaves the one before it in place.
    const ImagePyramidPtr& GetCurrentFrame() const { return current; }
    std::uint32_t CurrentFrameIndex() const { return current->Frame()->FrameIndex; }

    /// The frame that `GoToFrame` or `ReloadCurrentFrame` is waiting for. It is cleared before their signal is raised.
    std::optional<std::uint32_t> GoingToFrameIndex() const { return goingTo; }

    /// Ends later in `FrameChanged` or `FrameFailed`, or does nothing when that frame is the current one. A newer call
    /// replaces one that is under way, without a signal for it. An animation that is playing goes on from there.
    void GoToFrame(std::uint32_t frameIndex);
    void ReloadCurrentFrame();
    /// Back to the first frame and the first loop.
    void Reset();

    /// Whether a paused GIF shows its whole canvas or the current frame's own pixels. Playing always composes.
    /// It takes effect with the next frame that is loaded.
    bool ComposeFrames() const { return options.ComposeFrames; }
    void SetComposeFrames(bool compose);

    bool IsPlaying() const { return isPlaying; }
    void Play();
    void Pause(bool resetLoopCount);

    double PlaybackRate() const { return playbackRate; }
    /// A rate that is not a positive number is ignored.
    void SetPlaybackRate(double rate);

    /// How often to play: 0 for ever, -1 as the file says.
    int LoopCountOverride() const { return loopCountOverride; }
    void SetLoopCountOverride(int count);
    /// How often the animation plays in all, by the override or the file; 0 is for ever.
    std::uint32_t MaxLoopCount() const;
    /// The number of loops that have been completed.
    std::uint32_t CurrentLoopCount() const { return currentLoopCount; }

    /// Only while `IsMultiFrameEnabled`; otherwise the map is empty.
    Task<PropertyMap> ReadFrameOrContainerMetadataAsync(PropertyKeyList keys, std::uint32_t frameIndex) const;

Q_SIGNALS:
    void FrameChanged(std::uint32_t frameIndex);
    void FrameFailed(std::uint32_t frameIndex, const MediaLoadError& error);
    void IsPlayingChanged(bool mediaEnded);
    void ComposeFramesChanged();
    void PlaybackRateChanged();
    void LoopCountOverrideChanged();
    void CurrentLoopCountChanged(std::uint32_t loopCount);

private:
    using Clock = std::chrono::steady_clock;

    CancellationToken Restart();
    Task<ImagePyramidPtr> Decode(std::uint32_t frameIndex, CancellationToken cancellation) const;
    Task<> Load(std::uint32_t frameIndex);
    Task<> Animate(Clock::time_point shownAt);
    void SetPlaying(bool playing, bool mediaEnded);
    void SetCurrentLoopCount(std::uint32_t count);

    ImageInfo info;
    DecodeOptions options;
    std::shared_ptr<Decoder> decoder;
    ImagePyramidPtr current;
    std::optional<std::uint32_t> goingTo;
    BasicCancellationObject activity; ///< The one load or run of the clock that is under way.
    Clock::time_point currentShownAt;
    bool isPlaying = false;
    double playbackRate = 1;
    int loopCountOverride = -1;
    std::uint32_t currentLoopCount = 0;
};

} // namespace Vistaloom
