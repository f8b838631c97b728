// What must hold for all 35 kinds, driven from their descriptors.
#include "Imaging/Effects/BuiltInEffects.h"
#include "Imaging/Effects/EffectFixtures.h"
#include "Support/TemporaryFolder.h"

namespace Vistaloom::Testing {
namespace {

using Values = std::vector<std::pair<std::string_view, EffectValue>>;
using Space = ColorManagementRelatedEffectColorSpaceWithExtra;

constexpr Space Custom{ColorManagementRelatedEffectColorSpace::Custom};

constexpr Space BuiltIn(BuiltInColorSpaceSetting space) {
    return {ColorManagementRelatedEffectColorSpace::BuiltIn, space};
}

const EffectCurve bent{{1, 1}, {0.3, 0.5}, {0, 0.1}, {0.6, 0.6}};

/// Values, on top of the defaults, under which a kind does something and as many of its parameters as possible count.
const std::map<std::string_view, Values> active{
    {"Contrast", {{"Amount", 0.5}}},
    {"Exposure", {{"Amount", 0.7}}},
    {"WhiteLevelScale", {{"AmountRatio", Vector2(3, 2)}}},
    {"HighlightsAndShadows", {{"Shadows", 0.6}, {"Highlights", -0.5}, {"Clarity", 0.5}, {"ClampOutput", true}}},
    {"Saturation", {{"Amount", 1.5}}},
    {"Vibrance", {{"Amount", 0.7}}},
    {"TemperatureAndTint", {{"Temperature", 0.5}}},
    {"HueRotation", {{"Amount", 0.3}}},
    {"HueSaturation", {{"Adjustments", std::vector{HueSaturationEffectAdjustmentData{.HueAmount = 0.2}}}}},
    {"Posterize", {{"UniformRgb", false}, {"RedValueCount", 9}}},
    {"GeneralColorManagement", {{"TargetColorSpace", BuiltIn(BuiltInColorSpaceSetting::AdobeRgb)}}},
    {"Levels", {{"RedStartPointMapping", Vector2(0.2, 0.1)}, {"ValueEndPointMapping", Vector2(0.9, 0.8)}}},
    {"Curves",
     {{"RedCurve", bent}, {"GreenCurve", bent}, {"BlueCurve", bent}, {"AlphaCurve", bent}, {"ValueCurve", bent}}},
    {"Clamp", {{"UniformRgb", false}, {"ClampRedEnd", 0.8}}},
    {"GaussianBlur", {{"BlurRadius", 40.0}}},
    {"DirectionalBlur", {{"BlurRadius", 40.0}, {"Angle", 1.0}}},
    {"Opacity", {{"Amount", 0.5}}},
    {"BlendWithTexture", {{"TextureSizeMode", 2}, {"TextureOpacity", 0.8}}},
    {"AddBackgroundColor", {{"Color", Vector4{0.5, 0.2F, 0.7F, 1}}}},
    {"AddNoise", {{"NoiseSize", Size(16, 16)}}},
    {"ChromaKey", {{"Color", Vector4{0.85F, 0.6F, 0.45F, 1}}}},
    {"Vignette", {{"Color", Vector4{0.5, 0.2F, 0.7F, 1}}}},
    {"Morphology", {{"Width", 17.0}, {"Height", 10.0}}},
    {"EdgeDetection", {{"BlurRadius", 12.0}}},
};

/// Values under which a kind changes nothing. Those that are missing have none.
const std::map<std::string_view, Values> neutral{
    {"Contrast", {}},
    {"Exposure", {}},
    {"WhiteLevelScale", {}},
    {"HighlightsAndShadows", {}},
    {"Saturation", {}},
    {"Vibrance", {}},
    {"TemperatureAndTint", {}},
    {"HueRotation", {}},
    {"Levels", {}},
    {"Curves", {}},
    {"Opacity", {}},
    {"HdrToneMapExtra", {{"OutputMaxPcsLuminance", 100.0F}}},
    {"Grayscale", {{"Amount", 0.0}}},
    {"Sepia", {{"Amount", 0.0}}},
    {"Invert", {{"Amount", 0.0}}},
    {"Tint", {{"Amount", 0.0}}},
    {"Colorize", {{"Amount", 0.0}}},
    {"Sharpen", {{"Amount", 0.0}}},
    {"HueSaturation", {{"Adjustments", std::vector<HueSaturationEffectAdjustmentData>(1)}}},
    {"GeneralColorManagement", {{"TargetColorSpace", BuiltIn(BuiltInColorSpaceSetting::Bt2020G10)}}},
    {"SoftProofing", {{"TargetColorSpace", BuiltIn(BuiltInColorSpaceSetting::ScRgb)}}},
    {"Clamp",
     {{"UniformRgb", false},
      {"ClampRedEnd", 9.0},
      {"ClampGreenEnd", 9.0},
      {"ClampBlueStart", -9.0},
      {"ClampBlueEnd", 9.0}}},
    {"GaussianBlur", {{"BlurRadius", 0.0}}},
    {"DirectionalBlur", {{"BlurRadius", 0.0}}},
    {"Vignette", {{"Strength", 0.0}}},
    {"BlendWithTexture", {{"TextureOpacity", 0.0}}},
    {"BlendWithColor", {{"ColorOpacity", 0.0}}},
    {"AddBackgroundColor", {{"Color", Vector4{1, 1, 1, 0}}}},
    {"AddNoise", {{"Intensity", 0.0}}},
    {"ChromaKey", {{"Tolerance", 0.0}, {"Color", Vector4{5, 5, 5, 1}}}},
    {"Morphology", {{"Width", 1.0}, {"Height", 1.0}}},
    {"EdgeDetection", {{"Amount", 0.0}, {"OverlayEdges", true}}},
};

/// What else has to be set before a parameter counts.
const std::map<std::string_view, Values> conditions{
    {"InputMaxPcsLuminance", {{"InputLuminanceMode", 2}}},
    {"LuminanceCoefficients", {{"LuminanceCoefficientsMode", 1}}},
    {"LuminanceCoefficientsMode", {{"LuminanceCoefficients", Vector3{1, 0, 0}}}},
    {"AmountR", {{"SaturationTarget", 1}}},
    {"AmountG", {{"SaturationTarget", 1}}},
    {"AmountB", {{"SaturationTarget", 1}}},
    {"TargetColor", {{"SaturationTarget", 2}}},
    {"TargetColorColorSpace", {{"SaturationTarget", 2}, {"TargetColor", Vector4{1, 0.5, 0, 1}}}},
    {"GrayscaleRgbWeights", {{"UseDefaultGrayscaleRgbWeights", false}}},
    {"UseDefaultGrayscaleRgbWeights", {{"GrayscaleRgbWeights", Vector3{1, 0, 0}}}},
    {"WhiteLevelScale", {{"WhiteLevelCompensationMode", 4}}},
    {"TextureScaledSize", {{"TextureSizeMode", 1}}},
    {"SourceColorProfileFile", {{"SourceColorSpace", Custom}}},
    {"TargetColorProfileFile", {{"TargetColorSpace", Custom}}},
    {"SourceRenderingIntent", {{"TargetColorSpace", BuiltIn(BuiltInColorSpaceSetting::AgfaSwopStandard)}}},
    {"TargetRenderingIntent", {{"TargetColorSpace", BuiltIn(BuiltInColorSpaceSetting::AgfaSwopStandard)}}},
    {"BlackPointCompensation", {{"TargetColorSpace", BuiltIn(BuiltInColorSpaceSetting::AgfaSwopStandard)}}},
};

/// These do not show here: a name, the precision of a measurement and what needs an HDR display (see KernelTests).
const std::set<std::string_view> unseen{"BuiltInTextureKey", "ToneMappingPrecision", "HdrToneMappingPrecision",
                                        "DisableBuiltInWhiteLevelScale"};

// The row is a kind for active and neutral, but a parameter for conditions. A missing row leaves
// the effect as it is. The lookup is not checked, so each name in a row must be a parameter of
// every kind the row is applied to.
void Assign(IEffectData& effect, const std::map<std::string_view, Values>& table, std::string_view row) {
    if (const auto found = table.find(row); found != table.end())
        for (const auto& [name, value] : found->second)
            effect.Descriptor().FindParameter(name)->Set(effect, value);
}

/// The value with all its numbers replaced; nothing when it has none.
std::optional<EffectValue> Filled(EffectValue value, double number) {
    // Converting 1e300 to float would overflow, so large finite numbers become 3e38 with their
    // sign, just inside the range of a float. Infinity and NaN pass through, as they are cases of
    // their own.
    const auto single = float(std::abs(number) > 1e38 && std::isfinite(number) ? std::copysign(3e38, number) : number);
    const auto fill = [&]<class T>(T& held) {
        // Whole numbers cannot hold NaN or huge values, so NaN becomes -1 and the rest is held
        // within two billion either way, which fits 32 signed bits. Unsigned fields get the same
        // bits, so -1 arrives as 4294967295.
        if constexpr (std::is_same_v<T, double>)
            held = number;
        else if constexpr (std::is_same_v<T, float>)
            held = single;
        else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::uint32_t>)
            held = T(std::int32_t(std::isnan(number) ? -1 : std::clamp(number, -2e9, 2e9)));
        else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Size>)
            held = {single, single};
        else if constexpr (std::is_same_v<T, Vector3>)
            held = {single, single, single};
        else if constexpr (std::is_same_v<T, Vector4>)
            held = {single, single, single, single};
        else if constexpr (std::is_same_v<T, EffectCurve>)
            held = {{single, 0.5}, {0.5, single}, {0.5, 0.2}, {single, single}};
        else if constexpr (std::is_same_v<T, std::vector<HueSaturationEffectAdjustmentData>>)
            held = {{HueSaturationEffectChannel::Custom, 0, number, number, number, number, number, number, number,
                     number}};
        else
            return false;
        return true;
    };
    // The visitor writes into this function's own copy, and the caller's value stays as it was.
    // Flags, files and other types without numbers give nothing.
    return std::visit(fill, value) ? std::optional(value) : std::nullopt;
}

