/*
 * Checks colour profiles, the transforms between them and tone mapping by sending single pixels
 * through the real code and comparing numbers. Most transform tests go through Convert, which
 * looks up the two built-in profiles, gets a transform for them and applies it to one four-float
 * pixel; ExpectNear then compares all four channels. The expected values are worked out
 * independently of the code or follow from a round trip. Profiles are compared both as pointers
 * and by equivalence, and the two are not interchangeable here.
 */
#include "Imaging/Color/ColorTransform.h"
#include "Imaging/Color/Lcms.h"

#include <random>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using Space = BuiltInColorSpaceSetting;
using Intent = CustomRenderingIntentOption;
using Pixel = std::array<float, 4>;

ColorProfilePtr Profile(Space space) {
    return ColorProfile::LoadFromColorSpace(space);
}

// Apply writes into the floats it is given, so the pixel is taken by value and the changed copy
// returned; a caller's constant can be used again. With four channels in CMYK, the last float is
// black ink and not alpha.
Pixel Convert(Pixel pixel, Space from, Space to, Intent intent = Intent::Auto, ToneMapping toneMapping = {}) {
    ColorTransform::Get(Profile(from), Profile(to), intent, toneMapping)->Apply(pixel.data(), 1);
    return pixel;
}

void ExpectNear(Pixel actual, Pixel expected, float tolerance = 0.002F) {
    for (int channel = 0; channel < 4; ++channel)
        EXPECT_NEAR(actual[channel], expected[channel], tolerance) << "channel " << channel;
}

// The inner loop compares the profile read back with the whole set, so two built-in spaces that
// count as equivalent to each other fail here too.
TEST(ColorProfile, EveryBuiltInSpaceIsAnIccProfileThatReadsBackAsItself) {
    for (int i = 0; i < BuiltInColorSpaceCount; ++i) {
        const ColorProfilePtr profile = Profile(Space(i));
        SCOPED_TRACE(profile->Description().toStdString());
        const Lcms::Profile opened = Lcms::Open(profile->IccBytes());
        ASSERT_TRUE(opened);
        EXPECT_TRUE(cmsIsIntentSupported(opened.get(), INTENT_PERCEPTUAL, LCMS_USED_AS_INPUT));
        EXPECT_TRUE(cmsIsIntentSupported(opened.get(), INTENT_PERCEPTUAL, LCMS_USED_AS_OUTPUT));
        const ColorProfilePtr read = ColorProfile::LoadFromBuffer(profile->IccBytes());
        ASSERT_TRUE(read);
        for (int other = 0; other < BuiltInColorSpaceCount; ++other)
            EXPECT_EQ(read->IsEquivalentTo(*Profile(Space(other))), other == i) << other;
    }
}

TEST(ColorProfile, RecognisesStandardSpacesWrittenByOthers) {
    // Another creation time is enough to make it a stranger's profile.
    for (const Space space : {Space::Srgb, Space::ScRgb, Space::AdobeRgb, Space::Bt2020G2084}) {
        QByteArray bytes = Profile(space)->IccBytes();
        // Byte 25 is the low byte of the year in the ICC header, so no colour data changes. The
        // profile read must then be another object, yet its transform to the built-in one must be
        // the identity.
        bytes[25] = 1;
        const ColorProfilePtr read = ColorProfile::LoadFromBuffer(bytes);
        EXPECT_NE(read, Profile(space));
        EXPECT_TRUE(ColorTransform::Get(read, Profile(space))->IsIdentity());
    }
    // Primaries 9 are BT.2020; transfer 16 is PQ and 18 is HLG. The first line compares pointers,
    // so the built-in object itself must come back. Primaries 3 are reserved, so the last line
    // expects none.
    EXPECT_EQ(ColorProfile::LoadFromCodePoints(9, 16), Profile(Space::Bt2020G2084));
    EXPECT_TRUE(ColorProfile::LoadFromCodePoints(9, 18)->IsExtendedOutputLuminanceSupported());
    EXPECT_FALSE(ColorProfile::LoadFromCodePoints(3, 13));
}

