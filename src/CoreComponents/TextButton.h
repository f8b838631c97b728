// A compact button that shows one line of plain text and elides it, for bars and for the lines of a menu. Like an
// IconButton, it leaves the focus where it is when it is clicked.
#pragma once

#include "Theme/Theme.h"

#include <QPushButton>

namespace Vistaloom {

class TextButton : public QPushButton {
    Q_OBJECT

public:
    explicit TextButton(TextRole role = TextRole::Body, QWidget* parent = nullptr);

    void SetLabel(const QString& label);
    void SetRole(TextRole newRole);
    /// Looks checked, without toggling on a click.
    void SetActive(bool value);
    bool IsActive() const { return isActive; }
    /// Gives it a surface of its own, so that it stands out from the text beside it.
    void SetFilled(bool value) { isFilled = value; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
    void paintEvent(QPaintEvent*) override;

private:
    TextRole role;
    bool isActive = false;
    bool isFilled = false;
};

} // namespace Vistaloom
