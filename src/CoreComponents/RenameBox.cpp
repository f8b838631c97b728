/*
 * Claims keys before they can trigger shortcuts, and accepts each press and release even where
 * QLineEdit ignores it, so that none passes on to a parent widget.
 */
#include "CoreComponents/RenameBox.h"

#include <QKeyEvent>

namespace Vistaloom {

bool RenameBox::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepting this event makes Qt deliver the key as an ordinary press.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void RenameBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (Saved)
            Saved();
    } else if (event->key() != Qt::Key_Escape) {
        QLineEdit::keyPressEvent(event);
    }
    event->accept();
}

void RenameBox::keyReleaseEvent(QKeyEvent* event) {
    QLineEdit::keyReleaseEvent(event);
    event->accept();
}

} // namespace Vistaloom