TEST(ColorProfile, ADamagedProfileIsRefusedOrGivesFiniteColours) {
    const QByteArray whole = Profile(Space::AdobeRgb)->IccBytes();
    for (const QByteArray& bytes : {QByteArray(), QByteArray(500, 'x'), whole.left(200)})
        EXPECT_FALSE(ColorProfile::LoadFromBuffer(bytes));

    // The fixed seed makes a failing attempt repeatable. Refusing the damaged bytes is a valid
    // outcome; if they load, the profile has to work as source and as destination, under seven
    // intents in turn.
    std::mt19937 random(1);
    for (int attempt = 0; attempt < 200; ++attempt) {
        QByteArray bytes = whole;
        for (int i = 0; i < 4; ++i)
            bytes[qsizetype(random() % bytes.size())] = static_cast<char>(random());
        if (const ColorProfilePtr profile = ColorProfile::LoadFromBuffer(bytes)) {
            Pixel pixel{0.2F, 0.5F, 1, 1};
            ColorTransform::Get(profile, ColorProfile::Srgb(), Intent(attempt % 7))->Apply(pixel.data(), 1);
            ColorTransform::Get(ColorProfile::Srgb(), profile, Intent(attempt % 7))->Apply(pixel.data(), 1);
            // One NaN or infinity among the three channels makes the sum non-finite, so a single
            // check covers them.
            EXPECT_TRUE(std::isfinite(pixel[0] + pixel[1] + pixel[2])) << attempt;
        }
    }
}

TEST(ColorTransform, MatchesPublishedValues) {
    // The sRGB curve gives ((0.5 + 0.055) / 1.055)^2.4 = 0.21404, while alpha stays at 0.25
    // because it is not light.
    ExpectNear(Convert({0.5F, 1, 0, 0.25F}, Space::Srgb, Space::ScRgb), {0.21404F, 1, 0, 0.25F}, 0.0001F);
    ExpectNear(Convert({1, 0, 0, 1}, Space::Srgb, Space::DisplayP3G22), {0.9175F, 0.2003F, 0.1386F, 1});
    ExpectNear(Convert({1, 1, 1, 1}, Space::Srgb, Space::XyzD50), {0.9642F, 1, 0.8249F, 1});
    // 1000 cd/m².
    ExpectNear(Convert({12.5F, 12.5F, 12.5F, 1}, Space::ScRgb, Space::Bt2020G2084), {0.7518F, 0.7518F, 0.7518F, 1});
    EXPECT_NEAR(ColorProfile::Srgb()->LuminanceWeights()[0], 0.2126, 0.0002);
}

TEST(ColorTransform, OnlyUnboundedSpacesKeepWhatLiesOutside) {
    const Pixel light{4, -0.1F, 0.5F, 1};
    for (const Space space :
         {Space::SrgbWithHdr, Space::DisplayP3G22WithHdr, Space::Bt2020G22WithHdr, Space::AdobeRgbG10})
        ExpectNear(Convert(Convert(light, Space::ScRgb, space), space, Space::ScRgb), light);
    // A bounded space clips 4 to 1 and -0.1 to 0; 0.5 lies inside and is merely encoded, as 1.055
    // × 0.5^(1/2.4) - 0.055 = 0.7354.
    ExpectNear(Convert(light, Space::ScRgb, Space::Srgb), {1, 0, 0.7354F, 1});
    ExpectNear(Convert({NAN, INFINITY, -INFINITY, 1}, Space::AdobeRgb, Space::Srgb), {0, 1, 0, 1});
}

