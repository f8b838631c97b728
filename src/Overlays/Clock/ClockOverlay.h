// The clock over the image: a digital or analog time, a date line and a month's calendar, placed at one of nine
// positions, all as the clock settings say. It wakes only when what it shows changes, and repaints only the clock.
// Interface thread.
#pragma once

#include "Commands/FeatureRegistry.h"
#include "CoreComponents/Contracts/IBaseOverlay.h"
#include "Overlays/Clock/ClockOverlayHelper.h"
#include "Overlays/Clock/ClockOverlayRandomShiftManager.h"
#include "Platform/CustomDeferral.h"

#include <QLocale>
#include <QMarginsF>
#include <QPixmap>
#include <QTimer>

namespace Vistaloom {

class ClockOverlay : public IBaseOverlay {
    Q_OBJECT

public:
    explicit ClockOverlay(const WindowContext& context);

    bool IsShown() const override { return isShown; }
    void Show() override;
    void Hide() override;
    void SetOptions(const std::any&) override {}

    /// The area that the clock covers, in the overlay's coordinates.
    QRect ClockRect() const { return clockRect; }
    /// Whether the display is being kept on.
    bool IsKeepingDisplayOn() const { return bool(displayRequest); }
    /// Takes the time from a function in place of the system clock: for tests.
    void SetTimeSource(std::function<DateTimeOffset()> source);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Layout;

    /// Applies the settings and lays the clock out anew.
    void Refresh();
    void UpdateSettings();
    void UpdateLayout();
    QMarginsF BarMargin() const;
    void UpdateTime();
    void Tick();
    void ScheduleTick();
    void Repaint(QRect area);
    void PaintFace(QPainter& painter) const;
    void PaintHands(QPainter& painter, QPointF center) const;
    void PaintDateGroup(QPainter& painter) const;
    void PaintText(QPainter& painter, const QString& text, const QFont& font, QRectF area, Qt::Alignment align,
                   std::optional<QColor> color = {}) const;

    CombinedWorkspace& workspace;
    bool isShown = false;
    QTimer timer;
    std::function<DateTimeOffset()> timeSource;
    DateTimeOffset now;
    ClockOverlayRandomShiftManager randomShift;
    CustomDeferral displayRequest;

    // From the settings.
    ClockSettings settings;
    QLocale locale;
    QStringList dayNames;
    QColor fill, mutedFill;
    std::optional<QColor> stroke;
    double opacity = 1;

    // Laid out for the current size and texts.
    QString timeText, dateText;
    int calendarDay = 0;
    std::vector<ClockOverlayHelper::CalendarDay> calendar;
    double fontSize = 60;
    double faceSize = 0;
    ClockOverlayHelper::AnalogClockGeometry geometry;
    QRect clockRect;
    /// What the bars cover of the overlay, as the picture keeps clear of them.
    QMarginsF barMargin;
    QRectF faceRect, dateGroupRect, timeRect, dateRect, calendarRect;
    QSizeF calendarCell;
    mutable QPixmap faceCache;
};

} // namespace Vistaloom
