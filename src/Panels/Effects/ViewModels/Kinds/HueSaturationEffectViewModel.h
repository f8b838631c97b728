// The hue/saturation editor, which shows one band of hues at a time: its centre and range in degrees and its hue,
// saturation and lightness amounts. Edits go into that band's adjustment, which is made on the first change; bands
// left at their defaults are dropped. Whether a band's range is edited symmetrically is remembered per band while the
// same effect is shown.
#pragma once

#include "Imaging/Effects/BuiltIn/HueSaturationEffectData.h"
#include "Panels/Effects/ViewModels/Rows/ChoiceRow.h"

#include <array>
#include <map>

namespace Vistaloom {

class HueSaturationEffectViewModel final : public EffectViewModelOf<HueSaturationEffectData> {
public:
    /// Feather start, start, end, feather end, in degrees from the centre; never decreasing.
    using HueRange = std::array<double, 4>;

    explicit HueSaturationEffectViewModel(QObject* parent = nullptr);

    static const HueSaturationEffectAdjustmentData& DefaultAdjustmentData();
    static HueSaturationEffectAdjustmentData CreateAdjustmentDataForChannel(HueSaturationEffectChannel channel);
    static bool IsAdjustmentDefaultForChannel(const HueSaturationEffectAdjustmentData& adjustment);
    /// The moved handle keeps its place and its mirror image follows; without one, the widths are averaged.
    static HueRange CorrectHueRangeValuesToBeSymmetric(const HueRange& range, std::optional<int> fixedIndex);
    static bool AreHueRangeValuesSymmetric(const HueRange& range, double tolerance);
    /// Keeps the entry at `index` and moves the others out of its way.
    static void CorrectValuesIntoOrder(HueRange& range, int index);

    const Options<HueSaturationEffectChannel>& ChannelItems() const { return channelItems; }
    HueSaturationEffectChannel SelectedChannel() const { return selectedChannel; }
    /// Shows the band's adjustment, or its defaults when it has none; one edit, which writes nothing by itself.
    void SetSelectedChannel(HueSaturationEffectChannel channel);
    bool IsAllChannelsSelected() const { return selectedChannel == HueSaturationEffectChannel::AllChannels; }

    /// Of the shown band, whose adjustment the kind's own rules read and write.
    NumberRow HueRangeCenterHue{*this, {.Scale = {360}, .Min = 0, .Max = 360}, Unlisted};
    NumberRow HueAmount{*this, {.Scale = {180}, .Min = -180, .Max = 180, .Default = 0}, Unlisted};
    NumberRow SaturationAmount{
        *this, {.Scale = NumberScale::Percent(), .Min = -100, .Max = 100, .Default = 0}, Unlisted};
    NumberRow LightnessAmount{
        *this, {.Scale = NumberScale::Percent(), .Min = -100, .Max = 100, .Default = 0}, Unlisted};

    const HueRange& HueRangeValues() const { return hueRange; }
    void SetHueRangeValues(HueRange range);
    /// The range's ends as hues of the circle, from 0 to 360.
    const QString& HueRangeText(int index) const { return hueRangeTexts.at(index); }
    void SetHueRangeText(int index, const QString& text);

    bool IsHueRangeSymmetric() const { return isHueRangeSymmetric; }
    void SetIsHueRangeSymmetric(bool value);

    bool IsHueRangeEqualToDefault() const { return hueRange == DefaultRangeOf(selectedChannel); }
    bool HueRangeResetIsEnabled() const { return !IsHueRangeEqualToDefault(); }
    bool IsHueRangeCenterHueEqualToDefault() const { return !HueRangeCenterHue.ResetIsEnabled(); }
    bool IsSelectedChannelIdentity() const;
    bool SelectedChannelResetIsEnabled() const;
    void ResetSelectedChannel();
    void ResetHueRange() { SetHueRangeValues(DefaultRangeOf(selectedChannel)); }

private:
    static HueRange DefaultRangeOf(HueSaturationEffectChannel channel);
    void Populate(const HueSaturationEffectAdjustmentData& adjustment);
    /// Keeps the range in order by raising later ends, never by lowering earlier ones.
    void StoreHueRange(HueRange range);
    void UpdateHueRangeText();
    void UpdateIsHueRangeSymmetricIfNeeded();

    void Load(const HueSaturationEffectData& effect) override;
    void Update(HueSaturationEffectData& effect) override;

    Options<HueSaturationEffectChannel> channelItems;
    HueSaturationEffectChannel selectedChannel = HueSaturationEffectChannel::AllChannels;
    HueRange hueRange{-180, -180, 180, 180};
    /// What the shown adjustment held, written back while the range has not been edited.
    std::array<double, 4> loadedRange{-1, -1, 1, 1};
    bool isRangeEdited = false;
    bool isSettingHueRange = false;
    std::array<QString, 4> hueRangeTexts;
    bool isHueRangeSymmetric = true;
    std::int64_t symmetricModesEffectId = 0;
    std::optional<HueSaturationEffectChannel> symmetricModeChannel;
    std::map<HueSaturationEffectChannel, bool> symmetricModes;
    /// The effect's list at the last load or update, in which the channel switch looks bands up.
    std::vector<HueSaturationEffectAdjustmentData> cachedAdjustments;
    std::optional<HueSaturationEffectChannel> lastUpdatedEffectChannel;
    std::int64_t currentEffectId = 0;
};

} // namespace Vistaloom
