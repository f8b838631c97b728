// The band of hues that one adjustment of the hue/saturation editor acts on: its centre hue on the hue circle (slider,
// text, eye dropper and reset), the four-thumb range around it (feather start, start, end, feather end, in degrees
// from the centre), which can be kept symmetric, and below it a strip of what each hue becomes. Interface thread.
#pragma once

#include "Panels/Effects/ViewModels/Kinds/HueSaturationEffectViewModel.h"

#include <QWidget>

#include <array>

namespace Vistaloom {

class CustomSlider;
class EffectEditorForm;
class EyeDropperControl;
class IColorPickerEyeDropperProvider;
class IconButton;
class MultivalueSlider;
class TextBox;

/// A stop of a hue strip: where it lies, from 0 to 1, and its hue in degrees.
struct HueStop {
    double Offset;
    double Hue;
};

class HueRangeControl : public QWidget {
    Q_OBJECT

public:
    static constexpr int GradientIntervals = 18;

    /// Its centre's slider lines up with the other sliders of `form`, the card that it stands in.
    HueRangeControl(HueSaturationEffectViewModel& viewModel, EffectEditorForm& form, QWidget* parent = nullptr);

    /// The hue circle from 0° to 360°.
    static std::vector<HueStop> CenterHueStops();
    /// The hues under the range slider, from the hue opposite the centre through the centre and back.
    static std::vector<HueStop> RangeStops(double centerHue);
    /// What the effect makes of each of those hues: shifted by the amount inside the range, blended across the
    /// feathers, with a stop at each corner. A range of fewer than four values shifts nothing.
    static std::vector<HueStop> OutputStops(std::span<const double> range, double centerHue, double hueAmount);
    /// A fully saturated colour of that hue, in whole bytes.
    static QColor HueColor(double degrees);
    static QGradientStops ToGradient(const std::vector<HueStop>& stops);

    MultivalueSlider* RangeSlider() const { return rangeSlider; }
    CustomSlider* CenterHueSlider() const { return centerSlider; }
    EyeDropperControl* EyeDropper() const { return eyeDropper; }
    IconButton* SymmetricButton() const { return symmetricButton; }
    const std::array<TextBox*, 4>& RangeTextBoxes() const { return rangeTexts; }
    const std::vector<HueStop>& ShownOutputStops() const { return outputStops; }

    void SetEyeDropperProvider(IColorPickerEyeDropperProvider* provider);
    void Refresh();
    void CommitText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintOutputStrip(QWidget& strip);

    HueSaturationEffectViewModel& viewModel;
    CustomSlider* centerSlider;
    TextBox* centerText;
    IconButton* resetCenterButton;
    EyeDropperControl* eyeDropper;
    MultivalueSlider* rangeSlider;
    QWidget* outputStrip;
    std::array<TextBox*, 4> rangeTexts{};
    IconButton* symmetricButton;
    IconButton* resetRangeButton;
    std::vector<HueStop> outputStops;
    std::optional<double> shownCenterHue;
};

} // namespace Vistaloom
