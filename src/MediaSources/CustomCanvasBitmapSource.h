// An image for the full render mode, with effects, colour management, pages and playback. Interface thread.
//
// While an animation plays, the source describes the image as a whole (frame 0, no frame information) and only
// `FrameChangedRaw` follows its frames.
#pragma once

#include "Imaging/Codecs/CustomMultiFrameBitmap.h"
#include "Imaging/Metadata/MediaProperties.h"
#include "MediaSources/CustomImageSource.h"
#include "MediaSources/LoadMediaOptions.h"
#include "Platform/AsyncLock.h"
#include "Platform/StorageItem.h"

namespace Vistaloom {

class CustomCanvasBitmapSource final : public CustomImageSource {
    Q_OBJECT

public:
    using LoadResult = CustomMediaSourceWithLoadResult<CustomCanvasBitmapSource>;

    /// An initial frame that the file lacks gives the first one.
    static Task<LoadResult> Load(StorageFilePtr file, LoadMediaOptions options = {},
                                 std::uint32_t desiredInitialFrame = 0, CancellationToken cancellation = {});

    explicit CustomCanvasBitmapSource(PreparedImage image);
    ~CustomCanvasBitmapSource() override;

    bool SupportsEffects() const override { return true; }
    ImagePyramidPtr CurrentFrameForDisplay() const override;

    CustomImageContainerFormat ContainerFormat() const { return Bitmap().ContainerFormat(); }
    std::uint32_t FrameCount() const { return Bitmap().FrameCount(); }
    bool IsMultiFrameEnabled() const { return Bitmap().IsMultiFrameEnabled(); }
    bool IsAnimated() const { return Bitmap().IsAnimated(); }

    /// The frame that `CurrentFrameInfo` and the metadata describe.
    std::uint32_t CurrentFrameIndex() const { return IsPlaying() ? 0 : CurrentFrameIndexForDisplay(); }
    std::uint32_t CurrentFrameIndexForDisplay() const { return failedFrame.value_or(Bitmap().CurrentFrameIndex()); }
    std::optional<CustomCanvasBitmapSourceFrameInfo> CurrentFrameInfo() const;
    /// The frame that a paused source is waiting for.
    std::optional<std::uint32_t> GoingToFrameIndex() const;
    /// Ends in `FrameChanged` or `FrameFailed`, unless that frame is the current one.
    void GoToFrame(std::uint32_t frameIndex, bool pause, bool resetLoopCount);
    void Reset();

    bool CanSetComposeFrames() const { return ContainerFormat() == CustomImageContainerFormat::Gif; }
    bool ComposeFrames() const { return Bitmap().ComposeFrames(); }
    void SetComposeFrames(bool compose);

    bool IsPlaying() const { return Bitmap().IsPlaying(); }
    void Play(bool restartIfAtEnd);
    void Pause(bool resetLoopCount);
    void Stop();

    double PlaybackRate() const { return Bitmap().PlaybackRate(); }
    void SetPlaybackRate(double rate) { Bitmap().SetPlaybackRate(rate); }
    /// How often to play: 0 for ever, -1 as the file says.
    int LoopCountOverride() const { return Bitmap().LoopCountOverride(); }
    void SetLoopCountOverride(int count) { Bitmap().SetLoopCountOverride(count); }
    std::uint32_t CurrentLoopCount() const { return Bitmap().CurrentLoopCount(); }
    /// Nothing for a still image, and 0 for ever.
    std::optional<std::uint32_t> MaxLoopCount() const;

    /// Nothing for a single image, while playing or changing frames, and when the frame changes before the read has
    /// begun. Reads are spaced out, so that holding a key through the pages does not read them all.
    Task<std::optional<PropertyMap>> ReadCurrentFrameOrContainerMetadata(PropertyKeyList keys);

Q_SIGNALS:
    /// A paused source stands on another frame.
    void FrameChanged();
    void FrameFailed(std::uint32_t frameIndex, const Vistaloom::CustomMediaLoadResult& result);
    void IsPlayingChanged(bool mediaEnded);
    void ComposeFramesChanged();
    void PlaybackRateChanged();
    void LoopCountOverrideChanged();
    void CurrentLoopCountChanged(std::uint32_t loopCount);

private:
    void HandleFrameChanged();
    void HandleFrameFailed(std::uint32_t frameIndex, const MediaLoadError& error);
    void HandleIsPlayingChanged(bool mediaEnded);
    void AnnounceFrame();

    /// The page that was asked for and could not be decoded: the source stands on it, with nothing to show.
    std::optional<std::uint32_t> failedFrame;
    std::optional<std::uint32_t> requestedFrame;

    AsyncLock metadataLock;
    std::chrono::steady_clock::time_point nextMetadataRead;
    /// Cancelled whenever the frame that is described changes.
    BasicCancellationObject metadataReads;
};

} // namespace Vistaloom
