// The zoom of a window as a slider between two step buttons, and as a percentage to type. The slider springs back to
// its middle, unless the settings ask for a linear one. Interface thread.
#pragma once

#include <QWidget>

#include <optional>

namespace Vistaloom {

class CombinedWorkspace;
class CustomSlider;
class TextBox;
class VariableSlider;

class ZoomLevelControls : public QWidget {
    Q_OBJECT

public:
    explicit ZoomLevelControls(CombinedWorkspace& workspace);

    void Update();

Q_SIGNALS:
    /// Enter was pressed in the percentage box.
    void Entered();

private:
    void UpdateLinearSlider();
    void ZoomTo(double scale);

    CombinedWorkspace& workspace;
    VariableSlider* variableSlider;
    CustomSlider* linearSlider;
    TextBox* percentage;
    /// Zoom stops count from here. It has a value only while the user works the variable slider.
    std::optional<double> scaleOnZoomStart;
    // The linear slider's own range is this one, widened to whole steps.
    double minLinearScale = 0.01;
    double maxLinearScale = 1;
};

} // namespace Vistaloom
