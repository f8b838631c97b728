// The handles of one channel of the levels editor, rebound to whichever channel is chosen: the input range with its
// black, grey and white thumbs, the output range over the channel's gradient, and their five texts on the 0 to 255
// scale. Moving the black or the white input thumb keeps the gamma, so the grey thumb follows. Interface thread.
#pragma once

#include "Panels/Effects/ViewModels/Kinds/LevelsEffectViewModel.h"

#include <QWidget>

#include <array>

namespace Vistaloom {

class MultivalueSlider;
class TextBox;

class LevelsChannelPanel : public QWidget {
    Q_OBJECT

public:
    explicit LevelsChannelPanel(LevelsEffectViewModel& viewModel, QWidget* parent = nullptr);

    /// The rule of the input slider: the moved thumb's values as the view model is to take them.
    static LevelsEffectViewModel::InputValues InputValuesAfterMove(const LevelsEffectViewModel::InputValues& before,
                                                                   const LevelsEffectViewModel::InputValues& moved,
                                                                   const LevelsEffectViewModel::OutputValues& output,
                                                                   std::optional<int> movedIndex);

    MultivalueSlider* InputSlider() const { return input; }
    MultivalueSlider* OutputSlider() const { return output; }
    /// Input start, gamma, end, output start, end.
    const std::array<TextBox*, 5>& TextBoxes() const { return texts; }

    /// Shows the chosen channel's values.
    void Refresh();
    void CommitText();

private:
    LevelsEffectViewModel& viewModel;
    MultivalueSlider* input;
    MultivalueSlider* output;
    std::array<TextBox*, 5> texts{};
    std::optional<LevelsEffectSelectedChannel> shownChannel;
};

} // namespace Vistaloom
