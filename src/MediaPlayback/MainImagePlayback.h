// Everything that plays or is written over one MainImage: its two players with their bars, the video layer and the
// caption. It follows the image's source and background state, and starts nothing by itself. Interface thread.
#pragma once

#include "MediaPlayback/Bars/TransportBarManager.h"
#include "MediaPlayback/Captions/MainImageCaptionsManager.h"
#include "MediaPlayback/Players/MainImageMediaPlayerManager.h"
#include "MediaPlayback/Players/MainImageMultiFrameImagePlayerManager.h"
#include "MediaPlayback/Video/MainImageVideoManager.h"

namespace Vistaloom {

class MainImagePlayback : public QObject {
    Q_OBJECT

public:
    /// Destroy it before the image.
    MainImagePlayback(CombinedWorkspace& workspace, PlaybackOptionsStore& options, MainImage& image);
    ~MainImagePlayback() override;

    MainImage& Image() const { return image; }
    MainImageMediaPlayerManager& Video() { return video; }
    MainImageMultiFrameImagePlayerManager& Animation() { return animation; }
    MainImageCaptionsManager& Captions() { return captions; }
    // Of the kind of medium that is shown. For a plain image they have no source, and do nothing.
    MainImagePlayer& Player();
    TransportBarManager& Controls();

Q_SIGNALS:
    /// The players have the image's new source.
    void SourceChanged(bool isAnotherFile);
    void PlayerStateChanged();
    void CurrentMediaControlsHeightChanged();
    void MediaControlsPlaceChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeImageState(bool sourceChanged, bool fileChanged);
    void TakeBackgroundState();
    void HandleVideoChanged();
    void UpdateCaptionArea();
    void UpdateSubtitleArea();

    CombinedWorkspace& workspace;
    MainImage& image;
    MainImageMediaPlayerManager video;
    MainImageMultiFrameImagePlayerManager animation;
    MainImageVideoManager videoLayer{video.Player()};
    MainImageCaptionsManager captions;
    TransportBarManager videoControls;
    TransportBarManager animationControls;
    bool hadSource = false;
    CustomDeferral backgroundVideoHold;
    CustomDeferral backgroundAnimationHold;
    CustomDeferral hiddenAnimationHold;
};

} // namespace Vistaloom
