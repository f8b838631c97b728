/*
 * Checks how numbers, GUIDs, time spans and timestamps turn into text and back. Tables pair an
 * input with the text or value wanted, and an empty optional in a table stands for input that must
 * be refused. Locales are passed to the number and pattern calls, so those results do not hang on
 * the machine's settings. The one test that needs a local time zone swaps the process's TZ
 * variable and puts it back before it ends.
 */
#include "Platform/DateTimeOffset.h"
#include "Platform/Guid.h"
#include "Platform/NumberText.h"
#include "Support/Printers.h"

#include <cmath>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace std::chrono_literals;

// The two locales swap their separators: 1234.5 is "1,234.50" in English and "1.234,50" in German.
const QLocale English("en_US");
const QLocale German("de_DE");

TEST(NumberText, FormatsByPattern) {
    // 1.005 is stored slightly below its decimal value, so "1.01" needs rounding on the shortest
    // decimal digits, not on the binary value. Halves go away from zero (-2.5 gives "-3"), a carry
    // may add a digit (99.996 gives "100"), and a value that rounds to zero loses its sign.
    const std::tuple<double, QString, QString> cases[] = {
        {1.5, "0.##", "1.5"},     {2, "0.##", "2"},          {1.005, "0.##", "1.01"},
        {99.996, "0.##", "100"},  {-0.001, "0.##", "0"},     {-2.5, "0", "-3"},
        {0.5, "0", "1"},          {0.05, "0", "0"},          {0.5, "#.0#", ".5"},
        {7, "#00", "07"},         {0.256, "0.#%", "25.6%"},  {1234567.8, "N0", "1,234,568"},
        {123, "#,0", "123"},      {3, "F2", "3.00"},         {-5, "D3", "-005"},
        {2, "+0.#;-0.#;0", "+2"}, {-2, "+0.#;-0.#;0", "-2"}, {0.01, "+0.#;-0.#;0", "0"},
        {1e-300, "0.##", "0"},    {NAN, "0.#", "NaN"},       {1e20, "0.# px", "100000000000000000000 px"},
    };
    for (const auto& [value, pattern, expected] : cases)
        EXPECT_EQ(FormatNumber(value, pattern, English), expected);
    EXPECT_EQ(FormatNumber(1234.5, u"N2", German), "1.234,50");
    // Widened to double, 0.1F is 0.10000000149..., so the float must be written with its own
    // shortest digits.
    EXPECT_EQ(FormatNumber(0.1F, German), "0,1");
}

TEST(NumberText, ParsesWithoutMistakingSeparators) {
    // A separator is read by where it stands. "1,5" is no English number, because a group needs
    // three digits, while a German "1.5" or "0.125" can hold no group and so has a decimal point.
    // An overflow such as 1e999 is refused, not turned into infinity.
    const std::tuple<QString, QLocale, std::optional<double>> cases[] = {
        {" +1.5 ", English, 1.5}, {"-1e3", English, -1000}, {"1,234,567.5", English, 1234567.5},
        {".5", English, 0.5},     {"1,5", English, {}},     {"1,5", German, 1.5},
        {"1.5", German, 1.5},     {"0.125", German, 0.125}, {"1.234,5", German, 1234.5},
        {"nan", English, {}},     {"inf", English, {}},     {"1e999", English, {}},
        {"", English, {}},        {"1x", English, {}},      {"1 234,5", QLocale("fr_FR"), 1234.5},
    };
    for (const auto& [text, locale, expected] : cases)
        EXPECT_EQ(ParseDouble(text, locale), expected) << text.toStdString();
    EXPECT_EQ(ParseInteger(u" -12 "), -12);
    // 2147483648 is one above the largest 32-bit int, and "1.0" is refused although its value is
    // whole.
    for (const QString text : {"2147483648", "1.0", "+-1", ""})
        EXPECT_FALSE(ParseInteger(text));
}

TEST(Guid, RoundTripsAndRefusesNearMisses) {
    const QString text = "0123abcd-4567-89ef-0123-456789abcdef";
    // Braces and capitals are accepted on input, but the output is bare and in lower case.
    EXPECT_EQ(Guid::Parse(QString("{" + text.toUpper() + "}")).value().ToString(), text);
    EXPECT_EQ(Guid::Parse(QString(text).remove('-')), Guid::Parse(text));
    // One digit short, one too many, a letter beyond f, and braces around nothing.
    for (const QString& wrong : {text.chopped(1), text + "0", QString(text).replace('a', 'g'), QString("{}")})
        EXPECT_FALSE(Guid::Parse(wrong));
    EXPECT_NE(Guid::NewGuid(), Guid::NewGuid());
}