// Each test runs once per descriptor. Create builds an effect of that kind with a row of values on
// top of its defaults, and Alternatives offers values to try on one parameter. Tests reach
// parameters through the descriptor, so they need no knowledge of the concrete class.
class EveryKind : public testing::TestWithParam<const EffectDescriptor*> {
protected:
    EffectDataPtr Create(const std::map<std::string_view, Values>& table) const {
        auto effect = GetParam()->Create();
        Assign(*effect, table, GetParam()->Kind);
        // Kinds with a texture need a real file, or there would be nothing to blend.
        if (const auto* texture = GetParam()->FindParameter("TextureFile")) {
            QImage image(40, 24, QImage::Format_ARGB32);
            // Red rises to 234 across and green to 230 downwards, so a texture that is shifted,
            // scaled or turned gives other colours.
            for (int i = 0; i < 40 * 24; ++i)
                image.setPixel(i % 40, i / 40, qRgb(i % 40 * 6, i / 40 * 10, 90));
            texture->Set(*effect, TextureFile(folder / "texture.png", image));
        }
        return effect;
    }

    /// Other values that the parameter could take.
    std::vector<EffectValue> Alternatives(const EffectParameter& parameter, const EffectValue& value) const {
        // The choices include the present value. That does no harm, as one visible change among
        // them is enough.
        if (!parameter.Choices.empty())
            return {parameter.Choices.begin(), parameter.Choices.end()};
        if (const auto* flag = std::get_if<bool>(&value))
            return {!*flag};
        if (std::holds_alternative<std::optional<CanvasColorSpace>>(value))
            return {std::optional(CanvasColorSpace::ScRgb)};
        if (std::holds_alternative<Space>(value))
            return {BuiltIn(BuiltInColorSpaceSetting::DisplayP3G22)};
        // TextureFile gets this profile too, and then no longer points to the gradient written by
        // Create.
        if (std::holds_alternative<EffectAssetFile>(value)) {
            const auto bytes = ColorProfile::LoadFromColorSpace(BuiltInColorSpaceSetting::AdobeRgb)->IccBytes();
            return {EffectAssetFile{.FilePath = folder.Write("profile.icc", bytes.toStdString())}};
        }
        // Filled would make both parts equal, and a ratio of 3 to 3 is just 1.
        if (std::holds_alternative<Vector2>(value))
            return {Vector2(0.4, 0.7)};
        // Two values, because one of them may equal the present value or look the same. The
        // results are used unchecked, so a type without numbers needs a branch of its own above.
        return {*Filled(value, 0.4), *Filled(value, 3)};
    }

