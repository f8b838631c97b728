/*
 * Controls playback and frame steps on a source that keeps the current frame and time itself.
 * SetSource moves the signal connections from the old source to the new one and applies the
 * window's options before announcing the change. Since a source can pass between the window's two
 * images, letting go of it does not always pause it.
 */
#include "MediaPlayback/Players/MainImageMultiFrameImagePlayerManager.h"

#include "MediaPlayback/Players/PlaybackOptionsStore.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Media/WorkspaceCurrentMediaManager.h"

namespace Vistaloom {

MainImageMultiFrameImagePlayerManager::MainImageMultiFrameImagePlayerManager(CombinedWorkspace& workspace,
                                                                             PlaybackOptionsStore& options)
    : MainImagePlayer(workspace, options) {
    connect(&options, &PlaybackOptionsStore::Changed, this, &MainImageMultiFrameImagePlayerManager::ApplyOptions);
}

void MainImageMultiFrameImagePlayerManager::SetSource(std::shared_ptr<CustomCanvasBitmapSource> newSource) {
    // Done before the comparison, so going from one single-frame image to another is no change and
    // sends no SourceChanged.
    if (newSource && !newSource->IsMultiFrameEnabled())
        newSource = nullptr;
    if (newSource == source)
        return;
    if (source) {
        // Disconnected before pausing, so the old source's state change is not taken for one of
        // the new source.
        source->disconnect(this);
        // Unless the window's other image has taken it over.
        if (source != workspace.Media().CurrentlyVisibleMediaSource())
            source->Pause(false);
    }
    source = std::move(newSource);
    if (source) {
        connect(source.get(), &CustomCanvasBitmapSource::IsPlayingChanged, this, [this] { HandleStateChanged(); });
        connect(source.get(), &CustomImageSource::FrameChangedRaw, this, &MainImagePlayer::PositionChanged);
        connect(source.get(), &CustomCanvasBitmapSource::FrameFailed, this,
                [this](std::uint32_t, const CustomMediaLoadResult& result) {
                    if (result.IsError())
                        Q_EMIT FrameFailed(result.Error == CustomMediaIOError::FrameIndexOutOfRange);
                });
        ApplyOptions();
    }
    // The base class reads IsPlaying here, so a source taken over while it plays counts as started
    // at once.
    HandleSourceChanged();
}

bool MainImageMultiFrameImagePlayerManager::CanPlay() const {
    // The pages of a still image have a source and can be stepped through, but not played.
    return source && source->IsAnimated();
}

bool MainImageMultiFrameImagePlayerManager::IsPlaying() const {
    return source && source->IsPlaying();
}

bool MainImageMultiFrameImagePlayerManager::HasStarted() const {
    return source && (source->IsPlaying() || source->CurrentFrameIndexForDisplay() != 0);
}

void MainImageMultiFrameImagePlayerManager::PlaySource() {
    source->Play(false);
}

void MainImageMultiFrameImagePlayerManager::PauseSource() {
    source->Pause(false);
}

void MainImageMultiFrameImagePlayerManager::StepFrame(bool forward) {
    if (!source)
        return;
    const std::uint32_t count = source->FrameCount();
    // A step counts from the frame on its way, so quick steps add up: with frame 3 shown and 4
    // still loading, another step forward goes to 5.
    const std::uint32_t from = source->GoingToFrameIndex().value_or(source->CurrentFrameIndexForDisplay());
    // Going back adds count - 1, since subtracting from an unsigned 0 would wrap. With 5 frames,
    // back from 0 gives 4 % 5 = 4, and forward from 4 gives 5 % 5 = 0.
    source->GoToFrame((from + (forward ? 1 : count - 1)) % count, true, false);
}

void MainImageMultiFrameImagePlayerManager::SeekSource(MediaKnownSeekPosition position) {
    using enum MediaKnownSeekPosition;
    // The two skip positions match no branch and leave an animation where it is.
    if (position == PreviousFrame || position == NextFrame)
        StepFrame(position == NextFrame);
    else if (position == Start || position == StartResetLoopCount)
        source->GoToFrame(0, true, position == StartResetLoopCount);
    else if (position == End)
        source->GoToFrame(source->FrameCount() - 1, true, false);
}

void MainImageMultiFrameImagePlayerManager::ApplyOptions() {
    if (!source)
        return;
    const CustomMultiFrameImageControlOptions& chosen = Options().Animation();
    source->SetLoopCountOverride(chosen.LoopCountOverride);
    source->SetPlaybackRate(chosen.PlaybackRate);
    // Not every source lets this be changed, so the choice is passed on only where it does.
    if (source->CanSetComposeFrames())
        source->SetComposeFrames(chosen.ComposeFrames);
}

} // namespace Vistaloom
