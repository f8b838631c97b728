#include "SettingsPanelComponents/Shortcuts/KeyPressBox.h"

#include "Settings/Shortcuts/CustomKeyboardShortcutKnownKeys.h"
#include "SettingsPanelComponents/Shortcuts/KeyboardShortcutsViewComponent.h"

#include <QKeyEvent>

namespace Vistaloom {

KeyPressBox::KeyPressBox(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
    setPlaceholderText("Press a key");
    setAccessibleName(placeholderText());
}

// Tab never reaches keyPressEvent.
bool KeyPressBox::event(QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QLineEdit::event(event);

    const VirtualKey key = ToVirtualKey(*static_cast<QKeyEvent*>(event));
    // Escape ends the recording as it ends any other, keeping the key that was pressed before it; Escape itself is
    // still chosen from the row's list of keys.
    if (key == VirtualKey::Enter || key == VirtualKey::Tab || key == VirtualKey::Escape) {
        Q_EMIT Finished();
    } else if (key != VirtualKey::None && !CustomKeyboardShortcutKnownKeys::IsForbiddenKeyboardShortcutKey(key)) {
        setText(GetKeyName(key));
        Q_EMIT KeyPressed(key);
    }
    event->accept();
    return true;
}

} // namespace Vistaloom
