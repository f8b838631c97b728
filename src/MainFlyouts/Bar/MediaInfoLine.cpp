/*
 * Paints a list of short facts as one line, or as two in a smaller font. SetPieces only stores the
 * list and asks for a repaint. The font and the break are worked out anew in each paint, so a
 * change of width needs no further care.
 */
#include "MainFlyouts/Bar/MediaInfoLine.h"

#include "CoreComponents/ElidedText.h"
#include "CoreComponents/PlainText.h"
#include "Theme/Theme.h"

#include <QPainter>

namespace Vistaloom {
namespace {

QString Joined(const QStringList& pieces) {
    return pieces.join("    ");
}

/// As drawn: each piece, a name among them, reads in its own direction, in their order.
QString JoinedIsolated(const QStringList& pieces) {
    QStringList isolated;
    for (const QString& piece : pieces)
        isolated.append(Isolated(piece));
    return Joined(isolated);
}

} // namespace

void MediaInfoLine::SetPieces(const QStringList& newPieces) {
    // The exchange stores the new list and yields the old one for the comparison, so equal pieces
    // cause no repaint.
    if (std::exchange(pieces, newPieces) == newPieces)
        return;
    setAccessibleName(Joined(pieces));
    update();
}

void MediaInfoLine::paintEvent(QPaintEvent*) {
    if (pieces.isEmpty() || width() < LeastUsefulWidth)
        return;
    const QRect area = rect().adjusted(Theme::Spacing, 0, -Theme::Spacing, 0);
    QPainter painter(this);
    // Measures with the font the painter has at the time of the call, so the same test serves both
    // sizes below.
    const auto fits = [&](qsizetype count) {
        return TextLineWidth(painter.font(), JoinedIsolated(pieces.first(count))) <= area.width();
    };
    const auto elided = [&](const QStringList& line) {
        return ElidedText(painter.font(), JoinedIsolated(line), Qt::ElideRight, area.width());
    };

    painter.setFont(Theme::Font(TextRole::Quiet));
    qsizetype firstLineCount = pieces.size();
    if (!fits(firstLineCount)) {
        painter.setFont(Theme::Font(TextRole::Small));
        // Of five pieces of which the first three fit, three stay on the first line and two go to
        // the second. The count stops at 1, so a first piece that is too long by itself is elided
        // rather than dropped.
        while (firstLineCount > 1 && !fits(firstLineCount))
            --firstLineCount;
    }
    QString text = elided(pieces.first(firstLineCount));
    if (firstLineCount < pieces.size())
        text += "\n" + elided(pieces.sliced(firstLineCount));
    painter.setPen(Theme::Colors(*this).QuietText);
    PaintTextLine(painter, area, Qt::AlignVCenter, text);
}

} // namespace Vistaloom
