// The results of single kernels, against values worked out by hand.
#include "Imaging/Color/ColorTransform.h"
#include "Imaging/Effects/BuiltIn/BlendWithColorEffectData.h"
#include "Imaging/Effects/BuiltIn/BlendWithTextureEffectData.h"
#include "Imaging/Effects/BuiltIn/CurvesEffectData.h"
#include "Imaging/Effects/BuiltIn/DirectionalBlurEffectData.h"
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Imaging/Effects/BuiltIn/GaussianBlurEffectData.h"
#include "Imaging/Effects/BuiltIn/GeneralColorManagementEffectData.h"
#include "Imaging/Effects/BuiltIn/HdrToneMapExtraEffectData.h"
#include "Imaging/Effects/BuiltIn/HueSaturationEffectData.h"
#include "Imaging/Effects/BuiltIn/LevelsEffectData.h"
#include "Imaging/Effects/BuiltIn/MorphologyEffectData.h"
#include "Imaging/Effects/BuiltIn/SoftProofingEffectData.h"
#include "Imaging/Effects/CurvesEffectRealizer.h"
#include "Imaging/Effects/EffectFixtures.h"
#include "Imaging/Effects/Graph/ColorConversion.h"
#include "Support/TemporaryFolder.h"

#include <numbers>
#include <random>

