/*
 * Stacks the heading's line above the card's controls and paints the rounded surface behind them.
 * That line runs heading, widgets beside it, stretch, then actions, and two counters turn this
 * order into layout indices.
 */
#include "CoreComponents/Card.h"

#include "CoreComponents/Label.h"
#include "Theme/Painting.h"

#include <QBoxLayout>
#include <QPainter>

namespace Vistaloom {

Card::Card(const QString& heading, QWidget* parent)
    : QWidget(parent), body(new QVBoxLayout(this)), headingLine(new QHBoxLayout) {
    body->setContentsMargins(Theme::CardMargin, Theme::CardMargin - 2, Theme::CardMargin, Theme::CardMargin - 2);
    body->setSpacing(6);
    body->addLayout(headingLine);
    headingLine->setSpacing(2);
    if (!heading.isEmpty()) {
        setAccessibleName(heading);
        auto* label = new Label(heading, TextRole::Heading);
        label->setContentsMargins(0, 2, 0, 2); // As high as a small button, so that none moves the card by appearing.
        headingLine->insertWidget(besideHeadingIndex++, label);
    }
    headingLine->addStretch(1);
}

void Card::AddBesideHeading(QWidget* widget) {
    headingLine->insertWidget(besideHeadingIndex++, widget);
}

void Card::AddHeadingAction(QWidget* widget, std::optional<int> place) {
    // The actions follow the heading's text and the stretch.
    const int firstAction = besideHeadingIndex + 1;
    // With a heading and two actions, firstAction is 2: place 0 inserts at 2, and an absent or too
    // large place at 4. Struts are appended behind the actions, so they shift none of these
    // indices.
    headingLine->insertWidget(firstAction + std::clamp(place.value_or(actionCount), 0, actionCount), widget);
    ++actionCount;
    headingLine->addStrut(widget->sizeHint().height());
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintBox(painter, rect(), Theme::CardRadius, Theme::Colors(*this).Card);
}

} // namespace Vistaloom
