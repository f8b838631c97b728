/*
 * Edits one colour band of the effect at a time. Populate fills the rows from the selected band's
 * adjustment, taken from the cached list or from defaults, and Update writes them back into that
 * band, adding, dropping and sorting bands as needed. The four range ends are offsets from the
 * centre hue, held in degrees here and as fractions of 180 in the effect. The range as loaded is
 * kept beside the shown one, and an edit flag decides which of them is written. Load and Update
 * both refresh the cache, from which a change of channel reads.
 */
#include "Panels/Effects/ViewModels/Kinds/HueSaturationEffectViewModel.h"

#include "Foundation/MathHelperCore.h"
#include "Platform/NumberText.h"

namespace Vistaloom {

namespace {

using enum HueSaturationEffectChannel;

// The order is outer start, inner start, inner end, outer end, and the index arguments in this
// code count in it.
std::array<double, 4> RangeOf(const HueSaturationEffectAdjustmentData& adjustment) {
    return {adjustment.HueFeatherStart, adjustment.HueStart, adjustment.HueEnd, adjustment.HueFeatherEnd};
}

double DefaultCenterOf(HueSaturationEffectChannel channel) {
    return HueSaturationEffectData::GetDefaultCenterHueForSingleChannel(channel);
}

// All channels span the full circle, -1 to 1 or -180 to 180 degrees. The single bands share one
// range, since it is relative to each band's own centre.
std::array<double, 4> DefaultEffectRangeOf(HueSaturationEffectChannel channel) {
    if (channel == AllChannels)
        return {-1, -1, 1, 1};
    const Vector4 range = HueSaturationEffectData::DefaultHueRangeForSingleChannel;
    return {range.X, range.Y, range.Z, range.W};
}

// Custom bands are told apart by their index; for other channels the channel alone decides.
bool IsSameBand(const HueSaturationEffectAdjustmentData& a, const HueSaturationEffectAdjustmentData& b) {
    return a.Channel == b.Channel && (a.Channel != Custom || a.CustomChannelIndex == b.CustomChannelIndex);
}

/// Bands in order of their number, custom ones by their index, all channels last.
bool ComesBefore(const HueSaturationEffectAdjustmentData& a, const HueSaturationEffectAdjustmentData& b) {
    if (a.Channel == Custom && b.Channel == Custom)
        return a.CustomChannelIndex < b.CustomChannelIndex;
    return static_cast<int>(a.Channel) < static_cast<int>(b.Channel);
}

} // namespace

HueSaturationEffectViewModel::HueSaturationEffectViewModel(QObject* parent) : EffectViewModelOf(parent) {
    hueRangeTexts.fill(QStringLiteral("0"));
    channelItems = {{AllChannels, "All colors"}, {Reds, "Reds"},   {Yellows, "Yellows"},
                    {Greens, "Greens"},          {Cyans, "Cyans"}, {Blues, "Blues"},
                    {Magentas, "Magentas"}};
    // The texts show absolute hues, so moving the centre changes them although the offsets stay
    // the same.
    HueRangeCenterHue.OnEdited = [this] { UpdateHueRangeText(); };
    Populate(CreateAdjustmentDataForChannel(AllChannels));
}

const HueSaturationEffectAdjustmentData& HueSaturationEffectViewModel::DefaultAdjustmentData() {
    static const HueSaturationEffectAdjustmentData defaults;
    return defaults;
}

HueSaturationEffectAdjustmentData
HueSaturationEffectViewModel::CreateAdjustmentDataForChannel(HueSaturationEffectChannel channel) {
    HueSaturationEffectAdjustmentData adjustment;
    adjustment.Channel = channel;
    adjustment.HueRangeCenterHue = DefaultCenterOf(channel);
    const auto range = DefaultEffectRangeOf(channel);
    adjustment.HueFeatherStart = range[0];
    adjustment.HueStart = range[1];
    adjustment.HueEnd = range[2];
    adjustment.HueFeatherEnd = range[3];
    return adjustment;
}

// The comparison is exact, and centre and range are held against the defaults of the band's own
// channel, as these differ between channels.
bool HueSaturationEffectViewModel::IsAdjustmentDefaultForChannel(const HueSaturationEffectAdjustmentData& adjustment) {
    const auto& defaults = DefaultAdjustmentData();
    return adjustment.HueAmount == defaults.HueAmount && adjustment.SaturationAmount == defaults.SaturationAmount &&
           adjustment.LightnessAmount == defaults.LightnessAmount &&
           adjustment.HueRangeCenterHue == DefaultCenterOf(adjustment.Channel) &&
           RangeOf(adjustment) == DefaultEffectRangeOf(adjustment.Channel);
}

HueSaturationEffectViewModel::HueRange
HueSaturationEffectViewModel::DefaultRangeOf(HueSaturationEffectChannel channel) {
    const auto range = DefaultEffectRangeOf(channel);
    return {range[0] * 180, range[1] * 180, range[2] * 180, range[3] * 180};
}

// Mirrors the range about its centre. With no fixed end it averages both sides: {-40, -10, 20, 60}
// has half widths 15 and 50 and gives {-50, -15, 15, 50}. With end 3 fixed, the outer width
// follows that end and gives {-60, -15, 15, 60}.
HueSaturationEffectViewModel::HueRange
HueSaturationEffectViewModel::CorrectHueRangeValuesToBeSymmetric(const HueRange& range, std::optional<int> fixedIndex) {
    const auto [e0, e1, e2, e3] = range;
    double inner = std::max(0.0, e2 - e1) * 0.5;
    double outer = std::max(inner, (e3 - e0) * 0.5);
    // The outer width never falls below the inner one, so a fixed outer end that lies inside the
    // inner range is moved out to it.
    if (fixedIndex == 0) {
        outer = std::max(inner, -e0);
    } else if (fixedIndex == 1) {
        inner = std::max(0.0, -e1);
        outer = std::max(inner, (e3 - e0) * 0.5);
    } else if (fixedIndex == 2) {
        inner = std::max(0.0, e2);
        outer = std::max(inner, (e3 - e0) * 0.5);
    } else if (fixedIndex == 3) {
        outer = std::max(inner, e3);
    }
    HueRange result;
    result[0] = std::clamp(-outer, -180.0, 180.0);
    result[1] = std::max(result[0], std::min(180.0, -inner));
    result[2] = std::max(result[1], std::min(180.0, inner));
    result[3] = std::max(result[2], std::min(180.0, outer));
    return result;
}

bool HueSaturationEffectViewModel::AreHueRangeValuesSymmetric(const HueRange& range, double tolerance) {
    return std::abs(range[2] + range[1]) <= tolerance && std::abs(range[3] + range[0]) <= tolerance;
}

// The end at the index stays and pushes the others. If end 1 of {-45, -15, 15, 45} was set to 30,
// the result is {-45, 30, 30, 45}.
void HueSaturationEffectViewModel::CorrectValuesIntoOrder(HueRange& range, int index) {
    if (index < 0 || index >= static_cast<int>(range.size()))
        return;
    for (int i = index - 1; i >= 0; --i)
        range[i] = std::min(range[i + 1], range[i]);
    for (int i = index + 1; i < static_cast<int>(range.size()); ++i)
        range[i] = std::max(range[i - 1], range[i]);
}

void HueSaturationEffectViewModel::SetSelectedChannel(HueSaturationEffectChannel channel) {
    // Only listed channels can be selected, which keeps custom bands out.
    if (channel == selectedChannel ||
        std::ranges::find(channelItems, channel, &Option<HueSaturationEffectChannel>::Value) == channelItems.end())
        return;
    // Filling the rows for another band is no edit, so updates are held back until the function
    // returns.
    const auto block = BlockOnEffectUpdated();
    selectedChannel = channel;
    const auto found = std::ranges::find(cachedAdjustments, channel, &HueSaturationEffectAdjustmentData::Channel);
    Populate(found != cachedAdjustments.end() ? *found : CreateAdjustmentDataForChannel(channel));
    NotifyChanged();
}

// The channel must be selected before this is called: defaults and the symmetric mode come from
// the selected channel, not from the adjustment's own.
void HueSaturationEffectViewModel::Populate(const HueSaturationEffectAdjustmentData& adjustment) {
    HueRangeCenterHue.SetDefault(DefaultCenterOf(selectedChannel));
    HueRangeCenterHue.LoadNumber(adjustment.HueRangeCenterHue);
    loadedRange = RangeOf(adjustment);
    const bool finite = std::ranges::all_of(loadedRange, [](double end) { return std::isfinite(end); });
    // One end that is no finite number discards all four, as the rest would make no sensible
    // range.
    if (!finite)
        loadedRange = DefaultEffectRangeOf(selectedChannel);
    HueRange range;
    std::ranges::transform(loadedRange, range.begin(), [](double end) { return end * 180; });
    StoreHueRange(range);
    // While this is false, Update writes the loaded fractions back unchanged, free of rounding by
    // 180 and of the clamping done for display.
    isRangeEdited = false;
    HueAmount.LoadNumber(adjustment.HueAmount);
    SaturationAmount.LoadNumber(adjustment.SaturationAmount);
    LightnessAmount.LoadNumber(adjustment.LightnessAmount);
    UpdateHueRangeText();
    // This reads the stored range to judge its symmetry, so it must come after StoreHueRange.
    UpdateIsHueRangeSymmetricIfNeeded();
}

// Clamps to the half circle and forces rising order from the first end on: {-200, -10, -30, 190}
// becomes {-180, -10, -10, 180}.
void HueSaturationEffectViewModel::StoreHueRange(HueRange range) {
    range[0] = std::clamp(range[0], -180.0, 180.0);
    for (std::size_t i = 1; i < range.size(); ++i)
        range[i] = std::max(range[i - 1], std::min(180.0, range[i]));
    hueRange = range;
    UpdateHueRangeText();
}

void HueSaturationEffectViewModel::SetHueRangeValues(HueRange range) {
    // Storing the range notifies listeners, and one that sets the range in response is ignored
    // through the flag.
    if (range == hueRange || isSettingHueRange ||
        !std::ranges::all_of(range, [](double end) { return std::isfinite(end); }))
        return;
    isSettingHueRange = true;
    StoreHueRange(range);
    // This must be set before the update, or Update would write the loaded range instead of the
    // new one.
    isRangeEdited = true;
    isSettingHueRange = false;
    OnEffectUpdated();
}

void HueSaturationEffectViewModel::UpdateHueRangeText() {
    for (std::size_t i = 0; i < hueRange.size(); ++i) {
        // The remainder keeps its sign, so negative hues are lifted by a full turn. With centre 0,
        // an offset of -45 reads 315; with centre 300, an offset of 80 reads 20.
        double hue = std::fmod(hueRange[i] + HueRangeCenterHue.Value(), 360.0);
        if (hue < 0)
            hue += 360;
        hueRangeTexts[i] = FormatNumber(hue, u"0.####");
    }
    NotifyChanged();
}

void HueSaturationEffectViewModel::SetHueRangeText(int index, const QString& text) {
    if (index < 0 || index >= 4 || text == hueRangeTexts[index])
        return;
    const std::optional<double> typed = ParseDouble(text);
    // Turns the typed hue back into an offset: 20 with centre 300 is -280, which is the same turn
    // as 80.
    const double offset =
        typed ? MathHelperCore::RotationInDegreesToSymmetricRange(*typed - HueRangeCenterHue.Value()) : 0;
    // Nothing is stored here, but the notification lets the field show the held text again in
    // place of what was typed.
    if (!typed || offset == hueRange[index]) {
        NotifyChanged();
        return;
    }
    HueRange range = hueRange;
    range[index] = offset;
    CorrectValuesIntoOrder(range, index);
    SetHueRangeValues(range);
}

void HueSaturationEffectViewModel::SetIsHueRangeSymmetric(bool value) {
    if (value == isHueRangeSymmetric)
        return;
    isHueRangeSymmetric = value;
    // Turning the mode on reshapes the range at once, as an edit; turning it off leaves the ends
    // where they are. All channels keep their full circle.
    if (value && !IsAllChannelsSelected())
        SetHueRangeValues(CorrectHueRangeValuesToBeSymmetric(hueRange, std::nullopt));
    symmetricModes[selectedChannel] = value;
    NotifyChanged();
}

void HueSaturationEffectViewModel::UpdateIsHueRangeSymmetricIfNeeded() {
    // Remembered modes belong to one effect, so another effect starts afresh.
    if (symmetricModesEffectId != currentEffectId) {
        symmetricModeChannel.reset();
        symmetricModes.clear();
    }
    // A reload of the same band does not judge the mode again, so an edit that makes the range
    // uneven or even does not flip the switch.
    if (symmetricModeChannel == selectedChannel)
        return;
    symmetricModesEffectId = currentEffectId;
    symmetricModeChannel = selectedChannel;
    const auto remembered = symmetricModes.find(selectedChannel);
    // A band shown for the first time is measured and the answer remembered. The tolerance, in
    // degrees, absorbs rounding from the conversion.
    const bool symmetric = remembered != symmetricModes.end()
                               ? remembered->second
                               : (symmetricModes[selectedChannel] = AreHueRangeValuesSymmetric(hueRange, 0.0001));
    if (symmetric != isHueRangeSymmetric) {
        isHueRangeSymmetric = symmetric;
        NotifyChanged();
    }
}

// Update asks this to decide whether a band missing from the effect is worth adding.
bool HueSaturationEffectViewModel::IsSelectedChannelIdentity() const {
    return IsHueRangeCenterHueEqualToDefault() && IsHueRangeEqualToDefault() && HueAmount.Value() == 0 &&
           SaturationAmount.Value() == 0 && LightnessAmount.Value() == 0;
}

bool HueSaturationEffectViewModel::SelectedChannelResetIsEnabled() const {
    return !IsHueRangeCenterHueEqualToDefault() || !IsHueRangeEqualToDefault() || HueAmount.ResetIsEnabled() ||
           SaturationAmount.ResetIsEnabled() || LightnessAmount.ResetIsEnabled();
}

void HueSaturationEffectViewModel::ResetSelectedChannel() {
    const auto block = BlockOnEffectUpdated();
    // Populate clears the edit flag, so the flag has to be set after it.
    Populate(CreateAdjustmentDataForChannel(selectedChannel));
    // The defaults are written even where the shown band had no adjustment to load them from.
    isRangeEdited = true;
}

void HueSaturationEffectViewModel::Load(const HueSaturationEffectData& effect) {
    // The id must be stored before Populate, which compares it to tell whether the remembered
    // symmetric modes still apply.
    currentEffectId = effect.EffectInstanceId;
    cachedAdjustments = effect.Adjustments;
    // A list without the shown band shows the band's defaults, so that an edit writes no values of another effect.
    const auto found =
        std::ranges::find(cachedAdjustments, selectedChannel, &HueSaturationEffectAdjustmentData::Channel);
    Populate(found != cachedAdjustments.end() ? *found : CreateAdjustmentDataForChannel(selectedChannel));
}

void HueSaturationEffectViewModel::Update(HueSaturationEffectData& effect) {
    const HueSaturationEffectChannel channel = selectedChannel;
    std::vector<HueSaturationEffectAdjustmentData> adjustments = effect.Adjustments;
    bool isRebuilt = false;
    const auto isOtherDefault = [&](const HueSaturationEffectAdjustmentData& adjustment) {
        return adjustment.Channel != channel && IsAdjustmentDefaultForChannel(adjustment);
    };
    // Default bands are cleared out only at the first update after the channel changed. If Reds
    // was put back to its defaults and Yellows is edited next, Reds is dropped; the selected band
    // stays even at its defaults.
    if (lastUpdatedEffectChannel != channel && std::ranges::any_of(adjustments, isOtherDefault)) {
        std::erase_if(adjustments, isOtherDefault);
        isRebuilt = true;
    }
    auto target = std::ranges::find(adjustments, channel, &HueSaturationEffectAdjustmentData::Channel);
    if (target == adjustments.end() && !IsSelectedChannelIdentity()) {
        adjustments.push_back(CreateAdjustmentDataForChannel(channel));
        // Adding may move the list's storage, so the iterator is taken anew.
        target = adjustments.end() - 1;
        isRebuilt = true;
    }
    if (target != adjustments.end()) {
        target->HueRangeCenterHue = HueRangeCenterHue.EffectNumber();
        // Edited degrees go back to fractions, 45 becoming 0.25.
        const auto range = isRangeEdited
                               ? std::array{hueRange[0] / 180, hueRange[1] / 180, hueRange[2] / 180, hueRange[3] / 180}
                               : loadedRange;
        target->HueFeatherStart = range[0];
        target->HueStart = range[1];
        target->HueEnd = range[2];
        target->HueFeatherEnd = range[3];
        target->HueAmount = HueAmount.EffectNumber();
        target->SaturationAmount = SaturationAmount.EffectNumber();
        target->LightnessAmount = LightnessAmount.EffectNumber();
    }
    // Without an added or dropped band the list keeps its order. Sorting comes first because only
    // neighbouring duplicates are removed, and being stable it lets the earlier of two equal bands
    // survive.
    if (isRebuilt) {
        std::ranges::stable_sort(adjustments, ComesBefore);
        const auto duplicates = std::ranges::unique(adjustments, IsSameBand);
        adjustments.erase(duplicates.begin(), duplicates.end());
    }
    // The list is a value: it is written back on every update, or the edit would not reach the effect.
    effect.Adjustments = std::move(adjustments);
    // Copied from the effect, since the local list has been moved from. A later change of channel
    // then finds the values just written.
    cachedAdjustments = effect.Adjustments;
    lastUpdatedEffectChannel = channel;
}

} // namespace Vistaloom