    TemporaryFolder folder;
};

TEST_P(EveryKind, NeutralValuesChangeNothing) {
    const auto scene = Scene({60, 40});
    const auto effect = Create(neutral);
    // A kind without a neutral row, such as Posterize, is switched off instead, and the test then
    // shows that a disabled effect changes nothing.
    effect->IsEnabled = neutral.contains(GetParam()->Kind);
    // The reference is a render without effects rather than the painted values, so whatever the
    // renderer itself does to the picture cancels out.
    EXPECT_LT(MaxDifference(Render(scene, effect), Render(scene, ExactOptions({}))), 2e-3);
}

TEST_P(EveryKind, EachParameterChangesSomething) {
    const auto scene = Scene({60, 40});
    const auto render = [&](const EffectDataPtr& effect) {
        auto options = ExactOptions({effect});
        // Wide primaries tell the weights of the working space from those of sRGB.
        options.InputImageFallbackColorSpace.BuiltInColorSpace = BuiltInColorSpaceSetting::Bt2020G22WithHdr;
        return Render(scene, options);
    };
    for (const auto& parameter : GetParam()->Parameters) {
        if (unseen.contains(parameter.Name))
            continue;
        // Every parameter starts from a new effect, so earlier changes cannot hide or cause a
        // difference. The conditions are written after the active row and win where both set the
        // same parameter.
        const auto effect = Create(active);
        Assign(*effect, conditions, parameter.Name);
        // For these parameters the target goes back from AdobeRgb to the Bt2020G10 of the neutral
        // row, which therefore has to be assigned last.
        if (GetParam()->Kind == "GeneralColorManagement" && parameter.Name.starts_with("Clamp"))
            Assign(*effect, neutral, GetParam()->Kind);
        // This must be rendered before the lambda below starts to overwrite the parameter.
        const QImage before = render(effect);
        // The values are tried one after another on the same effect, each compared with the first
        // render, until one shows. ExactOptions runs again for each, since a snapshot and its
        // assets belong to the values they were taken from.
        const auto changes = [&](const EffectValue& value) {
            parameter.Set(*effect, value);
            return MaxDifference(render(effect), before) > 2e-3;
        };
        EXPECT_TRUE(std::ranges::any_of(Alternatives(parameter, parameter.Get(*effect)), changes)) << parameter.Name;
    }
}

