#include "Theme/Theme.h"

#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>

using namespace Vistaloom;

namespace {

constexpr TextRole roles[] = {TextRole::Body, TextRole::Heading, TextRole::Title, TextRole::BarLabel,
                              TextRole::Readout};

/// The glyphs that laying out the text draws, beside those of its characters one by one, for a text that one font
/// draws. Both are sorted, since a right-to-left text is drawn from its end.
std::pair<QList<quint32>, QList<quint32>> DrawnAndOwnGlyphs(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1)
        return {};
    std::pair<QList<quint32>, QList<quint32>> glyphs{runs.front().glyphIndexes(),
                                                     runs.front().rawFont().glyphIndexesForString(text)};
    std::ranges::sort(glyphs.first);
    std::ranges::sort(glyphs.second);
    return glyphs;
}

/// A name in each script that Inter lacks and that the program's own fonts draw.
const QStringList otherScripts = {
    QString::fromUtf8("الغروب"),   // Arabic
    QString::fromUtf8("שלום"),     // Hebrew
    QString::fromUtf8("क्षितिज"),   // Devanagari, whose font has only a regular face
    QString::fromUtf8("สวัสดีครับ"),  // Thai
    QString::fromUtf8("한국어"),   // Hangul
    QString::fromUtf8("風景写真"), // Han
};

/// Whether some font draws each letter of the text, which laying it out shows: a letter that none has is glyph 0.
bool IsDrawn(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return !runs.isEmpty() &&
           std::ranges::none_of(runs, [](const QGlyphRun& run) { return run.glyphIndexes().contains(0); });
}

/// How much ink the text takes, drawn in `text` on `background` (black on white unless given), as a share of the
/// difference between the two: what a fully covered pixel takes is one.
double Ink(const QString& text, const QFont& font, QColor ink = Qt::black, QColor background = Qt::white) {
    QImage image(QFontMetrics(font).horizontalAdvance(text) + 20, 2 * QFontMetrics(font).height(),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(10, QFontMetrics(font).height(), text);
    }
    const int ground = qGray(background.rgb());
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += std::abs(qGray(image.pixel(x, y)) - ground);
    return static_cast<double>(sum) / std::abs(qGray(ink.rgb()) - ground);
}

} // namespace

// The interface font would otherwise draw a multiplication sign for an "x" between digits.
TEST(InterfaceFont, DrawsTheCharactersThatAFileNameHolds) {
    for (const TextRole role : roles) {
        const QFont font = Theme::Font(role);
        ASSERT_EQ(QFontInfo(font).family(), font.family()) << "The program's own font was not found";
        for (const QString& text : {QString("big4000x3000.jpg"), QString("2x3 -> 6"), QString("1920 x 1080")}) {
            const auto [drawn, own] = DrawnAndOwnGlyphs(text, font);
            EXPECT_FALSE(drawn.isEmpty());
            EXPECT_EQ(drawn, own) << text.toStdString() << " in role " << static_cast<int>(role);
        }
    }
}

// Letters that join or combine are drawn with the forms that they take beside each other, never one by one.
TEST(InterfaceFont, ShapesTheScriptsThatJoinTheirLetters) {
    const QString texts[] = {
        QString::fromUtf8("الغروب"), // Arabic
        QString::fromUtf8("دریا"),   // Persian
        QString::fromUtf8("क्षितिज"), // Devanagari, with a conjunct and vowel signs
    };
    for (const TextRole role : roles) {
        for (const QString& text : texts) {
            const auto [drawn, own] = DrawnAndOwnGlyphs(text, Theme::Font(role));
            ASSERT_FALSE(own.isEmpty()) << "No font draws " << text.toStdString();
            EXPECT_NE(drawn, own) << text.toStdString() << " in role " << static_cast<int>(role);
        }
    }
}

