#include "CoreComponents/TextBox.h"

#include <QKeyEvent>
#include <QPointer>

namespace Vistaloom {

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
    widthInDigits = digits;
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QSize TextBox::sizeHint() const {
    QSize size = QLineEdit::sizeHint();
    if (widthInDigits > 0)
        size.setWidth(fontMetrics().horizontalAdvance(u'0') * widthInDigits + 20);
    return size;
}

void TextBox::Commit() {
    if (!std::exchange(isEdited, false))
        return;
    const QPointer self(this);
    Q_EMIT Committed(text());
    if (self)
        ShowStoredText();
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QPointer self(this);
        Commit();
        if (self)
            Q_EMIT returnPressed();
    } else if (event->key() == Qt::Key_Escape && isEdited) {
        ShowStoredText();
    } else {
        QLineEdit::keyPressEvent(event);
    }
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason) // Its own context menu is still a part of editing.
        Commit();
}

} // namespace Vistaloom
