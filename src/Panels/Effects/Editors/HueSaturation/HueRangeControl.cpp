/*
 * Edits the centre hue and the four corners of a hue range, and paints a strip of the hues that
 * result. Handlers pass each edit to the view model, and Refresh copies its state back into the
 * controls. Positions along the range slider run from 0 to 1 and stand for offsets of -180 to 180
 * degrees from the centre hue. The static functions build lists of hues over these positions,
 * which ToGradient turns into colours for the slider tracks and the strip.
 */
#include "Panels/Effects/Editors/HueSaturation/HueRangeControl.h"

#include "ColorPickers/EyeDropperControl.h"
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/WrapPanel.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "CoreComponents/Sliders/MultivalueSlider.h"
#include "CoreComponents/TextBox.h"
#include "Foundation/AhslColor.h"
#include "Panels/Effects/Editors/EffectEditorForm.h"
#include "Theme/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QSignalBlocker>

#include <cmath>

namespace Vistaloom {

namespace {

// Qt blends colours linearly between gradient stops, so a sweep of hues needs many of them. With
// stops at 0 and 360 degrees alone, both would be red and so would all between.
constexpr int N = HueRangeControl::GradientIntervals;

// The share of the hue shift that applies at x: 0 outside the corners, 1 between the inner two and
// a straight ramp on either side. With corners 0.25, 0.375, 0.625 and 0.75, x = 0.3125 gives
// 0.0625 / 0.125 = 0.5. Where two corners coincide, the earlier tests leave no x for the ramp
// between them.
double WeightAt(double x, const std::array<double, 4>& p) {
    if (x < p[0] || x > p[3])
        return 0;
    if (x < p[1])
        return (x - p[0]) / std::max(0.000001, p[1] - p[0]);
    if (x <= p[2])
        return 1;
    return 1 - (x - p[2]) / std::max(0.000001, p[3] - p[2]);
}

} // namespace

std::vector<HueStop> HueRangeControl::CenterHueStops() {
    std::vector<HueStop> stops;
    for (int i = 0; i <= N; ++i)
        stops.push_back({double(i) / N, 360.0 * i / N});
    return stops;
}

// The centre hue falls at offset 0.5 and the opposite hue at both ends. A centre of 120 runs from
// -60 through 120 to 300; HueColor wraps the values outside one turn.
std::vector<HueStop> HueRangeControl::RangeStops(double centerHue) {
    std::vector<HueStop> stops;
    for (int i = 0; i <= N; ++i)
        stops.push_back({double(i) / N, centerHue - 180 + 360.0 * i / N});
    return stops;
}

std::vector<HueStop> HueRangeControl::OutputStops(std::span<const double> range, double centerHue, double hueAmount) {
    // Without a whole range nothing is shifted.
    if (range.size() < 4)
        return RangeStops(centerHue);
    std::array<double, 4> p{};
    for (int k = 0; k < 4; ++k)
        p[k] = (range[k] / 180 + 1) / 2;
    constexpr std::array<double, 4> cornerWeights{0, 1, 1, 0};
    const auto stop = [&](double x, double weight) {
        // The unshifted hue at x plus the weighted shift, without its whole turns. With a centre
        // of 120 and an amount of 60, full weight at x = 0.5 gives 120 - 180 + 180 + 60 = 180.
        return HueStop{x, centerHue - 180 + 360 * x + std::fmod(hueAmount * weight, 360.0)};
    };
    std::vector<HueStop> stops;
    int corner = 0;
    for (int j = 0; j <= N; ++j) {
        const double x = double(j) / N;
        // The first two corners come before the first sample that reaches them, the last two before the first that
        // passes them, so that each edge of the range is sharp.
        while (corner < 4 && (corner < 2 ? x >= p[corner] : x > p[corner])) {
            stops.push_back(stop(p[corner], cornerWeights[corner]));
            ++corner;
        }
        stops.push_back(stop(x, WeightAt(x, p)));
    }
    return stops;
}

QColor HueRangeControl::HueColor(double degrees) {
    double turns = std::fmod(degrees / 360, 1.0);
    // fmod keeps the sign of its input, so -90 degrees gives -0.25, which becomes 0.75, the same
    // hue as 270.
    if (turns < 0)
        turns += 1;
    const ArgbColor color = AhslColor{1, turns, 1, 0.5}.ToArgbColor();
    const auto byte = [](double value) { return static_cast<int>(std::nearbyint(std::clamp(value, 0.0, 1.0) * 255)); };
    return QColor(byte(color.R), byte(color.G), byte(color.B), byte(color.A));
}

QGradientStops HueRangeControl::ToGradient(const std::vector<HueStop>& stops) {
    QGradientStops gradient;
    // The order of the stops is kept, and they must come in rising offset for QGradient. Clamping
    // brings a corner that lies outside the strip to its edge.
    for (const HueStop& stop : stops)
        gradient.append({std::clamp(stop.Offset, 0.0, 1.0), HueColor(stop.Hue)});
    return gradient;
}

HueRangeControl::HueRangeControl(HueSaturationEffectViewModel& viewModel, EffectEditorForm& form, QWidget* parent)
    : QWidget(parent),
      viewModel(viewModel),
      centerSlider(new CustomSlider),
      centerText(EffectEditorForm::MakeTextBox("Centre hue", viewModel.HueRangeCenterHue)),
      resetCenterButton(EffectEditorForm::MakeResetButton("Centre hue")),
      eyeDropper(new EyeDropperControl),
      rangeSlider(new MultivalueSlider(4)),
      outputStrip(new QWidget),
      symmetricButton(new IconButton("symmetry-vertical"_icon, "Keep the range symmetric")),
      resetRangeButton(EffectEditorForm::MakeResetButton("Range")) {
    centerSlider->setAccessibleName("Centre hue");
    centerSlider->SetRange(0, 360);
    centerSlider->SetStepFrequency(0.1);
    centerSlider->SetTrackGradient(ToGradient(CenterHueStops()));
    rangeSlider->setAccessibleName("Range of hues");
    EffectEditorForm::TakeKeysOnClick(*centerSlider);
    EffectEditorForm::TakeKeysOnClick(*rangeSlider);
    rangeSlider->SetRange(-180, 180);
    rangeSlider->SetStepFrequency(0.1);
    symmetricButton->setCheckable(true);
    outputStrip->setFixedHeight(10);
    outputStrip->setAccessibleName("Hues after the change");
    outputStrip->installEventFilter(this);
    const std::array<QString, 4> names{"Feather start", "Start", "End", "Feather end"};
    for (std::size_t i = 0; i < rangeTexts.size(); ++i) {
        // The ends are hues on the circle, such as "359.9999".
        rangeTexts[i] = EffectEditorForm::MakeTextBox(names[i], 8);
        connect(rangeTexts[i], &TextBox::Committed, this,
                [this, i](const QString& text) { this->viewModel.SetHueRangeText(static_cast<int>(i), text); });
    }

    connect(centerSlider, &CustomSlider::ValueEdited, this,
            [this](double hue) { this->viewModel.HueRangeCenterHue.SetValue(hue, true); });
    connect(centerText, &TextBox::Committed, this,
            [this](const QString& text) { this->viewModel.HueRangeCenterHue.SetText(text); });
    connect(resetCenterButton, &QAbstractButton::clicked, this, [this] { this->viewModel.HueRangeCenterHue.Reset(); });
    connect(eyeDropper, &EyeDropperControl::ColorPicked, this, [this](const EyeDropperPick& pick) {
        const AhslColor hsl = AhslColor::FromArgbColor({pick.Color.W, pick.Color.X, pick.Color.Y, pick.Color.Z});
        // AhslColor holds the hue as a part of a turn and the view model takes degrees, so 0.25
        // becomes 90. Only the hue of the picked colour is used.
        this->viewModel.HueRangeCenterHue.SetValue(hsl.H * 360);
    });
    connect(rangeSlider, &MultivalueSlider::ValuesChanged, this,
            [this](const std::vector<double>&, const std::vector<double>& values, std::optional<int> moved) {
                if (values.size() < 4)
                    return;
                HueSaturationEffectViewModel::HueRange range{values[0], values[1], values[2], values[3]};
                // The correction is told which thumb moved, if any, and the corrected corners are
                // what the view model receives.
                if (this->viewModel.IsHueRangeSymmetric())
                    range = HueSaturationEffectViewModel::CorrectHueRangeValuesToBeSymmetric(range, moved);
                this->viewModel.SetHueRangeValues(range);
            });
    // The click has already flipped the button's own check mark, so the new state is worked out
    // from the view model, and Refresh sets the mark to match it.
    connect(symmetricButton, &QAbstractButton::clicked, this,
            [this] { this->viewModel.SetIsHueRangeSymmetric(!this->viewModel.IsHueRangeSymmetric()); });
    connect(resetRangeButton, &QAbstractButton::clicked, this, [this] { this->viewModel.ResetHueRange(); });

    // The start's boxes at the left, the end's at the right, and the end's under the start's in a narrow card.
    auto* rangeTextRows = new WrapPanel(Theme::Spacing, 4);
    rangeTextRows->SetContentAlignment(ContentAlignment::Stretch);
    rangeTextRows->addWidget(Group(Row({rangeTexts[0], rangeTexts[1]})));
    rangeTextRows->addWidget(Group(Row({rangeTexts[2], rangeTexts[3]})));
    QVBoxLayout* range = Column({rangeSlider, outputStrip});
    range->setSpacing(2);
    QVBoxLayout* column = Column({
        // The eye dropper stands beside the reset, so that the slider keeps room beside the box in a narrow card.
        Row({Stretch{new Label("Centre hue")}, eyeDropper, resetCenterButton}),
        form.SliderLine(centerSlider, centerText, "°"),
        Row({Stretch{new Label("Range")}, symmetricButton, resetRangeButton}),
        range,
        rangeTextRows,
    });
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    setLayout(column);
    Refresh();
}

void HueRangeControl::SetEyeDropperProvider(IColorPickerEyeDropperProvider* provider) {
    eyeDropper->SetEyeDropperProvider(provider);
}

void HueRangeControl::Refresh() {
    const double center = viewModel.HueRangeCenterHue.Value();
    const auto& range = viewModel.HueRangeValues();
    // The slider's track depends on the centre hue alone, so it is rebuilt only when that changes.
    // The strip also depends on the range and the hue amount, and is worked out each time.
    if (shownCenterHue != center) {
        shownCenterHue = center;
        rangeSlider->SetTrackGradient(ToGradient(RangeStops(center)));
    }
    outputStops = OutputStops(range, center, viewModel.HueAmount.Value());
    outputStrip->update();
    {
        // While blocked, the sliders cannot reach the handlers above, which would write these
        // values back and could correct the range a second time.
        const QSignalBlocker blockCenter(centerSlider), blockRange(rangeSlider);
        centerSlider->SetValue(center);
        rangeSlider->SetValues({range.begin(), range.end()});
    }
    centerText->SetStoredText(viewModel.HueRangeCenterHue.Text());
    resetCenterButton->setEnabled(viewModel.HueRangeCenterHue.ResetIsEnabled());
    resetCenterButton->setVisible(viewModel.HueRangeCenterHue.ResetIsEnabled());
    resetRangeButton->setEnabled(viewModel.HueRangeResetIsEnabled());
    resetRangeButton->setVisible(viewModel.HueRangeResetIsEnabled());
    const bool isSymmetric = viewModel.IsHueRangeSymmetric();
    symmetricButton->setChecked(isSymmetric);
    for (std::size_t i = 0; i < rangeTexts.size(); ++i) {
        rangeTexts[i]->SetStoredText(viewModel.HueRangeText(static_cast<int>(i)));
        // The start follows the end while the range is symmetric.
        rangeTexts[i]->setEnabled(!isSymmetric || i >= 2);
    }
}

void HueRangeControl::CommitText() {
    centerText->Commit();
    for (TextBox* box : rangeTexts)
        box->Commit();
}

bool HueRangeControl::eventFilter(QObject* watched, QEvent* event) {
    // The strip is a plain QWidget, so it is painted from here. A QPainter may be opened on a
    // widget only while its paint event is being delivered, and returning true keeps the strip's
    // own handler from running.
    if (watched == outputStrip && event->type() == QEvent::Paint) {
        PaintOutputStrip(*outputStrip);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void HueRangeControl::PaintOutputStrip(QWidget& strip) {
    // The strip spans the slider's track, so that each hue lies under the thumb position that stands for it.
    const double left = rangeSlider->PositionOf(rangeSlider->Minimum()).x();
    const double right = rangeSlider->PositionOf(rangeSlider->Maximum()).x();
    // The slider's positions serve as the strip's own x because both start at the same left edge
    // in one column. A track from 8 to 208 puts the stop at offset 0.5 at x = 108, under the thumb
    // position for 0.
    QLinearGradient gradient(left, 0, right, 0);
    gradient.setStops(ToGradient(outputStops));
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(left, 0, right - left, strip.height()), 2, 2);
}

} // namespace Vistaloom
