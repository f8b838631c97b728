// The hue/saturation editor's view model, which edits one band's adjustment at a time.
#include "Panels/Effects/ViewModels/Kinds/HueSaturationEffectViewModel.h"
#include "ViewModelFixtures.h"

namespace Vistaloom::Testing {
namespace {

using enum HueSaturationEffectChannel;
using Range = HueSaturationEffectViewModel::HueRange;

// Starts from the band's own defaults, so that only the hue differs from an untouched band. The
// hue is in the effect's scale, where 1 stands for 180 degrees: 0.5 is shown as 90.
HueSaturationEffectAdjustmentData Band(HueSaturationEffectChannel channel, double hue) {
    auto adjustment = HueSaturationEffectViewModel::CreateAdjustmentDataForChannel(channel);
    adjustment.HueAmount = hue;
    return adjustment;
}

TEST(HueSaturationEffectViewModel, StartsWithAllColorsOverTheWholeCircle) {
    const HueSaturationEffectViewModel viewModel;
    EXPECT_TRUE(viewModel.IsAllChannelsSelected());
    // The four numbers are offsets in degrees from the center hue: outer start, inner start, inner
    // end and outer end.
    EXPECT_EQ(viewModel.HueRangeValues(), (Range{-180, -180, 180, 180}));
    EXPECT_TRUE(viewModel.IsHueRangeSymmetric());
    EXPECT_TRUE(viewModel.IsSelectedChannelIdentity());
}

TEST(HueSaturationEffectViewModel, KeepsTheRangeInOrderAndShowsItsEndsAsHues) {
    HueSaturationEffectViewModel viewModel;
    // Each number is capped at 180 and raised to at least the one before it. Here 10 becomes 50,
    // 200 becomes 180 and -20 follows it up to 180.
    viewModel.SetHueRangeValues({50, 10, 200, -20});
    EXPECT_EQ(viewModel.HueRangeValues(), (Range{50, 50, 180, 180}));

    viewModel.HueRangeCenterHue.SetValue(350);
    viewModel.SetHueRangeValues({-30, -10, 10, 30});
    // A shown hue is the center plus the offset, wrapped to the circle: 350 - 30 is 320, while 350
    // + 10 comes out as 0 and 350 + 30 as 20.
    EXPECT_EQ(viewModel.HueRangeText(0), "320");
    EXPECT_EQ(viewModel.HueRangeText(1), "340");
    EXPECT_EQ(viewModel.HueRangeText(2), "0");
    EXPECT_EQ(viewModel.HueRangeText(3), "20");
    // A typed hue is turned back into an offset the short way round: 5 lies 15 degrees past 350.
    viewModel.SetHueRangeText(2, "5");
    EXPECT_EQ(viewModel.HueRangeValues(), (Range{-30, -10, 15, 30}));
    // Hue 300 is offset -50, below both earlier handles. A typed handle keeps its place and pushes
    // its neighbors, so they move down to -50 too, while the last stays at 30.
    viewModel.SetHueRangeText(2, "300");
    EXPECT_EQ(viewModel.HueRangeValues(), (Range{-50, -50, -50, 30}));

    // Unlike the shown hues, the center is clamped to 0 to 360 and does not wrap.
    viewModel.HueRangeCenterHue.SetValue(400);
    EXPECT_EQ(viewModel.HueRangeCenterHue.Value(), 360);
    viewModel.HueRangeCenterHue.SetValue(-5);
    EXPECT_EQ(viewModel.HueRangeCenterHue.Value(), 0);
    EXPECT_EQ(viewModel.HueRangeText(3), "30");
}

TEST(HueSaturationEffectViewModel, MakesRangesSymmetric) {
    // The last argument is the index of the handle that leads. Handle 2 is at 25, so its partner,
    // handle 1, mirrors it at -25.
    EXPECT_EQ(HueSaturationEffectViewModel::CorrectHueRangeValuesToBeSymmetric({-45, -20, 25, 45}, 2),
              (Range{-45, -25, 25, 45}));
    // Handle 0 leads the outer pair only. The inner pair has no leader and meets at its mean
    // distance, (20 + 25) / 2 = 22.5.
    EXPECT_EQ(HueSaturationEffectViewModel::CorrectHueRangeValuesToBeSymmetric({-45, -20, 25, 45}, 0),
              (Range{-45, -22.5, 22.5, 45}));
    HueSaturationEffectViewModel viewModel;
    viewModel.SetIsHueRangeSymmetric(false);
    viewModel.SetHueRangeValues({-40, -10, 30, 50});
    // With all colors selected, turning symmetry on leaves the range alone. For a single band,
    // below, it evens out both pairs: (40 + 50) / 2 = 45 and (10 + 30) / 2 = 20.
    viewModel.SetIsHueRangeSymmetric(true);
    EXPECT_EQ(viewModel.HueRangeValues(), (Range{-40, -10, 30, 50}));
    viewModel.SetSelectedChannel(Reds);
    viewModel.SetIsHueRangeSymmetric(false);
    viewModel.SetHueRangeValues({-40, -10, 30, 50});
    viewModel.SetIsHueRangeSymmetric(true);
    EXPECT_EQ(viewModel.HueRangeValues(), (Range{-45, -20, 20, 45}));
}

TEST(HueSaturationEffectViewModel, EditsGoIntoTheShownBandsAdjustment) {
    HueSaturationEffectViewModel viewModel;
    auto effect = NewEffect<HueSaturationEffectData>();
    viewModel.LoadFromEffect(*effect);
    // An edit that changes nothing makes no adjustment.
    viewModel.UpdateEffect(*effect);
    EXPECT_TRUE(effect->Adjustments.empty());

    const UpdateCounter updates(viewModel);
    viewModel.SetSelectedChannel(Reds);
    EXPECT_EQ(updates.Count, 1);
    // The text is in degrees and the effect holds half turns, so 36 / 180 gives 0.2.
    viewModel.HueAmount.SetText("36");
    viewModel.UpdateEffect(*effect);
    ASSERT_EQ(effect->Adjustments.size(), 1U);
    EXPECT_EQ(effect->Adjustments[0].Channel, Reds);
    EXPECT_EQ(effect->Adjustments[0].HueAmount, 0.2);

    // Each edit reaches the effect, whose list is a value.
    viewModel.HueAmount.SetText("-18");
    viewModel.UpdateEffect(*effect);
    EXPECT_EQ(effect->Adjustments[0].HueAmount, -0.1);

    viewModel.SetSelectedChannel(Greens);
    EXPECT_EQ(viewModel.HueAmount.Value(), 0);
    // There is no load between the switches, so the -18 must come from what the view model kept
    // for the band.
    viewModel.SetSelectedChannel(Reds);
    EXPECT_EQ(viewModel.HueAmount.Value(), -18);

    // A band reset to its defaults goes once another is shown.
    viewModel.ResetSelectedChannel();
    viewModel.UpdateEffect(*effect);
    viewModel.SetSelectedChannel(Blues);
    viewModel.UpdateEffect(*effect);
    EXPECT_TRUE(effect->Adjustments.empty());
}

TEST(HueSaturationEffectViewModel, ALoadWithoutTheShownBandShowsItsDefaults) {
    HueSaturationEffectViewModel viewModel;
    auto first = NewEffect<HueSaturationEffectData>();
    first->Adjustments = {Band(Reds, 0.5)};
    // The band is selected before the load, so the load itself has to bring in that band's values.
    viewModel.SetSelectedChannel(Reds);
    viewModel.LoadFromEffect(*first);
    EXPECT_EQ(viewModel.HueAmount.Value(), 90);

    auto second = NewEffect<HueSaturationEffectData>();
    second->Adjustments = {Band(Greens, 0.25)};
    // The second effect has no entry for Reds, so the 90 left over from the first must give way to
    // the default.
    viewModel.LoadFromEffect(*second);
    EXPECT_EQ(viewModel.HueAmount.Value(), 0);
    viewModel.SaturationAmount.SetText("10");
    viewModel.UpdateEffect(*second);
    // The new band comes first, in the order of the bands, and holds none of the first effect's values.
    ASSERT_EQ(second->Adjustments.size(), 2U);
    EXPECT_EQ(second->Adjustments[0].Channel, Reds);
    EXPECT_EQ(second->Adjustments[0].HueAmount, 0);
    EXPECT_EQ(second->Adjustments[0].SaturationAmount, 0.1);
}

TEST(HueSaturationEffectViewModel, ARebuiltListIsSortedWithoutDuplicates) {
    HueSaturationEffectViewModel viewModel;
    auto effect = NewEffect<HueSaturationEffectData>();
    HueSaturationEffectAdjustmentData custom{.Channel = Custom, .CustomChannelIndex = 3, .HueAmount = 0.1};
    // The list is out of order on purpose and holds Reds twice, with different hues to show which
    // entry survives.
    effect->Adjustments = {Band(AllChannels, 0.3), custom, Band(Blues, 0.1), Band(Reds, 0.2), Band(Reds, 0.4)};
    viewModel.LoadFromEffect(*effect);
    viewModel.SetSelectedChannel(Yellows);
    // Editing a band that has no entry yet makes the list be rebuilt.
    viewModel.LightnessAmount.SetText("5");
    viewModel.UpdateEffect(*effect);
    std::vector<HueSaturationEffectChannel> channels;
    for (const auto& adjustment : effect->Adjustments)
        channels.push_back(adjustment.Channel);
    EXPECT_EQ(channels, (std::vector{Reds, Yellows, Blues, Custom, AllChannels}));
    // Of two entries for one band the first wins, so 0.2 stays and 0.4 is dropped.
    EXPECT_EQ(effect->Adjustments[0].HueAmount, 0.2);
}

TEST(HueSaturationEffectViewModel, RemembersEachBandsSymmetryForTheSameEffect) {
    HueSaturationEffectViewModel viewModel;
    auto effect = NewEffect<HueSaturationEffectData>();
    auto reds = Band(Reds, 0.1);
    // Moving only one end makes the range lopsided, and the symmetry switch is expected to follow
    // from that on load.
    reds.HueStart = -0.05;
    effect->Adjustments = {reds};
    viewModel.LoadFromEffect(*effect);
    viewModel.SetSelectedChannel(Reds);
    EXPECT_FALSE(viewModel.IsHueRangeSymmetric());
    viewModel.SetSelectedChannel(Greens);
    EXPECT_TRUE(viewModel.IsHueRangeSymmetric());
    // No handle moves here, so the range of Greens is still even. The switch can only come back as
    // off if it was remembered, not worked out from the values.
    viewModel.SetIsHueRangeSymmetric(false);
    viewModel.SetSelectedChannel(Reds);
    viewModel.SetSelectedChannel(Greens);
    EXPECT_FALSE(viewModel.IsHueRangeSymmetric());
}

} // namespace
} // namespace Vistaloom::Testing
