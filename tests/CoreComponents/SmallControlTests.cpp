#include "CoreComponents/CustomShadow.h"
#include "CoreComponents/ElidedText.h"
#include "CoreComponents/Help/HelpTipButton.h"
#include "CoreComponents/Help/HelpTipsManager.h"
#include "CoreComponents/HighlightOnVisibleControl.h"
#include "CoreComponents/Label.h"
#include "CoreComponents/PlainText.h"
#include "CoreComponents/SelectAspectRatioMenu.h"
#include "CoreComponents/Toggles.h"
#include "Support/NamesInManyScripts.h"
#include "Support/Printers.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Support/Window/TestWindow.h"
#include "Theme/Emoji.h"
#include "Theme/Theme.h"

#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTextLayout>

using namespace Vistaloom;
using namespace Vistaloom::Testing;

TEST(AspectRatioMenu, TakesPresetsAndTypedRatios) {
    TestWindow window;
    auto& menu = window.Add(new SelectAspectRatioMenu);
    auto& elsewhere = window.Add(new QLineEdit);
    auto& width = Find<QLineEdit>(menu, "Width");
    auto& height = Find<QLineEdit>(menu, "Height");
    const QSignalSpy closeRequests(&menu, &SelectAspectRatioMenu::CloseMenuRequested);

    Click(menu, "16 : 9");
    menu.SetComptuedValue(1.7777778);
    EXPECT_EQ(menu.Value(), Size(16, 9));
    Type(width, "4");
    Type(height, "3");
    EXPECT_EQ(menu.Value(), Size(16, 9));
    Click(elsewhere);
    EXPECT_EQ(menu.Value(), Size(4, 3));
    EXPECT_EQ(closeRequests.size(), 1);

    // A side of no length leaves the ratio free, and so does an emptied one.
    for (const char* free : {"0", "1e300", ""}) {
        menu.SetComptuedValue(1.5);
        EXPECT_EQ(width.text(), "3");
        Enter(height, free);
        EXPECT_EQ(menu.Value(), std::nullopt) << free;
        EXPECT_EQ(width.text(), "");
    }
    // Text that is no number goes back to the side as it was, on Enter as on leaving. Letters are refused as typed.
    for (const char* bad : {"--2", "1.2.3", "e5"}) {
        menu.SetComptuedValue(1.5);
        Enter(height, bad);
        EXPECT_EQ(menu.Value(), Size(3, 2)) << bad;
        EXPECT_EQ(height.text(), "2") << bad;
        Type(width, bad);
        Click(elsewhere);
        EXPECT_EQ(menu.Value(), Size(3, 2)) << bad;
        EXPECT_EQ(width.text(), "3") << bad;
    }
}

TEST(HelpTips, LinesJoinIntoParagraphsAndOnlyAKnownKeyOpensAnything) {
    EXPECT_EQ(HelpTipsManager::ParseHelpTips("# A\nOne\nline.\n\nTwo.\n\n# B\n# \nLost"),
              (QHash<QString, QString>{{"A", "One line.\n\nTwo."}, {"B", ""}}));

    TestWindow window;
    auto& button = window.Add(new HelpTipButton("Unknown"));
    Click(button);
    EXPECT_FALSE(button.IsHelpFlyoutOpen());
    button.SetHelpTipKey("ColorPickerColorSpace");
    Click(button);
    EXPECT_TRUE(button.IsHelpFlyoutOpen());
}

TEST(HighlightOnVisibleControl, PulsesOnReappearingButNotWithItsPage) {
    TestWindow window;
    auto* control = new HighlightOnVisibleControl(new QLineEdit);
    control->SetIsHighlightEnabled(true);
    window.Add(control);
    EXPECT_EQ(control->graphicsEffect(), nullptr);
    control->hide();
    control->show();
    EXPECT_NE(control->graphicsEffect(), nullptr);
    EXPECT_TRUE(WaitUntil([&] { return !control->graphicsEffect(); }));
}