namespace Vistaloom::Testing {
namespace {

// An effect that works pixel by pixel gives the same result all over a flat picture, so one pixel
// stands for the whole. It is the one at (1, 1), which the mask test further down relies on: its
// mask covers only (3, 3), so this pixel lies outside it.
Rgba Through(const EffectDataPtr& effect, Rgba color) {
    return PixelAt(Render(Flat(color), effect), 1, 1);
}

Rgba Gray(float level) {
    return {level, level, level, 1};
}

TEST(BlendModes, FollowTheirFormulas) {
    using enum BlendEffectBlendMode;
    struct Case {
        BlendEffectBlendMode Mode;
        float R, G, B;
    };
    // B(Cb, Cs) for Cb = (0.2, 0.5, 0.8) and Cs = (0.7, 0.4, 0.6).
    const Case cases[] = {
        {Normal, 0.7F, 0.4F, 0.6F},
        {Multiply, 0.14F, 0.2F, 0.48F},
        {Screen, 0.76F, 0.7F, 0.92F},
        {Darken, 0.2F, 0.4F, 0.6F},
        {Lighten, 0.7F, 0.5F, 0.8F},
        {ColorBurn, 0, 0, 0.6667F},
        {LinearBurn, 0, 0, 0.4F},
        {DarkerColor, 0.2F, 0.5F, 0.8F},
        {LighterColor, 0.7F, 0.4F, 0.6F},
        {ColorDodge, 0.6667F, 0.8333F, 1},
        {LinearDodge, 0.9F, 0.9F, 1},
        {Overlay, 0.28F, 0.4F, 0.84F},
        {SoftLight, 0.2992F, 0.45F, 0.8189F},
        {HardLight, 0.52F, 0.4F, 0.84F},
        {VividLight, 0.3333F, 0.375F, 1},
        {LinearLight, 0.6F, 0.3F, 1},
        {PinLight, 0.4F, 0.5F, 0.8F},
        {HardMix, 0, 0, 1},
        {Difference, 0.5F, 0.1F, 0.2F},
        {Exclusion, 0.62F, 0.5F, 0.44F},
        {Hue, 0.819F, 0.219F, 0.619F},
        {Saturation, 0.3215F, 0.4715F, 0.6215F},
        {Color, 0.631F, 0.331F, 0.531F},
        {Luminosity, 0.269F, 0.569F, 0.869F},
        {Subtract, 0, 0.1F, 0.2F},
        {Division, 0.2857F, 1, 1},
    };
    // The source colour itself is opaque, so `ColorOpacity` alone sets the source's alpha. The
    // backdrop's alpha comes from the flat picture.
    const auto blend = [](BlendEffectBlendMode mode, float backdropAlpha, float sourceAlpha) {
        auto effect = Make<BlendWithColorEffectData>();
        effect->Color = {0.7F, 0.4F, 0.6F, 1};
        effect->ColorOpacity = sourceAlpha;
        effect->BlendMode = mode;
        return Through(effect, {0.2F, 0.5F, 0.8F, backdropAlpha});
    };
    for (const auto [mode, r, g, b] : cases) {
        SCOPED_TRACE(GetEnumName(mode));
        // With both opaque only the blend shows. In the half opaque check the three quarters add
        // up to an alpha of 0.75, and colours are read back unpremultiplied, so red is (0.7 + 0.2
        // + r) / 3. The constants 0.9, 0.9 and 1.4 are the sums of source and backdrop in each
        // channel.
        EXPECT_THAT(blend(mode, 1, 1), IsColor({r, g, b, 1}));
        // Where both are half opaque, a quarter each shows the source, the blend and the backdrop.
        EXPECT_THAT(blend(mode, 0.5, 0.5), IsColor({(0.9F + r) / 3, (0.9F + g) / 3, (1.4F + b) / 3, 0.75}));
    }
    // These three combine alphas instead of following a B(Cb, Cs), so they stand outside the
    // table. Intersection keeps the source's colour where both cover: 0.5 * 0.4 = 0.2.
    EXPECT_THAT(blend(Intersection, 0.5, 0.4F), IsColor({0.7F, 0.4F, 0.6F, 0.2F}));
    // Clear takes the source's coverage out of the backdrop and leaves its colour: 0.5 * (1 - 0.4)
    // = 0.3.
    EXPECT_THAT(blend(Clear, 0.5, 0.4F), IsColor({0.2F, 0.5F, 0.8F, 0.3F}));
    // Sum adds premultiplied colours and alphas. Red is (0.25 * 0.2 + 0.25 * 0.7) / 0.5 = 0.45.
    EXPECT_THAT(blend(Sum, 0.25, 0.25), IsColor({0.45F, 0.45F, 0.7F, 0.5}));
}

TEST(BlendModes, DissolveScattersWholePixels) {
    // `ColorOpacity` stays at its default here, and the count below expects it to turn a quarter
    // of the pixels white.
    const QImage image = Render(Flat(Gray(0), {100, 100}), Make<BlendWithColorEffectData>([](auto& e) {
                                    e.Color = {1, 1, 1, 1};
                                    e.BlendMode = BlendEffectBlendMode::Dissolve;
                                }));
    // A sample that was only partly blended stays below this limit. An even mix over the picture
    // would therefore leave just the alpha samples to count.
    const auto isWhite = [](float sample) { return sample > 0.99F; };
    // Of the 40,000 samples, 10,000 are opaque alphas, and 2,500 white pixels add three colour
    // samples each. The tolerance of 400 samples is about 133 pixels, some three standard
    // deviations for 10,000 independent draws at one in four.
    EXPECT_NEAR(std::ranges::count_if(SamplesOf(image), isWhite), 10000 + 3 * 2500, 400);
}

TEST(Kernels, ToneAndColor) {
    // One stop doubles the light, not the encoded value: 0.5 is 0.214 in linear light, and 0.428
    // encodes to 0.6858.
    EXPECT_THAT(Through(Make<ExposureEffectData>([](auto& e) { e.Amount = 1; }), Gray(0.5)), IsColor(Gray(0.6858F)));
    // Each mapping holds an input and its output. For 0.3 the position in the input range is (0.3
    // - 0.2) / 0.4 = 0.25, gamma 2 makes it 0.5, and the output is 0.1 + 0.5 * 0.8 = 0.5. The two
    // ends must land exactly on 0.1 and 0.9.
    const auto levels = Make<LevelsEffectData>([](auto& e) {
        e.ValueStartPointMapping = {0.2, 0.1};
        e.ValueEndPointMapping = {0.6, 0.9};
        e.ValueGamma = 2;
    });
    EXPECT_THAT(Through(levels, {0.2F, 0.3F, 0.6F, 1}), IsColor({0.1F, 0.5F, 0.9F, 1}));
    // The points are out of order on purpose: the curve has to order them by X before it is
    // evaluated.
    const auto curves = Make<CurvesEffectData>([](auto& e) { e.RedCurve = {{0.8, 0.1}, {0.2, 0.9}, {0.4, 0.6}}; });
    // Green has no curve of its own, and its 2 must come through without being cut to 1.
    EXPECT_THAT(Through(curves, {0.4F, 2, 0.4F, 1}), IsColor({0.6F, 2, 0.4F, 1}));
    // Left of the first point, at 0.2, the curve holds that point's value, so a red of 0 becomes
    // 0.9.
    EXPECT_THAT(Through(curves, Gray(0)), IsColor({0.9F, 0, 0, 1}));

    // Reds turn by 120 degrees: in full within the band, across its wrap-around, and by half in mid-feather.
    const auto reds = Make<HueSaturationEffectData>([](auto& e) {
        // The bounds and the shift count in half turns: 1/12 is 15 degrees, 0.25 is 45 and 2/3 is
        // 120. Hues within 15 degrees of red turn in full, and the effect fades out towards 45.
        e.Adjustments = {{HueSaturationEffectChannel::Reds, 0, 0, -0.25, -1.0 / 12, 1.0 / 12, 0.25, 2.0 / 3}};
    });
    // This hue is 354 degrees, which has to count as -6 to fall within the band. Turned in full it
    // becomes 114.
    EXPECT_THAT(Through(reds, {1, 0, 0.1F, 1}), IsColor({0.1F, 1, 0, 1}));
    // Orange at 30 degrees is midway between 15 and 45, so it turns by 60 degrees to 90.
    EXPECT_THAT(Through(reds, {1, 0.5, 0, 1}), IsColor({0.5, 1, 0, 1}));
    EXPECT_THAT(Through(reds, {0, 0, 1, 1}), IsColor({0, 0, 1, 1}));
}

TEST(Kernels, TheSplinePassesThroughItsPointsWithoutOvershooting) {
    // The steep rise to 0.9 followed by an almost flat stretch is where a plain interpolating
    // cubic would swing above 0.92 and come back down. The points are unordered here too.
    const EffectCurve points{{1, 1}, {0, 0}, {0.1, 0.9}, {0.5, 0.92}};
    const auto samples = CurvesEffectRealizer::Sample(points, true, 101);
    // The points rise throughout, so a curve without overshoot has to rise throughout as well.
    EXPECT_TRUE(std::ranges::is_sorted(samples));
    // 101 samples over 0..1 lie 0.01 apart, so index 10 is the point at X = 0.1.
    EXPECT_NEAR(samples[10], 0.9, 1e-5);
    // The last point in the list is not the rightmost, so this holds only if the segments run in
    // order of X.
    EXPECT_EQ(CurvesEffectRealizer::ComputeCubicBezierCurve(points).back().End, Vector2(1, 1));
}

TEST(Kernels, ToneMappingBringsTheMeasuredPeakToWhite) {
    // Three stops make white eight times as bright, about 2.45 when encoded, so there is a peak
    // for the tone mapper to bring down.
    const auto brighten = Make<ExposureEffectData>([](auto& e) { e.Amount = 3; });
    const auto toneMap = Make<HdrToneMapExtraEffectData>();
    // The options are built anew on each call around the same `toneMap`, so a setting changed
    // between calls takes effect in the next render.
    const auto top = [&](const ImagePyramidPtr& image) {
        return PixelAt(Render(image, ExactOptions({brighten, toneMap})), 0, 0);
    };
    EXPECT_THAT(top(Flat(Gray(1))), IsColor(Gray(1)));
    // Measured before the exposure the peak is just 1, so there is next to nothing to compress and
    // the brightened white stays far above 1.
    toneMap->InputLuminanceMode = HdrToneMapInputLuminanceMode::BeforeEffects;
    EXPECT_GT(top(Flat(Gray(1))).R, 2);

    // Only a precise measurement sees a small highlight at its height.
    const auto spark = Picture({2048, 8}, [](int x, int) { return Gray(x == 1000 ? 1 : 0.6F); });
    toneMap->InputLuminanceMode = HdrToneMapInputLuminanceMode::Current;
    // Generic, since two unrelated effect types carry the same fields and need the same set-up.
    const auto compress = [](auto& e) {
        e.TargetColorSpace.BuiltInColorSpace = BuiltInColorSpaceSetting::Srgb;
        e.HdrToneMapping = HdrToneMappingOption::ReinhardExtended;
    };
    const auto convert = Make<GeneralColorManagementEffectData>(compress);
    const auto proof = Make<SoftProofingEffectData>(compress);
    // The second member is a reference into the effect itself, so assigning to `precision` in the
    // loop changes the effect that is rendered next.
    const std::pair<EffectDataPtr, HdrToneMappingPrecision&> measuring[] = {{toneMap, toneMap->ToneMappingPrecision},
                                                                            {convert, convert->HdrToneMappingPrecision},
                                                                            {proof, proof->HdrToneMappingPrecision}};
    for (const auto& [effect, precision] : measuring) {
        // Taken before the precision changes, as the value to compare with. Pixel (0, 0) belongs
        // to the 0.6 background, not to the highlight.
        const float approximate = PixelAt(Render(spark, ExactOptions({brighten, effect})), 0, 0).R;
        precision = HdrToneMappingPrecision::Precise;
        // A higher measured peak compresses the whole picture more, so the background gets darker
        // although the highlight lies far away from it.
        EXPECT_LT(PixelAt(Render(spark, ExactOptions({brighten, effect})), 0, 0).R, approximate - 0.01)
            << effect->Descriptor().Kind;
    }
}

TEST(Kernels, ColorManagementConvertsOrAssigns) {
    const auto effect = Make<GeneralColorManagementEffectData>(
        [](auto& e) { e.TargetColorSpace.BuiltInColorSpace = BuiltInColorSpaceSetting::ScRgb; });
    // The working space moves along with the values, so the colour looks the same when it is read
    // back.
    EXPECT_THAT(Through(effect, Gray(0.5)), IsColor(Gray(0.5)));
    effect->ShouldUpdateImageProcessingColorSpace = false;
    // The values become linear but are still read in the old working space, so 0.5 shows as 0.214.
    EXPECT_THAT(Through(effect, Gray(0.5)), IsColor(Gray(0.214F)));
    effect->ReplaceColorProfile = true;
    // The flag from the previous step stays off. Assigning keeps the numbers and changes their
    // meaning: 0.214 taken as linear light is 0.5 when encoded.
    EXPECT_THAT(Through(effect, Gray(0.214F)), IsColor(Gray(0.5)));

    // Outside its mask the picture follows into the new working space unchanged.
    effect->EffectMask = MaskOf({LayerOver({3, 3, 1, 1})});
    EXPECT_THAT(Through(effect, Gray(0.214F)), IsColor(Gray(0.214F)));
}

TEST(Kernels, SoftProofingLimitsTheGamutAndKeepsAlpha) {
    // The picture is half transparent and colours are read back unpremultiplied, so a green below
    // 0.9 comes from the smaller gamut and not from the alpha.
    const Rgba proofed = Through(Make<SoftProofingEffectData>(), {0, 1, 0, 0.5});
    EXPECT_LT(proofed.G, 0.9);
    EXPECT_FLOAT_EQ(proofed.A, 0.5);
}

TEST(Kernels, ARoundTripThroughInksIsSampledFaithfully) {
    const auto linear = ColorProfile::LoadFromColorSpace(BuiltInColorSpaceSetting::AdobeRgbG10);
    const auto inks = ColorProfile::LoadFromColorSpace(BuiltInColorSpaceSetting::AgfaSwopStandard);
    const auto intent = CustomRenderingIntentOption::Perceptual;
    const std::vector transforms{ColorTransform::Get(linear, inks, intent), ColorTransform::Get(inks, linear, intent)};
    // Colours beyond 0..1 come out exactly as the transforms give them.
    std::vector<Rgba> colors{{1.5F, 0.2F, 0.1F, 1}, {-0.1F, 0.5F, 0.5F, 1}, {NAN, 0, 0, 1}};
    // A fixed seed gives the same colours in each run, so the limits below are tested against the
    // same set.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> level(0, 1);
    for (int i = 0; i < 3000; ++i) {
        const float gray = level(random);
        // One colour in three is neutral, as its three channels share `gray`. The others draw each
        // channel separately. Both powers crowd the linear values towards black, where the eye
        // separates levels best.
        const auto pick = [&] { return i % 3 == 0 ? gray * gray : std::pow(level(random), 2.2F); };
        colors.push_back({pick(), pick(), pick(), 1});
    }
    // The copy has to be made before the sampled version overwrites `colors` in place. The
    // reference then runs through both transforms in order, into the inks and back.
    auto exact = colors;
    for (const auto& transform : transforms)
        transform->Apply(&exact.data()->R, exact.size());
    SampledRoundTrip(transforms).Apply(colors.data(), int(colors.size()));

    float worst = 0;
    double sum = 0;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (i < 3) {
            // Compared as bytes, because NaN is not equal to itself and the results have to match
            // to the bit.
            EXPECT_EQ(std::memcmp(&colors[i], &exact[i], sizeof(Rgba)), 0) << i;
            continue;
        }
        // Square roots of linear values come close to perceived steps, so an error near black
        // weighs more than the same one near white.
        const auto apart = [](float a, float b) { return std::abs(std::sqrt(a) - std::sqrt(b)); };
        const float difference =
            std::max({apart(colors[i].R, exact[i].R), apart(colors[i].G, exact[i].G), apart(colors[i].B, exact[i].B)});
        worst = std::max(worst, difference);
        sum += difference;
    }
    // As perceived: the worst is where the gamut folds, a few levels of 8 bits in a channel near black.
    EXPECT_LT(worst, 0.015);
    EXPECT_LT(sum / double(colors.size()), 0.001);
}

TEST(Kernels, ColorManagementCanLeaveOutTheDisplaysWhiteLevel) {
    // White at 1 comes out at 3 when the display's SDR white level is applied, and stays at 1 when
    // the scale is disabled.
    for (const bool disable : {false, true}) {
        auto options = ExactOptions(
            {Make<GeneralColorManagementEffectData>([&](auto& e) { e.DisableBuiltInWhiteLevelScale = disable; })});
        options.ProcessingTarget = ImageProcessingTarget::Display;
        options.DisplayMode = CustomDisplayMode::Hdr;
        options.DisplaySdrRelativeLuminance = 3;
        EXPECT_THAT(PixelAt(Render(Flat(Gray(1)), options), 0, 0), IsColor(Gray(disable ? 1 : 3), 0.01F));
    }
}

TEST(Kernels, BlursAreGaussianAtEveryRadius) {
    // The transparent half is red so that a blur of unpremultiplied colours would show: green
    // would then drop below 1 near the edge.
    const auto step = Picture({700, 8}, [](int x, int) { return x < 350 ? Rgba{1, 0, 0, 0} : Rgba{0, 1, 0, 1}; });
    // At the largest radius the standard deviation is 100 pixels, and the 350 pixels on each side
    // of the edge still hold three and a half of them.
    for (const double radius : {4.0, 10.0, 11.0, 60.0, 300.0}) {
        const QImage image = Render(step, Make<GaussianBlurEffectData>([&](auto& e) { e.BlurRadius = radius; }));
        // The start lies one and a half standard deviations into the transparent half. The alpha
        // there is still about 0.07, enough to recover a colour from. The loop runs to the border,
        // so pixels near it must not fade either.
        for (int x = 350 - int(radius / 2); x < 700; ++x) {
            // The blurred step is a normal distribution function with a standard deviation of a
            // third of the radius. The edge lies between the centres of pixels 349 and 350, hence
            // 349.5. For radius 60, pixel 370 is 20.5 / 20 deviations inside, an alpha of about
            // 0.85.
            const auto expected = float(std::erfc((349.5 - x) / (radius / 3) / std::numbers::sqrt2) / 2);
            // The red of the transparent half must not bleed in.
            ASSERT_THAT(PixelAt(image, x, 4), IsColor({0, 1, 0, expected}, 0.012F)) << radius << " at " << x;
        }
    }
}

TEST(Kernels, DirectionalBlurSpreadsAlongItsAngle) {
    const auto dot = Picture({161, 161}, [](int x, int y) { return Gray(x == 80 && y == 80 ? 1 : 0); });
    for (const double radius : {9.0, 60.0}) {
        for (const double angle : {0.0, 0.4, 1.2, std::numbers::pi / 2, 2.2, 2.9}) {
            const QImage image = Render(dot, Make<DirectionalBlurEffectData>([&](auto& e) {
                                            e.BlurRadius = radius;
                                            e.Angle = angle;
                                        }));
            double mass = 0, along = 0, across = 0;
            for (int i = 0; i < 161 * 161; ++i) {
                // Rows count downwards, so `up` is turned round to make angles run
                // counter-clockwise.
                const int right = i % 161 - 80, up = 80 - i / 161;
                const double weight = PixelAt(image, i % 161, i / 161).G;
                mass += weight;
                // The offset from the dot is projected onto the blur's direction, and in the next
                // sum onto its normal. Weighted squares add up to variances without a division,
                // since the mass is checked to be 1.
                along += weight * std::pow(right * std::cos(angle) + up * std::sin(angle), 2);
                across += weight * std::pow(up * std::cos(angle) - right * std::sin(angle), 2);
            }
            SCOPED_TRACE(testing::Message() << radius << " at " << angle);
            EXPECT_NEAR(mass, 1, 0.01);
            // The tolerance is a twentieth of the expected deviation of radius / 3.
            EXPECT_NEAR(std::sqrt(along), radius / 3, radius / 60);
            // A variance: the line may be about 0.77 pixels wide in deviation, which leaves room
            // for resampling at slanted angles.
            EXPECT_LT(across, 0.6);
        }
    }
}

TEST(Kernels, DilationGrowsADotToItsRectangle) {
    const auto dot = Picture({40, 20}, [](int x, int y) { return Gray(x == 20 && y == 10 ? 1 : 0); });
    // The box reaches 6 and 2 pixels to each side of the dot, which makes it 13 by 5, the size of
    // the effect.
    const auto box =
        Picture({40, 20}, [](int x, int y) { return Gray(std::abs(x - 20) <= 6 && std::abs(y - 10) <= 2 ? 1 : 0); });
    const auto effect = Make<MorphologyEffectData>([](auto& e) {
        e.Width = 13;
        e.Height = 5;
    });
    // The mode is still the default, which erodes: the box shrinks to the one pixel around which
    // the whole rectangle fits. The reference is rendered without effects, so both pictures take
    // the same way through the renderer.
    EXPECT_LT(MaxDifference(Render(box, effect), Render(dot, ExactOptions({}))), 1e-4);
    effect->Mode = CustomMorphologyEffectMode::Dilate;
    EXPECT_LT(MaxDifference(Render(dot, effect), Render(box, ExactOptions({}))), 1e-4);
}

TEST(Kernels, TexturesArePlacedAsAsked) {
    using Texture = BlendWithTextureEffectData;
    using enum CompositeEffectTileMode;
    // Declared outside the loop, so the folder and the texture files in it last through each
    // render.
    const TemporaryFolder folder;
    // The pixels hold 1 to 6 in reading order, as red levels 20 apart. A result can then be
    // written as digits, three rows of five, with 0 where only the black backdrop shows.
    QImage digits(3, 2, QImage::Format_RGB32);
    for (int i = 0; i < 6; ++i)
        digits.setPixel(i % 3, i / 3, qRgb(20 * (i + 1), 0, 0));
    const std::pair<std::function<void(Texture&)>, std::string_view> cases[] = {
        {[](Texture&) {}, "12300 45600 00000 "},
        {[](Texture& t) { t.TextureRotation = CustomEffectRotation::Clockwise90Degrees; }, "41000 52000 63000 "},
        {[](Texture& t) { t.TextureRotation = CustomEffectRotation::Clockwise180Degrees; }, "65400 32100 00000 "},
        {[](Texture& t) { t.TextureRotation = CustomEffectRotation::Clockwise270Degrees; }, "36000 25000 14000 "},
        {[](Texture& t) { t.TextureFlip = CustomEffectFlip::Vertical; }, "45600 12300 00000 "},
        {[](Texture& t) { t.TextureHorizontalAlign = CompositeEffectHorizontalAlignMode::Right; },
         "00123 00456 00000 "},
        {[](Texture& t) { t.TextureOffset = {-1, 1}; }, "00000 23000 56000 "},
        {[](Texture& t) { t.TextureTileHorizontal = t.TextureTileVertical = Wrap; }, "12312 45645 12312 "},
        {[](Texture& t) { t.TextureTileHorizontal = Mirror; }, "12332 45665 00000 "},
        {[](Texture& t) { t.TextureTileHorizontal = t.TextureTileVertical = Clamp; }, "12333 45666 45666 "},
    };
    for (const auto& [change, expected] : cases) {
        // A new effect for each case, so no setting carries over from the one before.
        const auto effect = Make<Texture>();
        effect->TextureFile = TextureFile(folder / "digits.png", digits);
        // Natural size maps one texture pixel to one picture pixel. Alignment to the top left is
        // set before `change` runs, so that a case can replace it, as the right-aligned one does.
        effect->TextureSizeMode = CompositeEffectSizeMode::Natural;
        effect->TextureHorizontalAlign = CompositeEffectHorizontalAlignMode::Left;
        effect->TextureVerticalAlign = CompositeEffectVerticalAlignMode::Top;
        change(*effect);
        const QImage image = Render(Flat(Gray(0), {5, 3}), effect);
        std::string shown;
        // Rounding to the nearest multiple of 20 turns a level back into its digit and absorbs
        // small rendering errors.
        for (int i = 0; i < 15; ++i)
            shown += std::to_string(std::lround(PixelAt(image, i % 5, i / 5).R * 255 / 20)) + (i % 5 == 4 ? " " : "");
        EXPECT_EQ(shown, expected);
    }
}

} // namespace

} // namespace Vistaloom::Testing
