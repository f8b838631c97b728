// What the levels and curves editors share: the chooser of the channel to adjust, with its reset, which keeps the
// histogram on that channel and scale; and the gradient of a channel. Interface thread.
#pragma once

#include "CoreComponents/IconButton.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/OptionComboBox.h"
#include "Panels/Effects/Editors/EditorHistogram.h"
#include "Panels/Effects/Editors/EffectEditorForm.h"

#include <QSignalBlocker>

namespace Vistaloom {

/// From black to the channel's colour, or from clear to white for alpha, blended in linear light.
QGradientStops ToneChannelGradient(ImageHistogramChannel channel);

template <class ViewModel>
void AddToneChannelRow(EffectEditorForm& form, ViewModel& vm, EditorHistogram& histogram) {
    auto* channel = new OptionComboBox<ImageHistogramChannel>(vm.SelectedChannelItems());
    channel->setAccessibleName("Channel");
    channel->OnChosen(&form, [&vm](ImageHistogramChannel value) { vm.SetSelectedChannel(value); });
    IconButton* reset = EffectEditorForm::MakeResetButton("Channel");
    QObject::connect(reset, &QAbstractButton::clicked, &form, [&vm] { vm.ResetChannel(vm.SelectedChannel()); });
    struct Shown {
        std::optional<ImageHistogramChannel> Channel;
        bool LogScale = false;
    };
    // The reset stands beside the label, so that the box spans the card as the other choices do.
    form.Add(
        channel,
        [channel, reset, &vm, &histogram, shown = Shown()]() mutable {
            {
                const QSignalBlocker block(channel);
                channel->SetValue(vm.SelectedChannel());
            }
            reset->setEnabled(vm.CanResetSelectedChannel());
            reset->setVisible(vm.CanResetSelectedChannel());
            if (shown.Channel != vm.SelectedChannel() || shown.LogScale != vm.Histogram.IsHistogramLogScale()) {
                shown = {vm.SelectedChannel(), vm.Histogram.IsHistogramLogScale()};
                histogram.SyncLogScale();
                histogram.Ensure(false);
            }
        },
        "Channel", reset);
}

} // namespace Vistaloom
