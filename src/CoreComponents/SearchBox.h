// A line of text that acts as it is typed, as a search does, with a button that empties it. Escape empties it too, and
// an empty one gives the keys to the window (`FocusKeyBlock::LetGoOfKeys`). Interface thread.
#pragma once

#include <QLineEdit>

namespace Vistaloom {

class SearchBox : public QLineEdit {
    Q_OBJECT

public:
    explicit SearchBox(const QString& placeholder, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace Vistaloom
