/*
 * Turns each channel's start point, end point and gamma into draggable handles and texts, and back
 * again. Load fills the handles through StoreInput and StoreOutput, which also keep them in order
 * and rewrite the texts. Edits arrive through SetInputValues, SetOutputValues or SetText, mark the
 * channel as edited and then report the effect as updated. Update converts the handles back only
 * for edited channels, because the trip through handles can change values. The static conversion
 * functions hold all the arithmetic, so loading, typing and writing agree with each other.
 */
#include "Panels/Effects/ViewModels/Kinds/LevelsEffectViewModel.h"

#include "Platform/NumberText.h"

#include <numbers>

namespace Vistaloom {

namespace {

constexpr double Floor = 0.000001;
/// The gamma at the start handle, and the logarithm that spreads it; in double precision, so that a middle handle
/// halfway writes a gamma of exactly 1.
constexpr double GammaA = LevelsEffectViewModel::GammaRange;
const double GammaB = 2 * std::log(LevelsEffectViewModel::GammaRange);
/// From the 0 to 255 scale of the texts to percent.
constexpr double FromTextScale = 0.39215686274509803;

// Each name is the prefix of three parameter names, such as "RedGamma". At() uses the channel's
// enum value as an index, so this order must match the enum.
constexpr std::array<std::string_view, LevelsEffectViewModel::ChannelCount> channelNames{"Red", "Green", "Blue",
                                                                                         "Alpha", "Value"};

// Needed before ordering, since std::clamp lets a NaN through.
bool IsFinite(std::span<const double> values) {
    return std::ranges::all_of(values, [](double value) { return std::isfinite(value); });
}

// Replaces each coordinate on its own, so a broken X does not discard a usable Y.
Vector2 FiniteOr(Vector2 point, Vector2 fallback) {
    return {std::isfinite(point.X) ? point.X : fallback.X, std::isfinite(point.Y) ? point.Y : fallback.Y};
}

} // namespace

LevelsEffectViewModel::LevelsEffectViewModel(QObject* parent) : EffectViewModelOf(parent) {
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const std::string name(channelNames[i]);
        channels[i].Start = &RequireParameter(Descriptor(), name + "StartPointMapping");
        channels[i].End = &RequireParameter(Descriptor(), name + "EndPointMapping");
        channels[i].Gamma = &RequireParameter(Descriptor(), name + "Gamma");
        channels[i].Texts.fill(QStringLiteral("0"));
    }
    channelItems = EffectToneChannelItems();
    EffectColorSpaceGamma.Choose(CustomEffectColorSpaceGamma::Default);
}

// With t as the middle's place between start and end, the gamma is 10 to the power 1 - 2t: 10 at
// the start, 1 halfway, 0.1 at the end. Handles in order stay within those bounds, so the clamp
// matters only for a middle outside them. The floor on the distance avoids dividing by zero when
// start and end coincide.
double LevelsEffectViewModel::GetGammaFromInputValues(const InputValues& input) {
    const double start = input[0] / 100, middle = input[1] / 100, end = input[2] / 100;
    const double distance = std::max(Floor, end - start);
    return std::clamp(GammaA * std::exp(-(middle - start) * GammaB / distance), MinGamma, MaxGamma);
}

// Solves the gamma formula for the middle handle: a gamma of 1 gives t = 0.5, and 0.1 gives t = 1.
// Gammas above 10 would fall before the start and are held there. The result is not limited to 0
// to 100; StoreInput does that.
LevelsEffectViewModel::InputValues LevelsEffectViewModel::GetInputValuesFromMappingAndGamma(Vector2 start, Vector2 end,
                                                                                            double gamma) {
    const double t =
        std::max(0.0, -std::log(std::max(Floor, gamma) / std::max(Floor, GammaA)) / std::max(Floor, GammaB));
    double middle = 100 * (start.X + t * (double(end.X) - start.X));
    // Removes rounding noise, because ResetIsEnabled compares with the default of 50 exactly.
    if (std::abs(middle - 50) <= Floor)
        middle = 50;
    return {100.0 * start.X, middle, 100.0 * end.X};
}

