/*
 * Starts a pulse from setVisible when the widget goes from explicitly hidden to really visible,
 * and removes the effect when the pulse ends.
 */
#include "CoreComponents/HighlightOnVisibleControl.h"

#include "CoreComponents/Layout/Rows.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

namespace Vistaloom {

HighlightOnVisibleControl::HighlightOnVisibleControl(QWidget* content, QWidget* parent) : QWidget(parent) {
    setLayout(Column({content}));
}

void HighlightOnVisibleControl::setVisible(bool visible) {
    // Read before the base call changes it. isHidden() alone is also true of a widget that has not
    // been shown yet.
    const bool wasSwitchedOff = isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide);
    QWidget::setVisible(visible);
    if (wasSwitchedOff && isVisible() && isHighlightEnabled)
        Pulse();
}

void HighlightOnVisibleControl::Pulse() {
    // The effect makes painting slow, so it exists only during the pulse.
    auto* effect = new QGraphicsOpacityEffect;
    setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setDuration(500);
    animation->setKeyValues({{0, 1.0}, {0.5, 0.2}, {1, 1.0}});
    // Queued, because removing the effect deletes the animation, its child, which is still
    // emitting finished.
    connect(
        animation, &QAbstractAnimation::finished, effect, [this] { setGraphicsEffect(nullptr); }, Qt::QueuedConnection);
    animation->start();
}

} // namespace Vistaloom
