// The row tables of the kinds, in the order in which each editor shows its rows.
#include "Panels/Effects/Editors/BuiltInEffectEditors.h"

#include "CoreComponents/LinkButton.h"
#include "Panels/Effects/Editors/ColorManagement/ColorManagementEditors.h"
#include "Panels/Effects/Editors/Curves/CurvesEffectEditor.h"
#include "Panels/Effects/Editors/EffectFormEditor.h"
#include "Panels/Effects/Editors/HueSaturation/HueSaturationEffectEditor.h"
#include "Panels/Effects/Editors/Levels/LevelsEffectEditor.h"
#include "Panels/Effects/Editors/Texture/BlendWithTextureEffectEditor.h"
#include "Panels/Effects/ViewModels/Kinds/AddBackgroundColorEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/AddNoiseEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/BlendWithColorEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/ChromaKeyEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/ClampEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/ColorizeEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/ContrastEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/DirectionalBlurEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/EdgeDetectionEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/EmbossEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/ExposureEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/GaussianBlurEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/GrayscaleEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/HighlightsAndShadowsEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/HueRotationEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/InvertEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/MorphologyEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/OpacityEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/PosterizeEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/SaturationEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/SepiaEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/SharpenEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/SrgbToScRgbEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/TemperatureAndTintEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/TintEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/VibranceEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/VignetteEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/WhiteLevelScaleEffectViewModel.h"