LevelsEffectViewModel::OutputValues LevelsEffectViewModel::GetOutputValuesFromMappingAndGamma(Vector2 start,
                                                                                              Vector2 end) {
    return {100.0 * start.Y, 100.0 * end.Y};
}

// A mapping point pairs an input in X with an output in Y, both as fractions: input 20 and output
// 10 become (0.2, 0.1).
Vector2 LevelsEffectViewModel::GetStartPointMappingFromInputOutputValues(const InputValues& input,
                                                                         const OutputValues& output) {
    return {input.front() / 100, output.front() / 100};
}

Vector2 LevelsEffectViewModel::GetEndPointMappingFromInputOutputValues(const InputValues& input,
                                                                       const OutputValues& output) {
    return {input.back() / 100, output.back() / 100};
}

// Changes only what is shown, so the effect is not reported as updated. Values beyond the channel
// array are ignored, which keeps At() in bounds.
void LevelsEffectViewModel::SetSelectedChannel(LevelsEffectSelectedChannel channel) {
    if (channel == selectedChannel || static_cast<std::size_t>(channel) >= channels.size())
        return;
    selectedChannel = channel;
    NotifyChanged();
}

// Each handle is limited against the one already settled before it, so the order of these lines
// matters: {60, 50, 40} becomes {60, 60, 60}. The gamma text is computed from the corrected
// values.
void LevelsEffectViewModel::StoreInput(Channel& channel, InputValues values, bool fromSlider) {
    values[0] = std::clamp(values[0], 0.0, 100.0);
    values[1] = std::max(values[0], std::min(100.0, values[1]));
    values[2] = std::max(values[1], std::min(100.0, values[2]));
    channel.Input = values;
    const QStringView position = fromSlider ? u"0.#" : u"0.#####";
    channel.Texts[0] = FormatNumber(values[0] * 2.55, position);
    channel.Texts[1] = FormatNumber(GetGammaFromInputValues(values), fromSlider ? u"0.##" : u"0.#####");
    channel.Texts[2] = FormatNumber(values[2] * 2.55, position);
    NotifyChanged();
}

void LevelsEffectViewModel::StoreOutput(Channel& channel, OutputValues values, bool fromSlider) {
    values[0] = std::clamp(values[0], 0.0, 100.0);
    values[1] = std::max(values[0], std::min(100.0, values[1]));
    channel.Output = values;
    const QStringView position = fromSlider ? u"0.#" : u"0.#####";
    channel.Texts[3] = FormatNumber(values[0] * 2.55, position);
    channel.Texts[4] = FormatNumber(values[1] * 2.55, position);
    NotifyChanged();
}

// The flag turns away a nested call made while StoreInput notifies, such as a view writing its
// value back. IsEdited is set before OnEffectUpdated, so that an Update from there writes the new
// handles instead of the loaded values.
void LevelsEffectViewModel::SetInputValues(LevelsEffectSelectedChannel which, InputValues values, bool fromSlider) {
    Channel& channel = At(which);
    if (values == channel.Input || channel.IsSettingInput || !IsFinite(values))
        return;
    channel.IsSettingInput = true;
    StoreInput(channel, values, fromSlider);
    channel.IsEdited = true;
    channel.IsSettingInput = false;
    OnEffectUpdated();
}

void LevelsEffectViewModel::SetOutputValues(LevelsEffectSelectedChannel which, OutputValues values, bool fromSlider) {
    Channel& channel = At(which);
    if (values == channel.Output || channel.IsSettingOutput || !IsFinite(values))
        return;
    channel.IsSettingOutput = true;
    StoreOutput(channel, values, fromSlider);
    channel.IsEdited = true;
    channel.IsSettingOutput = false;
    OnEffectUpdated();
}

// Exact comparison; both handle sets must equal their defaults for the reset to be off.
bool LevelsEffectViewModel::ResetIsEnabled(LevelsEffectSelectedChannel which) const {
    const Channel& channel = At(which);
    return channel.Input != GetInputDefaultValue() || channel.Output != GetOutputDefaultValue();
}

void LevelsEffectViewModel::ResetChannel(LevelsEffectSelectedChannel channel) {
    const auto block = BlockOnEffectUpdated();
    SetInputValues(channel, GetInputDefaultValue());
    SetOutputValues(channel, GetOutputDefaultValue());
}