TEST(TimeSpan, RoundTripsAndSaturates) {
    // The last text is the largest span that a signed 64-bit count of 100 ns ticks can hold; its
    // seven decimals are single ticks.
    for (const QString text : {"00:00:00", "-00:00:01.5000000", "3.04:05:06.0000007", "10675199.02:48:05.4775807"})
        EXPECT_EQ(TimeSpan::Parse(text).value().ToString(), text);
    // Two fields are hours and minutes; a single number, as in the next check, is days.
    EXPECT_EQ(TimeSpan::Parse("1:30"), TimeSpan(90min));
    EXPECT_EQ(TimeSpan::Parse("2"), TimeSpan(48h));
    // Hours end at 23 and minutes at 59, and a day count beyond the range is refused in text,
    // whereas FromSeconds below clamps it.
    for (const QString text : {"24:00:00", "0:60", "99999999.00:00", ""})
        EXPECT_FALSE(TimeSpan::Parse(text));
    EXPECT_GT(TimeSpan::FromSeconds(1e300), TimeSpan::FromDays(1e6));
    EXPECT_EQ(TimeSpan::FromSeconds(NAN), TimeSpan());
}

TEST(DateTimeOffset, RoundTripsAndComparesByInstant) {
    // These cover both ends of the calendar, an instant before 1970, a leap day, and offsets with
    // half hours and at +14:00.
    for (const QString text : {"0001-01-01T00:00:00+00:00", "1969-12-31T23:59:59.5-03:30", "2024-02-29T12:00:00+14:00",
                               "9999-12-31T23:59:59.9999999+00:00"})
        EXPECT_EQ(DateTimeOffset::Parse(text).value().ToString(), text);
    // 01:00:01 at +01:00 is 00:00:01 UTC, so the two are equal although their offsets differ.
    EXPECT_EQ(DateTimeOffset::Parse("1970-01-01T01:00:01+01:00"), DateTimeOffset::FromUnixTime(1));
    for (const QString text : {"2023-02-29", "0000-01-01", "2024-01-01T24:00", "2024-01-01T00:00+15:00", "today"})
        EXPECT_FALSE(DateTimeOffset::Parse(text));
    EXPECT_EQ(DateTimeOffset::FromUnixTime(INT64_MAX).Parts().Year, 9999);
}

TEST(DateTimeOffset, LocalTimeFollowsDaylightSaving) {
    const QByteArray zone = qgetenv("TZ");
    // The rule sets UTC+1, with UTC+2 from the last Sunday in March to the last Sunday in October.
    // The C library takes up a changed TZ for certain after tzset.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    // Text without an offset gets the local one for its own date, here summer time, whatever the
    // season in which the test runs.
    EXPECT_EQ(DateTimeOffset::Parse("2024-07-01 12:00").value().ToString(), "2024-07-01T12:00:00+02:00");
    EXPECT_EQ(DateTimeOffset::FromUnixTime(0).ToLocalTime().ToString(), "1970-01-01T01:00:00+01:00");
    // A null array means that TZ was not set at all, which differs from set but empty. Later tests
    // in this process would otherwise inherit the zone.
    zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
    tzset();
}

TEST(DateTimeOffset, FormatsByPattern) {
    const DateTimeOffset date = DateTimeOffset::Parse("2024-05-06T00:08:09.12-03:30").value();
    // A lone letter is a standard format, so "d" is the short date and "%d" the day number. "u"
    // converts to UTC: 00:08:09 at -03:30 becomes 03:38:09. An open quote, a trailing backslash,
    // eight f's or an unknown lone letter give no text.
    const std::pair<QString, std::optional<QString>> cases[] = {
        {"ddd dd-MMM-yy HH:mm:ss", "Mon 06-May-24 00:08:09"},
        {"dddd, d MMMM yyyy h:mm tt", "Monday, 6 May 2024 12:08 AM"},
        {"ss.fff (UTCzzz) z", "09.120 (UTC-03:30) -3"},
        {R"(dd\dMM 'days' %d)", "06d05 days 6"},
        {"d", "5/6/2024"},
        {"u", "2024-05-06 03:38:09Z"},
        {"yyyy 'open", {}},
        {"yyyy\\", {}},
        {"ffffffff", {}},
        {"q", {}},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(date.Format(pattern, English), expected) << pattern.toStdString();
    // A plain slash becomes the locale's date separator, a dot in German; the escaped one stays a
    // slash.
    EXPECT_EQ(date.Format(R"(dd/MM\/yy)", German), "06.05/24");
    EXPECT_EQ(date.Format("T", German), "00:08:09");
    // Polish puts the month's name in the genitive after a day number and in the nominative when
    // it stands without one.
    EXPECT_EQ(date.Format("d MMMM", QLocale("pl_PL")), "6 maja");
    EXPECT_EQ(date.Format("MMMM yyyy", QLocale("pl_PL")), "maj 2024");
}

} // namespace
} // namespace Vistaloom