TEST_P(EveryKind, TilesHaveNoSeams) {
    const auto scene = Scene({301, 203});
    const auto options = ExactOptions({Create(active)});
    const QImage whole = Render(scene, options);
    // The parts are a block inside the image, the last row on its own, and columns 255 to 257, on
    // both sides of 256. Blurs have to read beyond such a part, and anything that depends on
    // position has to count from the image, not from the part.
    for (const QRect part : {QRect(97, 61, 190, 100), QRect(0, 202, 301, 1), QRect(255, 0, 3, 203)})
        EXPECT_LT(MaxDifference(RenderImage(scene, options, {}, part).Image, whole.copy(part)), 1e-4);
}

// Compares applying the effect to a reduced image with reducing the finished one. Lengths in
// pixels must shrink along with the view: a blur radius of 40 at a width of 480 has to act like
// about 10.9 at 131.
TEST_P(EveryKind, FittedViewMatchesTheReducedExport) {
    const QSize full(480, 320);
    const QSize fitted(131, 87);
    const auto scene = Scene(full, false);
    const auto options = ExactOptions({Create(active)});
    const QImage exported = Render(scene, options);
    // PixelAt removes the premultiplication, because Picture expects straight alpha.
    const auto again = Picture(full, [&](int x, int y) { return PixelAt(exported, x, y); });
    // The mean lets a few pixels on hard edges differ, where reducing before or after the effect
    // cannot agree exactly.
    EXPECT_LT(MeanDifference(Render(scene, options, fitted), Render(again, ExactOptions({}), fitted)), 0.007);
}

