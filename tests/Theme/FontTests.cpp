#include "Theme/Theme.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

using namespace Vistaloom;

namespace {

/// The glyphs that laying out the text draws, beside those of its characters one by one.
std::pair<QList<quint32>, QList<quint32>> DrawnAndOwnGlyphs(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1)
        return {};
    return {runs.front().glyphIndexes(), runs.front().rawFont().glyphIndexesForString(text)};
}

} // namespace

// The interface font would otherwise draw a multiplication sign for an "x" between digits.
TEST(InterfaceFont, DrawsTheCharactersThatAFileNameHolds) {
    for (const TextRole role : {TextRole::Body, TextRole::Heading, TextRole::Title, TextRole::BarLabel}) {
        const QFont font = Theme::Font(role);
        ASSERT_EQ(QFontInfo(font).family(), "Inter");
        for (const QString& text : {QString("big4000x3000.jpg"), QString("2x3 -> 6"), QString("1920 x 1080")}) {
            const auto [drawn, own] = DrawnAndOwnGlyphs(text, font);
            EXPECT_FALSE(drawn.isEmpty());
            EXPECT_EQ(drawn, own) << text.toStdString() << " in role " << static_cast<int>(role);
        }
    }
}
