/*
 * Joins two multi-thumb sliders and five text boxes to the levels view model. The handlers ask the
 * model for its selected channel at the moment of a change, so one set of controls serves all
 * channels without being reconnected. Edits go from slider or box into the model, and Refresh
 * brings the model's values back into the controls with the sliders' signals blocked. Between the
 * input slider and the model stands a rule that recomputes the grey thumb when another thumb was
 * moved.
 */
#include "Panels/Effects/Editors/Levels/LevelsChannelPanel.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"
#include "CoreComponents/Sliders/MultivalueSlider.h"
#include "CoreComponents/TextBox.h"
#include "Panels/Effects/Editors/EffectEditorForm.h"
#include "Panels/Effects/Editors/ToneChannelRow.h"
#include "Platform/NumberText.h"

#include <QSignalBlocker>

namespace Vistaloom {

using Levels = LevelsEffectViewModel;
using Channel = LevelsEffectSelectedChannel;

namespace {

/// A level's box under its name, so that the boxes still say which is which where the card is too narrow for them
/// side by side and each stands on a line of its own.
QWidget* Captioned(TextBox* box, const QString& caption) {
    // The label is the box's buddy and may be cut short at its right end, so a long caption need
    // not widen the column.
    auto* label = new Label(caption, TextRole::Quiet);
    label->SetElideMode(Qt::ElideRight);
    label->setBuddy(box);
    QVBoxLayout* column = Column({label, box});
    column->setSpacing(2);
    column->setContentsMargins(0, 0, 0, 0);
    return Group(column);
}

} // namespace

LevelsChannelPanel::LevelsChannelPanel(Levels& viewModel, QWidget* parent)
    : QWidget(parent), viewModel(viewModel), input(new MultivalueSlider(3)), output(new MultivalueSlider(2)) {
    input->setAccessibleName("Input levels");
    output->setAccessibleName("Output levels");
    for (MultivalueSlider* slider : {input, output}) {
        slider->SetStepFrequency(0.1);
        EffectEditorForm::TakeKeysOnClick(*slider);
    }
    input->SetThumbColor(0, Qt::black);
    input->SetThumbColor(1, QColor(128, 128, 128));
    input->SetThumbColor(2, Qt::white);
    output->SetThumbColor(0, Qt::black);
    output->SetThumbColor(1, Qt::white);

    const std::array<QString, 5> names{"Input black point", "Input gamma", "Input white point", "Output black point",
                                       "Output white point"};
    // The captions leave out "Input" and "Output", which the headings above the sliders already
    // say; the accessible names keep them, as they are heard without the headings. Both arrays
    // share the order of the boxes.
    const std::array<QString, 5> captions{"Black point", "Gamma", "White point", "Black point", "White point"};
    std::array<QWidget*, 5> captioned{};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Room for a level to four decimals, the gamma's box as wide as the others, so that the three boxes stand side
        // by side under a card's slider at the panel's usual width; a fifth decimal, which only typing gives, scrolls.
        texts[i] = EffectEditorForm::MakeTextBox(names[i]);
        texts[i]->SetWidthForText(FormatNumber(254.9999, u"0.#####"));
        captioned[i] = Captioned(texts[i], captions[i]);
        // The box's index is cast straight to the view model's text kind, here and in Refresh. The
        // order of the boxes must therefore stay that of the enumeration, or a typed value would
        // land in another field.
        connect(texts[i], &TextBox::Committed, this, [this, i](const QString& text) {
            this->viewModel.SetText(this->viewModel.SelectedChannel(), static_cast<Levels::Text>(i), text);
        });
    }

    connect(input, &MultivalueSlider::ValuesChanged, this,
            [this](const std::vector<double>&, const std::vector<double>& values, std::optional<int> moved) {
                // All three thumbs are read by index below, so a shorter list is ignored.
                if (values.size() < 3)
                    return;
                const Channel channel = this->viewModel.SelectedChannel();
                // The arguments are worked out before the write, so GetInputValues still gives the
                // values from before this move, and with them the gamma to keep.
                this->viewModel.SetInputValues(channel,
                                               InputValuesAfterMove(this->viewModel.GetInputValues(channel),
                                                                    {values[0], values[1], values[2]},
                                                                    this->viewModel.GetOutputValues(channel), moved),
                                               true);
            });
    // The two output ends have no thumb that depends on them, so they are taken as they come.
    connect(output, &MultivalueSlider::ValuesChanged, this,
            [this](const std::vector<double>&, const std::vector<double>& values, std::optional<int>) {
                if (values.size() >= 2)
                    this->viewModel.SetOutputValues(this->viewModel.SelectedChannel(), {values[0], values[1]}, true);
            });

    QVBoxLayout* column = Column({new Label("Input", TextRole::Quiet), input,
                                  EffectEditorForm::SpreadAlongSlider({captioned[0], captioned[1], captioned[2]}),
                                  new Label("Output", TextRole::Quiet), output,
                                  EffectEditorForm::SpreadAlongSlider({captioned[3], captioned[4]})});
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    setLayout(column);
    Refresh();
}

Levels::InputValues LevelsChannelPanel::InputValuesAfterMove(const Levels::InputValues& before,
                                                             const Levels::InputValues& moved,
                                                             const Levels::OutputValues& output,
                                                             std::optional<int> movedIndex) {
    // Index 1 is the grey thumb: its new place is itself the new gamma, so the values pass
    // unchanged. Index 0, index 2 and a change without an index go on to the calculation below,
    // which takes the ends from `moved` but the gamma from `before`.
    if (movedIndex == 1)
        return moved;
    // An end moved: the grey thumb follows, so that the gamma stays.
    return Levels::GetInputValuesFromMappingAndGamma(Levels::GetStartPointMappingFromInputOutputValues(moved, output),
                                                     Levels::GetEndPointMappingFromInputOutputValues(moved, output),
                                                     Levels::GetGammaFromInputValues(before));
}

void LevelsChannelPanel::Refresh() {
    const Channel channel = viewModel.SelectedChannel();
    // The gradient depends on the channel alone, so it is rebuilt only when that changes.
    // `shownChannel` starts empty, so the call from the constructor sets the first one.
    if (shownChannel != channel) {
        shownChannel = channel;
        output->SetTrackGradient(ToneChannelGradient(channel));
    }
    {
        // Without the blockers, setting the values could run the handlers above and write the
        // shown values back to the model as if a thumb had been moved.
        const QSignalBlocker blockInput(input), blockOutput(output);
        const auto& in = viewModel.GetInputValues(channel);
        const auto& out = viewModel.GetOutputValues(channel);
        input->SetValues({in.begin(), in.end()});
        output->SetValues({out.begin(), out.end()});
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        texts[i]->SetStoredText(viewModel.GetText(channel, static_cast<Levels::Text>(i)));
}

void LevelsChannelPanel::CommitText() {
    // Each box commits through its Committed handler to the channel selected now, so this has to
    // run while that is still the channel the text was typed for.
    for (TextBox* box : texts)
        box->Commit();
}

} // namespace Vistaloom
