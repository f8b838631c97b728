// A box that takes the key that is pressed in it, in place of the text that the key would type. Interface thread.
#pragma once

#include "Platform/VirtualKey.h"

#include <QLineEdit>

namespace Vistaloom {

class KeyPressBox : public QLineEdit {
    Q_OBJECT

public:
    explicit KeyPressBox(QWidget* parent = nullptr);

Q_SIGNALS:
    /// Only for keys that can be bound.
    void KeyPressed(Vistaloom::VirtualKey key);
    /// Enter, Tab or Escape, which change nothing.
    void Finished();

protected:
    bool event(QEvent* event) override;
};

} // namespace Vistaloom
