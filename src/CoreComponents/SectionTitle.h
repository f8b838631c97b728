// The title line of a section that opens and closes: its heading, and the button that opens or closes it. A click
// anywhere on the line does what one on the button does.
#pragma once

#include <QWidget>

class QAbstractButton;

namespace Vistaloom {

class SectionTitle : public QWidget {
public:
    SectionTitle(const QString& title, QAbstractButton& toggle, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QAbstractButton& toggle;
    bool isPressed = false;
};

} // namespace Vistaloom
