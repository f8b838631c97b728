// A rating as five stars. Hovering previews, a click sets it, and a click on the present rating clears it.
#pragma once

#include <QWidget>

namespace Vistaloom {

class CustomRatingControl : public QWidget {
    Q_OBJECT

public:
    static constexpr int MaxRating = 5;

    explicit CustomRatingControl(QWidget* parent = nullptr);

    double Rating() const { return rating; }
    /// Clamped.
    void SetRating(double value);

    QSize sizeHint() const override;

    /// The row of stars alone, for views that paint their own items. `firstStar` is a square.
    static void PaintStars(QPainter& painter, QRect firstStar, int spacing, double rating, const QColor& filled,
                           const QColor& empty);

Q_SIGNALS:
    /// For any reason.
    void RatingChanged(double rating);
    /// By the user; follows RatingChanged.
    void RatingEdited(double rating);

protected:
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    int RatingAt(double x) const;
    void Edit(double value);
    void SetHoverRating(int value);

    double rating = 0;
    int hoverRating = 0;
};

} // namespace Vistaloom
