/*
 * Checks the clock overlay at three levels: helper functions against worked tables, the shift
 * manager against made-up times, and the whole widget in a test workspace. The helper tests
 * compare plain results and need no window. The shift tests set the size and the shown state,
 * initialise the shift, then ask for it again and again, in that order. The widget tests share a
 * fixture with a frozen time; they change settings, run queued work and then read the clock's
 * rectangle or state.
 */
#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "Overlays/Clock/ClockOverlay.h"
#include "Overlays/Clock/ClockOverlayHelper.h"
#include "Overlays/Clock/ClockOverlayRandomShiftManager.h"
#include "Settings/Model/SessionSettings.h"
#include "Support/Workspace/TestWorkspace.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace Vistaloom {

namespace Helper = ClockOverlayHelper;

// Zero gives an empty text. The larger numbers cover the subtractive pairs, as in 1994 = M + CM +
// XC + IV.
TEST(ClockOverlayHelper, WritesRomanNumerals) {
    const std::pair<int, const char*> cases[] = {{0, ""},     {1, "I"},   {4, "IV"},         {9, "IX"},
                                                 {12, "XII"}, {40, "XL"}, {1994, "MCMXCIV"}, {3999, "MMMCMXCIX"}};
    for (const auto& [number, text] : cases)
        EXPECT_EQ(Helper::GetRomanNumeral(number), QString(text)) << number;
}

// The rows fix how the measures depend on each other. With hour markers the hands' inner end is
// half the marker length and decimal numbers sit 30 beyond that length: 35 gives 17.5 and 65. A
// stroke adds 2 to the length, which carries on to 18.5 and 67. Without markers the length stays
// 35, but the other two are both 25.
TEST(ClockOverlayHelper, MeasuresTheFace) {
    struct Case {
        AnalogClockMarkerFormat Markers;
        AnalogClockNumberFormat Numbers;
        bool HasStroke;
        double MarkerLength, InnerEnd, NumberDistance;
    };
    // 500 view pixels: a unit of 0.5.
    for (const Case& c : {Case{AnalogClockMarkerFormat::Hours, AnalogClockNumberFormat::Decimal, false, 35, 17.5, 65},
                          Case{AnalogClockMarkerFormat::Hours, AnalogClockNumberFormat::Decimal, true, 37, 18.5, 67},
                          Case{AnalogClockMarkerFormat::Minutes, AnalogClockNumberFormat::Roman, false, 35, 17.5, 70},
                          Case{AnalogClockMarkerFormat::None, AnalogClockNumberFormat::Roman, false, 35, 25, 25}}) {
        const auto g = Helper::AnalogClockGeometry::For(500, c.Markers, c.Numbers, c.HasStroke);
        EXPECT_DOUBLE_EQ(g.Unit, 0.5);
        EXPECT_DOUBLE_EQ(g.HandWidth, 9);
        EXPECT_DOUBLE_EQ(g.MarkerLength, c.MarkerLength);
        EXPECT_DOUBLE_EQ(g.HandInnerEnd, c.InnerEnd);
        EXPECT_DOUBLE_EQ(g.NumberDistance, c.NumberDistance);
        EXPECT_DOUBLE_EQ(g.NumberFontSize, 50);
        EXPECT_DOUBLE_EQ(g.MinuteHandHeight, 250 - c.InnerEnd + 25);
        EXPECT_DOUBLE_EQ(g.Margin, 25);
    }
    // The margin does not keep growing with the view: in proportion to 25 at 500 it would be 200.
    EXPECT_DOUBLE_EQ(Helper::AnalogClockGeometry::For(4000, {}, {}, false).Margin, 80);
}

