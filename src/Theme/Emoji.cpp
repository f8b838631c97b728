#include "Theme/Emoji.h"

#include <QCoreApplication>
#include <QFont>
#include <QHash>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRawFont>
#include <QTextCharFormat>

namespace Vistaloom::Theme {
namespace {

constexpr char32_t zeroWidthJoiner = 0x200D;
constexpr char32_t emojiPresentation = 0xFE0F;
constexpr char32_t enclosingKeycap = 0x20E3;

char32_t CodePointAt(const QString& text, qsizetype at, qsizetype& length) {
    const QChar first = text[at];
    if (first.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        length = 2;
        return QChar::surrogateToUcs4(first, text[at + 1]);
    }
    length = 1;
    return first.unicode();
}

/// A picture that may begin a sequence: a symbol, among which are all the emoji.
bool IsPicture(char32_t code) {
    return QChar::category(code) == QChar::Symbol_Other;
}

bool IsRegionalIndicator(char32_t code) {
    return code >= 0x1F1E6 && code <= 0x1F1FF;
}

bool IsKeycapBase(char32_t code) {
    return (code >= '0' && code <= '9') || code == '#' || code == '*';
}

/// What an emoji takes after it: its presentation selector, a keycap's frame, a skin tone, the tags of a
/// subdivision's flag.
bool ModifiesEmoji(char32_t code) {
    return code == emojiPresentation || code == enclosingKeycap || (code >= 0x1F3FB && code <= 0x1F3FF) ||
           (code >= 0xE0020 && code <= 0xE007F);
}

/// The family of the desktop's colour emoji font, found once; empty for none.
const QString& ColorEmojiFamily() {
    static const QString family = [] {
        const QRawFont font = QRawFont::fromFont(QFont(QStringLiteral("emoji")));
        return font.isValid() && IsColorFont(font) ? font.familyName() : QString();
    }();
    return family;
}

/// Hands a text box's layout the formats of its emoji. A QLineEdit lays out its text itself and takes formats only from
/// an input method's event, as those of the text being composed; one with no text to compose sets them on the text as
/// it stands, at places counted from the cursor, and changes nothing else: neither the text, the cursor, the
/// selection nor the undo steps. While an input method composes, its own formats stand, and the emoji's come back
/// once it is done.
class BoxEmoji final : public QObject {
public:
    static constexpr const char* Name = "emoji of the box";

