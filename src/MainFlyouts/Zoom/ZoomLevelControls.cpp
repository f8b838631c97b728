/*
 * Edits the scale of the window's layout from step buttons, two sliders and a text box, and shows
 * the scale that results. Input goes into a layout edit; Update goes the other way and reads state
 * and settings back into the controls. The setting decides which of the two sliders is visible.
 * While the user works the variable slider, scaleOnZoomStart holds the scale from its start, which
 * lets the slider's values through to ZoomTo and keeps Update from moving it.
 */
#include "MainFlyouts/Zoom/ZoomLevelControls.h"

#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "CoreComponents/Sliders/VariableSlider.h"
#include "CoreComponents/TextBox.h"
#include "Platform/NumberText.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

namespace Vistaloom {
namespace {

IconButton* MakeStepButton(WorkspaceMediaLayoutManager& layout, bool zoomIn) {
    auto* button = zoomIn ? new IconButton("plus-lg"_icon, "Zoom in") : new IconButton("dash-lg"_icon, "Zoom out");
    button->setAutoRepeat(true);
    QObject::connect(button, &IconButton::clicked, &layout, [&layout, zoomIn] { layout.Edit()->ZoomByStep(zoomIn); });
    return button;
}

/// Hundredths matter only at small scales; above them the whole percentage fits the box, up to the largest scale.
QString PercentageText(double scale) {
    // A scale of 0.3333 gives 33.33, one of 12.344 gives 1234.
    constexpr double wholeFrom = 1000;
    const double percent = scale * 100;
    return FormatNumber(percent, percent < wholeFrom ? u"0.##" : u"0");
}

/// "1000000", the largest scale in percent, or "999.99".
constexpr int mostPercentageCharacters = 7;
// Stops the build if the largest scale ever needs an eighth digit, for which the box would be too
// narrow.
static_assert(MediaLayoutState::MaxScale * 100 < 1e7);

} // namespace

ZoomLevelControls::ZoomLevelControls(CombinedWorkspace& workspace)
    : workspace(workspace),
      variableSlider(new VariableSlider),
      linearSlider(new CustomSlider),
      percentage(new TextBox) {
    WorkspaceMediaLayoutManager& zoom = workspace.Layout();
    variableSlider->setAccessibleName("Zoom");
    linearSlider->setAccessibleName("Zoom");
    percentage->setAccessibleName("Zoom in percent");
    percentage->SetWidthInDigits(mostPercentageCharacters);
    percentage->SetTakesNumbersOnly();
    percentage->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLayout(Row({MakeStepButton(zoom, false), Stretch{variableSlider}, Stretch{linearSlider},
                   MakeStepButton(zoom, true), percentage, new Label("%", TextRole::Quiet)}));
    layout()->setSpacing(4);

    connect(variableSlider, &VariableSlider::UpdateFromSliderStarted, this,
            [this, &zoom] { scaleOnZoomStart = zoom.State().Scale(); });
    // The start is dropped first, since Update leaves the variable slider alone while it has a
    // value.
    connect(variableSlider, &VariableSlider::UpdateFromSliderStopped, this, [this] {
        scaleOnZoomStart.reset();
        Update();
    });
    // Update sets this slider too; without the check, a value set there could come back as an
    // edit.
    connect(variableSlider, &VariableSlider::ValueChanged, this, [this](double scale) {
        if (scaleOnZoomStart)
            ZoomTo(scale);
    });
    // The slider's upper end is rounded up to a whole step, so it can lie beyond the largest scale
    // meant: with a step of 0.3 and a maximum of 2 it is 2.1, which is brought back to 2 here.
    connect(linearSlider, &CustomSlider::ValueEdited, this,
            [this](double scale) { ZoomTo(std::clamp(scale, minLinearScale, maxLinearScale)); });
    percentage->SetTextRole(TextRole::Readout);
    connect(percentage, &TextBox::Committed, this,
            [&zoom](const QString& text) { zoom.Edit()->UpdateZoomFromText(text); });
    connect(percentage, &TextBox::returnPressed, this, &ZoomLevelControls::Entered);
}

void ZoomLevelControls::ZoomTo(double scale) {
    workspace.Layout().Edit()->SetScaleWithStopSettings(scale, {}, scaleOnZoomStart);
}

void ZoomLevelControls::Update() {
    const double scale = workspace.Layout().State().Scale();
    const bool isLinear = workspace.Settings().UseLinearZoomSlider;
    percentage->SetStoredText(PercentageText(scale));
    variableSlider->setVisible(!isLinear);
    linearSlider->setVisible(isLinear);
    if (isLinear)
        UpdateLinearSlider();
    else if (!scaleOnZoomStart)
        variableSlider->SetCurrentValue(scale);
}

void ZoomLevelControls::UpdateLinearSlider() {
    const MediaLayoutState& state = workspace.Layout().State();
    // A copy without the visible area, so that the stretch scales are those of the whole image.
    // The state itself stays as it is.
    LayoutGeometry wholeImage = state.Geometry();
    wholeImage.VisibleAreaRatio.reset();
    wholeImage.VisibleAreaClip.reset();
    const Point stretch = MediaLayoutHelper::GetStretchScale(wholeImage);
    const double step =
        std::clamp(workspace.Settings().ZoomSliderStepFrequency, SessionSettings::MinZoomSliderStepFrequency,
                   SessionSettings::MaxZoomSliderStepFrequency);

    // With a step of 0.1 and stretch scales of 0.05 and 0.4 the limits are 0.05 and 2. If the
    // larger stretch scale is 3.25, the upper limit is 3.25 and the slider ends at 3.3.
    minLinearScale = std::min<double>({step, stretch.X, stretch.Y});
    maxLinearScale = std::max<double>({2, stretch.X, stretch.Y});
    linearSlider->SetStepFrequency(step);
    linearSlider->SetRange(step, std::ceil(maxLinearScale / step) * step);
    linearSlider->SetValue(std::clamp(state.Scale(), minLinearScale, maxLinearScale));
}

} // namespace Vistaloom