// Angles are degrees clockwise from 12. The hour and minute hands creep with the smaller parts:
// 9:30 puts the hour hand at 9 × 30 + 15 = 285, and 30 seconds move it by 30 / 120 = 0.25 and the
// minute hand by 3.
TEST(ClockOverlayHelper, TurnsTheHands) {
    struct Case {
        DateTimeParts Time;
        double Hour, Minute, Second;
    };
    const auto at = [](int hour, int minute, int second, int milliseconds = 0) {
        return DateTimeParts{2026, 3, 1, hour, minute, second, milliseconds * 10000};
    };
    for (const Case& c :
         {Case{at(0, 0, 0), 0, 0, 0}, Case{at(15, 0, 0), 90, 0, 0}, Case{at(9, 30, 0), 285, 180, 0},
          Case{at(12, 0, 30), 0.25, 3, 180},
          // The second hand stays until the last tenth of its second, then steps.
          Case{at(0, 0, 10, 500), 10.5 / 120, 1.05, 60}, Case{at(0, 0, 10, 980), 10.98 / 120, 1.098, 66},
          // From 59 it steps forward to 0.
          Case{at(0, 0, 59, 990), 59.99 / 120, 5.999, 0}}) {
        const Helper::HandAngles angles = Helper::GetHandAngles(c.Time);
        EXPECT_NEAR(angles.Hour, c.Hour, 1e-6) << c.Time.Hour << ":" << c.Time.Minute << ":" << c.Time.Second;
        EXPECT_NEAR(angles.Minute, c.Minute, 1e-6);
        EXPECT_NEAR(angles.Second, c.Second, 1e-6);
    }
    // During the step it overshoots a little before it settles.
    double largest = 0;
    // The samples span the step from 60 to 66 degrees, one for each millisecond. A peak above 66
    // shows the overshoot, and the cap holds it under 2.5 degrees.
    for (int ms = 869; ms < 968; ++ms)
        largest = std::max(largest, Helper::GetHandAngles(at(0, 0, 10, ms)).Second);
    EXPECT_GT(largest, 66);
    EXPECT_LT(largest, 68.5);
}

// The grid is whole weeks, filled up from the neighbouring months, with no fixed number of rows:
// March 2026 takes 6 + 31 + 5 = 42 days, May 4 + 31 + 0 = 35.
TEST(ClockOverlayHelper, LaysOutAMonthFromMonday) {
    struct Case {
        int Year, Month, Today;
        int Before, After;
    };
    // March 2026 starts on a Sunday; May 2026 ends on one; June 2026 starts on a Monday.
    for (const Case& c :
         {Case{2026, 3, 1, 6, 5}, Case{2026, 5, 31, 4, 0}, Case{2026, 6, 15, 0, 5}, Case{2024, 2, 29, 3, 3}}) {
        SCOPED_TRACE(testing::Message() << c.Year << "-" << c.Month);
        const auto days = Helper::GetCalendarDays(c.Year, c.Month, c.Today);
        ASSERT_EQ(days.size() % 7, 0U);
        int before = 0, after = 0, today = 0, inMonth = 0;
        for (std::size_t i = 0; i < days.size(); ++i) {
            // Days outside the month count as before until the month's first day has been seen,
            // and as after from then on, so inMonth may rise only after this check.
            if (!days[i].IsInMonth)
                ++(inMonth == 0 ? before : after);
            inMonth += days[i].IsInMonth;
            if (days[i].IsToday) {
                ++today;
                EXPECT_EQ(days[i].Day, c.Today);
            }
        }
        EXPECT_EQ(before, c.Before);
        EXPECT_EQ(after, c.After);
        // A day number can occur twice: the grid of February 2024 opens with 29 January and has a
        // 29th of its own. A single mark shows that the number alone does not decide it.
        EXPECT_EQ(today, 1);
        EXPECT_EQ(inMonth, QDate(c.Year, c.Month, 1).daysInMonth());
    }
    // The days before the 1st are the last ones of the month before.
    const auto march = Helper::GetCalendarDays(2026, 3, 1);
    // February 2026 has 28 days, so the six leading days are 23 to 28.
    EXPECT_EQ(march.front().Day, 23);
    EXPECT_EQ(march[5].Day, 28);
    EXPECT_EQ(Helper::GetCalendarDays(2026, 1, 1).front().Day, 29);
}