TEST(CustomShadow, FollowsTheShapeAndFadesWithinItsReach) {
    QImage content(40, 20, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            content.setPixel(x, y, x < 20 ? 0xffffffff : 0);
    const auto alphaAt = [&](const CustomShadow& shadow, int x) {
        return qAlpha(shadow.Render(content).pixel(shadow.Reach() + x, shadow.Reach() + 10));
    };
    EXPECT_EQ(alphaAt({.BlurRadius = 6}, 10), 255);
    EXPECT_NEAR(alphaAt({.BlurRadius = 6}, 20), 102, 5);
    EXPECT_LE(alphaAt({.BlurRadius = 6}, -6), 1);
    EXPECT_EQ(alphaAt({.BlurRadius = 6}, 30), 0);
    EXPECT_EQ(alphaAt({.BlurRadius = 6, .IsMasked = false}, 30), 255);
    EXPECT_EQ(alphaAt({.SpreadRadius = 6, .Opacity = 0.2}, 21), 51);
}

// A lead kept whole is painted as it stands, however narrow the label and however long the name after it.
TEST(ElidedText, ALabelKeepsItsLeadWholeWhileThereIsRoomForIt) {
    Theme::Install();
    const QString lead = "The first file is named ";
    Label named(lead + QString(9000, u'a') + ".jpg", TextRole::Quiet);
    named.SetElideMode(Qt::ElideMiddle, lead.size());
    Label alone(lead, TextRole::Quiet);
    alone.SetElideMode(Qt::ElideMiddle);
    const int leadWidth = named.fontMetrics().horizontalAdvance(lead);
    for (const int width : {leadWidth + 8, leadWidth + 60, 2 * leadWidth}) {
        SCOPED_TRACE(width);
        for (Label* label : {&named, &alone})
            label->resize(width, label->fontMetrics().height());
        const QRect leadArea(0, 0, leadWidth, named.height());
        EXPECT_EQ(named.grab().toImage().copy(leadArea), alone.grab().toImage().copy(leadArea));
    }
}

// A right-to-left name reads as a text box shows it, its ".jpg" at its left, whether the label holds it alone, on one
// line or wrapping, or sets it into a sentence; where it stands is the label's alignment. Drawn the same as a
// left-to-right text of the same letters in the order that they are seen.
TEST(Label, DrawsARightToLeftNameInItsOwnDirection) {
    Theme::Install();
    const QString hebrew = QString::fromUtf8("שלום");
    const auto drawn = [](const QString& text, bool isOneLine) {
        Label label(text);
        if (isOneLine)
            label.SetElideMode(Qt::ElideMiddle);
        label.resize(400, label.fontMetrics().height() + 4);
        return label.grab().toImage();
    };
    for (const bool isOneLine : {true, false}) {
        SCOPED_TRACE(isOneLine);
        EXPECT_EQ(drawn(hebrew + ".jpg", isOneLine), drawn("jpg." + hebrew, isOneLine));
        EXPECT_NE(drawn(hebrew + ".jpg", isOneLine), drawn(hebrew + "jpg.", isOneLine));
        EXPECT_EQ(drawn("The file is named " + Isolated(hebrew + ".jpg"), isOneLine),
                  drawn("The file is named " + Isolated("jpg." + hebrew), isOneLine));
    }
}

// A name shortened in the middle keeps its ends and shows one ellipsis, which never meets a full stop: "Pana….jpg"
// would read as four dots. Every width, from the least to the whole name.
// A path or a name at the end of a line goes on to the next whole: its leading "/" never ends a line by itself, as if
// the path were done there, nor does a name break at its hyphen.
TEST(WrappedText, APathsLeadingSlashAndANamesHyphenStayWithWhatFollows) {
    const QFont font = Theme::Font(TextRole::Body);
    const QFontMetrics metrics(font);
    // Longer than the name, which then fits on a line of its own.
    const QString lead = "It is kept in the folder named";
    for (const auto& [path, joint] :
         {std::pair{QString("/tmp."), u'/'}, std::pair{QString("(/tmp)."), u'/'},
          std::pair{Isolated("/tmp") + ".", u'/'}, std::pair{QString("my-holiday.jpg."), u'-'},
          std::pair{Isolated("my-holiday.jpg") + ".", u'-'}}) {
        SCOPED_TRACE(path.toStdString());
        // Room for the lead and the path up to its slash or hyphen, but not for what follows.
        const int width = metrics.horizontalAdvance(lead + " " + path.left(path.indexOf(joint) + 1)) + 2;
        EXPECT_LE(MeasureWrappedText(lead + " " + path, font, width).width(), metrics.horizontalAdvance(lead) + 2)
            << "the first line ends before the path";
    }
}

// A path in a sentence, as the delete question gives it, breaks only between its folders and before its name: never at
// a folder's space, and a long last folder never takes the name with it into a word cut where the line ends.
TEST(WrappedText, APathBreaksOnlyBetweenItsFoldersAndKeepsItsNameWhole) {
    const QFont font = Theme::Font(TextRole::Body);
    const QFontMetrics metrics(font);
    for (const auto& [path, lines] : {
             std::pair{QString("/pictures/summer by the sea/final-final-version-3.jpg"),
                       QStringList{"/pictures/summer by the sea", "/final-final-version-3.jpg?"}},
             std::pair{QString("/pictures/summer by the sea/a.jpg"),
                       QStringList{"/pictures/", "summer by the sea/a.jpg?"}},
         }) {
        SCOPED_TRACE(path.toStdString());
        int width = 0;
        for (const QString& line : lines)
            width = std::max(width, metrics.horizontalAdvance(line) + 2);
        EXPECT_EQ(MeasureWrappedText(WithWholeName(path) + "?", font, width),
                  MeasureWrappedText(lines.join('\n'), font, width));
    }
}

// A path in any sentence, as a failure's reason gives it, breaks before the "/" of one of its names, never inside a
// name: "holiday-photos" does not end one line in "holiday" and begin the next with "-photos".
TEST(WrappedText, APathInASentenceBreaksOnlyBeforeItsNames) {
    const QFont font = Theme::Font(TextRole::Body);
    const QFontMetrics metrics(font);
    const QString sentence = "Failed to copy /home/ann/holiday-photos/IMG_0001.jpg.";
    for (const QString& cut :
         {QString("Failed to copy /home/ann/holiday-"), QString("Failed to copy /home/ann/holi")}) {
        SCOPED_TRACE(cut.toStdString());
        const int width = metrics.horizontalAdvance(cut) + 2;
        EXPECT_EQ(MeasureWrappedText(sentence, font, width),
                  MeasureWrappedText("Failed to copy /home/ann\n/holiday-photos/IMG_0001.jpg.", font, width));
    }
}

TEST(ElidedText, ShowsOneEllipsisThatNeverMeetsAFullStop) {
    Theme::Install();
    const QFont font = Theme::Font(TextRole::Heading);
    const QFontMetrics metrics(font);
    const QChar ellipsis(0x2026);
    for (const QString& name : {QString("Panasonic DMC-LC70 (Lumix).jpg"), QString("IMG_2041.tar.gz"),
                                QString("a.b.c.d.e.f.g.h.jpeg"), QString("Fl\U0001F33Cwer\U0001F33C.png")}) {
        for (const Qt::TextElideMode mode : {Qt::ElideMiddle, Qt::ElideLeft, Qt::ElideRight}) {
            for (int width = 0; width <= metrics.horizontalAdvance(name); ++width) {
                SCOPED_TRACE(QString("%1, mode %2, width %3").arg(name).arg(mode).arg(width).toStdString());
                const QString shown = ElidedText(font, name, mode, width);
                const qsizetype at = shown.indexOf(ellipsis);
                if (at < 0) {
                    EXPECT_TRUE(shown.isEmpty() || shown == name) << shown.toStdString();
                    continue;
                }
                EXPECT_EQ(shown.count(ellipsis), 1);
                EXPECT_FALSE(shown.contains("..")) << shown.toStdString();
                EXPECT_FALSE(shown.mid(at - 1, 3).contains('.')) << shown.toStdString();
                EXPECT_LE(metrics.horizontalAdvance(shown), width);
                EXPECT_TRUE(name.startsWith(shown.left(at)) && name.endsWith(shown.sliced(at + 1)))
                    << shown.toStdString();
            }
        }
    }
}

// The bound of a line's width is never below what its layout gives, in any script, however its neighbours shape a
// letter: names as written, every two of them run together, lines of random letters and marks of each script, and
// lines of its letters among signs that many scripts share, which the layout takes from the fallback font of the
// script around them. It holds for the line as it is drawn, and laid out without whole emoji. Lines of letters that
// keep their shapes get a bound within half a pixel a letter of the layout.
TEST(TextWidthBound, IsNeverBelowTheLayoutInAnyScript) {
    Theme::Install();
    QStringList lines = NamesInManyScripts();
    for (const QString& first : NamesInManyScripts())
        for (const QString& second : NamesInManyScripts())
            lines << first + second;
    struct Letters {
        char16_t First, Last;
    };
    QRandomGenerator random(7);
    for (const Letters letters : {Letters{0x0620, 0x065F}, Letters{0x0900, 0x097F}, Letters{0x0590, 0x05FF},
                                  Letters{0x0E00, 0x0E7F}, Letters{0x1100, 0x11FF}, Letters{0x0300, 0x036F}}) {
        for (int i = 0; i < 300; ++i) {
            QString line;
            for (int length = 1 + random.bounded(12); length > 0; --length)
                line += random.bounded(8) == 0 ? QChar(' ')
                        : random.bounded(4) == 0
                            ? QChar(u'a' + random.bounded(26))
                            : QChar(static_cast<char16_t>(random.bounded(letters.First, letters.Last + 1)));
            lines << line;
        }
    }
    for (const Letters letters : {Letters{0x0620, 0x064A}, Letters{0x0905, 0x0939}, Letters{0x05D0, 0x05EA},
                                  Letters{0x0E01, 0x0E2E}, Letters{0xAC00, 0xD7A3}, Letters{0x4E00, 0x9FFF}}) {
        for (int i = 0; i < 100; ++i) {
            QString line;
            for (int length = 2 + random.bounded(10); length > 0; --length)
                line += QChar(static_cast<char16_t>(random.bounded(2) == 0
                                                        ? random.bounded(0x2100, 0x2300)
                                                        : random.bounded(letters.First, letters.Last + 1)));
            lines << line;
        }
    }
    for (const TextRole role : {TextRole::Body, TextRole::Heading}) {
        TextWidthBound bound(Theme::Font(role));
        const QFontMetrics layout(Theme::Font(role));
        for (const QString& line : lines) {
            EXPECT_GE(bound.Of(line), layout.horizontalAdvance(line)) << line.toStdString();
            EXPECT_GE(bound.Of(line), TextLineWidth(Theme::Font(role), line)) << line.toStdString();
        }
        for (const QString& line : {QString("Warm evening light"), QString("Ночь и туман"), QString("夕焼けの空")})
            EXPECT_LE(bound.Of(line), layout.horizontalAdvance(line) + (line.size() + 1) / 2 + 2) << line.toStdString();
    }
}

// Of many lines, the widest is the one that is drawn widest, with its width, also when more lines than it lays out
// come close to it.
TEST(TextWidthBound, FindsTheWidestLine) {
    Theme::Install();
    const QFont font = Theme::Font(TextRole::Body);
    // As the lines are drawn, with each emoji whole, which a layout of the characters one by one may not give.
    const auto drawn = [&](const QString& line) { return TextLineWidth(font, line); };
    TextWidthBound bound(font);
    EXPECT_EQ(bound.WidestOf({}), std::nullopt);
    QStringList names = NamesInManyScripts();
    for (int i = 0; i < 1000; ++i)
        names << QString("Look %1").arg(i) << names[i % NamesInManyScripts().size()] + QString::number(i % 10);
    const auto widest = std::ranges::max_element(names, {}, drawn);
    const std::vector<QString> lines(names.begin(), names.end());
    const std::optional<TextWidthBound::Widest> found = bound.WidestOf(lines);
    ASSERT_TRUE(found);
    EXPECT_GE(found->Width, drawn(*widest));
    EXPECT_LE(found->Width, drawn(*widest) * 5 / 4) << "a few pixels to spare, not a column";
    EXPECT_GE(drawn(lines[found->Index]) * 5 / 4, found->Width);
}

// A line with pictures from a colour font, whose advances the font decodes the pictures for at each layout, is measured
// without laying them out again, at the width that it is drawn with.
TEST(TextWidthBound, MeasuresALineWithPicturesAsItIsDrawn) {
    Theme::Install();
    for (const TextRole role : {TextRole::Body, TextRole::Heading}) {
        const QFont font = Theme::Font(role);
        TextWidthBound bound(font);
        for (const QString& line :
             {NamesInManyScripts().back(),
              QString::fromUtf8("Pride 🏳️‍🌈 parade 1️⃣ 🏃‍♀️ ❤️ 🇯🇵"),
              QString::fromUtf8("Done ✅ ⌚ list © 2024")}) {
            QTextLayout layout(line, font);
            layout.setFormats(Theme::EmojiSequences(line, font));
            layout.beginLayout();
            const QTextLine laidOut = layout.createLine();
            layout.endLayout();
            const int drawn = static_cast<int>(std::ceil(laidOut.naturalTextWidth()));
            const std::vector<QString> lines{line};
            const std::optional<TextWidthBound::Widest> found = bound.WidestOf(lines);
            ASSERT_TRUE(found);
            EXPECT_GE(found->Width, drawn) << line.toStdString();
            EXPECT_LE(found->Width, drawn + 1) << line.toStdString();
        }
    }
}

/// The columns that `text`, drawn in a line by PaintTextLine, inks in a white image.
int InkedColumns(const QString& text, const QFont& font) {
    QImage image(400, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        PaintTextLine(painter, image.rect(), Qt::AlignCenter | Qt::TextSingleLine, text);
    }
    int columns = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                ++columns;
                break;
            }
    return columns;
}