// Digits, spaces, stops and an ellipsis within or before a name in a script that the interface font lacks are drawn
// in the interface font, as beside Latin: the text system gave them all to the Devanagari font, whose own Latin is
// smaller and lighter, wherever they stood before or among its letters.
TEST(InterfaceFont, DrawsTheDigitsAndStopsBesideAnyScript) {
    const QString texts[] = {
        QString::fromUtf8("00339 प्रक्षेपण.jpg"), QString::fromUtf8("00336 … क्ष्म.jpg"),
        QString::fromUtf8("प्रक्षेपण 2024.jpg"),  QString::fromUtf8("00339 แสงยามเย็น.jpg"),
        QString::fromUtf8("00339 שלום.jpg"),
    };
    for (const TextRole role : roles) {
        const QFont font = Theme::Font(role);
        for (const QString& text : texts) {
            QTextLayout layout(text, font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            qsizetype own = 0;
            for (const QGlyphRun& run : layout.glyphRuns())
                if (run.rawFont().familyName() == QFontInfo(font).family())
                    own += run.glyphIndexes().size();
            const auto isOfTheName = [](QChar character) {
                return character.script() != QChar::Script_Common && character.script() != QChar::Script_Latin;
            };
            EXPECT_EQ(own, text.size() - std::ranges::count_if(text, isOfTheName))
                << text.toStdString() << " in role " << static_cast<int>(role);
        }
    }
}

// A readout (a time, a zoom, a position) keeps its width as its digits change; other text keeps Inter's own
// proportional figures.
TEST(InterfaceFont, AReadoutDrawsEveryFigureAtOneWidth) {
    const QFontMetricsF readout(Theme::Font(TextRole::Readout));
    const QFontMetricsF body(Theme::Font(TextRole::Body));
    for (const QString& text : {QStringLiteral("1111111111"), QStringLiteral("00:01:59"), QStringLiteral("74.5 %"),
                                QStringLiteral("2345678901")}) {
        const QString zeros = QString(text).replace(QRegularExpression("[0-9]"), "0");
        EXPECT_EQ(readout.horizontalAdvance(text), readout.horizontalAdvance(zeros)) << text.toStdString();
    }
    EXPECT_LT(body.horizontalAdvance("1111111111"), body.horizontalAdvance("0000000000"));
    EXPECT_EQ(QFontInfo(Theme::Font(TextRole::Readout)).family(), Theme::Font(TextRole::Readout).family());
}

// A script that the interface font lacks is drawn by a font that stands in for it, at the label's weight: bolder in a
// semibold label than in a regular one, whether that font has a bold face or only its regular one, which is drawn
// emboldened. Inter itself keeps its own face of that weight.
TEST(InterfaceFont, FontsThatStandInForOtherScriptsTakeASemiboldLabelsWeight) {
    for (const TextRole role : {TextRole::Section, TextRole::Title}) {
        const QFont emphasised = Theme::Font(role);
        QFont regular = Theme::Font(TextRole::Body);
        regular.setPixelSize(emphasised.pixelSize());
        for (const QString& text : otherScripts)
            EXPECT_GT(Ink(text, emphasised), 1.2 * Ink(text, regular))
                << text.toStdString() << " in role " << static_cast<int>(role);

        QFont inter(QStringLiteral("Vistaloom Inter"), -1, QFont::DemiBold);
        inter.setPixelSize(emphasised.pixelSize());
        EXPECT_EQ(Ink("Sunset.jpg", emphasised), Ink("Sunset.jpg", inter)) << static_cast<int>(role);
    }
}

// A medium label takes, from a font that stands in for a script that Inter lacks, its face of that weight or else the
// nearest lighter one. A family of a regular and a bold face alone, as the fonts for Tamil, Bengali, Hebrew and
// Arabic mostly are, drew a medium name in its bold, half as heavy again as its regular, beside a ".jpg" in Inter's
// medium, a fifth heavier than Inter's regular. So no script steps from its regular to a medium by more than Latin
// does, give or take a tenth, nor is drawn lighter than its regular, in either theme, at 1x and at 2x; Inter keeps its
// own medium face. A script that no font here draws is left out, and named.
TEST(InterfaceFont, AMediumLabelDrawsNoScriptBolderThanInterDrawsLatin) {
    const QString latin = QStringLiteral("Sunset 2024.jpg");
    // Tamil and Bengali too, which only a desktop's fonts draw.
    const QStringList texts = otherScripts + QStringList{QString::fromUtf8("தமிழ்"), QString::fromUtf8("বাংলা")};
    for (const QString& text : texts)
        if (!IsDrawn(text, Theme::Font(TextRole::Heading)))
            std::cout << "No font here draws " << text.toStdString() << ", which is left out\n";

    for (const int scale : {1, 2}) {
        QFont medium = Theme::Font(TextRole::Heading);
        medium.setPixelSize(scale * medium.pixelSize());
        QFont regular = Theme::Font(TextRole::Body);
        regular.setPixelSize(medium.pixelSize());
        QFont inter(QStringLiteral("Vistaloom Inter"), -1, QFont::Medium);
        inter.setPixelSize(medium.pixelSize());
        EXPECT_EQ(Ink(latin, medium), Ink(latin, inter)) << "at " << scale << "x";

        for (const bool isDark : {true, false}) {
            const ThemeColors& colors = Theme::Colors(isDark);
            const auto step = [&](const QString& text) {
                return Ink(text, medium, colors.Text, colors.Card) / Ink(text, regular, colors.Text, colors.Card);
            };
            const double latinStep = step(latin);
            for (const QString& text : texts) {
                if (!IsDrawn(text, medium))
                    continue;
                const double scriptStep = step(text);
                const std::string where = text.toStdString() + " at " + std::to_string(scale) + "x in the " +
                                          (isDark ? "Dark" : "Light") + " theme, beside Latin's " +
                                          std::to_string(latinStep);
                EXPECT_LE(scriptStep, 1.1 * latinStep) << where;
                EXPECT_GE(scriptStep, 0.98) << where;
            }
        }
    }
}

// Of two faces as near a medium as each other, a regular and a semibold, a font that stands in for a script takes the
// lighter, as CSS's rule does, where the text system alone would take the first that it holds. The family here is
// Inter's regular and semibold faces under a name of their own, the heavier held first.
TEST(InterfaceFont, AMediumLabelTakesTheLighterOfTwoFacesAsNear) {
    const auto renamed = [](const QString& face) {
        QFile file(QStringLiteral(":/fonts/InterfaceFont-%1.ttf").arg(face));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << face.toStdString();
        QByteArray data = file.readAll();
        // Names of one length, so that the font's tables keep their sizes and places.
        for (const auto encoding : {QStringConverter::Latin1, QStringConverter::Utf16BE}) {
            const QByteArray own = QStringEncoder(encoding)(QStringLiteral("Vistaloom Inter"));
            const QByteArray fixture = QStringEncoder(encoding)(QStringLiteral("Vistaloom Pairs"));
            data.replace(own, fixture);
        }
        return data;
    };
    const int semibold = QFontDatabase::addApplicationFontFromData(renamed("SemiBold"));
    const int regular = QFontDatabase::addApplicationFontFromData(renamed("Regular"));
    ASSERT_EQ(QFontDatabase::applicationFontFamilies(regular), QStringList{"Vistaloom Pairs"});

    QFont medium = Theme::Font(TextRole::Heading);
    medium.setFamily(QStringLiteral("Vistaloom Pairs"));
    EXPECT_EQ(QFontInfo(medium).styleName(), QStringLiteral("Regular"));
    QFontDatabase::removeApplicationFont(regular);
    QFontDatabase::removeApplicationFont(semibold);
}

// Every text role draws each script as heavy in the Dark theme as in the Light one, as Latin is: light text on dark
// is not drawn heavier in one font than in the fonts beside it, so that a dark menu or a caption on a picture keeps
// one weight. A font of CFF outlines that stands in for a script (Loma's OpenType faces, for Thai) is drawn heavier.
TEST(InterfaceFont, EachScriptKeepsItsWeightInBothThemes) {
    const QStringList texts = QStringList{QStringLiteral("Sunset 2024.jpg")} + otherScripts;
    const ThemeColors& dark = Theme::Colors(true);
    const ThemeColors& light = Theme::Colors(false);
    for (const TextRole role : {TextRole::Small, TextRole::Body, TextRole::Heading, TextRole::Section, TextRole::Title,
                                TextRole::BarLabel, TextRole::Readout}) {
        const QFont font = Theme::Font(role);
        const auto darkOverLight = [&](const QString& text) {
            return Ink(text, font, dark.Text, dark.Card) / Ink(text, font, light.Text, light.Card);
        };
        const double latin = darkOverLight(texts[0]);
        EXPECT_NEAR(latin, 1, 0.1) << "in role " << static_cast<int>(role);
        for (const QString& text : texts)
            EXPECT_NEAR(darkOverLight(text), latin, 0.08)
                << text.toStdString() << " in role " << static_cast<int>(role);
    }
}