TEST(ClockOverlayHelper, NamesDaysAndTimesAsTheLanguageDoes) {
    EXPECT_EQ(Helper::GetShortestDayNames(QLocale(QLocale::English, QLocale::UnitedStates)),
              (QStringList{"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"}));
    EXPECT_EQ(Helper::GetShortestDayNames(QLocale(QLocale::German)).size(), 7);

    const auto time = DateTimeOffset::FromParts({2026, 3, 1, 14, 5, 9}, TimeSpan{});
    ASSERT_TRUE(time);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(Helper::FormatTime(*time, ClockTimeFormat::Digital12Hour, true, english), "2:05:09 PM");
    EXPECT_EQ(Helper::FormatTime(*time, ClockTimeFormat::Digital24Hour, false, english), "14:05");
    EXPECT_EQ(Helper::FormatTime(*time, ClockTimeFormat::Analog, true, english), "");
}

TEST(ClockOverlayHelper, MutesLightColoursDownAndDarkOnesUp) {
    // Lightness 1 becomes 0.7, and 0 becomes 0.4.
    EXPECT_NEAR(Helper::GetMutedFillColor(Colors::White).R, 178.5, 1);
    EXPECT_NEAR(Helper::GetMutedFillColor(Colors::Black).G, 102, 1);
    // 0x20 is 32, and 0.3 of the range is 76.5, which gives 108.5. Black rises by 0.4 instead, so
    // the change is not one fixed step. The tolerance leaves room for rounding.
    EXPECT_NEAR(Helper::GetMutedFillColor(Color::FromRgb(0x202020)).B, 0x20 + 76.5, 1);
}

namespace {

// Counts the manager's change reports. The callback holds the probe's address, so a probe must
// stay where it was made: a copy would go on counting into the old one.
struct ShiftProbe {
    int Changes = 0;
    ClockOverlayRandomShiftManager Manager{[this] { ++Changes; }, 7};
    ClockOverlayRandomShiftManager::Clock::time_point Start{};
};

} // namespace

// The limits fit one hundredth of the shorter side, held between 5 and 15: 400 would give 4 and is
// raised to 5, 1200 gives 12, and 2160 would give 21.6 and is cut to 15. An empty container gets
// 10.
TEST(ClockOverlayRandomShiftManager, StaysInASquareThatFollowsTheContainer) {
    struct Case {
        Size Container;
        double Limit;
    };
    for (const Case& c : {Case{{600, 400}, 5}, Case{{2000, 1200}, 12}, Case{{3840, 2160}, 15}, Case{{0, 0}, 10}}) {
        ShiftProbe probe;
        probe.Manager.SetContainerSize(c.Container);
        EXPECT_DOUBLE_EQ(probe.Manager.MaxTotalRandomShift(), c.Limit);
    }

    ShiftProbe probe;
    probe.Manager.SetContainerSize({2000, 1200});
    probe.Manager.SetIsShown(true);
    probe.Manager.InitializeRandomShiftIfNeeded(probe.Start);
    EXPECT_EQ(probe.Changes, 1);
    // It moves one step every 30 seconds, however often it is asked, and never out of the square.
    Point last = probe.Manager.RandomShiftAmount();
    for (int i = 1; i <= 2000; ++i) {
        // One second early the shift must stand still, and at the due time it must move. For i = 2
        // these are 59 and 60 seconds after the start.
        probe.Manager.ApplyRandomShiftIfNeeded(probe.Start + std::chrono::seconds(30 * i - 1));
        EXPECT_EQ(probe.Manager.RandomShiftAmount(), last);
        probe.Manager.ApplyRandomShiftIfNeeded(probe.Start + std::chrono::seconds(30 * i));
        const Point now = probe.Manager.RandomShiftAmount();
        // One step along one axis, shortened where it meets the edge.
        const double moved = std::abs(now.X - last.X) + std::abs(now.Y - last.Y);
        EXPECT_TRUE(moved > 0 && moved < 1 + 1e-4) << i << ": " << moved;
        EXPECT_TRUE(now.X == last.X || now.Y == last.Y);
        EXPECT_LE(std::abs(now.X), 12);
        EXPECT_LE(std::abs(now.Y), 12);
        last = now;
    }

    // A smaller container pulls it in at once.
    const int before = probe.Changes;
    probe.Manager.SetContainerSize({600, 400});
    EXPECT_LE(std::abs(probe.Manager.RandomShiftAmount().X), 5);
    EXPECT_LE(std::abs(probe.Manager.RandomShiftAmount().Y), 5);
    EXPECT_LE(probe.Changes, before + 1);
    probe.Manager.RemoveRandomShift();
    EXPECT_EQ(probe.Manager.RandomShiftAmount(), Point());
    EXPECT_FALSE(probe.Manager.NextShiftTime());
}

