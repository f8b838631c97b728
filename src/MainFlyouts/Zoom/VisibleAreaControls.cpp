/*
 * Shows which part of the picture is visible and offers the ways to change it: selection commands,
 * a ratio picker, a choice between viewport and clip, and links that keep the present viewport for
 * later pictures. Changes go to the workspace's layout or to the settings view model, and Update
 * reads the result back from the layout state into the labels, radio buttons and links. Update
 * runs when the owner calls it and, while the controls are visible, after the view model reports
 * new settings.
 */
#include "MainFlyouts/Zoom/VisibleAreaControls.h"

#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Layout/WrapPanel.h"
#include "CoreComponents/LinkButton.h"
#include "CoreComponents/TextButton.h"
#include "CoreComponents/Toggles.h"
#include "Foundation/MathHelperCore.h"
#include "MainFlyouts/Zoom/VisibleAreaRatioPicker.h"
#include "Platform/NumberText.h"
#include "SettingsPanelComponents/SettingsViewModel.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

namespace Vistaloom {
namespace {

// Rounds each number by itself to the nearest whole one: a width of 1919.6, a height of 1080 and a
// corner at 0.4 and 0 give "1920 by 1080 at (0, 0)".
QString AreaText(Rect area) {
    const auto whole = [](double value) { return QString::number(std::llrint(value)); };
    return QString("%1 by %2 at (%3, %4)").arg(whole(area.Width), whole(area.Height), whole(area.X), whole(area.Y));
}

// Splits the ratio into two terms and writes each with three decimals at most, without trailing
// zeros: terms of 1.85 and 1 read "1.85 : 1".
QString RatioText(double ratio) {
    const Point terms = MathHelperCore::DoubleToRatio(ratio, false);
    return FormatNumber(terms.X, u"0.###") + " : " + FormatNumber(terms.Y, u"0.###");
}

// Turns a ratio into the pair that the settings store. No ratio gives no viewport.
std::optional<Point> ToInitialViewport(std::optional<double> ratio) {
    const Point terms = ratio ? MathHelperCore::DoubleToRatio(*ratio, true) : Point();
    // Put as a negation so that a term that is not a number is turned away too, along with zero
    // and negative ones.
    if (!(terms.X > 0 && terms.Y > 0))
        return {};
    constexpr double least = SessionSettings::MinInitialViewportCoordinate;
    // Neither term may be stored below the least value that the settings allow.
    return Point{std::max<double>(terms.X, least), std::max<double>(terms.Y, least)};
}

TextButton* MakeFilledButton(QLayout& row) {
    auto* button = new TextButton;
    button->SetFilled(true);
    row.addWidget(button);
    return button;
}

} // namespace

VisibleAreaControls::VisibleAreaControls(const WindowContext& context, SettingsViewModel& viewModel)
    : workspace(context.Workspace),
      viewModel(viewModel),
      commands(context, CommandFiles::Current),
      visibleArea(new Label({}, TextRole::Readout)),
      kind(new Label({}, TextRole::Quiet)),
      viewportOrClip(new Label({}, TextRole::Readout)),
      viewportRadio(new RadioButton("Zoom to the area")),
      clipRadio(new RadioButton("Clip to the area")),
      setAsInitial(new LinkButton("Set as initial viewport")),
      setAsDefault(new LinkButton("Set as default initial viewport")) {
    setLayout(Column({Row({new Label("Visible area:", TextRole::Quiet), Stretch{visibleArea}}),
                      Row({kind, Stretch{viewportOrClip}}), MakeButtons(), Row({viewportRadio, clipRadio}),
                      setAsInitial, setAsDefault}));
    for (Label* value : {visibleArea, viewportOrClip})
        value->SetElideMode(Qt::ElideRight);

    viewportRadio->setToolTip("A viewport: the rest of the picture is still there, beyond the edges");
    clipRadio->setToolTip("A clip: the rest of the picture is hidden");
    setAsInitial->setToolTip("Open every picture in this window like this");
    setAsDefault->setToolTip("Do the same in new windows");
    // Bound to clicked and not to toggled: setChecked in Update does not emit clicked, so showing
    // the current option does not write it back to the layout.
    for (const auto& [radio, option] :
         {std::pair(viewportRadio, VisibleAreaOption::ZoomedViewport), {clipRadio, VisibleAreaOption::Clip}})
        connect(radio, &QAbstractButton::clicked, this,
                [this, option] { workspace.Layout().Edit()->SetVisibleAreaOption(option); });
    connect(setAsInitial, &QAbstractButton::clicked, this, [this] { SetAsInitialViewport(false); });
    connect(setAsDefault, &QAbstractButton::clicked, this, [this] { SetAsInitialViewport(true); });
    // The window's update may come before the view model has taken in the settings that caused it.
    connect(&viewModel, &SettingsViewModel::SettingsUpdated, this, [this] {
        // Hidden controls skip the work, so whoever shows them has to call Update.
        if (isVisible())
            Update();
    });
}

QLayout* VisibleAreaControls::MakeButtons() {
    using enum MenuCommand;
    auto* row = new WrapPanel(4, 4);
    for (const MenuEntry entry : {QuickSelectVisibleArea, FineSelectVisibleArea})
        if (commands.Exists(entry))
            commands.Add(*MakeFilledButton(*row), entry, true);

    TextButton* ratio = MakeFilledButton(*row);
    ratio->SetLabel("Ratio\u2026");
    ratio->setToolTip("Show the largest area of a ratio, such as 16 : 9");
    connect(ratio, &TextButton::clicked, this, [this, ratio] { ShowRatioPicker(*ratio); });

    // These two keep the menu open, so that the readouts can show what they did.
    for (const MenuEntry entry : {ResetVisibleArea, ReleaseVisibleArea})
        commands.Add(*MakeFilledButton(*row), entry.KeepingMenuOpen());
    return row;
}

void VisibleAreaControls::ShowRatioPicker(QWidget& button) {
    // Made on the first click and kept for the next ones; as a child of these controls it goes
    // when they do.
    if (!ratioFlyout)
        ratioFlyout = new CustomFlyout(new VisibleAreaRatioPicker(workspace), this);
    ratioFlyout->ShowAt(button);
}

// Makes the present viewport the one that pictures open with, in this window or, with
// `makeDefault`, in new ones too. If no viewport ratio is set, as with a clip, the stored initial
// viewport is cleared.
void VisibleAreaControls::SetAsInitialViewport(bool makeDefault) {
    // Read before anything else, because the reset at the end does away with the ratio it comes
    // from. The edit in turn has to come before MakeDefault, which is to save the new value and
    // not the old one.
    const auto viewport = ToInitialViewport(workspace.Layout().State().Properties().VisibleAreaRatio);
    viewModel.Edit([&](AppSettings& settings) { settings.SavedSessionSettings.InitialViewport = viewport; });
    if (makeDefault)
        viewModel.MakeDefault(SettingsGroup::InitialViewport);
    workspace.Layout().ResetVisibleArea();
}

void VisibleAreaControls::Update() {
    const MediaLayoutState& state = workspace.Layout().State();
    const auto& ratio = state.Properties().VisibleAreaRatio;
    const auto& clip = state.Properties().VisibleAreaClip;
    // With no visible area set, the whole picture is the answer: its size after rotation, from the
    // corner at 0, 0.
    visibleArea->setText(AreaText(state.GetVisibleArea().value_or(Rect({}, state.GetRotatedImageSize()))));
    // The viewport is asked first, here and on the next line, so that the caption and the value
    // speak of the same thing. If neither is set, the caption names both and the value is "None".
    kind->setText(ratio ? "Viewport:" : clip ? "Clip:" : "Viewport/clip:");
    viewportOrClip->setText(ratio ? RatioText(*ratio) : clip ? AreaText(*clip) : "None");
    (state.VisibleAreaOptionSelected() == VisibleAreaOption::Clip ? clipRadio : viewportRadio)->setChecked(true);

    // The two links take turns. While the ratio differs from that of the settings, the first is
    // shown; once they agree, the second takes its place if there is something to make the
    // default. They are not shown together.
    const bool isInitial = ratio == state.GetVisibleAreaRatioFromSettings();
    setAsInitial->setVisible(!isInitial);
    setAsDefault->setVisible(isInitial && viewModel.CanMakeDefault(SettingsGroup::InitialViewport));
    // Brings the buttons added in MakeButtons up to date as well. The ratio button is not among
    // them, as it was not given to `commands`.
    commands.Update();
}

} // namespace Vistaloom
