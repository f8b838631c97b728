/*
 * Drives the custom and the compact colour picker in a test window with simulated clicks, typing
 * and drags, then reads back the colour, the texts and the number of signals. The first group
 * shares a fixture that is built anew for each test, so a picker starts with its default colour.
 * Its helpers look a control up at the moment of the call. The compact picker's tests work on its
 * colour string and reach the full picker through the flyout that it opens.
 */
#include "ColorPickers/CompactColorPicker.h"
#include "ColorPickers/CustomColorPicker.h"
#include "ColorPickers/CustomColorPickerWheel.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/NumberBox.h"
#include "Support/Printers.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Support/Window/TestWindow.h"

#include <QComboBox>
#include <QSignalSpy>

using namespace Vistaloom;
using namespace Vistaloom::Testing;

namespace {

struct ColorPicker : testing::Test {
    TextBox& Box(const QString& name) { return Find<TextBox>(picker, name); }
    QComboBox& Names() { return Find<QComboBox>(picker); }

    // The order of these members matters: the picker is made through the window and the spy
    // listens to the picker, and they are destroyed in the reverse order.
    TestWindow window;
    CustomColorPicker& picker = window.Add(new CustomColorPicker);
    QSignalSpy edited{&picker, &CustomColorPicker::ValueEdited};
};

} // namespace

TEST_F(ColorPicker, TypedNumbersAreClampedAndBadTextReverts) {
    EXPECT_EQ(Names().currentText(), "Black");
    Click(picker, "RGB");
    // Only "300" changes the colour: it is clamped to 255. The two texts that follow are no
    // numbers and put 255 back, and so does the five-digit hex text below with #ff0000, which is
    // why a single edit is counted for all four entries.
    for (const char* typed : {"300", "abc", "nan"}) {
        Enter(Box("Red"), typed);
        EXPECT_EQ(Box("Red").text(), "255");
    }
    Enter(Box("Hex value"), "#12345");
    EXPECT_EQ(Box("Hex value").text(), "#ff0000");
    EXPECT_EQ(Names().currentText(), "Red");
    EXPECT_EQ(edited.size(), 1);

    // Hex text may come without its "#". The last pair of eight digits is alpha, so 40 is dropped
    // while alpha cannot be picked, and the later alpha of 0 shows up as the final 00.
    Enter(Box("Hex value"), "10203040");
    EXPECT_EQ(picker.Color(), Color::FromRgb(0x102030));
    picker.SetCanPickAlpha(true);
    Enter(Box("Alpha"), "0");
    EXPECT_EQ(Box("Hex value").text(), "#10203000");
}

TEST_F(ColorPicker, TheHueSurvivesATripThroughGreyAndWhite) {
    picker.SetColor(Color::FromRgb(0x0000ff));
    // Grey and white have no hue of their own. A hue worked out again from them would be 0, and
    // the way back would end at red instead of blue, so the picker has to remember the 240.
    for (const auto& [name, away, back] : {std::tuple{"Saturation", "0", "100"}, {"Lightness", "100", "50"}}) {
        Enter(Box(name), away);
        EXPECT_EQ(Box("Hue").text(), "240");
        Enter(Box(name), back);
        EXPECT_EQ(picker.Color(), Color::FromRgb(0x0000ff));
    }

    Enter(Box("Saturation"), "0");
    // The step to grey was itself an edit, so the count starts afresh. Turning the hue of a grey
    // changes no colour and reports nothing, yet the number is kept, and 360 is not folded to 0.
    edited.clear();
    Enter(Box("Hue"), "360");
    EXPECT_EQ(edited.size(), 0);
    Enter(Box("Saturation"), "100");
    EXPECT_EQ(Box("Hue").text(), "360");
}

TEST_F(ColorPicker, AnHdrColourIsKeptUntilItIsEdited) {
    picker.SetColorMode(CustomColorPickerColorMode::Rgb);
    picker.SetColorHdr({2, 0.5, 0, 1});
    // Color() holds red cut down to the ordinary range. Setting that same colour again must not
    // replace the HDR value behind it, so X stays 2. Green is 0.5 * 255 = 127.5 in its box and
    // rounds to 80 in the hex text.
    picker.SetColor(picker.Color());
    EXPECT_EQ(picker.ColorHdr().X, 2);
    EXPECT_EQ(Box("Green").text(), "127.5");
    EXPECT_EQ(Box("Hex value").text(), "#ff8000");
    // Editing one channel brings the others into range too: red falls from 2 to 1.
    Enter(Box("Green"), "0");
    EXPECT_EQ(picker.ColorHdr(), (Vector4{1, 0, 0, 1}));
}

