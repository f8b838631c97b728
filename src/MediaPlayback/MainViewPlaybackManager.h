// Playback for one window. It gives each of the window's images its players, starts a newly shown medium, carries out
// the workspace's requests on the current image, and has the slideshow wait for what plays. Interface thread.
#pragma once

#include "MediaPlayback/Players/PlaybackOptionsStore.h"

#include <QPointF>

#include <map>
#include <memory>

namespace Vistaloom {

class CustomFile;
class MainImage;
class MainImagePlayback;
class MainViewCaptionRules;
enum class MediaKnownSeekPosition;

class MainViewPlaybackManager : public QObject {
    Q_OBJECT

public:
    /// Destroy it before the images that it is given.
    MainViewPlaybackManager(CombinedWorkspace& workspace, MainImage& firstImage);
    ~MainViewPlaybackManager() override;

    /// The image that shows, or is about to show, the current file.
    void SetCurrentImage(MainImage& image);
    MainImagePlayback& Current() const { return *current; }
    /// A medium whose settings say so waits with playing until the transition has ended.
    void SetIsInTransition(bool value);

    /// A tap on the current image, in its coordinates. Tells whether the caption has taken it for itself.
    bool HandleTap(QPointF position);
    /// Plays or pauses, if the settings have a click do that.
    void HandleClickToPlay();
    double CurrentMediaControlsHeight() const;
    /// The room that the controls take while they are on screen, and none while they are hidden.
    double ShownMediaControlsHeight() const;
    /// Where the controls lie on screen, in global coordinates, while they are shown; empty otherwise.
    QRect ShownMediaControlsArea() const;

Q_SIGNALS:
    /// Also when the controls are shown or hidden.
    void CurrentMediaControlsHeightChanged();

private:
    void ConnectRequests();
    void StartMedium(bool isAnotherFile);
    void StartIfDue();
    bool AllowsAutoPlay() const;
    void HandleSlideshowPlayingChanged();
    void HandlePlayerStateChanged();
    void Seek(MediaKnownSeekPosition position, std::optional<bool> play);
    void HandlePlayRequest(std::optional<bool> play, bool fromStart);
    void TogglePlay(std::optional<bool> play, bool fromStart);
    void ApplySlideshowRule();
    bool ShowsVisibleMedium() const;

    CombinedWorkspace& workspace;
    PlaybackOptionsStore options;
    std::map<const MainImage*, std::unique_ptr<MainImagePlayback>> playbacks;
    MainImagePlayback* current = nullptr;
    std::unique_ptr<MainViewCaptionRules> captions;
    bool isInTransition = false;
    /// The current medium is to play as soon as the session has started and the transition has ended.
    bool isPlayDue = false;
    /// Asked to play before its medium had arrived, and current since.
    std::weak_ptr<CustomFile> playRequestedFile;
};

} // namespace Vistaloom
