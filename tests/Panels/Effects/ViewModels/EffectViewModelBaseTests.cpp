// The parameter pattern that every kind shares: values, text twins, limits, resets, blocks and write-back.
#include "Imaging/Effects/BuiltIn/AddNoiseEffectData.h"
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Panels/Effects/ViewModels/EffectComponentBaseViewModel.h"
#include "Panels/Effects/ViewModels/EffectNonUniformSliderMapping.h"
#include "Panels/Effects/ViewModels/GroupedEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/AddNoiseEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/ExposureEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/HdrToneMapExtraEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/PosterizeEffectViewModel.h"
#include "Storage/Effects/EffectsExtraState.h"
#include "ViewModelFixtures.h"

#include <QSignalSpy>

namespace Vistaloom::Testing {
namespace {

TEST(EffectViewModelBase, TextTwinParsesClampsAndRestores) {
    ExposureEffectViewModel viewModel;
    const UpdateCounter updates(viewModel);
    // Two signals are told apart throughout: the counter sees edits of the effect, while Changed
    // tells the view to read its values again.
    QSignalSpy changes(&viewModel, &EffectViewModelBase::Changed);
    EXPECT_EQ(viewModel.Amount.Text(), "0");

    // The text is parsed and then formed anew from the value, so the trailing zero of "1.50"
    // disappears.
    viewModel.Amount.SetText("1.50");
    EXPECT_EQ(viewModel.Amount.Value(), 1.5);
    EXPECT_EQ(viewModel.Amount.Text(), "1.5");
    EXPECT_EQ(updates.Count, 1);

    // The same number written differently, or no number, only shows the value's text again.
    viewModel.Amount.SetText("1.50");
    viewModel.Amount.SetText("letters");
    EXPECT_EQ(viewModel.Amount.Text(), "1.5");
    EXPECT_EQ(updates.Count, 1);
    // One change comes from the edit and one from each of the two entries that changed no value.
    // Without those two, the text field would go on showing "1.50" or "letters".
    EXPECT_EQ(changes.count(), 3);

    viewModel.Amount.SetText("900");
    EXPECT_EQ(viewModel.Amount.Value(), 500);
    EXPECT_EQ(viewModel.Amount.Text(), "500");
    // At the limit already, a value beyond it still reports an edit.
    viewModel.Amount.SetText("901");
    // The three edits are "1.50", "900" and "901". The last leaves the value at 500 but still
    // counts.
    EXPECT_EQ(updates.Count, 3);
    // The value already held changes nothing.
    viewModel.Amount.SetValue(500);
    EXPECT_EQ(updates.Count, 3);
}

TEST(EffectViewModelBase, WritesTheNumberDividedAndLoadsItMultiplied) {
    ExposureEffectViewModel viewModel;
    auto effect = NewEffect<ExposureEffectData>();
    // The effect holds a factor and the row shows percent: 1.25 × 100 = 125, and on the way back
    // −250 ÷ 100 = −2.5.
    effect->Amount = 1.25;
    effect->ClampOutput = true;
    viewModel.LoadFromEffect(*effect);
    EXPECT_EQ(viewModel.Amount.Value(), 125);
    EXPECT_TRUE(viewModel.ClampOutput.Value());
    EXPECT_TRUE(viewModel.Amount.ResetIsEnabled());

    viewModel.Amount.SetText("-250");
    viewModel.UpdateEffect(*effect);
    EXPECT_EQ(effect->Amount, -2.5);

    viewModel.Amount.Reset();
    EXPECT_FALSE(viewModel.Amount.ResetIsEnabled());
    viewModel.UpdateEffect(*effect);
    EXPECT_EQ(effect->Amount, 0);
}

TEST(EffectViewModelBase, AnUntouchedRowWritesBackExactlyWhatItLoaded) {
    ExposureEffectViewModel viewModel;
    auto effect = NewEffect<ExposureEffectData>();
    // 0.007 × 100 ÷ 100 is not 0.007.
    effect->Amount = 0.007;
    // Guards the premise. If this round trip were exact, a row that recomputed its number from the
    // shown value would pass as well, and the test would prove nothing.
    ASSERT_NE(effect->Amount * 100 / 100, effect->Amount);
    viewModel.LoadFromEffect(*effect);
    // A new effect shows that the row hands back the loaded number itself, not one worked out from
    // the value on display.
    auto written = NewEffect<ExposureEffectData>();
    viewModel.UpdateEffect(*written);
    EXPECT_EQ(written->Amount, 0.007);
}

TEST(EffectViewModelBase, LoadingRaisesOneChangeAndNoEdit) {
    ExposureEffectViewModel viewModel;
    const UpdateCounter updates(viewModel);
    QSignalSpy changes(&viewModel, &EffectViewModelBase::Changed);
    auto effect = NewEffect<ExposureEffectData>();
    // Two parameters differ from their defaults, so a view model that signalled for each row would
    // raise two changes and not one.
    effect->Amount = 2;
    effect->ClampOutput = true;
    viewModel.LoadFromEffect(*effect);
    EXPECT_EQ(updates.Count, 0);
    EXPECT_EQ(changes.count(), 1);
}

TEST(EffectViewModelBase, ABlockRaisesOneUpdateForAllItsEdits) {
    ExposureEffectViewModel viewModel;
    const UpdateCounter updates(viewModel);
    {
        // The block lasts as long as the returned object, so it must be kept in a named variable.
        // A discarded result would end the block at once.
        const auto outer = viewModel.BlockOnEffectUpdated();
        {
            // Ending an inner block must not release the update for the edit made within it,
            // because the outer block still holds. Only the end of the last block raises it.
            const auto inner = viewModel.BlockOnEffectUpdated();
            viewModel.Amount.SetValue(10);
        }
        viewModel.ClampOutput.SetValue(true);
        viewModel.Amount.SetValue(20);
        EXPECT_EQ(updates.Count, 0);
    }
    EXPECT_EQ(updates.Count, 1);
}

TEST(EffectViewModelBase, AFloatMemberIsFormedInSinglePrecisionAndStaysWithinFloatRange) {
    HdrToneMapExtraEffectViewModel viewModel;
    auto effect = NewEffect<HdrToneMapExtraEffectData>();
    effect->InputMaxPcsLuminance = 1.1F;
    viewModel.LoadFromEffect(*effect);
    // In single precision 1.1F × 100 rounds to exactly 110. In double precision the error of 1.1F
    // would survive as about 110.0000024 and show up in the text.
    EXPECT_EQ(viewModel.InputMaxPcsLuminance.Value(), double(1.1F * 100.0F));
    EXPECT_EQ(viewModel.InputMaxPcsLuminance.Text(), "110");

    // 1e39 fits a double but exceeds the largest float, about 3.4e38, so narrowing it without a
    // limit would give infinity.
    viewModel.OutputMaxPcsLuminance.SetText("1e39");
    viewModel.UpdateEffect(*effect);
    EXPECT_TRUE(std::isfinite(effect->OutputMaxPcsLuminance));
}

TEST(EffectViewModelBase, CountsAreWrittenHalfToEvenAndShowWhatIsWritten) {
    PosterizeEffectViewModel viewModel;
    auto effect = NewEffect<PosterizeEffectData>();
    // Turned off so that red and green can hold counts of their own, 4 and 2 below.
    effect->UniformRgb = false;
    viewModel.LoadFromEffect(*effect);
    viewModel.RedValueCount.SetText("3.5");
    // The value keeps its fraction while the text already shows the count that will be written.
    EXPECT_EQ(viewModel.RedValueCount.Value(), 3.5);
    EXPECT_EQ(viewModel.RedValueCount.Text(), "4");
    // 2.5 is the case that tells the rounding rules apart: half to even gives 2, while rounding
    // halves upward would give 3.
    viewModel.GreenValueCount.SetText("2.5");
    EXPECT_EQ(viewModel.GreenValueCount.Text(), "2");
    viewModel.UpdateEffect(*effect);
    EXPECT_EQ(effect->RedValueCount, 4);
    EXPECT_EQ(effect->GreenValueCount, 2);
}

TEST(EffectViewModelBase, SeedsWrapAroundTwoToTheThirtyTwo) {
    AddNoiseEffectViewModel viewModel;
    auto effect = NewEffect<AddNoiseEffectData>();
    viewModel.LoadFromEffect(*effect);
    // Halves go to the even number, so 7.5 gives 8 and 6.5 gives 6. Negative input stops at 0 and
    // does not wrap. Larger input is reduced modulo 4294967296, so 4294967301 leaves 5. For the
    // huge numbers fmod gives the expected remainder, which it computes without rounding error.
    const struct {
        const char* Typed;
        double Seed;
    } cases[] = {
        {"7.5", 8},
        {"6.5", 6},
        {"-4", 0},
        {"4294967301", 5},
        {"1e19", std::fmod(1e19, 4294967296.0)},
        {"1e300", std::fmod(1e300, 4294967296.0)},
    };
    for (const auto& typed : cases) {
        viewModel.NoiseSeed.SetText(typed.Typed);
        EXPECT_EQ(viewModel.NoiseSeed.Value(), typed.Seed) << typed.Typed;
        viewModel.UpdateEffect(*effect);
        EXPECT_EQ(effect->NoiseSeed, static_cast<std::uint32_t>(typed.Seed)) << typed.Typed;
    }
    // A slider may leave a fraction, which is rounded only when written.
    viewModel.NoiseSeed.SetSliderValue(37.4);
    // Typed seeds are rounded on entry, but a slider's position is kept as it is, so the text and
    // the written seed must each round it to 37.
    EXPECT_EQ(viewModel.NoiseSeed.Value(), 37.4);
    EXPECT_EQ(viewModel.NoiseSeed.Text(), "37");
    viewModel.UpdateEffect(*effect);
    EXPECT_EQ(effect->NoiseSeed, 37U);
}

TEST(EffectNonUniformSliderMapping, IsLinearThenQuadratic) {
    // Positions 0 to 20 map to themselves. Beyond 20 the tested points fit x + 0.9 × (x − 20)²: 30
    // gives 30 + 90 = 120, and 40 gives 40 + 360 = 400.
    const EffectNonUniformSliderMapping blur{0, 20, 40, 400};
    EXPECT_EQ(blur.Mapped(20), 20);
    EXPECT_DOUBLE_EQ(blur.Mapped(40), 400);
    EXPECT_DOUBLE_EQ(blur.Mapped(30), 120);
    // Unmapped must invert Mapped, or a slider would jump when it is placed from the value it has
    // just set.
    EXPECT_DOUBLE_EQ(blur.Unmapped(400), 40);
    EXPECT_DOUBLE_EQ(blur.Unmapped(120), 30);
    // Without a quadratic part it still computes.
    const EffectNonUniformSliderMapping flat{0, 10, 10, 10};
    // The bend and the end coincide at 10, so the quadratic part has no length. Dividing by that
    // length would give infinity or NaN, in either direction.
    EXPECT_TRUE(std::isfinite(flat.Mapped(20)));
    EXPECT_TRUE(std::isfinite(flat.Unmapped(20)));
}

TEST(GroupedEffectViewModel, LoadsAndWritesTheName) {
    // The group's view model must also be reachable through the general factory, by its
    // descriptor, and not only by direct construction.
    EXPECT_TRUE(dynamic_cast<GroupedEffectViewModel*>(CreateEffectViewModel(GroupedEffectData::Describe()).get()));
    GroupedEffectViewModel viewModel;
    GroupedEffectData group;
    viewModel.LoadFromEffect(group);
    EXPECT_EQ(viewModel.Name(), "");
    const UpdateCounter updates(viewModel);
    // The second call sets the name already held and must raise no update, hence the count of 1.
    viewModel.SetName("Portrait");
    viewModel.SetName("Portrait");
    EXPECT_EQ(updates.Count, 1);
    viewModel.UpdateEffect(group);
    EXPECT_EQ(group.Name, "Portrait");
}

TEST(EffectComponentBaseViewModel, AsksToStoreItsStateWhenCollapsed) {
    EffectComponentBaseViewModel viewModel;
    QSignalSpy requests(&viewModel, &EffectComponentBaseViewModel::EffectComponentSavedStateUpdateRequested);
    // No saved state is a valid input, as for a component that has none yet.
    viewModel.LoadFromEffectComponentSavedState(nullptr);
    viewModel.SetIsCollapsed(true);
    EffectComponentSavedStateBase state;
    viewModel.UpdateEffectComponentSavedState(&state);
    EXPECT_TRUE(state.IsCollapsed);
    viewModel.LoadFromEffectComponentSavedState(&state);
    viewModel.SetIsInInsertEffectMode(true);
    // Collapsing accounts for the one request. Loading a state that is already shown and entering
    // insert mode must add none.
    EXPECT_EQ(requests.count(), 1);
    state.IsCollapsed = false;
    // This load does change the collapsed state, from true to false, and so raises the second
    // request.
    viewModel.LoadFromEffectComponentSavedState(&state);
    EXPECT_FALSE(viewModel.IsCollapsed());
    EXPECT_EQ(requests.count(), 2);
}

} // namespace
} // namespace Vistaloom::Testing