TEST_F(ColorPicker, ChangingTheSpaceKeepsTheNumbers) {
    Click(picker, "Color space");
    Click(window, "Linear scRGB");
    PressKey(window, Qt::Key_Escape);
    Choose(Names(), "Gray");
    // Gray is 128 of 255, about 0.502 in sRGB, which is 0.2159 in linear light.
    EXPECT_NEAR(picker.ColorHdr().X, 0.2159, 0.0001);
    Choose(Names(), "Pick name");
    EXPECT_EQ(Names().currentText(), "Gray");

    // The channel values stay and only their meaning changes: 0.2159 read as sRGB is a much darker
    // grey that has no name, so the list falls back to its prompt.
    picker.SetColorSpace(CustomColorPickerColorSpace::Srgb);
    EXPECT_NEAR(picker.ColorHdr().X, 0.2159, 0.0001);
    EXPECT_EQ(Names().currentText(), "Pick name");
}

TEST_F(ColorPicker, TheWheelPicksWhatItShows) {
    Click(picker, "Wheel");
    auto& wheel = Find<CustomColorPickerWheel>(picker);
    const QPoint centre(wheel.width() / 2, wheel.height() / 2);
    // A drag that began on the ring changes the hue alone: saturation and lightness are still 0
    // although it ends inside the triangle. Hue is a fraction of a turn here, so 0.25 is the 90
    // that the box shows at the end.
    Drag(wheel, centre + QPoint(78, 0), centre + QPoint(0, -20)); // From the ring into the triangle.
    EXPECT_EQ(wheel.HslColor(), (Vector3{0.25, 0, 0}));

    const QPoint inside = centre + QPoint(8, -15);
    // The pixel is read before the click, so the pick is compared with what was on show. The
    // grabbed image is in device pixels, hence the scaling of the point.
    const QColor shown = wheel.grab().toImage().pixelColor(inside * wheel.devicePixelRatioF());
    Click(wheel, inside);
    EXPECT_NEAR(picker.Color().R, shown.red(), 4);
    EXPECT_NEAR(picker.Color().G, shown.green(), 4);
    EXPECT_NEAR(picker.Color().B, shown.blue(), 4);

    // A drag begun in the triangle may leave the wheel: the pick is held to the triangle, here at
    // its white corner, and the hue stays.
    Drag(wheel, centre, centre + QPoint(300, 180));
    EXPECT_EQ(picker.Color(), Colors::White);
    Click(picker, "HSL");
    EXPECT_EQ(Box("Hue").text(), "90");
}

TEST_F(ColorPicker, TheLettersOfTheChannelsGrowWithTheText) {
    // The scale is shared by the whole process, so it is set back at the end. The checks are
    // EXPECTs, which let the test run on to that line when one fails.
    Theme::SetTextScale(2);
    for (const Label* letter : picker.findChildren<Label*>())
        if (letter->isVisible())
            EXPECT_GE(letter->width(), letter->sizeHint().width()) << letter->text().toStdString();
    Theme::SetTextScale(1);
}

TEST(CompactColorPicker, TheTextDecidesTheChoice) {
    TestWindow window;
    auto& picker = window.Add(new CompactColorPicker({.HasAutoOption = true, .HasNoneOption = true}));
    const QSignalSpy updated(&picker, &CompactColorPicker::ColorUpdated);
    const std::pair<QString, QString> cases[] = {
        {"Auto", "Auto"}, {"", "None"}, {"#ff0000", "Hex"}, {"red", "Named"}, {"nonsense", "Named"}};
    // Text that is neither automatic, empty nor hex counts as a name, even an unknown one, and is
    // kept as written. Setting it from code must not be reported as an update.
    for (const auto& [text, choice] : cases) {
        picker.SetColorString(text);
        EXPECT_TRUE(Find(picker, choice).isChecked()) << text.toStdString();
        EXPECT_EQ(picker.ColorString(), text);
    }
    EXPECT_EQ(updated.size(), 0);
}

TEST(CompactColorPicker, EditsWriteTheTextAndTheFlyoutAppliesOnClosing) {
    TestWindow window;
    auto& picker = window.Add(new CompactColorPicker({.HasAutoOption = true, .CanPickAlpha = true}));
    Choose(Find<QComboBox>(picker), "Aqua");
    EXPECT_EQ(picker.ColorString(), "Aqua");
    Click(picker, "Hex");
    Enter(Find<TextBox>(picker), "no colour");
    EXPECT_EQ(picker.ColorString(), "#00ffffff");
    EXPECT_EQ(Find<TextBox>(picker).text(), "#00ffffff");

    Click(picker, "Pick a color");
    // Typed but not committed, so the compact picker still has its old text until the click
    // outside closes the flyout. The result is then written as a name, since white has one.
    Type(Find<TextBox>(Find<CustomColorPicker>(window), "Hex value"), "fff");
    EXPECT_EQ(picker.ColorString(), "#00ffffff");
    Click(window, QPoint(5, 630));
    EXPECT_EQ(picker.ColorString(), "White");
    Click(picker, "Auto");
    EXPECT_EQ(picker.ColorString(), "Auto");
}
