/*
 * Puts the channel chooser, histogram, level handles and whole-effect options into one form over a
 * shared view model. The histogram reads the channel and the gamma through callbacks, so it sees
 * the model's current values whenever it asks. After a write the editor compares the gamma with
 * the last one it saw, and has the histogram made anew only if the two differ.
 */
#include "Panels/Effects/Editors/Levels/LevelsEffectEditor.h"

#include "Panels/Effects/Editors/EditorHistogram.h"
#include "Panels/Effects/Editors/Levels/LevelsChannelPanel.h"
#include "Panels/Effects/Editors/ToneChannelRow.h"

namespace Vistaloom {

LevelsEffectEditor::LevelsEffectEditor(QWidget* parent)
    : EffectFormEditor(std::make_unique<LevelsEffectViewModel>(), {}, parent),
      channelPanel(new LevelsChannelPanel(Model())),
      histogram(new EditorHistogram(Model().Histogram,
                                    {.Channel = [this] { return Model().SelectedChannel(); },
                                     .Gamma = [this] { return Model().EffectColorSpaceGamma.EffectiveValue(); }},
                                    HistogramStrip::Appearance::Strip, this)) {
    LevelsEffectViewModel& vm = Model();
    histogram->Strip()->setFixedHeight(72);
    AddToneChannelRow(Form(), vm, *histogram);
    Form()
        .Add(histogram->Strip())
        .Check(
            "Logarithmic histogram", [&vm] { return vm.Histogram.IsHistogramLogScale(); },
            [&vm](bool value) { vm.Histogram.SetIsHistogramLogScale(value); })
        .Add(channelPanel, [this] { channelPanel->Refresh(); })
        .Choice(vm.EffectColorSpaceGamma, "Works in")
        .Check(vm.ClampInput, "Clip what lies beyond the input points")
        .Check(vm.ClampOutput, "Keep colors within 0–1 afterwards")
        .Check(vm.ClampBeforeValueAdjustment, "Clip the channels before the RGB levels");
    // The starting gamma is remembered here, so that the first write of some other option does not
    // pass for a change of working space.
    writtenGamma = vm.EffectColorSpaceGamma.EffectiveValue();
}

void LevelsEffectEditor::HandleRootViewModelChanged() {
    EffectFormEditor::HandleRootViewModelChanged();
    histogram->SetRootViewModel(RootViewModel());
}

void LevelsEffectEditor::OnViewModelWritten() {
    // A histogram counts in the effect's working space, so a new space needs a new one.
    const CustomEffectColorSpaceGamma gamma = Model().EffectColorSpaceGamma.EffectiveValue();
    // The exchange stores the new gamma and yields the old one in a single step, so a second write
    // with the same gamma does nothing.
    if (std::exchange(writtenGamma, gamma) != gamma)
        histogram->Ensure(true);
}

void LevelsEffectEditor::DisposeComponent() {
    channelPanel->CommitText();
    // The histogram lets go of the root view model before the base class disposes of the editor,
    // and after the typed levels are committed.
    histogram->SetRootViewModel(nullptr);
    EffectFormEditor::DisposeComponent();
}

} // namespace Vistaloom
