#include "CoreComponents/TextBox.h"

#include "CoreComponents/FocusKeyBlock.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPointer>
#include <QStyleOptionFrame>
#include <QValidator>

#include <algorithm>
#include <utility>

namespace Vistaloom {
namespace {

/// The keys that go on past a text box to the window's shortcuts: the function keys and those held with Alt.
bool MayBeShortcut(const QKeyEvent& event) {
    const int key = event.key();
    const bool isModifier = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
                            key == Qt::Key_AltGr || key == Qt::Key_Meta;
    return (key >= Qt::Key_F1 && key <= Qt::Key_F35) || (event.modifiers().testFlag(Qt::AltModifier) && !isModifier);
}

/// Refuses, as it is typed or pasted, a character that can be no part of a number in the user's locale: a digit, a
/// sign, a point, a group separator, an exponent or a space. Everything else is left to the box's owner, which reads
/// the number when it is committed. A text that is set is never refused.
class NumberCharacters final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override {
        const QLocale locale;
        const auto takes = [&](QChar c) {
            return (c >= u'0' && c <= u'9') || c.isSpace() || QStringView(u"+-.,eE\u2212").contains(c) ||
                   locale.negativeSign().contains(c) || locale.positiveSign().contains(c) ||
                   locale.decimalPoint().contains(c) || locale.groupSeparator().contains(c);
        };
        return std::ranges::all_of(input, takes) ? Acceptable : Invalid;
    }
};

} // namespace

void TextBox::SetTakesNumbersOnly() {
    setValidator(new NumberCharacters(this));
}

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textEdited, this, [this] { isEdited = true; });
}

void TextBox::SetStoredText(const QString& text) {
    storedText = text;
    if (!isEdited)
        ShowStoredText();
}

void TextBox::ShowStoredText() {
    isEdited = false;
    if (text() == storedText)
        return; // Setting it again would lose the cursor and the selection.
    setText(storedText);
    if (!hasFocus())
        setCursorPosition(0);
}

void TextBox::SetWidthInDigits(int digits) {
    SetWidthForText(QString(std::max(digits, 0), u'0'));
}

void TextBox::SetWidthForText(const QString& longest) {
    widthText = longest;
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    updateGeometry();
}

QSize TextBox::sizeHint() const {
    QSize size = QLineEdit::sizeHint();
    if (widthText.isEmpty())
        return size;
    const QFontMetrics metrics = fontMetrics();
    // Qt's own margin on each side of the text, and room for the cursor behind the last character.
    constexpr int qtMargins = 2 * 2 + 1;
    // The width never follows the text: a value that grows as it is typed or picked would move the slider beside it
    // and could widen the card and the panel.
    const int textWidth = metrics.horizontalAdvance(widthText);
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QMargins margins = textMargins();
    size.setWidth(style()
                      ->sizeFromContents(QStyle::CT_LineEdit, &option,
                                         {textWidth + qtMargins + margins.left() + margins.right(), size.height()},
                                         this)
                      .width());
    return size;
}

QSize TextBox::minimumSizeHint() const {
    return widthText.isEmpty() ? QLineEdit::minimumSizeHint() : sizeHint();
}

void TextBox::Commit() {
    if (!std::exchange(isEdited, false))
        return;
    const QPointer self(this);
    Q_EMIT Committed(text());
    if (self)
        ShowStoredText();
}

void TextBox::SetTextRole(TextRole newRole) {
    role = newRole;
    setFont(Theme::Font(newRole));
}

bool TextBox::event(QEvent* event) {
    if (event->type() == QEvent::StyleChange && role)
        setFont(Theme::Font(*role));
    return QLineEdit::event(event);
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QPointer self(this);
        Commit();
        if (self)
            Q_EMIT returnPressed();
    } else if (event->key() == Qt::Key_Escape && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // What was typed goes, and so do the keys. In a dialog or a menu, whose own Escape closes it, an edit that
        // is put back takes the key, and the next one closes.
        const bool wasEdited = std::exchange(isEdited, false);
        ShowStoredText();
        if (!FocusKeyBlock::LetGoOfKeys(*this) && !wasEdited)
            event->ignore();
    } else {
        QLineEdit::keyPressEvent(event);
        // A shortcut may take the box away, or act on the value: what was typed is entered first, as on leaving.
        if (!event->isAccepted() && MayBeShortcut(*event))
            Commit();
    }
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) // Its own context menu is still a part of editing.
        Commit();
}

} // namespace Vistaloom
