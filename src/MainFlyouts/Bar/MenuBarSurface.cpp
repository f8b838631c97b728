/*
 * Draws a plain bar with a line on the side of the image and reports left clicks on its bare
 * parts. Its layout is empty at first and open to the owner, who adds the buttons and sets the
 * geometry.
 */
#include "MainFlyouts/Bar/MenuBarSurface.h"

#include "Theme/Theme.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace Vistaloom {

MenuBarSurface::MenuBarSurface(Qt::Edge windowEdge, QWidget& page) : QWidget(&page), windowEdge(windowEdge) {
    // Opaque, so that a button that lights up does not repaint the picture beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Mouse events stop at the bar, so that the page doesn't take them for clicks on the picture.
    setAttribute(Qt::WA_NoMousePropagation);
    setCursor(Qt::ArrowCursor);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    // The comparisons turn into 1 or 0, which leaves one pixel free for the line: below the
    // buttons in a top bar, above them in a bottom one.
    row->setContentsMargins(0, windowEdge == Qt::BottomEdge, 0, windowEdge == Qt::TopEdge);
    row->setSizeConstraint(QLayout::SetNoConstraint);
}

void MenuBarSurface::mousePressEvent(QMouseEvent* event) {
    // An accepted press makes Qt send the release here too.
    event->accept();
}

void MenuBarSurface::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the bar before the release counts as no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
        Q_EMIT Clicked();
}

void MenuBarSurface::paintEvent(QPaintEvent*) {
    const ThemeColors& colors = Theme::Colors(*this);
    QPainter painter(this);
    painter.fillRect(rect(), colors.Panel);
    painter.fillRect(0, windowEdge == Qt::TopEdge ? height() - 1 : 0, width(), 1, colors.Line);
}

} // namespace Vistaloom
