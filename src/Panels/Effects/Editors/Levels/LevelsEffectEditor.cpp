#include "Panels/Effects/Editors/Levels/LevelsEffectEditor.h"

#include "CoreComponents/IconButton.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/OptionComboBox.h"
#include "Panels/Effects/Editors/EditorHistogram.h"
#include "Panels/Effects/Editors/Levels/LevelsChannelPanel.h"

#include <QSignalBlocker>

namespace Vistaloom {

LevelsEffectEditor::LevelsEffectEditor(QWidget* parent)
    : EffectFormEditor(std::make_unique<LevelsEffectViewModel>(), {}, parent),
      channelPanel(new LevelsChannelPanel(Model())),
      histogram(new EditorHistogram(Model().Histogram,
                                    {.Channel = [this] { return Model().SelectedChannel(); },
                                     .Gamma = [this] { return Model().EffectColorSpaceGamma.EffectiveValue(); }},
                                    HistogramStrip::Appearance::Strip, this)) {
    LevelsEffectViewModel& vm = Model();
    auto* channel = new OptionComboBox<LevelsEffectSelectedChannel>(vm.SelectedChannelItems());
    channel->setAccessibleName("Channel");
    channel->OnChosen(this, [&vm](LevelsEffectSelectedChannel value) { vm.SetSelectedChannel(value); });
    IconButton* resetChannel = EffectEditorForm::MakeResetButton("Channel");
    connect(resetChannel, &QAbstractButton::clicked, this, [&vm] { vm.ResetChannel(vm.SelectedChannel()); });
    histogram->Strip()->setFixedHeight(72);

    Form()
        .Add(
            Group(Row({Stretch{channel}, resetChannel})),
            [this, channel, resetChannel, &vm] {
                {
                    const QSignalBlocker block(channel);
                    channel->SetValue(vm.SelectedChannel());
                }
                resetChannel->setEnabled(vm.CanResetSelectedChannel());
                resetChannel->setVisible(vm.CanResetSelectedChannel());
                if (shownChannel != vm.SelectedChannel() || shownLogScale != vm.Histogram.IsHistogramLogScale()) {
                    shownChannel = vm.SelectedChannel();
                    shownLogScale = vm.Histogram.IsHistogramLogScale();
                    histogram->SyncLogScale();
                    histogram->Ensure(false);
                }
            },
            "Channel")
        .Add(histogram->Strip())
        .Check(
            "Logarithmic histogram", [&vm] { return vm.Histogram.IsHistogramLogScale(); },
            [&vm](bool value) { vm.Histogram.SetIsHistogramLogScale(value); })
        .Add(channelPanel, [this] { channelPanel->Refresh(); })
        .Choice(vm.EffectColorSpaceGamma, "Works in")
        .Check(vm.ClampInput, "Clip what lies beyond the input points")
        .Check(vm.ClampOutput, "Keep colours within 0–1 afterwards")
        .Check(vm.ClampBeforeValueAdjustment, "Clip the channels before the RGB levels");
    writtenGamma = vm.EffectColorSpaceGamma.EffectiveValue();
}

void LevelsEffectEditor::HandleRootViewModelChanged() {
    EffectFormEditor::HandleRootViewModelChanged();
    histogram->SetRootViewModel(RootViewModel());
}

void LevelsEffectEditor::OnViewModelWritten() {
    // A histogram counts in the effect's working space, so a new space needs a new one.
    const CustomEffectColorSpaceGamma gamma = Model().EffectColorSpaceGamma.EffectiveValue();
    if (std::exchange(writtenGamma, gamma) != gamma)
        histogram->Ensure(true);
}

void LevelsEffectEditor::DisposeComponent() {
    channelPanel->CommitText();
    histogram->SetRootViewModel(nullptr);
    EffectFormEditor::DisposeComponent();
}

} // namespace Vistaloom
