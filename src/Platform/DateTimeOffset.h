// An instant together with the offset from UTC at which it is shown. Values compare by the instant alone.
// The range is the years 1 to 9999; the default value is the start of that range.
#pragma once

#include "Platform/TimeSpan.h"

#include <ctime>

class QLocale;

namespace Vistaloom {

/// What a wall clock and a calendar show.
struct DateTimeParts {
    int Year = 1;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    /// The fraction of the second, in TimeSpan's ticks.
    int Ticks = 0;

    bool operator==(const DateTimeParts&) const = default;
};

class DateTimeOffset {
public:
    constexpr DateTimeOffset() = default;

    static DateTimeOffset Now() { return UtcNow().ToLocalTime(); }
    static DateTimeOffset UtcNow();
    /// In UTC, which costs nothing; call ToLocalTime before showing it.
    static DateTimeOffset FromUnixTime(std::int64_t seconds, std::int64_t nanoseconds = 0);
    /// In UTC, from what UtcTicks gave.
    static constexpr DateTimeOffset FromUtcTicks(std::int64_t ticks) { return {ticks, TimeSpan()}; }
    /// Without an offset the parts are local time. Nothing for a date or a time that does not exist.
    static std::optional<DateTimeOffset> FromParts(const DateTimeParts& parts, std::optional<TimeSpan> offset = {});

    /// ISO 8601. The time may be left out; without an offset it is local.
    static std::optional<DateTimeOffset> Parse(const QString& text);
    /// ISO 8601 as files hold it: `2024-05-06T07:08:09.5+01:00`.
    QString ToString() const;
    /// Formats by a pattern such as `ddd dd-MMM-yy HH:mm:ss`; nothing when the pattern is malformed.
    /// The letters are d M y h H m s f F t z K g. A backslash or quotes make text literal, `/` and `:` are the
    /// locale's separators, and a pattern of one letter names one of the locale's own forms (d, D, t, T, g, G...).
    std::optional<QString> Format(const QString& pattern, const QLocale& locale) const;

    DateTimeParts Parts() const;
    constexpr TimeSpan Offset() const { return offset; }
    /// Ticks since the start of the year 1.
    constexpr std::int64_t UtcTicks() const { return utcTicks; }
    std::timespec ToTimespec() const;

    [[nodiscard]] DateTimeOffset ToLocalTime() const;
    [[nodiscard]] DateTimeOffset ToUniversalTime() const { return ToOffset({}); }
    [[nodiscard]] DateTimeOffset ToOffset(TimeSpan newOffset) const { return {utcTicks, newOffset}; }

    constexpr bool operator==(const DateTimeOffset& other) const { return utcTicks == other.utcTicks; }
    constexpr auto operator<=>(const DateTimeOffset& other) const { return utcTicks <=> other.utcTicks; }
    /// Stops at the ends of the range.
    DateTimeOffset operator+(TimeSpan span) const;
    DateTimeOffset operator-(TimeSpan span) const { return *this + -span; }
    TimeSpan operator-(const DateTimeOffset& other) const { return TimeSpan::FromTicks(utcTicks - other.utcTicks); }

private:
    constexpr DateTimeOffset(std::int64_t utcTicks, TimeSpan offset) : utcTicks(utcTicks), offset(offset) {}

    std::int64_t utcTicks = 0;
    TimeSpan offset;
};

} // namespace Vistaloom
