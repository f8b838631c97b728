#include "CoreComponents/SearchBox.h"

#include "CoreComponents/FocusKeyBlock.h"

#include <QKeyEvent>

namespace Vistaloom {

SearchBox::SearchBox(const QString& placeholder, QWidget* parent) : QLineEdit(parent) {
    setPlaceholderText(placeholder);
    setClearButtonEnabled(true);
}

void SearchBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || (event->modifiers() & ~Qt::KeypadModifier))
        return QLineEdit::keyPressEvent(event);
    // In a dialog or a menu, an empty box leaves the Escape to it, which closes it.
    if (!text().isEmpty()) {
        clear();
        Q_EMIT textEdited({});
    } else if (!FocusKeyBlock::LetGoOfKeys(*this)) {
        event->ignore();
    }
}

} // namespace Vistaloom