    explicit BoxEmoji(QLineEdit& box) : QObject(&box), box(box) {
        setObjectName(QString::fromLatin1(Name));
        box.installEventFilter(this);
        connect(&box, &QLineEdit::textChanged, this, &BoxEmoji::Apply);
        Apply();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FontChange) {
            QMetaObject::invokeMethod(this, &BoxEmoji::Apply, Qt::QueuedConnection);
        } else if (event->type() == QEvent::InputMethod && !isApplying) {
            isComposing = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
            if (!isComposing) // What it ends with may leave the text as it was, and its own formats gone.
                QMetaObject::invokeMethod(this, &BoxEmoji::Apply, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Apply() {
        if (isComposing || box.isReadOnly() || box.echoMode() != QLineEdit::Normal)
            return;
        const QList<QTextLayout::FormatRange> emoji = EmojiSequences(box.text(), box.font());
        if (emoji.isEmpty() && !hasFormats)
            return;
        hasFormats = !emoji.isEmpty();
        QList<QInputMethodEvent::Attribute> attributes;
        const int cursor = box.cursorPosition();
        for (const QTextLayout::FormatRange& sequence : emoji)
            attributes.append(
                {QInputMethodEvent::TextFormat, sequence.start - cursor, sequence.length, sequence.format});
        QInputMethodEvent formats({}, attributes);
        isApplying = true;
        QCoreApplication::sendEvent(&box, &formats);
        isApplying = false;
    }

    QLineEdit& box;
    bool hasFormats = false;
    bool isComposing = false;
    bool isApplying = false;
};

} // namespace

void JoinEmojiIn(QLineEdit& box) {
    if (!box.findChild<QObject*>(QString::fromLatin1(BoxEmoji::Name), Qt::FindDirectChildrenOnly))
        new BoxEmoji(box);
}

bool IsColorFont(const QRawFont& font) {
    static QHash<QString, bool> known;
    const QString key = font.familyName() + u'\n' + font.styleName();
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    bool isColor = false;
    for (const char* table : {"COLR", "CBDT", "sbix", "SVG "})
        isColor = isColor || !font.fontTable(table).isEmpty();
    return known[key] = isColor;
}

std::optional<QFont> ColorEmojiFont(const QFont& font) {
    if (ColorEmojiFamily().isEmpty())
        return std::nullopt;
    QFont emoji = font;
    emoji.setFamilies({ColorEmojiFamily()});
    emoji.setWeight(QFont::Normal);
    // Within a sequence, the selector and the joiners are the emoji font's to shape, not a fallback's.
    emoji.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
    return emoji;
}

QList<EmojiCluster> EmojiClusters(const QString& text) {
    QList<EmojiCluster> clusters;
    for (qsizetype at = 0, length = 0; at < text.size(); at += length) {
        const char32_t first = CodePointAt(text, at, length);
        if (!IsPicture(first) && !IsKeycapBase(first))
            continue;
        qsizetype end = at + length;
        bool isSequence = false;
        bool hasKeycap = false;
        qsizetype pairedLength = 0;
        if (IsRegionalIndicator(first) && end < text.size() &&
            IsRegionalIndicator(CodePointAt(text, end, pairedLength)))
            end += pairedLength; // A flag, which the font draws from the pair.
        while (end < text.size()) {
            qsizetype nextLength = 0;
            const char32_t next = CodePointAt(text, end, nextLength);
            if (ModifiesEmoji(next)) {
                isSequence = true;
                hasKeycap = hasKeycap || next == enclosingKeycap;
                end += nextLength;
            } else if (qsizetype joinedLength = 0; next == zeroWidthJoiner && end + 1 < text.size() &&
                                                   IsPicture(CodePointAt(text, end + 1, joinedLength))) {
                isSequence = true;
                end += 1 + joinedLength;
            } else {
                break;
            }
        }
        // A digit, "#" or "*" is an emoji only in its keycap.
        if (IsPicture(first) || hasKeycap)
            clusters.append({static_cast<int>(at), static_cast<int>(end - at), isSequence});
        length = end - at;
    }
    return clusters;
}

QList<QTextLayout::FormatRange> EmojiSequences(const QString& text, const QFont& font) {
    QList<QTextLayout::FormatRange> sequences;
    std::optional<QTextCharFormat> format;
    for (const EmojiCluster& cluster : EmojiClusters(text)) {
        if (!cluster.IsSequence)
            continue;
        if (!format) {
            const std::optional<QFont> emoji = ColorEmojiFont(font);
            if (!emoji)
                return {};
            format.emplace();
            format->setFont(*emoji, QTextCharFormat::FontPropertiesAll);
        }
        sequences.append({cluster.Start, cluster.Length, *format});
    }
    return sequences;
}

QString EmojiMarkup(const QString& text) {
    QString markup;
    qsizetype at = 0;
    for (const QTextLayout::FormatRange& sequence : EmojiSequences(text, QFont())) {
        markup += text.sliced(at, sequence.start - at).toHtmlEscaped();
        markup += QStringLiteral("<span style=\"font-family:'%1'\">%2</span>")
                      .arg(ColorEmojiFamily().toHtmlEscaped(), text.sliced(sequence.start, sequence.length)
                                                                   .remove(QChar(char16_t(emojiPresentation)))
                                                                   .toHtmlEscaped());
        at = sequence.start + sequence.length;
    }
    return markup + text.sliced(at).toHtmlEscaped();
}

} // namespace Vistaloom::Theme
