// Locations, altitudes and dates as the media info panel's editors show and read them.
#include "Panels/MediaInfo/MetadataEditText.h"

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

namespace Text = MetadataEditText;

// ParseLocation takes no locale, so every notation here has to be told apart from the text alone.
TEST(MetadataEditTextTest, ReadsLocationsInEachNotation) {
    struct Case {
        const char* Text;
        std::optional<std::pair<double, double>> Expected;
    };
    // Minutes count as sixtieths and seconds as 3,600ths of a degree: 48 + 0.85 + 0.006667 is
    // about 48.856667. The .0 keeps the divisions from being integer ones, where 51 / 60 would be
    // 0.
    const double dmsLatitude = 48 + 51.0 / 60 + 24.0 / 3600, dmsLongitude = 2 + 21.0 / 60 + 8.0 / 3600;
    // S and W negate the value, in either letter case. A leading minus covers the minutes and
    // seconds too, so -33°52'10" is about -33.869444 and not -33 plus a fraction. The limits of 90
    // and 180 are themselves accepted.
    const std::vector<Case> cases{
        {"48.8566, 2.3522", {{48.8566, 2.3522}}},
        {"48°51'24\"N 2°21'8\"E", {{dmsLatitude, dmsLongitude}}},
        {"48° 51′ 24″ S, 2° 21′ 8″ W", {{-dmsLatitude, -dmsLongitude}}},
        {"-33°52'10\" 151°12'30\"", {{-(33 + 52.0 / 60 + 10.0 / 3600), 151 + 12.0 / 60 + 30.0 / 3600}}},
        {"33.9s, 18.4e", {{-33.9, 18.4}}},
        {"-33.9, -18.4", {{-33.9, -18.4}}},
        {"(48.856614°, 2.352222°)", {{48.856614, 2.352222}}},
        // A reference letter that stands alone after spaces counts; one that begins a word does not.
        {"33.9 S 18.4 E", {{-33.9, 18.4}}},
        {"33.9 South 18.4 East", {{33.9, 18.4}}},
        // Either mark is a decimal one, and one number is never split in two.
        {"48,85, 2,35", {{48.85, 2.35}}},
        {"48,85", std::nullopt},
        {"48.8566", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        // Out of range.
        {"91, 10", std::nullopt},
        {"-90, 180", {{-90, 180}}},
        {"45, 180.5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const auto location = Text::ParseLocation(QString::fromUtf8(c.Text));
        // Once both sides agree on presence, a parsed location also means that Expected can be
        // dereferenced below.
        ASSERT_EQ(location.has_value(), c.Expected.has_value());
        if (location) {
            EXPECT_NEAR(location->Latitude, c.Expected->first, 1e-9);
            EXPECT_NEAR(location->Longitude, c.Expected->second, 1e-9);
        }
    }
}

// The locale picks the decimal mark, while the separator between the two numbers stays a comma and
// a space. Coordinates are rounded to seven decimals and altitudes to two, with trailing zeros
// dropped: 35.0049 becomes 35.00 and then 35. Thousands are not grouped.
TEST(MetadataEditTextTest, WritesLocationsAndAltitudesInTheLocale) {
    const QLocale english(QLocale::English, QLocale::UnitedStates), german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(Text::FormatLocation({48.85660001, -2.3522}, english), "48.8566, -2.3522");
    EXPECT_EQ(Text::FormatLocation({48.123456789, 2}, german), "48,1234568, 2");
    EXPECT_EQ(Text::FormatAltitude(35.0049, english), "35");
    EXPECT_EQ(Text::FormatAltitude(1234.567, german), "1234,57");
    // What the editor shows reads back as what it stands for.
    const auto read = Text::ParseLocation(Text::FormatLocation({-33.8694, 151.2083}, german));
    ASSERT_TRUE(read);
    // The German text has commas both as decimal marks and as the separator. Four decimals fit
    // within the seven written, so rounding loses nothing and the tolerance can be tight.
    EXPECT_NEAR(read->Latitude, -33.8694, 1e-12);
}

// Surrounding spaces and exponents are accepted. The text 1e999 looks like a number but exceeds
// the range of a double, so it is refused like inf and nan.
TEST(MetadataEditTextTest, ReadsOnlyFiniteAltitudes) {
    const QLocale english(QLocale::English, QLocale::UnitedStates), german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(Text::ParseAltitude(" 12.5 ", english), 12.5);
    EXPECT_EQ(Text::ParseAltitude("-3,25", german), -3.25);
    EXPECT_EQ(Text::ParseAltitude("1e3", english), 1000);
    for (const char* refused : {"ten", "", "inf", "nan", "1e999"})
        EXPECT_FALSE(Text::ParseAltitude(refused, english)) << refused;
}

TEST(MetadataEditTextTest, WritesDatesTakenInTheirOwnOffsetAndReadsThemBack) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The last part counts units of 100 nanoseconds, so 2'500'000 is the .25 second in the text.
    const auto date = DateTimeOffset::FromParts({2020, 7, 14, 9, 5, 3, 2'500'000}, TimeSpan(std::chrono::hours(2)));
    ASSERT_TRUE(date);
    EXPECT_EQ(Text::FormatDateTaken(*date, english), "2020-07-14 09:05:03.25");
    EXPECT_EQ(Text::FormatDateTaken(*date, QLocale(QLocale::German, QLocale::Germany)), "2020-07-14 09:05:03.25");

    const auto local = [](DateTimeParts parts) { return DateTimeOffset::FromParts(parts); };
    struct Case {
        const char* Text;
        std::optional<DateTimeOffset> Expected;
    };
    // The two texts with an offset name one instant, since 09:05 at +02:00 is 07:05 in UTC. Parts
    // left out of a text are zero, so a bare date means midnight, and month 13 is refused instead
    // of rolling into the next year.
    const std::vector<Case> cases{
        {"2020-07-14 09:05:03.25", local({2020, 7, 14, 9, 5, 3, 2'500'000})},
        {" 2020-07-14 09:05:03 ", local({2020, 7, 14, 9, 5, 3})},
        {"2020-07-14 09:05:03.25+02:00", date},
        {"2020-07-14T07:05:03.25Z", date},
        {"2020-07-14", local({2020, 7, 14})},
        {"7/14/20 9:05 AM", local({2020, 7, 14, 9, 5})},
        {"Tuesday, July 14, 2020 9:05:03 AM", local({2020, 7, 14, 9, 5, 3})},
        {"2020-13-01 00:00:00", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // Two empty optionals compare equal, so this one check covers refused texts as well.
        EXPECT_EQ(Text::ParseDateTaken(c.Text, english), c.Expected);
    }
    // The German short form.
    EXPECT_EQ(Text::ParseDateTaken("14.07.20 09:05", QLocale(QLocale::German, QLocale::Germany)),
              local({2020, 7, 14, 9, 5}));
}

// A carriage return followed by a line feed must count as one break; replacing each on its own
// would turn the first pair into an empty line.
TEST(MetadataEditTextTest, NormalizesLineBreaks) {
    EXPECT_EQ(Text::NormalizeLineBreaks("a\r\nb\rc\nd"), "a\nb\nc\nd");
    EXPECT_EQ(Text::NormalizeLineBreaks({}), "");
}

} // namespace
} // namespace Vistaloom
