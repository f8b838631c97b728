// What the transport bars of a window let the user choose, kept in step with the window's settings in both directions.
// All of the window's players follow it. Interface thread.
#pragma once

#include "Platform/CoalescingLoop.h"
#include "Platform/TimeSpan.h"

#include <QObject>

namespace Vistaloom {

class CombinedWorkspace;
struct MultiFrameImageSettings;
struct SessionSettings;
struct VideoSettings;

struct CustomMediaPlaybackOptions {
    static CustomMediaPlaybackOptions From(const VideoSettings& settings);

    bool LoopMedia = false;
    double PlaybackRate = 1;
    double Volume = 1;
    bool IsMuted = false;
    TimeSpan SkipAmount;

    bool operator==(const CustomMediaPlaybackOptions&) const = default;
};

struct CustomMultiFrameImageControlOptions {
    /// These options with the stored ones as the settings have them.
    CustomMultiFrameImageControlOptions With(const MultiFrameImageSettings& settings) const;

    /// How often to play: 0 for ever, -1 as the file says.
    int LoopCountOverride = -1;
    bool ShowProgressBar = true;
    bool ShowFrameIndexWhenPlaying = true;
    // These two are not stored.
    double PlaybackRate = 1;
    bool ComposeFrames = true;

    bool operator==(const CustomMultiFrameImageControlOptions&) const = default;
};

class PlaybackOptionsStore : public QObject {
    Q_OBJECT

public:
    explicit PlaybackOptionsStore(CombinedWorkspace& workspace);

    const CustomMediaPlaybackOptions& Video() const { return video; }
    const CustomMultiFrameImageControlOptions& Animation() const { return animation; }
    bool IsSoundDisabled() const;

    /// The user's choice for this window, as in `Set(&CustomMediaPlaybackOptions::Volume, 0.5)`.
    template <class T>
    void Set(T CustomMediaPlaybackOptions::* option, std::type_identity_t<T> value) {
        if (std::exchange(video.*option, value) == value)
            return;
        Q_EMIT Changed();
        videoSaving.Request();
    }
    template <class T>
    void Set(T CustomMultiFrameImageControlOptions::* option, std::type_identity_t<T> value) {
        if (std::exchange(animation.*option, value) == value)
            return;
        Q_EMIT Changed();
        SaveAnimation(false);
    }

    bool IsVideoAtDefaults() const;
    bool IsAnimationAtDefaults() const;
    /// With `asDefaults` for all windows, and otherwise for this one.
    void SaveVideo(bool asDefaults);
    void SaveAnimation(bool asDefaults);

Q_SIGNALS:
    /// Also for any change of the settings.
    void Changed();

private:
    const SessionSettings& Defaults() const;
    void TakeSettings(const SessionSettings& previous);

    CombinedWorkspace& workspace;
    CustomMediaPlaybackOptions video;
    CustomMultiFrameImageControlOptions animation;
    /// A dragged slider saves at once, and then twice a second.
    CoalescingLoop videoSaving;
};

} // namespace Vistaloom