// Each run passes another second argument and makes 399 shifts, far more than the edge needs. The
// callback is empty, so the manager has to work without a listener.
TEST(ClockOverlayRandomShiftManager, LeavesACornerInward) {
    for (int run = 0; run < 40; ++run) {
        ClockOverlayRandomShiftManager manager({}, run);
        manager.SetContainerSize({500, 500}); // a limit of 5, reached in five steps from the middle
        manager.SetIsShown(true);
        manager.InitializeRandomShiftIfNeeded({});
        for (int i = 1; i < 400; ++i)
            manager.ApplyRandomShiftIfNeeded(std::chrono::steady_clock::time_point{} + std::chrono::seconds(30 * i));
        EXPECT_LE(std::abs(manager.RandomShiftAmount().X), 5);
        EXPECT_LE(std::abs(manager.RandomShiftAmount().Y), 5);
    }
}

namespace {

// Holds a clock in the test window, 900 × 640, with the time fixed at 14:05:09. The movement
// against burn-in is off, since a shift would move the rectangles that the tests measure.
class ClockOverlayTest : public testing::Test {
protected:
    ClockOverlayTest() {
        app.ChangeSettings([](SessionSettings& s) { s.ClockSettings.MoveToReduceBurnIn = false; });
        clock.setParent(&app.Window);
        clock.setGeometry(0, 0, 900, 640);
        clock.SetTimeSource([] { return *DateTimeOffset::FromParts({2026, 3, 1, 14, 5, 9}, TimeSpan{}); });
    }

    // Runs queued work after the change, so that updates posted by it are done before the test
    // reads the clock.
    void Change(const std::function<void(ClockSettings&)>& change) {
        app.ChangeSettings([&](SessionSettings& s) { change(s.ClockSettings); });
        Testing::RunQueuedWork();
    }

    // Comes before the clock, which is built from its workspace and becomes a child of its window.
    // Members are destroyed in reverse, so the clock leaves the window first; otherwise the window
    // would delete a child it did not allocate.
    Testing::TestWorkspace app;
    ClockOverlay clock{{app.Workspace, features}};
    FeatureRegistry features;
};

} // namespace

