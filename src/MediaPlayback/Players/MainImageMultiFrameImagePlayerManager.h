// Plays the animation of one MainImage with the window's options, or steps through its pages. The source keeps the
// time. Interface thread.
#pragma once

#include "MediaPlayback/Players/MainImagePlayer.h"

namespace Vistaloom {

class CustomCanvasBitmapSource;

class MainImageMultiFrameImagePlayerManager : public MainImagePlayer {
    Q_OBJECT

public:
    MainImageMultiFrameImagePlayerManager(CombinedWorkspace& workspace, PlaybackOptionsStore& options);

    CustomCanvasBitmapSource* Source() const { return source.get(); }
    /// An image of a single frame counts as none.
    void SetSource(std::shared_ptr<CustomCanvasBitmapSource> newSource);
    /// Round the ends.
    void StepFrame(bool forward) override;

    bool HasSource() const override { return source != nullptr; }
    bool CanPlay() const override;
    bool IsPlaying() const override;
    bool HasStarted() const override;

Q_SIGNALS:
    void FrameFailed(bool isOutOfRange);

private:
    void PlaySource() override;
    void PauseSource() override;
    void SeekSource(MediaKnownSeekPosition position) override;
    void ApplyOptions();

    std::shared_ptr<CustomCanvasBitmapSource> source;
};

} // namespace Vistaloom
