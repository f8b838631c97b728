#include "CoreComponents/SectionTitle.h"

#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/Rows.h"

#include <QAbstractButton>
#include <QMouseEvent>

#include <utility>

namespace Vistaloom {

SectionTitle::SectionTitle(const QString& title, QAbstractButton& toggle, QWidget* parent)
    : QWidget(parent), toggle(toggle) {
    // The heading takes no press of its own, so that the line gets it; the button keeps its own.
    setLayout(Row({Stretch{new Label(title, TextRole::Heading)}, &toggle}));
}

void SectionTitle::mousePressEvent(QMouseEvent* event) {
    isPressed = event->button() == Qt::LeftButton;
    if (isPressed)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void SectionTitle::mouseReleaseEvent(QMouseEvent* event) {
    // As with a button, a press that is let go off the line does nothing.
    if (event->button() == Qt::LeftButton && std::exchange(isPressed, false) &&
        rect().contains(event->position().toPoint()) && toggle.isEnabled())
        toggle.click();
    else
        QWidget::mouseReleaseEvent(event);
}

} // namespace Vistaloom
