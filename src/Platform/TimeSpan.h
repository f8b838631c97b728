// A signed length of time in ticks of 100 nanoseconds.
#pragma once

#include <QString>

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>

namespace Vistaloom {

// Holds one signed tick count, from which the rest is computed. The Total functions give the whole
// span in one unit, while Days to Milliseconds give its parts: 90 minutes is 1.5 total hours, but
// Hours() is 1 and Minutes() is 30.
class TimeSpan {
public:
    // A tick is 100 ns, so a millisecond has 10,000; the larger units build on this, up to
    // 864,000,000,000 for a day.
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 1000 * TicksPerMillisecond;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;
    using Duration = std::chrono::duration<std::int64_t, std::ratio<1, TicksPerSecond>>;

    constexpr TimeSpan() = default;
    /// Implicit, so that `250ms` is a TimeSpan.
    template <class Rep, class Period>
    constexpr TimeSpan(std::chrono::duration<Rep, Period> duration)
        : ticks(std::chrono::duration_cast<Duration>(duration).count()) {}

    static constexpr TimeSpan FromTicks(std::int64_t ticks) { return Duration(ticks); }
    // These round to a tick. Amounts too large to hold saturate, and NaN is zero.
    static TimeSpan FromMilliseconds(double milliseconds);
    // Each unit passes on to the next smaller one, so that rounding, saturation and NaN are
    // handled in FromMilliseconds alone.
    static TimeSpan FromSeconds(double seconds) { return FromMilliseconds(seconds * 1e3); }
    static TimeSpan FromMinutes(double minutes) { return FromSeconds(minutes * 60); }
    static TimeSpan FromHours(double hours) { return FromMinutes(hours * 60); }
    static TimeSpan FromDays(double days) { return FromHours(days * 24); }

    /// Reads what ToString writes; the seconds may be left out, and a lone number counts days.
    static std::optional<TimeSpan> Parse(const QString& text);
    /// `[-][d.]hh:mm:ss[.fffffff]`, the form that files hold.
    QString ToString() const;

    constexpr std::int64_t Ticks() const { return ticks; }
    constexpr std::chrono::milliseconds ToMilliseconds() const {
        // Division drops what is below a millisecond, towards zero: 19,999 ticks give 1, and
        // -19,999 give -1.
        return std::chrono::milliseconds(ticks / TicksPerMillisecond);
    }

    // A double holds ticks exactly up to 2^53, about 28 years; longer spans may lose their last
    // ticks.
    constexpr double TotalMilliseconds() const { return static_cast<double>(ticks) / TicksPerMillisecond; }
    constexpr double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
    constexpr double TotalMinutes() const { return static_cast<double>(ticks) / TicksPerMinute; }
    constexpr double TotalHours() const { return static_cast<double>(ticks) / TicksPerHour; }
    constexpr double TotalDays() const { return static_cast<double>(ticks) / TicksPerDay; }

    // Fits an int, as 64 bits of ticks hold at most 10,675,199 whole days.
    constexpr int Days() const { return static_cast<int>(ticks / TicksPerDay); }
    // The remainder leaves out whole days and keeps the sign of the span: 26 hours give 2, and -26
    // give -2.
    constexpr int Hours() const { return static_cast<int>(ticks / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(ticks / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(ticks / TicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(ticks / TicksPerMillisecond % 1000); }

    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;
    // Plain 64-bit arithmetic: unlike the conversions from double it does not saturate, so the
    // result must fit.
    friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) { return FromTicks(a.ticks + b.ticks); }
    friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) { return FromTicks(a.ticks - b.ticks); }
    constexpr TimeSpan operator-() const { return FromTicks(-ticks); }
    constexpr TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    constexpr TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }

private:
    std::int64_t ticks = 0;
};

} // namespace Vistaloom
