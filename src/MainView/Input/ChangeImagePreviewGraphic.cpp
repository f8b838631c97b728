/*
 * Paints a chevron on an accent-coloured box with rounded corners, and ShowAt stores the side
 * before it asks for the repaint that reads it.
 */
#include "MainView/Input/ChangeImagePreviewGraphic.h"

#include "Theme/Icon.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QPainter>

namespace Vistaloom {

ChangeImagePreviewGraphic::ChangeImagePreviewGraphic(QWidget& view) : QWidget(&view) {
    // The graphic lies right beside the pointer, so the mouse events of the drag under way must
    // pass through it to the view.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(36, 36);
}

void ChangeImagePreviewGraphic::ShowAt(QPoint pointer, bool isPrevious) {
    showsPrevious = isPrevious;
    setAccessibleName(isPrevious ? "Previous" : "Next");
    // Ahead of the finger, which would otherwise cover it.
    move(pointer - QPoint(isPrevious ? 0 : width(), height() / 2));
    raise();
    show();
    update();
}

void ChangeImagePreviewGraphic::paintEvent(QPaintEvent*) {
    const ThemeColors& colors = Theme::Colors(*this);
    QPainter painter(this);
    PaintBox(painter, rect(), width() / 2.0, colors.Accent);
    PaintIcon(painter, showsPrevious ? "chevron-left"_icon : "chevron-right"_icon, rect(), colors.OnAccent);
}

} // namespace Vistaloom
