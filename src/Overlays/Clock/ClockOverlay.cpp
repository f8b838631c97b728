/*
 * Draws a clock over the picture: the time as text or as an analog face, with a date and a month
 * calendar, placed by the alignment setting. Refresh runs settings, time, layout and timer in that
 * order, since each step uses what the one before has stored. From then on a single-shot timer
 * calls Tick, which reads the time, lays out again only when a text or the day has changed, and
 * sets the timer for the next change. Painting works from the stored rectangles, sizes and colours
 * and reads no settings from the workspace. Layout and painting share their size formulas, which
 * must be changed together.
 */
#include "Overlays/Clock/ClockOverlay.h"

#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "Foundation/CustomColorConverter.h"
#include "Platform/Desktop/DisplayRequest.h"
#include "Settings/Formats/DateTimeFormatSettingsHelper.h"
#include "Settings/Model/SessionSettings.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Vistaloom {

namespace {

using namespace std::chrono_literals;

QColor ToQColor(Color color) {
    return QColor::fromRgba(color.ToArgb());
}

// Multiplies the colour's own alpha instead of replacing it: 0.5 at 0.6 becomes 0.3.
QColor WithAlpha(QColor color, double alpha) {
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

QFont FontOfSize(double pixels) {
    QFont font;
    // Qt refuses pixel sizes of 0 and less. Sizes are rounded to whole pixels, 12.6 to 13, and as
    // measuring and painting both come through here, they use the same font.
    font.setPixelSize(std::max(1, int(std::lround(pixels))));
    return font;
}

QSizeF TextSize(const QString& text, const QFont& font) {
    // A default QSizeF is -1 by -1 and counts as empty. UpdateLayout relies on this to see that a
    // line is missing and, by a width not above 0, that the whole group is.
    if (text.isEmpty())
        return {};
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

// These four sort the nine alignments by edge. What is neither left nor right is centred across,
// and what is neither top nor bottom is centred down.
bool IsLeft(ImageAlignOption align) {
    return align == ImageAlignOption::TopLeft || align == ImageAlignOption::CenterLeft ||
           align == ImageAlignOption::BottomLeft;
}
bool IsRight(ImageAlignOption align) {
    return align == ImageAlignOption::TopRight || align == ImageAlignOption::CenterRight ||
           align == ImageAlignOption::BottomRight;
}
bool IsTop(ImageAlignOption align) {
    return align == ImageAlignOption::TopLeft || align == ImageAlignOption::TopCenter ||
           align == ImageAlignOption::TopRight;
}
bool IsBottom(ImageAlignOption align) {
    return align == ImageAlignOption::BottomLeft || align == ImageAlignOption::BottomCenter ||
           align == ImageAlignOption::BottomRight;
}

} // namespace

ClockOverlay::ClockOverlay(const WindowContext& context)
    : workspace(context.Workspace), randomShift([this] { UpdateLayout(); }) {
    setAccessibleName("Clock");
    // Clicks go through the clock to whatever lies below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    // Each wait has its own length, so ScheduleTick starts the timer anew every time. Precise,
    // because Qt's coarse timers may be off by 5 percent, which is 50 ms in a second and would
    // show in the second hand.
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    connect(&timer, &QTimer::timeout, this, &ClockOverlay::Tick);
    connect(&workspace.Events(), &WorkspaceCombinedEventsManager::ViewUpdated, this, [this](ViewUpdates updates) {
        // Changes made while the clock is hidden can be passed over, since Show refreshes
        // everything.
        if (isShown && updates.Concerns({ViewUpdateType::Settings}))
            Refresh();
    });
    const auto followBars = [this] {
        // The margin is compared with the one last laid out for, so bar signals that change
        // nothing for the clock cost no layout.
        if (isShown && BarMargin() != barMargin)
            UpdateLayout();
    };
    connect(&workspace.Shell(), &MainShellUICommonViewModel::MainMenuOrContainerLayoutChanged, this, followBars);
    connect(&workspace.UI(), &WorkspaceUIManagerExtra::MediaControlsPlaceChanged, this, followBars);
}

// Replaces the system clock as the source of the time; an empty function brings the system clock
// back.
void ClockOverlay::SetTimeSource(std::function<DateTimeOffset()> source) {
    timeSource = std::move(source);
    if (isShown)
        Tick();
}

void ClockOverlay::Show() {
    // The flag is set before anything else, as Repaint drops requests while it is false. A second
    // call does nothing.
    if (std::exchange(isShown, true))
        return;
    randomShift.SetIsShown(true);
    show();
    Refresh();
}

void ClockOverlay::Refresh() {
    UpdateSettings();
    UpdateTime();
    UpdateLayout();
    ScheduleTick();
}

void ClockOverlay::Hide() {
    if (!std::exchange(isShown, false))
        return;
    randomShift.SetIsShown(false);
    hide();
    timer.stop();
    // Lets go of the request to keep the display on, which must not outlast the clock.
    displayRequest = {};
    Q_EMIT Hidden();
}

void ClockOverlay::UpdateSettings() {
    settings = workspace.Settings().ClockSettings;
    const QLocale named(settings.Language);
    // Qt answers a language name it does not know with the C locale, so that case takes the
    // default locale, like an empty setting.
    locale = settings.Language.isEmpty() || named.language() == QLocale::C ? QLocale() : named;
    dayNames = ClockOverlayHelper::GetShortestDayNames(locale);

    const Color fillColor = CustomColorConverter::ColorFromString(settings.FillColor).value_or(Colors::White);
    fill = ToQColor(fillColor);
    mutedFill = ToQColor(ClockOverlayHelper::GetMutedFillColor(fillColor));
    const Color contrast = CustomColorConverter::GetBlackOrWhiteComplimentaryColor(fillColor);
    // An empty setting means no outline, "Auto" means black or white in contrast to the fill, and
    // anything else is read as a colour. If it cannot be read, the contrast colour stands in.
    if (settings.StrokeColor.isEmpty())
        stroke.reset();
    else if (settings.StrokeColor.compare(u"Auto", Qt::CaseInsensitive) == 0)
        stroke = ToQColor(contrast);
    else
        stroke = ToQColor(CustomColorConverter::ColorFromString(settings.StrokeColor, true).value_or(contrast));
    // The setting is in percent: 80 becomes 0.8, and values outside 0 to 100 are cut to the range
    // a painter takes.
    opacity = std::clamp(settings.Opacity / 100, 0.0, 1.0);

    const bool showsAnything = settings.TimeFormat != ClockTimeFormat::None ||
                               DateTimeFormatSettingsHelper::HasDateTime(settings.DateTimeFormat) ||
                               settings.CalendarFormat != ClockCalendarFormat::None;
    // A request already held is kept through further refreshes. It ends when the setting is off or
    // when no time, date or calendar is chosen.
    if (settings.KeepDisplayOn && showsAnything) {
        if (!displayRequest)
            displayRequest = KeepDisplayOn("The clock is shown");
    } else {
        displayRequest = {};
    }
    if (settings.MoveToReduceBurnIn)
        randomShift.InitializeRandomShiftIfNeeded();
    else
        randomShift.RemoveRandomShift();
    // PaintFace notices only a change of size, so a new colour, marker or number format would not
    // show without this.
    faceCache = {};
}

// Takes one reading of the time for everything: the texts, the calendar, the hands and the next
// wait all go by this value and agree with each other.
void ClockOverlay::UpdateTime() {
    now = timeSource ? timeSource() : DateTimeOffset::Now();
    timeText = ClockOverlayHelper::FormatTime(now, settings.TimeFormat, settings.ShowSeconds, locale);
    dateText = DateTimeFormatSettingsHelper::FormatDateTime(settings.DateTimeFormat, now,
                                                            {.OverallSeparator = " ", .DefaultLocale = locale});
    const DateTimeParts parts = now.Parts();
    if (settings.CalendarFormat == ClockCalendarFormat::None)
        calendar.clear();
    else if (calendarDay != parts.Day || calendar.empty())
        calendar = ClockOverlayHelper::GetCalendarDays(parts.Year, parts.Month, parts.Day);
    calendarDay = parts.Day;
}

QMarginsF ClockOverlay::BarMargin() const {
    QMarginsF margin = workspace.Settings().MainMenuOverlap ? workspace.MainMenuThicknessOverPicture() : QMarginsF();
    // The transport bar's place too, as tall as its error line makes it, whether it shows or has faded out: the clock
    // does not move each time the bar comes and goes.
    if (const QRect bar = workspace.UI().CurrentMediaControlsInfo().Place; !bar.isEmpty())
        margin.setBottom(std::max(margin.bottom(), double(height() - mapFromGlobal(bar.topLeft()).y())));
    return margin;
}

// Measures the texts first, then finds the face's size and the arrangement, and last the position,
// from which all rectangles for painting follow. It has to run after any change of settings, text,
// window size or bars.
void ClockOverlay::UpdateLayout() {
    const QRect old = clockRect;
    // The clock keeps to the picture's area, clear of the bars, which would cover its edge.
    barMargin = BarMargin();
    const QRectF area = QRectF(rect()).marginsRemoved(barMargin);
    // Sizes in relative units are measured against the shorter side of the whole overlay, not of
    // the area left by the bars.
    const double container = std::max(0, std::min(width(), height()));
    const ScreenMetrics metrics = workspace.Layout().Metrics();
    fontSize = std::clamp(ScreenUnitsHelper::ConvertUnitsExtraToDipPixels(
                              settings.DigitalFontSize, settings.DigitalFontSizeUnits, metrics, container),
                          ClockSettings::MinDigitalFontSize, ClockSettings::MaxDigitalFontSize);
    const double f = fontSize;
    const bool isAnalog = settings.TimeFormat == ClockTimeFormat::Analog;

    // The date group: the time, the date and the calendar, one below the other.
    const QSizeF time = TextSize(timeText, FontOfSize(f));
    const QSizeF date = TextSize(dateText, FontOfSize(f * 0.7));
    // Pulls the date up towards a digital time, by 20 pixels at a font size of 100, to close the
    // gap between the two lines. With only one of them there is nothing to close.
    const double dateLift = isAnalog || date.isEmpty() || time.isEmpty() ? 0 : 0.2 * f;
    QSizeF calendarSize;
    if (!calendar.empty()) {
        // Day numbers are 0.49 of the font size, and the cell padding is counted in thirtieths of
        // that. At 100 this makes b 49 and c about 1.63, so a cell is about 33 pixels wider and 11
        // higher than its text. PaintDateGroup repeats both values.
        const double b = f * 0.49, c = b / 30;
        const QFont dayFont = FontOfSize(b);
        double cellWidth = QFontMetricsF(dayFont).horizontalAdvance(QStringLiteral("00"));
        for (const QString& name : dayNames)
            cellWidth = std::max(cellWidth, QFontMetricsF(FontOfSize(0.6 * b)).horizontalAdvance(name));
        calendarCell = {cellWidth + 20 * c, QFontMetricsF(dayFont).height() + 7 * c};
        // Seven days make a row, and a heading row is added only when all seven names are there:
        // 35 days take 6 rows with names and 5 without.
        const int rows = int(calendar.size() / 7) + (dayNames.size() == 7 ? 1 : 0);
        calendarSize = {7 * calendarCell.width(), rows * calendarCell.height()};
    }
    const double groupWidth = std::max({time.width(), date.width(), calendarSize.width()});
    const double groupHeight = time.height() + std::max(0.0, date.height() - dateLift) + calendarSize.height();

    // Margins around the date group, and around the whole clock.
    QMarginsF dateMargins, clockMargins;
    QSizeF group, whole, outer;
    QPointF facePosition, groupPosition;
    // A size of 0 stands for a clock without a face; Tick, paintEvent and PaintDateGroup tell the
    // two kinds apart by it.
    faceSize = 0;
    if (isAnalog && container > 0)
        faceSize = std::clamp(ScreenUnitsHelper::ConvertUnitsExtraToDipPixels(
                                  settings.AnalogClockSize, settings.AnalogClockSizeUnits, metrics, container),
                              ClockSettings::MinAnalogClockSize, ClockSettings::MaxAnalogClockSize);
    // A face that leaves no room for the date group beside it shrinks once, so that the whole clock shows.
    for (int pass = 0; pass < 2; ++pass) {
        if (faceSize > 0) {
            // Inside the loop because the unit and the margins depend on the face's size, which
            // the first pass may reduce.
            geometry = ClockOverlayHelper::AnalogClockGeometry::For(faceSize, settings.AnalogClockMarkerFormat,
                                                                    settings.AnalogClockNumberFormat, bool(stroke));
            const double m = geometry.Margin;
            // The face keeps its margin only from the edges it is aligned to; a centred clock
            // needs none.
            clockMargins = {IsLeft(settings.Align) ? m : 0, IsTop(settings.Align) ? m : 0,
                            IsRight(settings.Align) ? m : 0, IsBottom(settings.Align) ? m : 0};
            dateMargins = {};
            const bool hasDate = groupWidth > 0;
            // A date line without a calendar gets no margins beside the face. With a calendar the
            // gap goes on the side that looks towards the face, so a group on the right has it on
            // its left.
            if (hasDate && !(DateTimeFormatSettingsHelper::HasDateTime(settings.DateTimeFormat) && calendar.empty())) {
                const double gap = std::max(40 * geometry.Unit, 0.28 * f);
                using Position = ClockRelativeDatePosition;
                const Position position = settings.RelativeDatePosition;
                double bottom = position == Position::Above ? gap : 0;
                // This can make the bottom margin negative, which is why the group's size is held
                // at 0 or more further down.
                if (!IsTop(settings.Align))
                    bottom -= 0.14 * f;
                dateMargins = {position == Position::Right ? gap : 0, position == Position::Below ? gap - 0.21 * f : 0,
                               position == Position::Left ? gap : 0, bottom};
            }
        } else {
            // Without a face the margins grow with the font up to a limit: at 100 they are 60, 20,
            // 60 and 45, at 200 they are 80, 40, 80 and 60.
            dateMargins = {std::min(80.0, 0.6 * f), std::min(50.0, 0.2 * f), std::min(80.0, 0.6 * f),
                           std::min(60.0, 0.45 * f)};
        }
        group = groupWidth > 0 ? QSizeF(std::max(0.0, groupWidth + dateMargins.left() + dateMargins.right()),
                                        std::max(0.0, groupHeight + dateMargins.top() + dateMargins.bottom()))
                               : QSizeF();

        // The face and the date group side by side or one above the other.
        bool isStacked = true;
        if (faceSize > 0) {
            using Position = ClockRelativeDatePosition;
            switch (settings.RelativeDatePosition) {
            case Position::Above:
            case Position::Below: {
                // The narrower of the two is centred on the wider one; side by side, the lower is
                // centred on the higher in the same way.
                whole = {std::max(faceSize, group.width()), faceSize + group.height()};
                const bool above = settings.RelativeDatePosition == Position::Above;
                facePosition = {(whole.width() - faceSize) / 2, above ? group.height() : 0};
                groupPosition = {(whole.width() - group.width()) / 2, above ? 0 : faceSize};
                break;
            }
            case Position::Left:
            case Position::Right: {
                isStacked = false;
                whole = {faceSize + group.width(), std::max(faceSize, group.height())};
                const bool left = settings.RelativeDatePosition == Position::Left;
                facePosition = {left ? group.width() : 0, (whole.height() - faceSize) / 2};
                groupPosition = {left ? 0 : faceSize, (whole.height() - group.height()) / 2};
                break;
            }
            }
        } else {
            whole = group;
        }
        outer = {whole.width() + clockMargins.left() + clockMargins.right(),
                 whole.height() + clockMargins.top() + clockMargins.bottom()};
        // Only the direction in which face and group add up is looked at. With 600 pixels of
        // height, a face of 500 and a group of 150 are 50 too high, so the second pass runs with a
        // face of 450. The second pass always ends the loop, and the minimum size wins over
        // fitting in.
        const double excess = isStacked ? outer.height() - area.height() : outer.width() - area.width();
        if (faceSize <= 0 || excess <= 0 || pass > 0)
            break;
        faceSize = std::max(ClockSettings::MinAnalogClockSize, faceSize - excess);
    }

    const double x = area.left() + (IsLeft(settings.Align)    ? 0
                                    : IsRight(settings.Align) ? area.width() - outer.width()
                                                              : (area.width() - outer.width()) / 2);
    const double y = area.top() + (IsTop(settings.Align)      ? 0
                                   : IsBottom(settings.Align) ? area.height() - outer.height()
                                                              : (area.height() - outer.height()) / 2);
    // The shift is added after the alignment and to the common origin, so that face, date and
    // calendar move as one.
    const QPointF origin = QPointF(x + clockMargins.left(), y + clockMargins.top()) +
                           QPointF(randomShift.RandomShiftAmount().X, randomShift.RandomShiftAmount().Y);

    faceRect = faceSize > 0 ? QRectF(origin + facePosition, QSizeF(faceSize, faceSize)) : QRectF();
    dateGroupRect = QRectF(origin + groupPosition + QPointF(dateMargins.left(), dateMargins.top()),
                           QSizeF(groupWidth, groupHeight));
    // All three lines get the full width of the group; PaintDateGroup sets them left, right or
    // centred within it.
    timeRect = QRectF(dateGroupRect.topLeft(), QSizeF(groupWidth, time.height()));
    dateRect = QRectF(timeRect.left(), timeRect.bottom() - dateLift, groupWidth, date.height());
    calendarRect = QRectF(dateGroupRect.left(), dateRect.top() + date.height(), groupWidth, calendarSize.height());
    // Outlines reach a little beyond what they surround.
    clockRect = QRectF(origin, whole).toAlignedRect().adjusted(-4, -4, 4, 4);
    randomShift.SetContainerSize(Size(width(), height()));
    // The old place is repainted along with the new one, or a clock that moves or shrinks would
    // leave its remains behind.
    Repaint(old | clockRect);
}

void ClockOverlay::Tick() {
    if (!isShown)
        return;
    const QString oldTime = timeText, oldDate = dateText;
    const std::size_t oldCalendar = calendar.size();
    const int oldDay = calendarDay;
    UpdateTime();
    // Another text or day can change the sizes, so it needs a layout. Otherwise only the hands can
    // have moved, and repainting the face is enough; a digital clock with the same text repaints
    // nothing.
    if (timeText != oldTime || dateText != oldDate || calendarDay != oldDay || calendar.size() != oldCalendar ||
        clockRect.isEmpty())
        UpdateLayout();
    else if (faceSize > 0)
        Repaint(faceRect.toAlignedRect());
    if (settings.MoveToReduceBurnIn) {
        // One device pixel in view units: at a ratio of 2 the step is 0.5. The lower bound keeps
        // the division away from zero.
        randomShift.SetStepLength(1 / std::max(0.1, devicePixelRatioF()));
        randomShift.ApplyRandomShiftIfNeeded();
    }
    ScheduleTick();
}

void ClockOverlay::ScheduleTick() {
    const DateTimeParts parts = now.Parts();
    // There are 10000 ticks to a millisecond.
    const int millisecond = int(parts.Ticks / 10000);
    const auto stepStart = int(ClockOverlayHelper::SecondStepStart * 1000);
    const auto stepEnd = int((ClockOverlayHelper::SecondStepStart + ClockOverlayHelper::SecondStepDuration) * 1000);
    int wait;
    if (settings.TimeFormat == ClockTimeFormat::Analog && settings.ShowSeconds) {
        // Still until the step, then a frame at a time while the hand moves.
        wait = millisecond < stepStart ? stepStart - millisecond
               : millisecond < stepEnd ? 16
                                       : 1000 - millisecond + stepStart;
    } else if (settings.TimeFormat == ClockTimeFormat::Analog || settings.ShowSeconds) {
        // The extra millisecond puts the tick just after the change of second, not just before it,
        // where the old text would be read again. At 250 ms the wait is 751.
        wait = 1000 - millisecond + 1;
    } else {
        // Without seconds the text changes once a minute: at second 42 and 500 ms the wait is
        // 17501 ms.
        wait = (60 - parts.Second) * 1000 - millisecond + 1;
    }
    // A shift that comes before the next tick shortens the wait. One already due gives a negative
    // span, which is raised to 1 ms.
    if (const auto shift = randomShift.NextShiftTime()) {
        const auto untilShift = std::chrono::duration_cast<std::chrono::milliseconds>(
            *shift - ClockOverlayRandomShiftManager::Clock::now());
        wait = std::min<int>(wait, int(std::max<std::int64_t>(1, untilShift.count() + 1)));
    }
    timer.start(std::max(1, wait));
}

void ClockOverlay::Repaint(QRect area) {
    if (isShown && !area.isEmpty())
        update(area);
}

void ClockOverlay::resizeEvent(QResizeEvent* event) {
    IBaseOverlay::resizeEvent(event);
    if (!isShown)
        return;
    faceCache = {};
    // Placement and relative sizes both follow from the window's size.
    UpdateLayout();
}

void ClockOverlay::paintEvent(QPaintEvent* event) {
    if (!isShown || !event->rect().intersects(clockRect))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(opacity);
    if (faceSize > 0) {
        PaintFace(painter);
        PaintHands(painter, faceRect.center());
    }
    // The second-by-second repaint of the face alone skips the texts where the group lies outside
    // it, which saves building their outlines again.
    if (dateGroupRect.intersects(event->rect()))
        PaintDateGroup(painter);
}

void ClockOverlay::PaintFace(QPainter& painter) const {
    // The markers and numbers change only with the settings and the size, so they are drawn once.
    const double ratio = devicePixelRatioF();
    // The width in device pixels is the cache's key, so a new face size or a screen with another
    // pixel ratio draws it again: 300.5 at 1.5 needs 451 pixels.
    if (faceCache.isNull() || faceCache.width() != int(std::ceil(faceSize * ratio))) {
        QPixmap pixmap(QSize(int(std::ceil(faceSize * ratio)), int(std::ceil(faceSize * ratio))));
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter face(&pixmap);
        face.setRenderHint(QPainter::Antialiasing);
        face.setRenderHint(QPainter::TextAntialiasing);
        const ClockOverlayHelper::AnalogClockGeometry& g = geometry;
        const QPointF center(g.Radius, g.Radius);
        const QPen outline = stroke ? QPen(WithAlpha(*stroke, 0.4), 1) : QPen(Qt::NoPen);
        // Shapes are drawn at twelve o'clock and turned about the centre into place. Saving and
        // restoring keeps one turn from adding to the next.
        const auto turned = [&](double degrees, auto draw) {
            face.save();
            face.translate(center);
            face.rotate(degrees);
            face.translate(-center);
            draw();
            face.restore();
        };
        face.setPen(outline);
        face.setBrush(fill);
        if (settings.AnalogClockMarkerFormat != AnalogClockMarkerFormat::None)
            for (int i = 0; i < 12; ++i)
                turned(30.0 * i,
                       [&] { face.drawRect(QRectF(g.Radius - g.MarkerWidth / 2, 0, g.MarkerWidth, g.MarkerLength)); });
        // Every fifth minute is left to the hour markers, which leaves 48 dots, 6° apart.
        if (settings.AnalogClockMarkerFormat == AnalogClockMarkerFormat::Minutes)
            for (int minute = 0; minute < 60; ++minute)
                if (minute % 5 != 0)
                    turned(6.0 * minute, [&] {
                        face.drawEllipse(QRectF(g.Radius - g.MarkerWidth / 2, 0, g.MarkerWidth, g.MarkerWidth));
                    });
        if (settings.AnalogClockNumberFormat != AnalogClockNumberFormat::None) {
            const QFont font = FontOfSize(g.NumberFontSize);
            for (int i = 0; i < 12; ++i) {
                const int hour = i == 0 ? 12 : i;
                const QString text = settings.AnalogClockNumberFormat == AnalogClockNumberFormat::Roman
                                         ? ClockOverlayHelper::GetRomanNumeral(hour)
                                         : QString::number(hour);
                // Numbers are placed by sine and cosine instead of being turned, so that they stay
                // upright. The angle runs clockwise from the top: for 3 it is 90°, straight to the
                // right of the centre.
                const double angle = qDegreesToRadians(30.0 * i), distance = g.Radius - g.NumberDistance;
                const QPointF at(g.Radius + distance * std::sin(angle), g.Radius - distance * std::cos(angle));
                const QSizeF size = TextSize(text, font);
                PaintText(face, text, font, QRectF(at - QPointF(size.width() / 2, size.height() / 2), size),
                          Qt::AlignCenter);
            }
        }
        faceCache = std::move(pixmap);
    }
    painter.drawPixmap(faceRect.topLeft(), faceCache);
}

// The hands are painted each time over the cached face, by the time that UpdateTime stored.
void ClockOverlay::PaintHands(QPainter& painter, QPointF center) const {
    const ClockOverlayHelper::AnalogClockGeometry& g = geometry;
    const ClockOverlayHelper::HandAngles angles = ClockOverlayHelper::GetHandAngles(now.Parts());
    const QPen outline = stroke ? QPen(WithAlpha(*stroke, 0.6), 1) : QPen(Qt::NoPen);
    const auto hand = [&](double degrees, double handWidth, double reach) {
        // `reach` above the centre, and 50 units below it.
        painter.save();
        painter.translate(center);
        painter.rotate(degrees);
        painter.setPen(outline);
        painter.setBrush(fill);
        painter.drawRect(QRectF(-handWidth / 2, -reach, handWidth, reach + 50 * g.Unit));
        painter.restore();
    };
    // The hour hand's height includes the tail of 50 units that the lambda adds, so it is taken
    // off here; the other two are measured from the centre outwards.
    hand(angles.Hour, g.HandWidth, g.HourHandHeight - 50 * g.Unit);
    hand(angles.Minute, g.HandWidth, g.Radius - g.HandInnerEnd);
    if (settings.ShowSeconds)
        hand(angles.Second, g.SecondHandWidth, g.Radius - g.HandInnerEnd);
    // Painted last, so that the dot covers the point where the hands cross.
    painter.setPen(Qt::NoPen);
    painter.setBrush(mutedFill);
    const double d = g.CenterDotDiameter;
    painter.drawEllipse(QRectF(center - QPointF(d / 2, d / 2), QSizeF(d, d)));
}

void ClockOverlay::PaintDateGroup(QPainter& painter) const {
    const bool isAnalog = faceSize > 0;
    // Beside a face the texts are centred whatever the alignment of the clock, which then only
    // places the whole.
    const Qt::Alignment align = isAnalog || (!IsLeft(settings.Align) && !IsRight(settings.Align)) ? Qt::AlignHCenter
                                : IsLeft(settings.Align)                                          ? Qt::AlignLeft
                                                                                                  : Qt::AlignRight;
    PaintText(painter, timeText, FontOfSize(fontSize), timeRect, align | Qt::AlignTop);
    PaintText(painter, dateText, FontOfSize(fontSize * 0.7), dateRect, align | Qt::AlignTop);
    if (calendar.empty())
        return;

    const double b = fontSize * 0.49, c = b / 30;
    // The group can be wider than the calendar, so the grid of seven cells is set within it by the
    // same alignment as the texts.
    const double left = align & Qt::AlignLeft    ? calendarRect.left()
                        : align & Qt::AlignRight ? calendarRect.right() - 7 * calendarCell.width()
                                                 : calendarRect.center().x() - 3.5 * calendarCell.width();
    double top = calendarRect.top();
    // The top is captured by reference: once the names are drawn it moves down a row, and the days
    // count from 0 again. Index 9 is then the third column of the second row.
    const auto cell = [&](int index) {
        return QRectF(left + (index % 7) * calendarCell.width(), top + (index / 7) * calendarCell.height(),
                      calendarCell.width(), calendarCell.height());
    };
    if (dayNames.size() == 7) {
        for (int i = 0; i < 7; ++i)
            PaintText(painter, dayNames[i], FontOfSize(0.6 * b), cell(i), Qt::AlignCenter);
        top += calendarCell.height();
    }
    const QFont dayFont = FontOfSize(b);
    for (std::size_t i = 0; i < calendar.size(); ++i) {
        const ClockOverlayHelper::CalendarDay& day = calendar[i];
        const QRectF area = cell(int(i));
        if (day.IsToday) {
            // A pen paints half its width to each side of the line, so each frame is drawn in by
            // half its width. The outline's frame begins where the fill's frame ends. At a font
            // size of 100 they are about 1.63 and 1 wide.
            const double outer = std::max(0.51, c), inner = std::min(1.0, std::max(0.51, c));
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(fill, outer));
            painter.drawRect(area.adjusted(outer / 2, outer / 2, -outer / 2, -outer / 2));
            if (stroke) {
                painter.setPen(QPen(*stroke, inner));
                painter.drawRect(
                    area.adjusted(outer + inner / 2, outer + inner / 2, -outer - inner / 2, -outer - inner / 2));
            }
        }
        // Takes off the same 20 and 7 parts of padding that UpdateLayout added to the cell. With 2
        // above and 5 below, the number sits a little higher than the middle.
        PaintText(painter, QString::number(day.Day), dayFont, area.adjusted(10 * c, 2 * c, -10 * c, -5 * c),
                  Qt::AlignCenter, day.IsInMonth ? fill : mutedFill);
    }
}

void ClockOverlay::PaintText(QPainter& painter, const QString& text, const QFont& font, QRectF area,
                             Qt::Alignment align, std::optional<QColor> color) const {
    if (text.isEmpty())
        return;
    const QFontMetricsF metrics(font);
    const double textWidth = metrics.horizontalAdvance(text);
    const double x = align & Qt::AlignLeft    ? area.left()
                     : align & Qt::AlignRight ? area.right() - textWidth
                                              : area.center().x() - textWidth / 2;
    // The path takes the position of the baseline, so the ascent is added to the top of the line.
    // Alignments other than top are centred in height.
    const double y = align & Qt::AlignTop ? area.top() + metrics.ascent()
                                          : area.center().y() - metrics.height() / 2 + metrics.ascent();
    QPainterPath path;
    path.addText(QPointF(x, y), font, text);
    // The outline comes before the fill, which covers its inner half, so about one of its two
    // pixels shows around the letters and their shapes stay as they are.
    if (stroke)
        painter.strokePath(path, QPen(WithAlpha(*stroke, 0.6), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, color.value_or(fill));
}

} // namespace Vistaloom
