// The levels editor: for each of five channels, input handles for black, gamma and white and output handles for
// black and white, in percent of the range, with texts on the 0 to 255 scale. A channel the user has not changed is
// written back exactly as it was loaded.
#pragma once

#include "Imaging/Effects/BuiltIn/LevelsEffectData.h"
#include "Panels/Effects/ViewModels/EffectViewModelCommon.h"
#include "Panels/Effects/ViewModels/Kinds/EffectToneChannel.h"
#include "Panels/Effects/ViewModels/Rows/ChoiceRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"

#include <array>

namespace Vistaloom {

class LevelsEffectViewModel final : public EffectViewModelOf<LevelsEffectData> {
public:
    static constexpr double MinGamma = 0.01;
    static constexpr double MaxGamma = 100;
    static constexpr double GammaRange = 10;
    static constexpr int ChannelCount = 5;

    /// Start, middle and end, in percent; the middle stands for the gamma.
    using InputValues = std::array<double, 3>;
    /// Start and end, in percent.
    using OutputValues = std::array<double, 2>;

    explicit LevelsEffectViewModel(QObject* parent = nullptr);

    static InputValues GetInputDefaultValue() { return {0, 50, 100}; }
    static OutputValues GetOutputDefaultValue() { return {0, 100}; }
    static double GetGammaFromInputValues(const InputValues& input);
    static InputValues GetInputValuesFromMappingAndGamma(Vector2 start, Vector2 end, double gamma);
    static OutputValues GetOutputValuesFromMappingAndGamma(Vector2 start, Vector2 end);
    static Vector2 GetStartPointMappingFromInputOutputValues(const InputValues& input, const OutputValues& output);
    static Vector2 GetEndPointMappingFromInputOutputValues(const InputValues& input, const OutputValues& output);

    const Options<LevelsEffectSelectedChannel>& SelectedChannelItems() const { return channelItems; }
    LevelsEffectSelectedChannel SelectedChannel() const { return selectedChannel; }
    void SetSelectedChannel(LevelsEffectSelectedChannel channel);
    bool ShowChannel(LevelsEffectSelectedChannel channel) const { return channel == selectedChannel; }
    bool CanResetSelectedChannel() const { return ResetIsEnabled(selectedChannel); }

    const InputValues& GetInputValues(LevelsEffectSelectedChannel channel) const { return At(channel).Input; }
    const OutputValues& GetOutputValues(LevelsEffectSelectedChannel channel) const { return At(channel).Output; }
    /// Keeps the handles in order by raising later ones. From a slider, the texts are shorter.
    void SetInputValues(LevelsEffectSelectedChannel channel, InputValues values, bool fromSlider = false);
    void SetOutputValues(LevelsEffectSelectedChannel channel, OutputValues values, bool fromSlider = false);
    bool ResetIsEnabled(LevelsEffectSelectedChannel channel) const;
    /// Back to the defaults, as one edit.
    void ResetChannel(LevelsEffectSelectedChannel channel);

    enum class Text { InputStart, InputGamma, InputEnd, OutputStart, OutputEnd };
    const QString& GetText(LevelsEffectSelectedChannel channel, Text text) const;
    /// Moving the start or the end keeps the gamma; the middle handle follows.
    void SetText(LevelsEffectSelectedChannel channel, Text text, const QString& value);

    SwitchRow ClampInput{*this, "ClampInput"};
    SwitchRow ClampOutput{*this, "ClampOutput"};
    SwitchRow ClampBeforeValueAdjustment{*this, "ClampBeforeValueAdjustment"};
    ChoiceRow<CustomEffectColorSpaceGamma> EffectColorSpaceGamma{
        *this, "EffectColorSpaceGamma", EffectViewModelCommon::GetCustomEffectColorSpaceGammaItemList()};

    EffectHistogramFlags Histogram{*this};

private:
    struct Channel {
        const EffectParameter* Start;
        const EffectParameter* End;
        const EffectParameter* Gamma;
        InputValues Input = GetInputDefaultValue();
        OutputValues Output = GetOutputDefaultValue();
        std::array<QString, 5> Texts;
        /// What the effect held, written back while the channel has not been edited since.
        Vector2 LoadedStart;
        Vector2 LoadedEnd{1, 1};
        float LoadedGamma = 1;
        bool IsEdited = false;
        bool IsSettingInput = false;
        bool IsSettingOutput = false;
    };

    Channel& At(LevelsEffectSelectedChannel channel) { return channels[static_cast<std::size_t>(channel)]; }
    const Channel& At(LevelsEffectSelectedChannel channel) const { return channels[static_cast<std::size_t>(channel)]; }
    void StoreInput(Channel& channel, InputValues values, bool fromSlider);
    void StoreOutput(Channel& channel, OutputValues values, bool fromSlider);

    void Load(const LevelsEffectData& effect) override;
    void Update(LevelsEffectData& effect) override;

    std::array<Channel, ChannelCount> channels;
    Options<LevelsEffectSelectedChannel> channelItems;
    LevelsEffectSelectedChannel selectedChannel = LevelsEffectSelectedChannel::Value;
};

} // namespace Vistaloom
