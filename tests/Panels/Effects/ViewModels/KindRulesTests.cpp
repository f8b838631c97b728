// The rules of the kinds that add some of their own to the shared pattern.
#include "Panels/Effects/ViewModels/EffectImageHistogramHelper.h"
#include "Panels/Effects/ViewModels/Kinds/AddBackgroundColorEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/AddNoiseEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/BlendWithColorEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/ChromaKeyEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/ClampEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/DirectionalBlurEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/EmbossEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/GaussianBlurEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/GrayscaleEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/HdrToneMapExtraEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/HighlightsAndShadowsEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/HueRotationEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/MorphologyEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/PosterizeEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/SaturationEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/SrgbToScRgbEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/TintEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/WhiteLevelScaleEffectViewModel.h"
#include "Platform/NumberText.h"
#include "ViewModelFixtures.h"

#include <numbers>

namespace Vistaloom::Testing {
namespace {

TEST(HueRotationEffectViewModel, ShowsHalfTurnsInDegrees) {
    HueRotationEffectViewModel viewModel;
    auto effect = NewEffect<HueRotationEffectData>();
    // The effect counts in half turns: 0.5 is 90 degrees, and -45 / 180 is written back as -0.25.
    effect->Amount = 0.5;
    viewModel.LoadFromEffect(*effect);
    EXPECT_EQ(viewModel.Amount.Value(), 90);
    viewModel.Amount.SetText("-45");
    viewModel.UpdateEffect(*effect);
    EXPECT_EQ(effect->Amount, -0.25);
}

TEST(GaussianBlurEffectViewModel, HasASliderThatReachesFar) {
    GaussianBlurEffectViewModel viewModel;
    viewModel.BlurRadius.SetText("-3");
    EXPECT_EQ(viewModel.BlurRadius.Value(), 0);
    // The slider runs on a curve, so the radius is not 30.123 itself. The check therefore compares
    // the text with whatever value came out, shown with at most two decimals.
    viewModel.BlurRadius.SetSliderValue(30.123);
    EXPECT_EQ(viewModel.BlurRadius.Text(), FormatNumber(viewModel.BlurRadius.Value(), u"0.##"));
    viewModel.BlurRadius.SetText("120");
    // Radius 120 sits at position 30 of a slider that ends at 40, so the larger radii crowd into
    // its upper part.
    EXPECT_DOUBLE_EQ(viewModel.BlurRadius.SliderValue(), 30);
    EXPECT_EQ(viewModel.BlurRadius.SliderMaximum(), 40);
}

TEST(WhiteLevelScaleEffectViewModel, TheSliderSetsTheRatioOverOne) {
    WhiteLevelScaleEffectViewModel viewModel;
    viewModel.LoadFromEffect(*NewEffect<WhiteLevelScaleEffectData>());
    // AmountY is the lower half of a ratio, so a typed 0 is raised to the smallest allowed
    // denominator.
    viewModel.AmountY.SetText("0");
    EXPECT_EQ(viewModel.AmountY.Value(), double(WhiteLevelScaleEffectData::MinAmountRatioDenominator));
    const UpdateCounter updates(viewModel);
    // The slider sets both halves of the ratio, writing it as 10 over 1, yet listeners must hear
    // of one edit, not two.
    viewModel.SetAmountSliderValue(3);
    EXPECT_EQ(updates.Count, 1);
    EXPECT_DOUBLE_EQ(viewModel.AmountX.Value(), 10);
    EXPECT_EQ(viewModel.AmountY.Value(), 1);

    // A gamma that the list lacks writes the default.
    auto effect = NewEffect<WhiteLevelScaleEffectData>();
    // The number 9 matches no item, so the choice loads as empty. Saving from that state must
    // still write a valid gamma.
    effect->EffectColorSpaceGamma = static_cast<CustomEffectColorSpaceGamma>(9);
    viewModel.LoadFromEffect(*effect);
    EXPECT_FALSE(viewModel.EffectColorSpaceGamma.Value());
    viewModel.UpdateEffect(*effect);
    EXPECT_EQ(effect->EffectColorSpaceGamma, WhiteLevelScaleEffectData::Default().EffectColorSpaceGamma);
}

TEST(SrgbToScRgbEffectViewModel, ItsTwoOptionsAreOneSwitch) {
    SrgbToScRgbEffectViewModel viewModel;
    viewModel.SetConvertFromLinear(true);
    const UpdateCounter updates(viewModel);
    // Both options are views of Invert, so turning one on turns the other off, with a single
    // update for the pair.
    viewModel.SetConvertToLinear(true);
    EXPECT_FALSE(viewModel.Invert.Value());
    EXPECT_FALSE(viewModel.ConvertFromLinear());
    EXPECT_EQ(updates.Count, 1);
}

TEST(ColorRow, IsAlwaysWrittenWithItsSpaceAndRefusesWhatIsNoNumber) {
    AddBackgroundColorEffectViewModel viewModel;
    auto effect = NewEffect<AddBackgroundColorEffectData>();
    // A color without a space is read as sRGB. The space is then written out on the next save,
    // even though the loaded effect had none.
    effect->ColorColorSpace.reset();
    viewModel.LoadFromEffect(*effect);
    EXPECT_EQ(viewModel.Color.ColorSpace(), CustomColorPickerColorSpace::Srgb);
    const UpdateCounter updates(viewModel);
    // Neither setting the same color again nor setting one with a NaN part counts as an edit.
    viewModel.Color.SetColor(viewModel.Color.Color());
    viewModel.Color.SetColor({std::numeric_limits<float>::quiet_NaN(), 0, 0, 1});
    EXPECT_EQ(updates.Count, 0);
    viewModel.Color.SetColor({1, 1, 1, 0.5F});
    EXPECT_EQ(updates.Count, 1);
    viewModel.UpdateEffect(*effect);
    EXPECT_EQ(effect->ColorColorSpace, CanvasColorSpace::Srgb);

    ChromaKeyEffectViewModel chroma;
    auto key = NewEffect<ChromaKeyEffectData>();
    // The space and the color are both unusable here, and each falls back by itself: the space to
    // sRGB, the color to the effect's default.
    key->ColorColorSpace = CanvasColorSpace::Custom;
    key->Color = {std::numeric_limits<float>::infinity(), 0, 0, 1};
    chroma.LoadFromEffect(*key);
    EXPECT_EQ(chroma.Color.ColorSpace(), CustomColorPickerColorSpace::Srgb);
    EXPECT_EQ(chroma.Color.Color(), ChromaKeyEffectData::Default().Color);
    // Only the space is repaired. The color still holds an infinity, which must not keep the valid
    // space from being taken over.
    key->ColorColorSpace = CanvasColorSpace::ScRgb;
    chroma.LoadFromEffect(*key);
    EXPECT_EQ(chroma.Color.ColorSpace(), CustomColorPickerColorSpace::ScRgb);
}

TEST(PosterizeEffectViewModel, TheUniformCountIsTheRoundedMeanAndSwitchingIsOneEdit) {
    // The means are 10 / 3 = 3.33 and 13 / 3 = 4.33, which round to 3 and 4.
    EXPECT_EQ(PosterizeEffectViewModel::GetUniformValueCountFromChannels(2, 3, 5), 3);
    EXPECT_EQ(PosterizeEffectViewModel::GetUniformValueCountFromChannels(4, 4, 5), 4);
    PosterizeEffectViewModel viewModel;
    auto effect = NewEffect<PosterizeEffectData>();
    effect->UniformRgb = false;
    effect->RedValueCount = 2;
    effect->GreenValueCount = 3;
    effect->BlueValueCount = 5;
    viewModel.LoadFromEffect(*effect);
    const UpdateCounter updates(viewModel);
    // Turning the switch on fills the shared count from the channels, (2 + 3 + 5) / 3 rounded to
    // 3. The switch and the new count together raise one update.
    viewModel.UniformRgb.SetValue(true);
    EXPECT_EQ(updates.Count, 1);
    EXPECT_EQ(viewModel.UniformValueCount.Value(), 3);
    // Typing may go past the end of the slider: 40 is kept although the slider stops at 32.
    viewModel.UniformValueCount.SetText("40");
    EXPECT_EQ(viewModel.UniformValueCount.Value(), 40);
    EXPECT_EQ(PosterizeEffectViewModel::MaxValueCountSliderValue, 32);
    // While the switch is on, the shared count is written to the separate channels of the effect.
    viewModel.UpdateEffect(*effect);
    EXPECT_EQ(effect->RedValueCount, 40);
    EXPECT_EQ(effect->BlueValueCount, 40);
    // Turning the switch off hands the shared count to the channels, so green shows 40 and not the
    // 3 it was loaded with.
    viewModel.UniformRgb.SetValue(false);
    EXPECT_EQ(viewModel.GreenValueCount.Value(), 40);
}

TEST(HighlightsAndShadowsEffectViewModel, TheOutputRangeKeepsItsEndAtItsStart) {
    HighlightsAndShadowsEffectViewModel viewModel;
    auto effect = NewEffect<HighlightsAndShadowsEffectData>();
    // The range is shown in steps of 255: 0.2 becomes 51 and 0.8 becomes 204.
    effect->ClampOutputStart = 0.2;
    effect->ClampOutputEnd = 0.8;
    viewModel.LoadFromEffect(*effect);
    auto& range = viewModel.ClampOutputRange;
    EXPECT_EQ(range.StartText(), "51");
    EXPECT_EQ(range.EndText(), "204");
    // When both ends are set at once and cross, the start wins and the end is raised to it.
    range.SetRange(200, 100);
    EXPECT_EQ(range.End(), 200);
    range.SetRange(100, 200);
    // When a single end is typed, that end wins and pulls the other along. An end of 50 brings the
    // start down from 100, and a start of 250 then lifts the end from 50.
    range.SetEndText("50");
    EXPECT_EQ(range.Start(), 50);
    EXPECT_EQ(range.End(), 50);
    range.SetStartText("250");
    EXPECT_EQ(range.End(), 250);
    range.Reset();
    EXPECT_FALSE(range.ResetIsEnabled());
    viewModel.TransitionRadius.SetText("-1");
    EXPECT_EQ(viewModel.TransitionRadius.Value(), 0);

    // A view model that has loaded nothing has no gamma chosen, and its save writes the default.
    HighlightsAndShadowsEffectViewModel fresh;
    EXPECT_FALSE(fresh.EffectColorSpaceGamma.Value());
    fresh.UpdateEffect(*effect);
    EXPECT_EQ(effect->EffectColorSpaceGamma, HighlightsAndShadowsEffectData::Default().EffectColorSpaceGamma);
}

TEST(ClampEffectViewModel, SwitchesScaleAndUniformityInOneEditEach) {
    ClampEffectViewModel viewModel;
    auto effect = NewEffect<ClampEffectData>();
    effect->UniformRgb = false;
    // The stored ends are fractions of 255, so these show as 200, 30 and 100. What is not set here
    // keeps its default.
    effect->ClampGreenEnd = 200.0 / 255;
    effect->ClampBlueStart = 30.0 / 255;
    effect->ClampBlueEnd = 100.0 / 255;
    viewModel.LoadFromEffect(*effect);
    const UpdateCounter updates(viewModel);
    viewModel.UniformRgb.SetValue(true);
    EXPECT_EQ(updates.Count, 1);
    // The shared range takes the mean of each end: (0 + 0 + 30) / 3 = 10 and (255 + 200 + 100) / 3
    // = 185. Red then shows the shared end.
    EXPECT_DOUBLE_EQ(viewModel.ClampUniform.Start(), 10);
    EXPECT_DOUBLE_EQ(viewModel.ClampRed.End(), 185);

    // Sliders may stop between whole steps. 127.5 keeps its decimal in the text and is stored as
    // exactly 0.5.
    viewModel.ClampAlpha.SetSliderValues(0, 127.5);
    EXPECT_EQ(viewModel.ClampAlpha.EndText(), "127.5");
    viewModel.UpdateEffect(*effect);
    EXPECT_EQ(effect->ClampAlphaEnd, 0.5);

    viewModel.SetIsHdrRangeMode(true);
    // The alpha edit above was the second update, so changing the scale adds just one.
    EXPECT_EQ(updates.Count, 3);
    // These ends are allowed in the effect's own scale. Back in the 0 to 255 scale, -0.2 would be
    // -51 and 1.5 would be 382.5, so both are clamped.
    viewModel.ClampAlpha.SetRange(-0.2, 1.5);
    viewModel.SetIsHdrRangeMode(false);
    EXPECT_EQ(viewModel.ClampAlpha.Start(), 0);
    EXPECT_EQ(viewModel.ClampAlpha.End(), 255);
}

TEST(ClampEffectViewModel, SwitchingTheScaleChangesNoRangeThatWasNotEdited) {
    for (const bool uniform : {true, false}) {
        ClampEffectViewModel viewModel;
        // Builds the same effect twice, since saving writes into the effect and an untouched copy
        // is needed to compare with. The channels differ from each other, so with the uniform
        // switch on, writing a mean over them would show up.
        const auto make = [uniform] {
            auto effect = NewEffect<ClampEffectData>();
            effect->UniformRgb = uniform;
            effect->ClampRedStart = 0.1;
            effect->ClampRedEnd = 0.7;
            effect->ClampGreenStart = 0.3;
            effect->ClampBlueEnd = 0.9;
            effect->ClampAlphaStart = 0.37;
            return effect;
        };
        const auto effect = make(), loaded = make();
        viewModel.LoadFromEffect(*effect);
        // Changing the scale converts every shown number, and going through 255 and back can leave
        // a fraction slightly off. A range that nobody edited must therefore be saved as it was
        // loaded.
        viewModel.SetIsHdrRangeMode(true);
        viewModel.UpdateEffect(*effect);
        EXPECT_TRUE(effect->IsEqualTo(*loaded)) << uniform;
        viewModel.SetIsHdrRangeMode(false);
        viewModel.UpdateEffect(*effect);
        EXPECT_TRUE(effect->IsEqualTo(*loaded)) << uniform;
        EXPECT_DOUBLE_EQ(viewModel.ClampRed.Start(), 25.5);
    }
}

TEST(ClampEffectViewModel, ALoadBeyondZeroToOneTurnsToTheEffectsScale) {
    ClampEffectViewModel viewModel;
    auto effect = NewEffect<ClampEffectData>();
    // An end of 1.5 does not fit the 0 to 255 scale, so the load changes the scale by itself and
    // shows the value unclamped.
    effect->ClampRedEnd = 1.5;
    viewModel.LoadFromEffect(*effect);
    EXPECT_TRUE(viewModel.IsHdrRangeMode());
    EXPECT_EQ(viewModel.ClampRed.End(), 1.5);
    const double position = viewModel.ClampRed.EndSliderValue();
    // Puts the slider position p back into its curve, p + 98 * (p - 1) * (p - 1), which has to
    // give the value 1.5 again. A position of about 1.067 does so. At p = 1 the square is zero, so
    // 1 maps to itself.
    EXPECT_NEAR(position + 98 * (position - 1) * (position - 1), 1.5, 1e-12);
    // Once chosen, the scale stays.
    viewModel.LoadFromEffect(*NewEffect<ClampEffectData>());
    EXPECT_TRUE(viewModel.IsHdrRangeMode());
}

TEST(SaturationEffectViewModel, PerChannelAmountsStartAtTheSingleOneAndLeaveItTheirMean) {
    SaturationEffectViewModel viewModel;
    auto effect = NewEffect<SaturationEffectData>();
    effect->SaturationTarget = SaturationEffectDataTarget::RgbChannels;
    // Amounts are shown as percent away from 1, so 0.7 is -30 and 1.3 is +30. The comparison is
    // loose because the subtraction leaves a rounding error.
    effect->AmountR = 0.7;
    effect->AmountB = 1.3;
    viewModel.LoadFromEffect(*effect);
    EXPECT_NEAR(viewModel.AmountR.Value(), -30, 1e-12);
    EXPECT_TRUE(viewModel.ShowRgbChannels());
    const UpdateCounter updates(viewModel);
    // Leaving the separate channels sets the single amount to their mean, (-30 + 0 + 30) / 3 = 0,
    // within one update.
    viewModel.SaturationTarget.Choose(SaturationEffectDataTarget::AllColors);
    EXPECT_EQ(updates.Count, 1);
    EXPECT_NEAR(viewModel.Amount.Value(), 0, 1e-12);
    viewModel.Amount.SetValue(20);
    // Choosing a given color does not touch the channel amounts, so green stays at 0. They take
    // over the single amount of 20 only when the channels are chosen again.
    viewModel.SaturationTarget.Choose(SaturationEffectDataTarget::GivenColor);
    EXPECT_EQ(viewModel.AmountG.Value(), 0);
    EXPECT_TRUE(viewModel.ShowColorPicker());
    viewModel.SaturationTarget.Choose(SaturationEffectDataTarget::RgbChannels);
    EXPECT_EQ(viewModel.AmountG.Value(), 20);
    viewModel.UpdateEffect(*effect);
    // The 20 percent has replaced blue's loaded 1.3 and is stored as 1 + 20 / 100.
    EXPECT_DOUBLE_EQ(effect->AmountB, 1.2);
}

TEST(GrayscaleEffectViewModel, WeightsAreIndependentAndClamped) {
    GrayscaleEffectViewModel viewModel;
    viewModel.LoadFromEffect(*NewEffect<GrayscaleEffectData>());
    EXPECT_FALSE(viewModel.GrayscaleWeightsResetIsEnabled());
    // Each weight is clamped to 0 to 100 by itself. Changing one does not rescale the others to
    // keep a fixed sum.
    viewModel.GrayscaleWeightR.SetText("150");
    EXPECT_EQ(viewModel.GrayscaleWeightR.Value(), 100);
    viewModel.GrayscaleWeightG.SetText("-1");
    EXPECT_EQ(viewModel.GrayscaleWeightG.Value(), 0);
    EXPECT_TRUE(viewModel.GrayscaleWeightsResetIsEnabled());
    // With the default weights off, the option to adjust them for the color space has nothing to
    // act on and is hidden.
    viewModel.UseDefaultGrayscaleRgbWeights.SetValue(false);
    EXPECT_FALSE(viewModel.ShowAdjustDefaultWeightsForColorSpace());
}

TEST(TintEffectViewModel, TheWhiteLevelIsTheExcessOverOne) {
    TintEffectViewModel viewModel;
    auto effect = NewEffect<TintEffectData>();
    // The value shown is (scale - 1) * 100, which would be -50 here, so it is held at 0.
    effect->WhiteLevelScale = 0.5;
    viewModel.LoadFromEffect(*effect);
    EXPECT_EQ(viewModel.WhiteLevelScale.Value(), 0);
    viewModel.WhiteLevelScale.SetSliderValue(50);
    EXPECT_EQ(viewModel.WhiteLevelScale.Text(), "50");
    // The slider is even at first, with 50 giving 50, and then steepens, so that position 200
    // reaches 1000.
    viewModel.WhiteLevelScale.SetSliderValue(200);
    EXPECT_DOUBLE_EQ(viewModel.WhiteLevelScale.Value(), 1000);
    // Typing goes further than that. The value is kept and its slider position simply comes out
    // above 200.
    viewModel.WhiteLevelScale.SetText("2500");
    EXPECT_EQ(viewModel.WhiteLevelScale.Value(), 2500);
    EXPECT_GT(viewModel.WhiteLevelScale.SliderValue(), 200);
    viewModel.UpdateEffect(*effect);
    // The way back is 2500 / 100 + 1 = 26. It is written even though the row is hidden until the
    // manual mode is chosen.
    EXPECT_EQ(effect->WhiteLevelScale, 26);
    EXPECT_FALSE(viewModel.ShowWhiteLevelScale());
    viewModel.WhiteLevelCompensationMode.Choose(TintEffectWhiteLevelCompensationMode::Manual);
    EXPECT_TRUE(viewModel.ShowWhiteLevelScale());
}

TEST(HdrToneMapExtraEffectViewModel, LuminancesHaveNoUpperLimit) {
    HdrToneMapExtraEffectViewModel viewModel;
    auto effect = NewEffect<HdrToneMapExtraEffectData>();
    // The shown luminance is 100 times the stored one: 125 appears as 12500, and a typed 20000 is
    // stored as 200.
    effect->InputMaxPcsLuminance = 125;
    viewModel.LoadFromEffect(*effect);
    EXPECT_EQ(viewModel.InputMaxPcsLuminance.Value(), 12500);
    EXPECT_DOUBLE_EQ(viewModel.InputMaxPcsLuminance.SliderValue(), 400);
    viewModel.OutputMaxPcsLuminance.SetText("20000");
    viewModel.UpdateEffect(*effect);
    EXPECT_EQ(effect->OutputMaxPcsLuminance, 200);
    // The slider is curved here as well. Position 300 gives 3325, while 12500 above sits at 400.
    viewModel.OutputMaxPcsLuminance.SetSliderValue(300);
    EXPECT_EQ(viewModel.OutputMaxPcsLuminance.Text(), "3325");
    // The text is rounded for display, so the last digits 456 become 46.
    viewModel.OutputMaxPcsLuminance.SetText("3325.123456");
    EXPECT_EQ(viewModel.OutputMaxPcsLuminance.Text(), "3325.12346");
    viewModel.InputLuminanceMode.Choose(HdrToneMapInputLuminanceMode::Manual);
    EXPECT_TRUE(viewModel.IsInputLuminanceManual());
}

TEST(AddNoiseEffectViewModel, SizeSlidersAreInPercentOfTheDefaultGrain) {
    AddNoiseEffectViewModel viewModel;
    auto effect = NewEffect<AddNoiseEffectData>();
    viewModel.LoadFromEffect(*effect);
    // Sizes are measured against the default grain, so the checks below hold whatever that size
    // is.
    const double grain = AddNoiseEffectData::Default().NoiseSize.Width;
    auto& size = viewModel.NoiseSize;
    // The curve turns position 300 into 1200 percent, which is 12 grains.
    viewModel.SetSliderValue(size.Uniform, 300);
    EXPECT_DOUBLE_EQ(size.Uniform.Value(), 12 * grain);
    // Changing the scale moves the slider but must leave the size alone.
    viewModel.SetNoiseSizeLargeScale(true);
    EXPECT_DOUBLE_EQ(size.Uniform.Value(), 12 * grain);
    // The large scale is 20 times as coarse, so 1200 percent is divided by 20 and the slider
    // stands where the curve gives 60.
    EXPECT_DOUBLE_EQ(viewModel.SliderValue(size.Uniform), viewModel.NoiseSizeSliderMapping.Unmapped(1200.0 / 20));
    // The same position now means 1200 percent times 20, or 240 grains.
    viewModel.SetSliderValue(size.Uniform, 300);
    EXPECT_DOUBLE_EQ(size.Uniform.Value(), 240 * grain);
}

TEST(AddNoiseEffectViewModel, ALargeGrainTurnsTheLargeScaleOnUntilItWasChosen) {
    AddNoiseEffectViewModel viewModel;
    auto effect = NewEffect<AddNoiseEffectData>();
    const Size grain = AddNoiseEffectData::Default().NoiseSize;
    // Four grains still fit the normal scale, so the switch stays off.
    effect->NoiseSize = {grain.Width * 4, grain.Height * 4};
    viewModel.LoadFromEffect(*effect);
    EXPECT_FALSE(viewModel.NoiseSizeLargeScale());
    // The mean of 5 and 3 is again 4 grains, yet the switch goes on, so the sides are judged
    // separately and not by their mean.
    effect->NoiseSize = {grain.Width * 5, grain.Height * 3};
    viewModel.LoadFromEffect(*effect);
    EXPECT_TRUE(viewModel.NoiseSizeLargeScale());
    EXPECT_FALSE(viewModel.NoiseSize.IsUniform());
    // The shared size is the mean of the two sides, (5 + 3) / 2 = 4 grains.
    EXPECT_EQ(viewModel.NoiseSize.Uniform.Value(), grain.Width * 4);
    const UpdateCounter updates(viewModel);
    viewModel.NoiseSize.SetIsUniform(true);
    EXPECT_EQ(updates.Count, 1);
    // The default grain would fit the normal scale, but a later load does not turn the large scale
    // off again.
    viewModel.LoadFromEffect(*NewEffect<AddNoiseEffectData>());
    EXPECT_TRUE(viewModel.NoiseSizeLargeScale());
}

TEST(MorphologyEffectViewModel, ShowsWholePixelsAndSwitchesModes) {
    MorphologyEffectViewModel viewModel;
    viewModel.LoadFromEffect(*NewEffect<MorphologyEffectData>());
    // Only the text is rounded to whole pixels. The value keeps the 2.6 that was typed.
    viewModel.Width.SetText("2.6");
    EXPECT_EQ(viewModel.Width.Value(), 2.6);
    EXPECT_EQ(viewModel.Width.Text(), "3");
    const UpdateCounter updates(viewModel);
    // A pair of option buttons reports twice, once for the one cleared and once for the one set.
    // Together they must make a single edit.
    viewModel.SetModeErode(false);
    viewModel.SetModeDilate(true);
    EXPECT_TRUE(viewModel.ModeDilate());
    EXPECT_EQ(updates.Count, 1);
}

TEST(EffectAngle, WrapsTypedAnglesAndShowsRadiansInDegrees) {
    DirectionalBlurEffectViewModel viewModel;
    const struct {
        double Typed;
        double Stored;
    } cases[] = {{450, 90}, {190, -170}, {-90, -90}, {-450, -90}, {540, 180}, {-270, -270}};
    for (const auto& angle : cases) {
        viewModel.Angle.SetValue(angle.Typed);
        EXPECT_EQ(viewModel.Angle.Value(), angle.Stored) << angle.Typed;
    }
    auto effect = NewEffect<DirectionalBlurEffectData>();
    // Minus pi has to show as exactly -180, without a trace of the conversion from radians and
    // without wrapping to 180.
    effect->Angle = -std::numbers::pi;
    viewModel.LoadFromEffect(*effect);
    EXPECT_EQ(viewModel.Angle.Value(), -180);

    EmbossEffectViewModel emboss;
    emboss.LoadFromEffect(*NewEffect<EmbossEffectData>());
    EXPECT_FALSE(emboss.Angle.ResetIsEnabled());
    // After a reset the angle must count as the default again, or the reset button would stay
    // enabled.
    emboss.Angle.SetText("10");
    emboss.Angle.Reset();
    EXPECT_FALSE(emboss.Angle.ResetIsEnabled());
}

TEST(BlendWithColorEffectViewModel, ClampsOpacitiesAndWritesTheDefaultModeUntilOneIsChosen) {
    BlendWithColorEffectViewModel viewModel;
    auto effect = NewEffect<BlendWithColorEffectData>();
    // Starts from Screen so that the default written by the save can be told apart from a mode
    // left alone. The temporary view model has neither loaded an effect nor had a mode chosen.
    effect->BlendMode = BlendEffectBlendMode::Screen;
    BlendWithColorEffectViewModel().UpdateEffect(*effect);
    EXPECT_EQ(effect->BlendMode, BlendWithColorEffectData::Default().BlendMode);
    viewModel.ColorOpacity.SetText("150");
    EXPECT_EQ(viewModel.ColorOpacity.Value(), 100);
    viewModel.ColorOpacity.SetText("-3");
    EXPECT_EQ(viewModel.ColorOpacity.Value(), 0);
}

TEST(BlendModeItemList, HasDividersAfterEachGroup) {
    const auto items = EffectViewModelCommon::GetBlendEffectBlendModeItemList();
    // A divider is an item with a null name, so counting those counts the dividers.
    EXPECT_EQ(std::ranges::count_if(items, [](const auto& item) { return item.Name.isNull(); }), 6);
    EXPECT_EQ(items.front().Value, BlendEffectBlendMode::Normal);
    EXPECT_TRUE(items[2].Name.isNull());
    // Dividers carry a mode as their value too, here Dissolve. Code that walks the list has to
    // tell them by the name, not by the value.
    EXPECT_EQ(items[2].Value, BlendEffectBlendMode::Dissolve);
}

TEST(EffectImageHistogramHelper, CountsInTheSpaceThatTheEffectWorksIn) {
    using Gamma = CustomEffectColorSpaceGamma;
    using Space = SdrImageHistogramColorSpace;
    // The gammas are given as plain numbers so that ones past either end can be tried. Both 4 and
    // -1 fall back to the image's own space, the same result as for 0.
    const std::pair<int, Space> cases[] = {
        {0, Space::Image},     {1, Space::ImageNonLinearGamma},
        {2, Space::SrgbGamma}, {3, Space::LinearGamma},
        {4, Space::Image},     {-1, Space::Image},
    };
    for (const auto& [gamma, space] : cases)
        EXPECT_EQ(EffectImageHistogramHelper::EffectProcessingColorSpaceGammaToImageHistogramColorSpace(
                      static_cast<Gamma>(gamma)),
                  space)
            << gamma;
}

} // namespace
} // namespace Vistaloom::Testing