// An emoji of several characters is drawn whole, as one picture from the colour font, where Qt would take a font for
// each character apart: a white flag and a rainbow beside it for the rainbow flag. Digits, "#" and the symbols that
// are text unless asked for in colour are drawn as they were.
TEST(PlainText, DrawsAnEmojiOfSeveralCharactersWhole) {
    Theme::Install();
    ASSERT_TRUE(Theme::ColorEmojiFont(Theme::Font(TextRole::Body))) << "No colour emoji font is installed";
    for (const TextRole role : {TextRole::Small, TextRole::Body, TextRole::Heading, TextRole::Title}) {
        const QFont font = Theme::Font(role);
        const int one = InkedColumns(QString::fromUtf8("🌈"), font);
        for (const char* sequence : {"🏳️‍🌈", "🏴‍☠️", "🏃‍♀️", "1️⃣", "❤️", "👁️‍🗨️",
                                     "👨‍👩‍👧", "👍🏽"}) {
            EXPECT_LE(InkedColumns(QString::fromUtf8(sequence), font), one + 2)
                << sequence << " in role " << static_cast<int>(role);
            EXPECT_EQ(MeasureWrappedText(QString::fromUtf8(sequence), font, 400).width(),
                      MeasureWrappedText(QString::fromUtf8("🌈"), font, 400).width())
                << sequence;
        }
        const QString text = QString::fromUtf8("#1 2024 ♥ ☺ ✈ ↔ © x");
        EXPECT_TRUE(Theme::EmojiSequences(text, font).isEmpty());
        QImage drawn(300, 40, QImage::Format_ARGB32_Premultiplied);
        QImage asBefore = drawn;
        for (QImage* image : {&drawn, &asBefore}) {
            image->fill(Qt::white);
            QPainter painter(image);
            painter.setFont(font);
            if (image == &drawn)
                PaintTextLine(painter, image->rect(), Qt::AlignCenter, text);
            else
                painter.drawText(image->rect(), Qt::AlignCenter, text);
        }
        EXPECT_EQ(drawn, asBefore);
    }
}

