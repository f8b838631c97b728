#include "CoreComponents/ElidedText.h"

namespace Vistaloom {
namespace {

constexpr QChar ellipsis(0x2026);

/// The length of the character that ends at `end`: two for a surrogate pair.
qsizetype CharacterBefore(const QString& text, qsizetype end) {
    return end >= 2 && text[end - 1].isLowSurrogate() && text[end - 2].isHighSurrogate() ? 2 : 1;
}

} // namespace

QString ElidedText(const QFontMetrics& metrics, const QString& text, Qt::TextElideMode mode, int width) {
    const QString elided = metrics.elidedText(text, mode, width);
    const qsizetype at = elided.indexOf(ellipsis);
    if (elided == text || at < 0)
        return elided;
    QString before = elided.left(at);
    QString after = elided.sliced(at + 1);
    const auto dropStopsAtEnd = [](QString& part) {
        while (part.endsWith('.'))
            part.chop(1);
    };
    dropStopsAtEnd(before);
    if (after.startsWith('.')) {
        // The character before the stop comes along, and the part before gives up the room for it.
        QString wider = after;
        QString shorter = before;
        for (qsizetype start = text.size() - after.size(); wider.startsWith('.') && start > 0;) {
            const qsizetype length = CharacterBefore(text, start);
            start -= length;
            wider.prepend(text.sliced(start, length));
        }
        while (!shorter.isEmpty() && metrics.horizontalAdvance(shorter + ellipsis + wider) > width)
            shorter.chop(CharacterBefore(shorter, shorter.size()));
        dropStopsAtEnd(shorter);
        if (!wider.startsWith('.') && metrics.horizontalAdvance(shorter + ellipsis + wider) <= width) {
            before = shorter;
            after = wider;
        } else {
            // No room for it: the stop goes instead.
            while (after.startsWith('.'))
                after.remove(0, 1);
        }
    }
    return before + ellipsis + after;
}

} // namespace Vistaloom