const QString& LevelsEffectViewModel::GetText(LevelsEffectSelectedChannel channel, Text text) const {
    return At(channel).Texts[static_cast<std::size_t>(text)];
}

// Text that does not parse, or that leaves the handles as they were, changes no value.
void LevelsEffectViewModel::SetText(LevelsEffectSelectedChannel which, Text text, const QString& value) {
    Channel& channel = At(which);
    if (value == channel.Texts[static_cast<std::size_t>(text)])
        return;
    const std::optional<double> typed = ParseDouble(value);
    const auto before = std::pair(channel.Input, channel.Output);
    if (typed) {
        const Vector2 start = GetStartPointMappingFromInputOutputValues(channel.Input, channel.Output);
        const Vector2 end = GetEndPointMappingFromInputOutputValues(channel.Input, channel.Output);
        switch (text) {
        case Text::InputStart:
        case Text::InputEnd: {
            InputValues input = channel.Input;
            input[text == Text::InputStart ? 0 : 2] = *typed * FromTextScale;
            // Taken from the handles before the move, so that the gamma survives it. Typing 51 as
            // the start of a default channel gives 20 percent, and a gamma of 1 then puts the
            // middle at 60: {20, 60, 100}.
            const double gamma = GetGammaFromInputValues(channel.Input);
            SetInputValues(which, GetInputValuesFromMappingAndGamma(
                                      GetStartPointMappingFromInputOutputValues(input, channel.Output),
                                      GetEndPointMappingFromInputOutputValues(input, channel.Output), gamma));
            break;
        }
        case Text::InputGamma: {
            InputValues input = channel.Input;
            input[1] = GetInputValuesFromMappingAndGamma(start, end, *typed)[1];
            SetInputValues(which, input);
            break;
        }
        case Text::OutputStart:
        case Text::OutputEnd: {
            OutputValues output = channel.Output;
            output[text == Text::OutputStart ? 0 : 1] = *typed * FromTextScale;
            SetOutputValues(which, output);
            break;
        }
        }
    }
    // No setter has stored anything here, so the notification lets a view replace the typed text
    // with the stored one.
    if (before == std::pair(channel.Input, channel.Output))
        NotifyChanged();
}

// Stores directly rather than through the setters, so that loading neither counts as an edit nor
// reports an update. Non-finite values fall back to the identity mapping and a gamma of 1.
void LevelsEffectViewModel::Load(const LevelsEffectData& effect) {
    for (Channel& channel : channels) {
        channel.LoadedStart = FiniteOr(std::get<Vector2>(channel.Start->Get(effect)), {0, 0});
        channel.LoadedEnd = FiniteOr(std::get<Vector2>(channel.End->Get(effect)), {1, 1});
        const float gamma = std::get<float>(channel.Gamma->Get(effect));
        channel.LoadedGamma = std::isfinite(gamma) ? gamma : 1;
        StoreInput(channel,
                   GetInputValuesFromMappingAndGamma(channel.LoadedStart, channel.LoadedEnd, channel.LoadedGamma),
                   false);
        StoreOutput(channel, GetOutputValuesFromMappingAndGamma(channel.LoadedStart, channel.LoadedEnd), false);
        channel.IsEdited = false;
    }
}

// A loaded gamma of 100 puts the middle on the start, which reads back as 10. Writing the loaded
// values for unedited channels avoids that loss.
void LevelsEffectViewModel::Update(LevelsEffectData& effect) {
    for (const Channel& channel : channels) {
        if (channel.IsEdited) {
            channel.Start->Set(effect, GetStartPointMappingFromInputOutputValues(channel.Input, channel.Output));
            channel.End->Set(effect, GetEndPointMappingFromInputOutputValues(channel.Input, channel.Output));
            channel.Gamma->Set(effect, static_cast<float>(GetGammaFromInputValues(channel.Input)));
        } else {
            channel.Start->Set(effect, channel.LoadedStart);
            channel.End->Set(effect, channel.LoadedEnd);
            channel.Gamma->Set(effect, channel.LoadedGamma);
        }
    }
}

} // namespace Vistaloom