// An edge counts as touched within 60 pixels: right beyond 840 of 900, bottom beyond 580 of 640.
// The false columns matter as much, since a clock as large as the window would touch every edge.
TEST_F(ClockOverlayTest, SitsWhereItIsAligned) {
    clock.Show();
    struct Case {
        ImageAlignOption Align;
        bool Left, Right, Top, Bottom;
    };
    for (const bool analog : {false, true}) {
        for (const Case& c : {Case{ImageAlignOption::TopLeft, true, false, true, false},
                              Case{ImageAlignOption::BottomRight, false, true, false, true},
                              Case{ImageAlignOption::Center, false, false, false, false},
                              Case{ImageAlignOption::CenterLeft, true, false, false, false}}) {
            Change([&](ClockSettings& s) {
                s.Align = c.Align;
                s.TimeFormat = analog ? ClockTimeFormat::Analog : ClockTimeFormat::Digital24Hour;
                s.AnalogClockSize = 30;
                s.CalendarFormat = ClockCalendarFormat::Standard;
            });
            SCOPED_TRACE(testing::Message() << analog << " " << int(c.Align));
            const QRect area = clock.ClockRect();
            ASSERT_FALSE(area.isEmpty());
            EXPECT_EQ(area.left() < 60, c.Left);
            EXPECT_EQ(area.right() > 840, c.Right);
            EXPECT_EQ(area.top() < 60, c.Top);
            EXPECT_EQ(area.bottom() > 580, c.Bottom);
            if (!c.Left && !c.Right)
                EXPECT_NEAR(area.center().x(), 450, 3);
        }
    }
}

// Tries 16 arrangements: two window shapes, four places for the month and two alignments. The size
// settings are left alone, so the clock has to shrink by itself.
TEST_F(ClockOverlayTest, AnAnalogFaceWithTheMonthShrinksToShowWholeAtTheDefaultSizesClearOfTheBar) {
    clock.Show();
    // A menu that lies over the picture: the clock keeps clear of its bar along the top.
    app.ChangeSettings([](SessionSettings& s) { s.MainMenuOverlap = true; });
    app.Workspace.Shell().SetIsMainMenuOpen(true);
    const QMargins bar = app.Workspace.Shell().GetMainMenuThickness().toMargins();
    // With a bar of no height the check below would pass without saying anything about the bar.
    ASSERT_GT(bar.top(), 0);
    using Position = ClockRelativeDatePosition;
    for (const QSize size : {QSize(900, 640), QSize(640, 900)}) {
        clock.resize(size);
        for (const Position position : {Position::Below, Position::Above, Position::Left, Position::Right}) {
            for (const ImageAlignOption align : {ImageAlignOption::Center, ImageAlignOption::BottomCenter}) {
                Change([&](ClockSettings& s) {
                    s.TimeFormat = ClockTimeFormat::Analog;
                    s.CalendarFormat = ClockCalendarFormat::Standard;
                    s.RelativeDatePosition = position;
                    s.Align = align;
                });
                SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height() << ", position "
                                                << int(position) << ", alignment " << int(align));
                const QRect area = clock.ClockRect().adjusted(4, 4, -4, -4); // Without the outline's reach.
                ASSERT_FALSE(area.isEmpty());
                EXPECT_TRUE(clock.rect().marginsRemoved(bar).contains(area)) << area.top() << " to " << area.bottom();
            }
        }
    }
}

TEST_F(ClockOverlayTest, KeepsTheDisplayOnOnlyWhileItShowsSomething) {
    Change([](ClockSettings& s) { s.KeepDisplayOn = true; });
    clock.Show();
    EXPECT_TRUE(clock.IsKeepingDisplayOn());
    clock.Hide();
    EXPECT_FALSE(clock.IsKeepingDisplayOn());
    clock.Show();
    EXPECT_TRUE(clock.IsKeepingDisplayOn());
    // Every part goes in one change: the time, the three formats of the date text and the
    // calendar. The clock itself stays shown, so it is the lack of content that lets the display
    // go.
    Change([](ClockSettings& s) {
        s.TimeFormat = ClockTimeFormat::None;
        s.DateTimeFormat.DateFormat = CustomDateFormat::None;
        s.DateTimeFormat.TimeFormat = CustomTimeFormat::None;
        s.DateTimeFormat.DateWeekdayFormat = CustomDateWeekdayFormat::None;
        s.CalendarFormat = ClockCalendarFormat::None;
    });
    EXPECT_FALSE(clock.IsKeepingDisplayOn());
}

} // namespace Vistaloom
