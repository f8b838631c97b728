/*
 * Offers one playback rate through a slider, a number box and five preset buttons, and reports an
 * edit of any of them through the one signal RateEdited. An edit is not copied to the other
 * controls here, and no rate is kept apart from what they show. SetRate is what brings slider, box
 * and presets into line, so whoever takes RateEdited must call it with the rate that came into
 * force.
 */
#include "MediaPlayback/Bars/PlaybackSpeedControl.h"

#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "MediaPlayback/Bars/Readouts.h"
#include "Platform/NumberText.h"
#include "Settings/Model/VideoSettings.h"

namespace Vistaloom {
namespace {

// Three decimals are what an eighth needs, such as 0.125 or 0.375.
constexpr QStringView RatePattern = u"0.###";

} // namespace

PlaybackSpeedControl::PlaybackSpeedControl()
    : slider(new CustomSlider),
      box(new NumberBox({.Minimum = VideoSettings::MinPlaybackRate,
                         .Maximum = VideoSettings::MaxPlaybackRate,
                         .Pattern = RatePattern.toString()})) {
    slider->setAccessibleName("Playback speed");
    slider->SetRange(VideoSettings::MinPlaybackRate, VideoSettings::MaxPlaybackRate);
    slider->SetStepFrequency(0.125);
    connect(slider, &CustomSlider::ValueEdited, this, &PlaybackSpeedControl::RateEdited);

    box->setAccessibleName("Playback speed");
    box->SetWidthInDigits(5);
    connect(box, &NumberBox::ValueEdited, this, &PlaybackSpeedControl::RateEdited);
    // The flyout is looked up at each press, because this widget is put into one only after its
    // construction.
    connect(box, &QLineEdit::returnPressed, this, [this] {
        if (CustomFlyout* flyout = CustomFlyout::Containing(this))
            flyout->Hide();
    });

    QHBoxLayout* presetRow = Row({});
    for (const auto& [rate, text] : {std::pair{0.25, "¼×"}, {0.5, "½×"}, {1.0, "1×"}, {2.0, "2×"}, {4.0, "4×"}}) {
        auto* button = new ReadoutButton({}, QString("Play at %1").arg(text));
        button->setText(text);
        button->setMinimumWidth(Theme::Scaled(44));
        connect(button, &QAbstractButton::clicked, this, [this, button, rate] {
            // The rate that was clicked keeps the keys, and shows it: the arrows go on from it to the other rates.
            button->setFocus(Qt::OtherFocusReason);
            window()->setAttribute(Qt::WA_KeyboardFocusChange);
            Q_EMIT RateEdited(rate);
        });
        presetRow->addWidget(button);
        presets.emplace_back(rate, button);
    }
    setLayout(Column({new Label("Playback speed", TextRole::Heading), presetRow,
                      Row({Stretch{slider}, box, new Label("×", TextRole::Quiet)})}));
}

QString PlaybackSpeedControl::RateText(double rate) {
    return FormatNumber(rate, RatePattern) + u'×';
}

void PlaybackSpeedControl::SetRate(double rate) {
    slider->SetValue(rate);
    box->SetValue(rate);
    // The tolerance absorbs rounding: 1.000001 still marks the preset 1, while 1.125 marks none.
    // The presets lie at least 0.25 apart, so no two can be active together.
    for (const auto& [preset, button] : presets)
        button->SetActive(std::abs(preset - rate) < 0.00001);
}

} // namespace Vistaloom