namespace Vistaloom {

namespace {

// Sets only label and unit; everything else keeps the defaults of NumberRowOptions. A row that
// needs its own slider range spells out its options instead, as HueRotation does.
NumberRowOptions Percent(const QString& label) {
    return {.Label = label, .Unit = QStringLiteral("%")};
}

NumberRowOptions Pixels(const QString& label) {
    return {.Label = label, .Unit = QStringLiteral("px")};
}

// For numbers that move in steps of 1, such as counts and pixel sizes. Unlike Percent and Pixels
// it takes the slider's ends from the caller, and the unit may be left out.
NumberRowOptions Whole(const QString& label, double minimum, double maximum, const QString& unit = {}) {
    return {.Label = label, .Unit = unit, .SliderMin = minimum, .SliderMax = maximum, .Step = 1};
}

// The pattern of the row functions below: calls on the form are chained, and each row gets the
// view model's row object itself, not a copy of its value. That ties the rows to vm, which
// therefore has to stay alive as long as the form uses them.
void Exposure(EffectEditorForm& form, ExposureEffectViewModel& vm) {
    form.Number(vm.Amount, Percent("Exposure")).Check(vm.ClampOutput, "Keep colors within 0–1 afterwards");
}

void Contrast(EffectEditorForm& form, ContrastEffectViewModel& vm) {
    form.Number(vm.Amount, Percent("Contrast")).Check(vm.ClampInput, "Keep colors within 0–1 first");
}

void Vibrance(EffectEditorForm& form, VibranceEffectViewModel& vm) {
    form.Number(vm.Amount, Percent("Vibrance")).Check(vm.PreserveSkinTones, "Protect skin tones");
}

void HueRotation(EffectEditorForm& form, HueRotationEffectViewModel& vm) {
    // The ends of the slider come from the view model's constants, so a change of the range is
    // made there and not in this table.
    form.Number(vm.Amount, {.Label = "Hue turn",
                            .Unit = "°",
                            .SliderMin = HueRotationEffectViewModel::AmountSliderMinValue,
                            .SliderMax = HueRotationEffectViewModel::AmountSliderMaxValue});
}

void Opacity(EffectEditorForm& form, OpacityEffectViewModel& vm) {
    form.Number(vm.Amount, {.Label = "Opacity",
                            .Unit = "%",
                            .SliderMin = OpacityEffectViewModel::AmountSliderMinValue,
                            .SliderMax = OpacityEffectViewModel::AmountSliderMaxValue});
}

void Invert(EffectEditorForm& form, InvertEffectViewModel& vm) {
    form.Number(vm.Amount, Percent("Strength"));
}

void SrgbToScRgb(EffectEditorForm& form, SrgbToScRgbEffectViewModel& vm) {
    // The getter's true stands for the second label and false for the first, here true for going
    // from linear light to the sRGB curve. Swapping the labels without inverting both lambdas
    // would turn the choice round. The lambdas hold vm by reference, so they may be called only
    // while it lives.
    form.Radios(
        "Conversion", "From the sRGB curve to linear light", "From linear light to the sRGB curve",
        [&vm] { return vm.ConvertFromLinear(); }, [&vm](bool value) { vm.SetConvertFromLinear(value); });
}

void Sepia(EffectEditorForm& form, SepiaEffectViewModel& vm) {
    form.Number(vm.Amount, Percent("Strength"))
        .Number(vm.Intensity, Percent("Warmth"))
        .Check(vm.AdjustDefaultWeightsForColorSpace, "Weigh the channels for the working space");
}

void TemperatureAndTint(EffectEditorForm& form, TemperatureAndTintEffectViewModel& vm) {
    form.Number(vm.Temperature, Percent("Temperature")).Number(vm.Tint, Percent("Tint"));
}

void WhiteLevelScale(EffectEditorForm& form, WhiteLevelScaleEffectViewModel& vm) {
    // The slider works in positions from 0 to AmountSliderMaxValue, which the view model
    // translates to and from AmountX; the position need not equal the number shown. Reset and its
    // enabled state are also left to the view model. AmountY, the divisor, is a plain number
    // without slider or reset.
    form.Number(vm.AmountX, {.Label = "White level",
                             .Unit = "×",
                             .SliderMin = 0,
                             .SliderMax = WhiteLevelScaleEffectViewModel::AmountSliderMaxValue,
                             .SliderValue = [&vm] { return vm.AmountSliderValue(); },
                             .SetSliderValue = [&vm](double position) { vm.SetAmountSliderValue(position); },
                             .Reset = [&vm] { vm.ResetAmount(); },
                             .ResetIsEnabled = [&vm] { return vm.AmountResetIsEnabled(); }})
        .Number(vm.AmountY, {.Label = "Divided by", .HasSlider = false, .HasReset = false})
        .Choice(vm.EffectColorSpaceGamma, "Works in")
        .Check(vm.ClampOutput, "Keep colors within 0–1 afterwards");
}

void HighlightsAndShadows(EffectEditorForm& form, HighlightsAndShadowsEffectViewModel& vm) {
    // ShownWhen applies to the row added just before it, here the output range, so the condition
    // has to stay directly behind that row. Clearing the check hides the range but changes no
    // value of it here.
    form.Number(vm.Highlights, Percent("Highlights"))
        .Number(vm.Shadows, Percent("Shadows"))
        .Number(vm.Clarity, Percent("Clarity"))
        .Number(vm.TransitionRadius, Pixels("Transition radius"))
        .Choice(vm.EffectColorSpaceGamma, "Works in")
        .Check(vm.ClampOutput, "Limit the output to a range")
        .Range(vm.ClampOutputRange, {.Label = "Output range"})
        .ShownWhen([&vm] { return vm.ClampOutput.Value(); });
}

void Clamp(EffectEditorForm& form, ClampEffectViewModel& vm) {
    // The slider's ends and step are functions, not numbers, because the scale can be switched
    // while the editor is open: each call asks the view model for the values of the current mode.
    const RangeRowOptions range{.SliderMin = [&vm] { return vm.MinClampSliderValue(); },
                                .SliderMax = [&vm] { return vm.MaxClampSliderValue(); },
                                .SliderStep = [&vm] { return vm.ClampSliderStepFrequency(); }};
    // Works on a copy, so the five range rows share ends and step and differ only in their label.
    // The reference to range is used only while Clamp runs, so it doesn't outlive it.
    const auto labelled = [&range](const QString& label) {
        RangeRowOptions options = range;
        options.Label = label;
        return options;
    };
    // The two conditions are exact opposites. With UniformRgb on, the rows are the common range
    // and alpha; with it off, they are red, green, blue and alpha. Both read the value when
    // called, so the rows can follow the check.
    const auto isUniform = [&vm] { return vm.UniformRgb.Value(); };
    const auto isPerChannel = [&vm] { return !vm.UniformRgb.Value(); };
    // As in SrgbToScRgb, true selects the second label: IsHdrRangeMode goes with effect units,
    // false with 0 to 255.
    form.Radios(
            "Scale", "0 to 255", "Effect units, with light beyond white (HDR)", [&vm] { return vm.IsHdrRangeMode(); },
            [&vm](bool value) { vm.SetIsHdrRangeMode(value); })
        .Check(vm.UniformRgb, "One range for red, green and blue")
        .Range(vm.ClampUniform, labelled("Red, green and blue"))
        .ShownWhen(isUniform)
        .Range(vm.ClampRed, labelled("Red"))
        .ShownWhen(isPerChannel)
        .Range(vm.ClampGreen, labelled("Green"))
        .ShownWhen(isPerChannel)
        .Range(vm.ClampBlue, labelled("Blue"))
        .ShownWhen(isPerChannel)
        .Range(vm.ClampAlpha, labelled("Alpha"));
}

void Saturation(EffectEditorForm& form, SaturationEffectViewModel& vm) {
    // Shared by the three channel rows, while Amount uses its opposite, so either the single
    // amount or all three channels are shown. The target color has a condition of its own,
    // ShowColorPicker, and doesn't depend on this one in the table.
    const auto isPerChannel = [&vm] { return vm.ShowRgbChannels(); };
    form.Choice(vm.SaturationTarget, "Saturate")
        .Number(vm.Amount, Percent("Saturation"))
        .ShownWhen([&vm] { return !vm.ShowRgbChannels(); })
        .Number(vm.AmountR, Percent("Red"))
        .ShownWhen(isPerChannel)
        .Number(vm.AmountG, Percent("Green"))
        .ShownWhen(isPerChannel)
        .Number(vm.AmountB, Percent("Blue"))
        .ShownWhen(isPerChannel)
        .Color(vm.TargetColor, "Target color")
        .ShownWhen([&vm] { return vm.ShowColorPicker(); })
        .Check(vm.ClampOutput, "Keep colors within 0–1 afterwards");
}

void Tint(EffectEditorForm& form, TintEffectViewModel& vm) {
    // The brightening row depends on ShowWhiteLevelScale and not on a comparison with a mode here,
    // so which compensation modes need it is decided in the view model alone.
    form.Color(vm.Color, "Color")
        .Number(vm.Amount, Percent("Strength"))
        .Choice(vm.WhiteLevelCompensationMode, "Keep the brightness by")
        .Number(vm.WhiteLevelScale, {.Label = "Brighten by", .Unit = "%"})
        .ShownWhen([&vm] { return vm.ShowWhiteLevelScale(); })
        .Check(vm.ClampOutput, "Keep colors within 0–1 afterwards");
}

void Colorize(EffectEditorForm& form, ColorizeEffectViewModel& vm) {
    form.Choice(vm.Mode, "Take from the color")
        .Color(vm.Color, "Color")
        .Number(vm.Amount, Percent("Strength"))
        .Check(vm.ClampInput, "Keep colors within 0–1 first");
}

void Grayscale(EffectEditorForm& form, GrayscaleEffectViewModel& vm) {
    const auto isOwn = [&vm] { return !vm.UseDefaultGrayscaleRgbWeights.Value(); };
    // Made before the chain because both the click handler and the refresh function given to Add
    // need the pointer.
    auto* resetWeights = new LinkButton("Reset the weights");
    // The form is the context object of the connection: once it is destroyed, Qt drops the
    // connection and the lambda can't reach vm through it any more.
    QObject::connect(resetWeights, &QAbstractButton::clicked, &form, [&vm] {
        vm.GrayscaleWeightR.Reset();
        vm.GrayscaleWeightG.Reset();
        vm.GrayscaleWeightB.Reset();
    });
    // With the default weights on, the three weights and their reset button are hidden, since
    // isOwn is false. The working-space check follows ShowAdjustDefaultWeightsForColorSpace
    // instead. The function passed to Add sets the button's enabled state from the view model, so
    // the form can bring it up to date.
    form.Number(vm.Amount, Percent("Strength"))
        .Check(vm.UseDefaultGrayscaleRgbWeights, "Weigh red, green and blue as the eye does")
        .Check(vm.AdjustDefaultWeightsForColorSpace, "Weigh them for the working space")
        .ShownWhen([&vm] { return vm.ShowAdjustDefaultWeightsForColorSpace(); })
        .Number(vm.GrayscaleWeightR, Percent("Red"))
        .ShownWhen(isOwn)
        .Number(vm.GrayscaleWeightG, Percent("Green"))
        .ShownWhen(isOwn)
        .Number(vm.GrayscaleWeightB, Percent("Blue"))
        .ShownWhen(isOwn)
        .Add(resetWeights, [resetWeights, &vm] { resetWeights->setEnabled(vm.GrayscaleWeightsResetIsEnabled()); })
        .ShownWhen(isOwn);
}

void Posterize(EffectEditorForm& form, PosterizeEffectViewModel& vm) {
    constexpr double Min = PosterizeEffectViewModel::MinValueCountSliderValue;
    constexpr double Max = PosterizeEffectViewModel::MaxValueCountSliderValue;
    const auto isPerChannel = [&vm] { return !vm.UniformRgb.Value(); };
    // Built ahead of the chain because Whole has no parameter for a reset: the common count is
    // reset through ResetUniformValueCount, while the channel rows keep the default of
    // NumberRowOptions. All four share the same slider ends.
    NumberRowOptions uniform = Whole("Levels per channel", Min, Max);
    uniform.Reset = [&vm] { vm.ResetUniformValueCount(); };
    form.Check(vm.UniformRgb, "The same for red, green and blue")
        .Number(vm.UniformValueCount, uniform)
        .ShownWhen([&vm] { return vm.UniformRgb.Value(); })
        .Number(vm.RedValueCount, Whole("Red levels", Min, Max))
        .ShownWhen(isPerChannel)
        .Number(vm.GreenValueCount, Whole("Green levels", Min, Max))
        .ShownWhen(isPerChannel)
        .Number(vm.BlueValueCount, Whole("Blue levels", Min, Max))
        .ShownWhen(isPerChannel)
        .Choice(vm.EffectColorSpaceGamma, "Works in");
}

void Sharpen(EffectEditorForm& form, SharpenEffectViewModel& vm) {
    form.Number(vm.Amount, Percent("Amount")).Number(vm.Threshold, Percent("Threshold"));
}

void Morphology(EffectEditorForm& form, MorphologyEffectViewModel& vm) {
    // Height uses the limits of Width too, so the two must have the same range. They are read
    // once, while the form is built; a later change of the limits would not reach the sliders.
    const double min = vm.Width.Minimum(), max = vm.Width.Maximum();
    // True stands for the second label again, so ModeDilate goes with dilating and false with
    // eroding.
    form.Radios(
            "Mode", "Erode: darker areas grow", "Dilate: lighter areas grow", [&vm] { return vm.ModeDilate(); },
            [&vm](bool value) { vm.SetModeDilate(value); })
        .Number(vm.Width, Whole("Width", min, max, "px"))
        .Number(vm.Height, Whole("Height", min, max, "px"));
}

void EdgeDetection(EffectEditorForm& form, EdgeDetectionEffectViewModel& vm) {
    form.Choice(vm.Mode, "Method")
        .Number(vm.Amount, Percent("Strength"))
        .Number(vm.BlurRadius, Pixels("Smoothing"))
        .Check(vm.OverlayEdges, "Draw the edges over the picture");
}

void Vignette(EffectEditorForm& form, VignetteEffectViewModel& vm) {
    // The labels don't follow the member names: Amount is what the user sees as the size, and
    // Strength is a separate value.
    form.Number(vm.Amount, Percent("Size")).Number(vm.Strength, Percent("Strength")).Color(vm.Color, "Color");
}

void GaussianBlur(EffectEditorForm& form, GaussianBlurEffectViewModel& vm) {
    form.Number(vm.BlurRadius, Pixels("Radius"));
}

void DirectionalBlur(EffectEditorForm& form, DirectionalBlurEffectViewModel& vm) {
    form.Number(vm.BlurRadius, Pixels("Radius")).Angle(vm.Angle, "Direction");
}

void Emboss(EffectEditorForm& form, EmbossEffectViewModel& vm) {
    // Depth has neither a unit nor a range given here, so it doesn't go through Percent or Pixels
    // and keeps the defaults for both.
    form.Number(vm.Amount, {.Label = "Depth"}).Angle(vm.Angle, "Light from");
}

void ChromaKey(EffectEditorForm& form, ChromaKeyEffectViewModel& vm) {
    form.Color(vm.Color, "Key color")
        .Number(vm.Tolerance, Percent("Tolerance"))
        .Check(vm.Feather, "Soft edges")
        .Check(vm.InvertAlpha, "Keep the key color, remove the rest");
}

void BlendWithColor(EffectEditorForm& form, BlendWithColorEffectViewModel& vm) {
    form.Color(vm.Color, "Color")
        .Choice(vm.BlendMode, "Blend mode")
        .Number(vm.ColorOpacity, Percent("Color opacity"))
        .Number(vm.CurrentImageOpacity, Percent("Picture opacity"))
        .Check(vm.ColorBelow, "Put the color below the picture")
        .Check(vm.ClampInput, "Keep colors within 0–1 first");
}

void AddBackgroundColor(EffectEditorForm& form, AddBackgroundColorEffectViewModel& vm) {
    form.Color(vm.Color, "Background color");
}

void AddNoise(EffectEditorForm& form, AddNoiseEffectViewModel& vm) {
    // Makes the options for one of the three grain sizes. The lambdas keep a reference to the size
    // itself, which stays valid after sizeRow returns because the callers pass members of vm; a
    // temporary would leave it dangling. The slider's position runs from 0 to
    // NoiseSliderScaleMaxValue and is translated by the view model for that size.
    const auto sizeRow = [&vm](NumberRow& size, const QString& label) {
        return NumberRowOptions{.Label = label,
                                .Unit = "px",
                                .SliderMin = 0,
                                .SliderMax = AddNoiseEffectViewModel::NoiseSliderScaleMaxValue,
                                .SliderValue = [&vm, &size] { return vm.SliderValue(size); },
                                .SetSliderValue = [&vm, &size](double position) { vm.SetSliderValue(size, position); }};
    };
    // Used twice: as the value of the check and as the condition of the common size. The check
    // takes a getter and a setter because IsUniform belongs to the size pair and is not a row
    // object. Checked, one grain row is shown; unchecked, the width and the height.
    const auto isUniform = [&vm] { return vm.NoiseSize.IsUniform(); };
    const auto isPerAxis = [&vm] { return !vm.NoiseSize.IsUniform(); };
    form.Number(vm.Intensity, Percent("Strength"))
        .Check("The same size across and down", isUniform, [&vm](bool value) { vm.NoiseSize.SetIsUniform(value); })
        .Number(vm.NoiseSize.Uniform, sizeRow(vm.NoiseSize.Uniform, "Grain size"))
        .ShownWhen(isUniform)
        .Number(vm.NoiseSize.X, sizeRow(vm.NoiseSize.X, "Grain width"))
        .ShownWhen(isPerAxis)
        .Number(vm.NoiseSize.Y, sizeRow(vm.NoiseSize.Y, "Grain height"))
        .ShownWhen(isPerAxis)
        .Check(
            "Large grain", [&vm] { return vm.NoiseSizeLargeScale(); },
            [&vm](bool value) { vm.SetNoiseSizeLargeScale(value); })
        .Number(vm.Detail, Percent("Detail"))
        .Number(vm.NoiseBlurRadius, {.Label = "Blur",
                                     .Unit = "px",
                                     .SliderMin = 0,
                                     .SliderMax = AddNoiseEffectViewModel::NoiseBlurRadiusSliderMaxValue})
        .Number(vm.NoiseSeed, Whole("Pattern", 0, AddNoiseEffectViewModel::NoiseSeedSliderMaxValue))
        .Check(vm.Grayscale, "Gray noise")
        .Check(vm.ClampInput, "Keep colors within 0–1 first");
}

// ViewModel is deduced from the second parameter of the row function, so a call needs no template
// argument; that works only while the function's name is not overloaded. Kind is the type
// DefaultEffectData returns, without const and reference, so that it names the plain effect type.
// The call inside decltype is never executed.
template <class ViewModel>
void Form(EffectEditorRegistry& editors, void (*rows)(EffectEditorForm&, ViewModel&)) {
    using Kind = std::remove_cvref_t<decltype(ViewModel::DefaultEffectData())>;
    // The lambda copies the function pointer, so it stays valid after Form returns. The editor is
    // made only when the registry calls the lambda, and each call makes another one.
    editors.Register<Kind>([rows] { return MakeFormEditor(rows); });
}

// For editors that are classes of their own. Such a class has to name its effect type as Kind and
// be constructible without arguments. Nothing in the parameters mentions Editor, so it must be
// written out in the call.
template <class Editor>
void Own(EffectEditorRegistry& editors) {
    editors.Register<typename Editor::Kind>([] { return std::make_unique<Editor>(); });
}

} // namespace

// Ties each effect kind to a way of making its editor; no editor is created here. To add a kind
// that is a plain list of rows, write a row function above and pass it to Form: passing Exposure,
// for instance, deduces ExposureEffectViewModel and registers under the effect type of that view
// model's default data.
void RegisterBuiltInEffectEditors(EffectEditorRegistry& editors) {
    Form(editors, Exposure);
    Form(editors, Contrast);
    Form(editors, Vibrance);
    Form(editors, HueRotation);
    Form(editors, Opacity);
    Form(editors, Invert);
    Form(editors, SrgbToScRgb);
    Form(editors, Sepia);
    Form(editors, TemperatureAndTint);
    Form(editors, WhiteLevelScale);
    Form(editors, HighlightsAndShadows);
    Form(editors, Clamp);
    Form(editors, Saturation);
    Form(editors, Tint);
    Form(editors, Colorize);
    Form(editors, Grayscale);
    Form(editors, Posterize);
    Form(editors, Sharpen);
    Form(editors, Morphology);
    Form(editors, EdgeDetection);
    Form(editors, Vignette);
    Form(editors, GaussianBlur);
    Form(editors, DirectionalBlur);
    Form(editors, Emboss);
    Form(editors, ChromaKey);
    Form(editors, BlendWithColor);
    Form(editors, AddBackgroundColor);
    Form(editors, AddNoise);
    // From here on the editors are whole classes rather than row tables, and the effect type comes
    // from the class and not from a view model.
    Own<HueSaturationEffectEditor>(editors);
    Own<LevelsEffectEditor>(editors);
    Own<CurvesEffectEditor>(editors);
    Own<HdrToneMapExtraEffectEditor>(editors);
    Own<GeneralColorManagementEffectEditor>(editors);
    Own<SoftProofingEffectEditor>(editors);
    Own<BlendWithTextureEffectEditor>(editors);
}

} // namespace Vistaloom
