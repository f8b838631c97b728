/*
 * Builds the card as rows of a form bound to the view model: a row's callback shows the model's
 * state again, and the handlers of its controls write what the user chose. The chooser of the band
 * and the range control are added as widgets with callbacks of their own, the three amounts as
 * number rows. The range control takes its eye dropper provider from this editor's manager.
 */
#include "Panels/Effects/Editors/HueSaturation/HueSaturationEffectEditor.h"

#include "CoreComponents/IconButton.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/OptionComboBox.h"
#include "Panels/Effects/EditorBase/EffectEyeDropperManager.h"
#include "Panels/Effects/Editors/HueSaturation/HueRangeControl.h"

#include <QSignalBlocker>

namespace Vistaloom {

HueSaturationEffectEditor::HueSaturationEffectEditor(QWidget* parent)
    : EffectFormEditor(std::make_unique<HueSaturationEffectViewModel>(), {}, parent),
      rangeControl(new HueRangeControl(Model(), Form())) {
    HueSaturationEffectViewModel& vm = Model();
    auto* channel = new OptionComboBox<HueSaturationEffectChannel>(vm.ChannelItems());
    channel->setAccessibleName("Colors to change");
    channel->OnChosen(this, [&vm](HueSaturationEffectChannel value) { vm.SetSelectedChannel(value); });
    IconButton* resetChannel = EffectEditorForm::MakeResetButton("Colors to change");
    connect(resetChannel, &QAbstractButton::clicked, this, [&vm] { vm.ResetSelectedChannel(); });

    Form()
        .Add(
            channel,
            [channel, resetChannel, &vm] {
                // Signals are held back while the model's value is shown, so that showing it is
                // not taken for a choice and written back.
                const QSignalBlocker block(channel);
                channel->SetValue(vm.SelectedChannel());
                resetChannel->setEnabled(vm.SelectedChannelResetIsEnabled());
                resetChannel->setVisible(vm.SelectedChannelResetIsEnabled());
            },
            "Colors to change", resetChannel)
        .Number(vm.HueAmount, {.Label = "Hue", .Unit = "°"})
        .Number(vm.SaturationAmount, {.Label = "Saturation", .Unit = "%"})
        .Number(vm.LightnessAmount, {.Label = "Lightness", .Unit = "%"})
        .Add(rangeControl, [this] { rangeControl->Refresh(); })
        .ShownWhen([&vm] { return !vm.IsAllChannelsSelected(); });
    rangeControl->SetEyeDropperProvider(EnableEyeDropperManager(this).EyeDropperProvider());
}

void HueSaturationEffectEditor::DisposeComponent() {
    // Text still being typed goes to the view model first, before the base class disposes of the
    // editor.
    rangeControl->CommitText();
    EffectFormEditor::DisposeComponent();
}

} // namespace Vistaloom
