// The slow zoom or pan of a picture during a slideshow, worked out as rates. Plain values.
#pragma once

#include "MediaLayout/MediaLayoutHelper.h"
#include "Settings/Model/InBetweenTransitionSettings.h"

namespace Vistaloom {

/// What the motion needs of the session's zoom settings and of the screen.
struct InBetweenTransitionExtraSettings {
    InitialImageZoomOption InitialZoomOption = InitialImageZoomOption::Fit;
    /// Percentages.
    std::optional<double> CustomInitialZoom = 100;
    std::optional<double> MaxFitFillZoom;
    bool ZoomVisibleArea = true;
    bool ZoomVisibleAreaClip = true;
    ScreenMetrics Screen;
};

struct InBetweenMotion {
    struct Inputs {
        /// Neither the effect nor the direction is Random.
        InBetweenTransitionSettings Settings;
        InBetweenTransitionExtraSettings Extra;
        /// Its scale and translation do not count.
        LayoutGeometry View;
        double Seconds = 0;
    };

    double Scale = 1;
    Point Translation;
    /// Each per second.
    double ScaleFactor = 1;
    Point Velocity;
    double EndScale = 1;
    Point EndTranslation;

    /// The whole motion, standing at its start.
    static InBetweenMotion FromStart(const Inputs& inputs);
    /// What is left of it, from where the picture is now.
    static InBetweenMotion From(const Inputs& inputs, double scale, Point translation);

    /// Moves on, but not past the end.
    void Advance(double seconds);
};

} // namespace Vistaloom
