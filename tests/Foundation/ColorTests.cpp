/*
 * Checks colour parsing, formatting, the named-colour table and the conversions between byte, AHSL
 * and linear floating-point colours. Text carries alpha last while packed integers carry it first,
 * so many expectations hinge on that reordering.
 */
#include "Foundation/AhslColor.h"
#include "Foundation/ColorHelperCore.h"
#include "Foundation/CustomColorConverter.h"
#include "Support/Printers.h"

#include <cmath>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace ColorHelperCore;
using namespace CustomColorConverter;

TEST(Colors, TextHasAlphaLastAndNamesInAnyCase) {
    // Short forms repeat digits: "#0F8" becomes 00, ff, 88 with full alpha. In "#00ff0080" the
    // trailing 80 moves to the top byte, giving 0x8000ff00.
    const std::pair<QString, std::uint32_t> cases[] = {
        {"#f", 0xffffffff},         {"#0F8", 0xff00ff88},           {"#1a2b3c", 0xff1a2b3c},
        {"#00ff0080", 0x8000ff00},  {"cornflowerblue", 0xff6495ed}, {"Green", 0xff008000},
        {"DarkerBlue", 0xff000045}, {"VERYDARKBLUE", 0xff00002e}};
    for (const auto& [text, argb] : cases)
        EXPECT_EQ(ColorFromString(text, true), Color::FromArgb(argb)) << text.toStdString();
    // "#+1+1+1" has a valid length, but a number parser that accepts signs would let it through.
    for (const QString text : {"", "#", "#12345", "#gg0000", "#+1+1+1", "ff8800", "Transparent", "grey"})
        EXPECT_FALSE(ColorFromString(text, true)) << text.toStdString();
    // Without the second argument the alpha digits are accepted but dropped, leaving an opaque
    // colour.
    EXPECT_EQ(ColorFromString("#00ff0080"), Color::FromRgb(0x00ff00));
    EXPECT_EQ(ColorFromHexString("ff8800", false, true), Color::FromRgb(0xff8800));

    EXPECT_EQ(ColorToString({128, 255, 0, 0}, std::nullopt), "#ff000080");
    EXPECT_EQ(ColorToString({128, 255, 0, 0}), "#ff0000");
    EXPECT_EQ(ColorToString(Color::FromRgb(0x00ffff)), "Cyan");
    EXPECT_TRUE(AreColorStringsEqual("Red", "#ff0000"));
    EXPECT_FALSE(AreColorStringsEqual("#f00", "#ff0000"));
}

TEST(Colors, EveryNameHasItsColor) {
    EXPECT_EQ(GetNamedColorsList().size(), 174U);
    // Black may belong to one name only, so an entry left without its colour fails here.
    for (const NamedColor& named : GetNamedColorsList())
        EXPECT_EQ(named.Color == Colors::Black, named.Name == "Black") << named.Name.toStdString();
    EXPECT_EQ(FindNamedColor("VeryDarkSlateBlue")->DisplayName, "Very dark slate blue");
}

TEST(Colors, ConversionsRoundTrip) {
    // The step 4099 is 0x1003, adding 3 to blue and 16 to green with carries into red, so all
    // channels vary.
    for (std::uint32_t rgb = 0; rgb <= 0xffffff; rgb += 4099) {
        const Color color = Color::FromArgb(0x80000000 | rgb);
        ASSERT_EQ(AhslColor::FromColor(color).ToColor(), color);
        // Premultiplying happens in linear space, so the way back must unpremultiply before
        // re-encoding; the non-zero alpha keeps that division defined.
        const Vector4 linear = PremultiplyColor(ColorSrgbToScRgb(ColorToHdrColor(color)));
        ASSERT_EQ(HdrColorToColor(ColorScRgbToSrgb(UnpremultiplyColor(linear))), color);
    }
    // Cyan's hue of 180 degrees is stored as a fraction of the circle, 0.5.
    EXPECT_EQ(AhslColor::FromColor(Color::FromRgb(0x00ffff)), (AhslColor{1, 0.5, 1, 0.5}));
    EXPECT_NEAR(ConvertSrgbToScRgb(0.5), 0.21404, 1e-5);
    // Out-of-range channels clamp, 2 to 255 and -1 to 0, and NaN becomes 0.
    EXPECT_EQ(HdrColorToColor({2, -1, NAN, 1}), Color::FromRgb(0xff0000));
}

} // namespace
} // namespace Vistaloom
