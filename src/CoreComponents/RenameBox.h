// A box in which a name is changed in place, among rows and menus that have keys of their own. It keeps every key to
// itself, so that typing a name reaches no shortcut of the window, the menu or the editor around it: Enter saves the
// name, and Escape does nothing, since the buttons beside the box save or drop the change.
#pragma once

#include <QLineEdit>

#include <functional>

namespace Vistaloom {

class RenameBox : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    /// Called on Enter; the name is the box's text.
    std::function<void()> Saved;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

} // namespace Vistaloom
