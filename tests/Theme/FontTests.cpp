#include "Theme/Theme.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>

using namespace Vistaloom;

namespace {

constexpr TextRole roles[] = {TextRole::Body, TextRole::Heading, TextRole::Title, TextRole::BarLabel};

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

// A readout (a time, a zoom, a position) keeps its width as its digits change.
TEST(InterfaceFont, DrawsEveryFigureAtOneWidth) {
    for (const TextRole role : roles) {
        for (const QFont::Weight weight : {QFont::Normal, QFont::DemiBold}) {
            QFont font = Theme::Font(role);
            font.setWeight(weight);
            const QFontMetricsF metrics(font);
            const qreal zeros = metrics.horizontalAdvance(QStringLiteral("0000000000"));
            for (const QString& text : {QStringLiteral("1111111111"), QStringLiteral("00:01:59"),
                                        QStringLiteral("74.5 %"), QStringLiteral("2345678901")})
                EXPECT_EQ(metrics.horizontalAdvance(text),
                          metrics.horizontalAdvance(QString(text).replace(QRegularExpression("[0-9]"), "0")))
                    << text.toStdString() << " in role " << static_cast<int>(role) << " at weight " << weight;
            EXPECT_GT(zeros, 0);
        }
    }
}
