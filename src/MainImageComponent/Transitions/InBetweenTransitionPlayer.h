// Plays an InBetweenMotion in time with the screen. It touches no layout: whoever hears Tick applies the scale and
// the translation. Interface thread.
#pragma once

#include "CoreComponents/FrameClock.h"
#include "MainImageComponent/Transitions/InBetweenMotion.h"

namespace Vistaloom {

class InBetweenTransitionPlayer : public QObject {
    Q_OBJECT

public:
    explicit InBetweenTransitionPlayer(QObject* parent = nullptr);

    // These two take effect when the motion is next worked out.
    void LoadSettings(const InBetweenTransitionSettings& newSettings, const InBetweenTransitionExtraSettings& newExtra,
                      double seconds);
    void SetViewProperties(const LayoutGeometry& newView) { view = newView; }

    /// Unless it resets, it goes on from the present values. It pauses itself when the time is up.
    void Play(bool reset);
    void Pause() { clock.Pause(); }
    /// Back to the start, with new random choices.
    void Reset();
    /// With `recompute`, the rest of the motion is worked out from there.
    void SetLayoutProperties(double scale, Point translation, bool recompute);

    double CurrentScale() const { return motion.Scale; }
    Point CurrentTranslation() const { return motion.Translation; }
    /// Seconds.
    double Duration() const { return duration; }
    bool IsPlaying() const { return clock.IsRunning(); }
    bool HasStartedPlaying() const { return hasStartedPlaying; }

Q_SIGNALS:
    void Tick();

private:
    void HandleTick();
    void DrawRandomChoices();
    InBetweenMotion::Inputs InputsForTimeLeft() const;

    InBetweenTransitionSettings settings;
    InBetweenTransitionExtraSettings extra;
    LayoutGeometry view{.OriginalImageSize = {100, 100}};
    double duration = 5;
    InBetweenTransitionEffect randomEffect{};
    InBetweenTransitionPanDirection randomDirection{};

    InBetweenMotion motion;
    FrameClock clock;
    double previousTickSeconds = 0;
    bool hasStartedPlaying = false;
};

} // namespace Vistaloom