/// The pixels of `widget` in the accent colour of its theme, give or take the blending of an edge.
int AccentPixels(QWidget& widget) {
    const QColor accent = Theme::Colors(widget).Accent;
    const QImage image = widget.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += std::abs(pixel.red() - accent.red()) + std::abs(pixel.green() - accent.green()) +
                         std::abs(pixel.blue() - accent.blue()) <
                     40;
        }
    return count;
}

class ToggleFocus : public testing::TestWithParam<bool> {};

// The focus of a check box or a radio button is an accent ring around its mark, which shows whether the mark is filled
// with the accent or not, in either theme, and whether the toggle is one of the program's or Qt's own.
TEST_P(ToggleFocus, IsAnAccentRingAroundTheMark) {
    TestWindow window({400, 300}, GetParam());
    QAbstractButton* const toggles[] = {new CheckBox("Wrapping check box"), new RadioButton("Wrapping radio button"),
                                        new QCheckBox("Check box"), new QRadioButton("Radio button")};
    for (QAbstractButton* toggle : toggles)
        window.Add(toggle);
    Settle();
    for (QAbstractButton* toggle : toggles)
        for (const bool isChecked : {false, true}) {
            SCOPED_TRACE(QString("%1, checked %2").arg(toggle->text()).arg(isChecked).toStdString());
            toggle->setAutoExclusive(false);
            toggle->setChecked(isChecked);
            window.setFocus(Qt::OtherFocusReason);
            const int unfocused = AccentPixels(*toggle);
            window.setAttribute(Qt::WA_KeyboardFocusChange);
            toggle->setFocus(Qt::TabFocusReason);
            // At least a line all the way round a mark of 18, blended edges aside.
            EXPECT_GT(AccentPixels(*toggle) - unfocused, 3 * 18);
        }
}

INSTANTIATE_TEST_SUITE_P(Themes, ToggleFocus, testing::Bool(),
                         [](const auto& info) { return info.param ? "Dark" : "Light"; });
