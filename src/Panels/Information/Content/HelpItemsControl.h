// The help topics, and the links to the other kinds of help. Interface thread.
#pragma once

#include <QWidget>

namespace Vistaloom {

class IUIManagerExtra;

class HelpItemsControl : public QWidget {
    Q_OBJECT

public:
    enum class Form {
        /// Each topic in full, on a card.
        Cards,
        /// Only titles and keys, until a title is clicked.
        Folded,
    };

    HelpItemsControl(IUIManagerExtra& ui, Form form);
};

} // namespace Vistaloom
