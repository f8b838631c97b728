/*
 * Shows a rating as a row of stars and lets the mouse and the arrow keys change it. User input
 * goes through Edit, which drops the hover preview, has SetRating clamp and store the value, and
 * reports an edit only if the rating really changed. The preview lives in hoverRating, where 0
 * means none, and affects nothing but the painting.
 */
#include "CoreComponents/CustomRatingControl.h"

#include "Theme/Icon.h"
#include "Theme/Painting.h"
#include "Theme/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace Vistaloom {
namespace {

constexpr int padding = 3;
constexpr int iconSpacing = 4;

int StarSize() {
    return Theme::Scaled(Theme::IconSize);
}

} // namespace

CustomRatingControl::CustomRatingControl(QWidget* parent) : QWidget(parent) {
    setAccessibleName(QStringLiteral("Rating"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is held, and hovering would show no
    // preview.
    setMouseTracking(true);
}

void CustomRatingControl::SetRating(double value) {
    value = std::min<double>(MaxRating, std::max(0.0, value));
    // Setting the present value again, or one that clamps to it, neither repaints nor signals.
    if (std::exchange(rating, value) == value)
        return;
    update();
    Q_EMIT RatingChanged(value);
}

QSize CustomRatingControl::sizeHint() const {
    return {MaxRating * (StarSize() + iconSpacing) - iconSpacing + 2 * padding, StarSize() + 2 * padding};
}

int CustomRatingControl::RatingAt(double x) const {
    // Half of each gap counts towards the star on either side. With stars of 20 pixels the step is
    // 24, so x = 24 gives 23/24 and star 1, while x = 25 gives 24/24 and star 2. The clamp assigns
    // the outer padding to the first and last star.
    const double stars = (x - padding + iconSpacing / 2.0) / (StarSize() + iconSpacing);
    return std::clamp(static_cast<int>(std::floor(stars)) + 1, 1, MaxRating);
}

void CustomRatingControl::Edit(double value) {
    const double before = rating;
    SetHoverRating(0); // Or the preview would hide that the rating was cleared.
    SetRating(value);
    // At the maximum, another step up is clamped back to 5 and so reports no edit.
    if (rating != before)
        Q_EMIT RatingEdited(rating);
}

void CustomRatingControl::SetHoverRating(int value) {
    if (std::exchange(hoverRating, value) != value)
        update();
}

void CustomRatingControl::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing the button outside the control abandons the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->pos()))
        return;
    const int clicked = RatingAt(event->position().x());
    // A fractional rating equals no star, so clicking star 4 at 3.5 sets 4 rather than clearing.
    Edit(clicked == rating ? 0 : clicked);
}

void CustomRatingControl::mouseMoveEvent(QMouseEvent* event) {
    SetHoverRating(RatingAt(event->position().x()));
}

void CustomRatingControl::leaveEvent(QEvent*) {
    SetHoverRating(0);
}

void CustomRatingControl::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Up)
        Edit(rating + 1);
    else if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Down)
        Edit(rating - 1);
    else
        event->ignore();
}

void CustomRatingControl::PaintStars(QPainter& painter, QRect firstStar, int spacing, double rating,
                                     const QColor& filled, const QColor& empty) {
    for (int star = 0; star < MaxRating; ++star) {
        // Fractions round to whole stars, with halves going to the even number in the default
        // rounding mode: 2.5 fills two stars, 3.5 fills four.
        const bool isFilled = star < std::nearbyint(rating);
        PaintIcon(painter, isFilled ? "star-fill"_icon : "star"_icon,
                  firstStar.translated(star * (firstStar.width() + spacing), 0), isFilled ? filled : empty,
                  firstStar.width());
    }
}

void CustomRatingControl::paintEvent(QPaintEvent*) {
    // The preview replaces the stored rating and has its own colour, so that it is not mistaken
    // for a rating already set.
    const bool isPreview = hoverRating > 0 && isEnabled();
    QPainter painter(this);
    PaintStars(painter, QRect(padding, padding, StarSize(), StarSize()), iconSpacing, isPreview ? hoverRating : rating,
               palette().color(isPreview ? QPalette::WindowText : QPalette::Link),
               palette().color(QPalette::PlaceholderText));
    if (Theme::HasVisibleFocus(*this))
        PaintFocusRing(painter, rect(), Theme::ControlRadius, Theme::Colors(*this));
}

} // namespace Vistaloom
