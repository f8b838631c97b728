// The content of a transport bar's speed flyout: five usual rates, a slider and a box.
#pragma once

#include <QWidget>

namespace Vistaloom {

class CustomSlider;
class IconButton;
class NumberBox;

class PlaybackSpeedControl : public QWidget {
    Q_OBJECT

public:
    PlaybackSpeedControl();

    void SetRate(double rate);
    /// "0.125×": as the box and the bar's button both show a rate, in full, since the slider moves in eighths.
    static QString RateText(double rate);

Q_SIGNALS:
    /// Within the rates that can be played.
    void RateEdited(double rate);

private:
    CustomSlider* slider;
    NumberBox* box;
    std::vector<std::pair<double, IconButton*>> presets;
};

} // namespace Vistaloom