TEST(ColorTransform, TheIntentsAct) {
    const auto onScreen = [](Pixel inks, Intent intent) {
        return Convert(inks, Space::AgfaSwopStandard, Space::Srgb, intent);
    };
    const Pixel paper{0, 0, 0, 0}, black{0.8F, 0.7F, 0.7F, 1};
    // No ink leaves bare paper. Relative intent maps it to the screen's white; absolute intent
    // keeps the paper's own tint, which shows as less blue.
    EXPECT_GT(onScreen(paper, Intent::RelativeColorimetric)[2], 0.99);
    EXPECT_LT(onScreen(paper, Intent::AbsoluteColorimetricCorrected)[2], 0.95);
    // Black point compensation moves the darkest ink towards the screen's black, so green must
    // fall by more than 0.05.
    EXPECT_LT(onScreen(black, Intent::RelativeColorimetricWithBpc)[1],
              onScreen(black, Intent::RelativeColorimetric)[1] - 0.05);
    // Without adaptation, sRGB's white is D65.
    ExpectNear(Convert({1, 1, 1, 1}, Space::Srgb, Space::XyzD50, Intent::AbsoluteColorimetricUncorrected),
               {0.9505F, 1, 1.0891F, 1});
}

TEST(ColorTransform, AlphaSurvivesAndInkIsLaidOnPaper) {
    // Colour has to be divided by alpha before the curve and multiplied again after it: 0.25 / 0.5
    // = 0.5, which becomes 0.214, and times 0.5 gives 0.107.
    Pixel premultiplied{0.25F, 0.25F, 0.25F, 0.5F};
    ColorTransform::Get(ColorProfile::Srgb(), ColorProfile::ScRgb())
        ->Apply(premultiplied.data(), 1, AlphaMode::Premultiplied);
    ExpectNear(premultiplied, {0.107F, 0.107F, 0.107F, 0.5F});
    // CMYK has no place for alpha, so a transparent pixel becomes bare paper, with no ink,
    // although its colour values are black.
    ExpectNear(Convert({0, 0, 0, 0}, Space::Srgb, Space::AgfaSwopStandard), {0, 0, 0, 0});
    const Pixel gray{0.2F, 0.2F, 0.2F, 1};
    ExpectNear(Convert(Convert(gray, Space::ScRgb, Space::AgfaSwopStandard), Space::AgfaSwopStandard, Space::ScRgb),
               gray, 0.02F);
}

TEST(ToneMapping, EveryCurveRisesToTheOutputPeakWhateverThePeaks) {
    using enum HdrToneMappingOption;
    for (const auto curve : {ReinhardExtended, SystemBuiltIn, AcesInputIndependent, AcesInputDependent}) {
        // Input peak 12.5, output peak 2. The steps below compare neighbours a factor of 1.2
        // apart, so a flat stretch fails as well as a falling one.
        const ToneMapping mapping{curve, 12.5F, 2};
        for (float light = 0.001F; light < 10; light *= 1.2F)
            EXPECT_LT(mapping.Map(light), mapping.Map(light * 1.2F));
        EXPECT_NEAR(mapping.Map(12.5F), 2, curve == AcesInputIndependent ? 0.1 : 0.001);
        // Source and destination are the same space, so this also shows that an otherwise idle
        // transform still applies the mapping.
        EXPECT_NEAR(Convert({3, 3, 3, 1}, Space::ScRgb, Space::ScRgb, Intent::Auto, mapping)[0], mapping.Map(3), 0.001);
        for (const float peak : {0.0F, -1.0F, NAN, INFINITY})
            EXPECT_TRUE(std::isfinite(ToneMapping{curve, peak, 1}.Map(2) + ToneMapping{curve, 4, peak}.Map(NAN)));
    }
    // Extended Reinhard: 1 × (1 + 1/4²) / (1 + 1) = 0.53125.
    EXPECT_FLOAT_EQ((ToneMapping{ReinhardExtended, 4, 1}.Map(1)), 0.53125F);
    EXPECT_EQ((ToneMapping{SystemBuiltIn, 12.5F, 1}.Map(0.1F)), 0.1F);
    // The ratio 8:4 must survive as 1:0.5. Mapping the channels separately would lift 4 to 4 × (1
    // + 4/64) / 5 = 0.85 and shift the hue.
    const Pixel orange = Convert({8, 4, 0, 1}, Space::ScRgb, Space::ScRgb, Intent::Auto, {ReinhardExtended, 8, 1});
    ExpectNear(orange, {1, 0.5F, 0, 1});
}

} // namespace
} // namespace Vistaloom
