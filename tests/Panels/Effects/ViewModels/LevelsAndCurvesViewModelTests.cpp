// The levels and curves editors' view models.
#include "Panels/Effects/ViewModels/Kinds/CurvesEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/LevelsEffectViewModel.h"
#include "ViewModelFixtures.h"

#include <QSignalSpy>

namespace Vistaloom::Testing {
namespace {

using enum ImageHistogramChannel;
using Text = LevelsEffectViewModel::Text;
using Input = LevelsEffectViewModel::InputValues;

// The static defaults are the reference here: an effect with untouched parameters must land on
// them, and a channel that stands at its defaults offers no reset.
TEST(LevelsEffectViewModel, LoadsTheIdentityAsTheDefaultHandles) {
    LevelsEffectViewModel viewModel;
    viewModel.LoadFromEffect(*NewEffect<LevelsEffectData>());
    EXPECT_EQ(viewModel.GetInputValues(Red), LevelsEffectViewModel::GetInputDefaultValue());
    EXPECT_EQ(viewModel.GetOutputValues(Red), LevelsEffectViewModel::GetOutputDefaultValue());
    EXPECT_FALSE(viewModel.ResetIsEnabled(Red));
}

TEST(LevelsEffectViewModel, AMiddleHandleHalfwayWritesAGammaOfExactlyOne) {
    LevelsEffectViewModel viewModel;
    auto effect = NewEffect<LevelsEffectData>();
    viewModel.LoadFromEffect(*effect);
    // The middle handle goes to 30 first, so that the step to 50 is a real change and the gamma
    // has to come back to 1 from another value.
    viewModel.SetInputValues(Green, {0, 30, 100});
    viewModel.SetInputValues(Green, {0, 50, 100});
    viewModel.UpdateEffect(*effect);
    // Compared without a tolerance: a middle handle halfway between its ends, 50 of 0 to 100, must
    // give 1.0F itself and not a neighbouring float.
    EXPECT_EQ(effect->GreenGamma, 1.0F);
    EXPECT_EQ(static_cast<float>(LevelsEffectViewModel::GetGammaFromInputValues({0, 50, 100})), 1.0F);
}

TEST(LevelsEffectViewModel, GammasBeyondTheHandlesPlaceTheMiddleAtAnEnd) {
    LevelsEffectViewModel viewModel;
    auto effect = NewEffect<LevelsEffectData>();
    // A gamma this large puts the middle handle on the start, and one as small as 0.05 puts it on
    // the end.
    effect->RedGamma = 20;
    effect->BlueStartPointMapping = {0.2, 0};
    effect->BlueEndPointMapping = {0.6, 1};
    effect->BlueGamma = 0.05F;
    viewModel.LoadFromEffect(*effect);
    EXPECT_EQ(viewModel.GetInputValues(Red)[1], 0);
    EXPECT_EQ(viewModel.GetInputValues(Blue)[2], viewModel.GetInputValues(Blue)[1]);
    // The handles are percentages of the effect's points. 0.6 is about 0.60000002 in single
    // precision, so the end, and the middle handle lying on it, come out just above 60.
    EXPECT_GT(viewModel.GetInputValues(Blue)[1], 60);
    // Untouched, both are written back as they were.
    const auto written = NewEffect<LevelsEffectData>();
    // The target starts from the defaults, so equality needs the loaded values to be written and
    // not merely left alone. A handle at an end no longer tells how far beyond it the gamma lay,
    // so 20 and 0.05 have to be kept from the load.
    viewModel.UpdateEffect(*written);
    EXPECT_TRUE(written->IsEqualTo(*effect));
}

TEST(LevelsEffectViewModel, TypedEndsKeepTheGammaAndCollapseWhenCrossed) {
    LevelsEffectViewModel viewModel;
    viewModel.LoadFromEffect(*NewEffect<LevelsEffectData>());
    // Texts run from 0 to 255 and handles from 0 to 100: 25.5 / 255 = 0.1 puts the start at 10.
    viewModel.SetText(Value, Text::InputStart, "25.5");
    // Through the effect's points, which are single precision.
    EXPECT_NEAR(viewModel.GetInputValues(Value)[0], 10, 1e-5);
    EXPECT_EQ(viewModel.GetText(Value, Text::InputStart), "25.5");
    // For the gamma to stay 1 the middle handle has to move along with the start, to about 55,
    // halfway between 10 and 100.
    EXPECT_NEAR(LevelsEffectViewModel::GetGammaFromInputValues(viewModel.GetInputValues(Value)), 1, 1e-12);

    viewModel.SetInputValues(Alpha, {20, 40, 60});
    // 229.5 / 255 = 0.9 puts the start at 90, past the end at 60, so the middle and the end are
    // pushed onto it.
    viewModel.SetText(Alpha, Text::InputStart, "229.5");
    const Input collapsed = viewModel.GetInputValues(Alpha);
    EXPECT_NEAR(collapsed[0], 90, 1e-5);
    EXPECT_EQ(collapsed[1], collapsed[0]);
    EXPECT_EQ(collapsed[2], collapsed[0]);
    // With all three handles on one spot there is no distance left to take a gamma from, and the
    // text reads 10.
    EXPECT_EQ(viewModel.GetText(Alpha, Text::InputGamma), "10");

    // Text that is not a number is dropped, and the box goes on showing the gamma it had.
    viewModel.SetText(Alpha, Text::InputGamma, "letters");
    EXPECT_EQ(viewModel.GetText(Alpha, Text::InputGamma), "10");
}

TEST(LevelsEffectViewModel, SliderTextsAreShorter) {
    LevelsEffectViewModel viewModel;
    // The true passed last asks for the short texts of a dragged slider: 10.123 * 2.55 = 25.81365
    // is shown as 25.8.
    viewModel.SetInputValues(Red, {10.123, 33.3333, 90}, true);
    EXPECT_EQ(viewModel.GetText(Red, Text::InputStart), "25.8");
    EXPECT_EQ(viewModel.GetText(Red, Text::InputGamma).size(), 4);
    // The end moves to 91, so the call carries new values. Without the flag, the start that did
    // not move gets its long text back.
    viewModel.SetInputValues(Red, {10.123, 33.3333, 91});
    EXPECT_EQ(viewModel.GetText(Red, Text::InputStart), "25.81365");
}

TEST(LevelsEffectViewModel, ResettingAChannelIsOneEdit) {
    LevelsEffectViewModel viewModel;
    viewModel.SetSelectedChannel(Red);
    viewModel.SetInputValues(Red, {10, 20, 30});
    EXPECT_TRUE(viewModel.CanResetSelectedChannel());
    EXPECT_TRUE(viewModel.ShowChannel(Red));
    EXPECT_FALSE(viewModel.ShowChannel(Value));
    // Counting starts after the set-up, so the count covers the reset alone: three handles go
    // back, but in one update.
    const UpdateCounter updates(viewModel);
    viewModel.ResetChannel(Red);
    EXPECT_EQ(updates.Count, 1);
    EXPECT_FALSE(viewModel.CanResetSelectedChannel());
}

TEST(LevelsEffectViewModel, HistogramFlagsCombine) {
    LevelsEffectViewModel viewModel;
    viewModel.Histogram.SetShowHistogram(true);
    EXPECT_TRUE(viewModel.Histogram.ShowHistogramComputed());
    // Loading hides the histogram although it is still asked for, and the loading state is shown
    // in its place.
    viewModel.Histogram.SetShowHistogramLoading(true);
    EXPECT_FALSE(viewModel.Histogram.ShowHistogramComputed());
    EXPECT_TRUE(viewModel.Histogram.ShowHistogramLoadingComputed());
    // Unavailable outranks loading: the loading flag is still set here, yet its state is no longer
    // shown.
    viewModel.Histogram.SetShowHistogramUnavailable(true);
    EXPECT_FALSE(viewModel.Histogram.ShowHistogramLoadingComputed());
}

TEST(CurvesEffectViewModel, WritesOnlyTheCurveThatWasEdited) {
    CurvesEffectViewModel viewModel;
    auto effect = NewEffect<CurvesEffectData>();
    effect->RedCurve = {{0, 0.2F}, {1, 1}};
    effect->IsBlueCurveSmooth = false;
    viewModel.LoadFromEffect(*effect);
    EXPECT_FALSE(viewModel.IsCurveSmooth(Blue));

    // A curve that the effect holds but the editor did not touch stays as the effect has it.
    effect->RedCurve = {{0, 0.3F}, {1, 1}};
    viewModel.SetCurve(Green, {{0, 0}, {0.5F, 0.7F}, {1, 1}});
    // Red was loaded with 0.2 and the effect now holds 0.3. Writing all the curves back would undo
    // that change, so the view model has to know which one was edited.
    viewModel.UpdateEffect(*effect);
    EXPECT_EQ(effect->GreenCurve, (EffectCurve{{0, 0}, {0.5F, 0.7F}, {1, 1}}));
    EXPECT_EQ(effect->RedCurve, (EffectCurve{{0, 0.3F}, {1, 1}}));

    // An identity curve is written as none.
    viewModel.SetCurve(Green, {{0, 0}, {1, 1}});
    viewModel.UpdateEffect(*effect);
    EXPECT_TRUE(effect->GreenCurve.empty());
}

TEST(CurvesEffectViewModel, CompletesShortCurves) {
    CurvesEffectViewModel viewModel;
    // A lone point gets the end that lies farther from it: 0.7 is completed with (0, 0) and 0.3
    // with (1, 1). The added point goes last and the curve is not sorted by x.
    viewModel.SetCurve(Red, {{0.7F, 0.2F}});
    EXPECT_EQ(viewModel.Curve(Red), (EffectCurve{{0.7F, 0.2F}, {0, 0}}));
    viewModel.SetCurve(Red, {{0.3F, 0.2F}});
    EXPECT_EQ(viewModel.Curve(Red), (EffectCurve{{0.3F, 0.2F}, {1, 1}}));
    // No points at all give both ends, which is the identity, so there is nothing to reset.
    viewModel.SetCurve(Red, {});
    EXPECT_EQ(viewModel.Curve(Red), (EffectCurve{{0, 0}, {1, 1}}));
    EXPECT_FALSE(viewModel.ResetIsEnabled(Red));
}

TEST(CurvesEffectViewModel, ReloadingTheSamePointsKeepsAnEditAndNewPointsReplaceIt) {
    CurvesEffectViewModel viewModel;
    auto effect = NewEffect<CurvesEffectData>();
    viewModel.LoadFromEffect(*effect);
    QSignalSpy curveChanges(&viewModel, &CurvesEffectViewModel::CurveChanged);
    viewModel.SetCurve(Value, {{0, 0.1F}, {1, 1}});
    // The points that arrive are compared with those loaded last, not with the edited curve, so an
    // unchanged effect leaves the edit in place.
    viewModel.LoadFromEffect(*effect);
    EXPECT_EQ(viewModel.Curve(Value), (EffectCurve{{0, 0.1F}, {1, 1}}));

    // The effect is a value: a changed curve arrives as other points in the same member.
    effect->ValueCurve = {{0, 0.4F}, {1, 0.9F}};
    viewModel.LoadFromEffect(*effect);
    EXPECT_EQ(viewModel.Curve(Value), effect->ValueCurve);
    // The edit and the load of other points signal once each; the reload between them adds
    // nothing.
    EXPECT_EQ(curveChanges.count(), 2);
}

TEST(CurvesEffectViewModel, SelectingAChannelSignalsFirst) {
    CurvesEffectViewModel viewModel;
    QSignalSpy selections(&viewModel, &CurvesEffectViewModel::SelectedChannelChanged);
    const UpdateCounter updates(viewModel);
    viewModel.SetSelectedChannel(Alpha);
    EXPECT_EQ(selections.count(), 1);
    // Selecting changes what the editor shows and not the effect, so no update may go out.
    EXPECT_EQ(updates.Count, 0);
    EXPECT_TRUE(viewModel.ShowChannel(Alpha));
    viewModel.SetIsSelectedCurveSmooth(true);
    EXPECT_TRUE(viewModel.IsCurveSmooth(Alpha));
    EXPECT_EQ(updates.Count, 1);
}

} // namespace
} // namespace Vistaloom::Testing