TEST_P(EveryKind, AnyValueGivesAFinitePicture) {
    // The channels walk through the list at different speeds, so ordinary, huge and non-finite
    // values meet in many combinations within one small picture.
    const auto scene = Picture({9, 5}, [](int x, int y) {
        const float values[] = {0, 1, -3, 3e38F, NAN, INFINITY, 0.5F};
        return Rgba{values[x % 7], values[(x + y) % 7], values[y], values[(x * y + 1) % 7]};
    });
    for (const double number : {0.0, 1e-30, -1e300, 1e300, double(INFINITY), double(NAN)}) {
        // This effect collects the number in all its numeric parameters, while the others get it
        // in one parameter each. One bad value may hide another, so both are needed.
        const auto all = Create(active);
        std::vector<EffectDataPtr> effects{all};
        for (const auto& parameter : GetParam()->Parameters) {
            if (const auto value = Filled(parameter.Default(), number)) {
                effects.push_back(Create(active));
                // The condition comes first, so that the parameter under test counts and keeps its
                // own value even if the row also sets it.
                Assign(*effects.back(), conditions, parameter.Name);
                parameter.Set(*effects.back(), *value);
                parameter.Set(*all, *value);
            }
        }
        for (const auto& effect : effects) {
            const QImage image = Render(scene, effect);
            // An image differs from itself by 0 only when all its samples are finite; a single NaN
            // or infinity makes the result infinite.
            EXPECT_EQ(MaxDifference(image, image), 0) << number;
        }
    }
}

TEST_P(EveryKind, CopiesAndComparesEveryParameter) {
    const auto defaults = GetParam()->Create();
    // A default outside its limits would be altered here and no longer equal a new effect.
    defaults->EnsureValidValues();
    EXPECT_TRUE(defaults->IsEqualTo(*GetParam()->Create())) << "a default lies outside its limits";
    // Getting back the same descriptor also shows that no earlier kind answers to this identifier.
    EXPECT_EQ(FindEffectDescriptor(defaults->EffectTypeId()), GetParam());

    const auto effect = Create(active);
    const auto clone = effect->Clone();
    EXPECT_TRUE(clone->IsEqualTo(*effect));
    // Without an active row, Create leaves the defaults in place and the clone equals them. A row
    // in active must therefore change at least one parameter.
    EXPECT_EQ(clone->IsEqualTo(*defaults), !active.contains(GetParam()->Kind));
    clone->Reset();
    // The clone equals the defaults although its identifier is that of effect, so the comparison
    // ignores identifiers and Reset leaves them alone.
    EXPECT_TRUE(clone->IsEqualTo(*defaults));
    EXPECT_EQ(clone->EffectInstanceId, effect->EffectInstanceId);
    EXPECT_NE(defaults->EffectInstanceId, effect->EffectInstanceId);
}

// A kind added to BuiltInEffects is tested without further work here. Its name becomes part of the
// test name, so it must be unique and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Effects, EveryKind, testing::ValuesIn(BuiltInEffects().begin(), BuiltInEffects().end()),
                         [](const auto& info) { return std::string(info.param->Kind); });

} // namespace

} // namespace Vistaloom::Testing
