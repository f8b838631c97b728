#pragma once

#include "Platform/CustomDeferral.h"
#include "Platform/TimeSpan.h"
#include "Session/SessionRequests.h"

#include <QObject>

namespace Vistaloom {

class CustomCanvasBitmapSource;
class PhotoSession;
class WorkspaceCurrentMediaManager;
struct CurrentlyVisibleMediaChangedArgs;
struct MediaFramePropertiesWrapper;

struct MediaPlaybackPositionResult {
    std::optional<TimeSpan> Position;
    bool IsPlaying = false;
};

enum class CurrentlyVisibleMediaPropertyChangeType { Frame, FrameInfo, IsPlaying };

enum class MediaKnownSeekPosition {
    PreviousFrame,
    NextFrame,
    Start,
    End,
    StartResetLoopCount,
    SkipBackward,
    SkipForward
};

/// The frames and the playback of the visible medium. It holds no player: whoever presents the medium carries out its
/// requests and answers its question. Interface thread.
class WorkspacePlaybackManager : public QObject {
    Q_OBJECT

public:
    using FramePropertiesPtr = std::shared_ptr<const MediaFramePropertiesWrapper>;

    WorkspacePlaybackManager(PhotoSession& session, WorkspaceCurrentMediaManager& media);

    /// Null for any other kind of medium.
    std::shared_ptr<CustomCanvasBitmapSource> CanvasSource() const;
    bool CurrentlyVisibleMediaIsVideo() const;
    bool CurrentlyVisibleMediaIsAnimated() const;
    bool CurrentlyVisibleMediaIsMultiFrameEnabled() const;
    bool CurrentlyVisibleMediaIsPlayingAnimation() const;
    std::optional<std::uint32_t> CurrentlyVisibleMediaFrameCount() const;
    std::optional<std::uint32_t> CurrentlyVisibleMediaFrameIndex() const;
    /// As the presenter tells it.
    MediaPlaybackPositionResult GetCurrentlyVisibleMediaPlaybackPosition();
    /// Null for the first frame, which the file's own properties describe. Never those of another frame.
    FramePropertiesPtr GetValidatedCurrentlyVisibleMediaNonFirstFrameProperties() const;

    /// An absent `play` toggles.
    void TogglePlayMedia(std::optional<bool> play = {}, bool fromStart = false) {
        Q_EMIT PlayMediaToggled(play, fromStart);
    }
    /// An absent `play` leaves an animation as it was and a video playing.
    void MediaGoToKnownSeekPosition(MediaKnownSeekPosition position, std::optional<bool> play = {}) {
        Q_EMIT MediaGoToKnownSeekPositionRequested(position, play);
    }
    CustomDeferral BlockChangeFrame() { return frameBlocks.GetDeferral(); }
    bool IsChangeFrameBlocked() const { return frameBlocks.IsDeferred(); }

    // For the presenter to take, when a file is shown again with a new source: it goes on as it was.
    std::optional<TimeSpan> CurrentlyVisibleMediaInitialPlaybackPosition;
    bool CurrentlyVisibleMediaPlayOnLoad = false;

Q_SIGNALS:
    void CurrentlyVisibleMediaPropertyChanged(Vistaloom::CurrentlyVisibleMediaPropertyChangeType type);
    void CurrentImageCurrentLoopCountChanged(std::uint32_t loopCount);
    void IsChangeFrameBlockedChanged();

    void PlayMediaToggled(std::optional<bool> play, bool fromStart);
    void MediaGoToKnownSeekPositionRequested(Vistaloom::MediaKnownSeekPosition position, std::optional<bool> play);
    void CurrentMediaPlaybackPositionRequested(Vistaloom::MediaPlaybackPositionResult& result);

private:
    void Leave(const CurrentlyVisibleMediaChangedArgs& args);
    void Follow(const CurrentlyVisibleMediaChangedArgs& args);
    void StoreFrame();
    void ForgetFramesOfOtherFiles();
    Task<> LoadFrameProperties();

    PhotoSession& session;
    WorkspaceCurrentMediaManager& media;
    /// Spares a walk over the whole list at every step.
    std::vector<std::weak_ptr<CustomFile>> filesWithStoredFrame;
    CustomDeferralSource frameBlocks{[this] { Q_EMIT IsChangeFrameBlockedChanged(); }};
};

} // namespace Vistaloom
