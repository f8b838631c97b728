/*
 * Represents a moment as universal-time ticks counted from the start of year 1, beside an offset
 * that only changes the clock shown. FromUnixTime and FromParts compute those ticks, Parse goes
 * through FromParts, and Parts adds the offset back to read the clock fields. Moments beyond the
 * years 1 to 9999 are clamped to that range.
 */
#include "Platform/DateTimeOffset.h"

#include "Platform/DatePattern.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace Vistaloom {
namespace {

constexpr std::int64_t TicksPerSecond = TimeSpan::TicksPerSecond;
constexpr std::int64_t NanosecondsPerTick = 100;
// From the start of year 1 to the start of 1970: 719,162 days of 86,400 seconds.
constexpr std::int64_t UnixEpochSeconds = 62'135'596'800;
/// The end of the year 9999.
constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
constexpr TimeSpan MaxOffset = std::chrono::hours(14);

std::int64_t Clamped(std::int64_t ticks) {
    return std::clamp<std::int64_t>(ticks, 0, MaxTicks);
}

bool Exists(const DateTimeParts& parts) {
    // The years are limited here because QDate accepts others. QTime refuses second 60, so a leap
    // second does not exist either.
    return parts.Year >= 1 && parts.Year <= 9999 && QDate::isValid(parts.Year, parts.Month, parts.Day) &&
           QTime::isValid(parts.Hour, parts.Minute, parts.Second) && parts.Ticks >= 0 && parts.Ticks < TicksPerSecond;
}

/// Offsets are whole minutes, as in the text form; only local times of long ago had seconds.
TimeSpan OffsetOf(const std::tm& local) {
    // The division drops odd seconds: 1172 seconds become 19 minutes.
    return std::chrono::minutes(local.tm_gmtoff / 60);
}

} // namespace

DateTimeOffset DateTimeOffset::UtcNow() {
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    return FromUnixTime(now.tv_sec, now.tv_nsec);
}

DateTimeOffset DateTimeOffset::FromUnixTime(std::int64_t seconds, std::int64_t nanoseconds) {
    // Clamped before the multiplication below, which could otherwise overflow.
    seconds = std::clamp(seconds, -UnixEpochSeconds, MaxTicks / TicksPerSecond);
    return {Clamped((seconds + UnixEpochSeconds) * TicksPerSecond + nanoseconds / NanosecondsPerTick), {}};
}

std::optional<DateTimeOffset> DateTimeOffset::FromParts(const DateTimeParts& parts, std::optional<TimeSpan> offset) {
    if (!Exists(parts) || (offset && (*offset > MaxOffset || *offset < -MaxOffset)))
        return std::nullopt;

    std::tm fields{};
    fields.tm_year = parts.Year - 1900;
    fields.tm_mon = parts.Month - 1;
    fields.tm_mday = parts.Day;
    fields.tm_hour = parts.Hour;
    fields.tm_min = parts.Minute;
    fields.tm_sec = parts.Second;
    if (!offset) {
        std::tm local = fields;
        // -1 leaves it to mktime to find out whether summer time applies. It works on a copy
        // because mktime may rewrite the fields, which timegm needs as given.
        local.tm_isdst = -1;
        std::mktime(&local);
        offset = OffsetOf(local);
    }
    // The clock is read as if it were universal and the offset then taken off: 12:00 at +02:00 is
    // the moment 10:00 universal.
    const std::int64_t clockTicks = (timegm(&fields) + UnixEpochSeconds) * TicksPerSecond + parts.Ticks;
    return DateTimeOffset(Clamped(clockTicks - offset->Ticks()), *offset);
}

std::optional<DateTimeOffset> DateTimeOffset::Parse(const QString& text) {
    // Groups 1 to 3 are the date, 4 to 7 the time, 8 the whole offset and 9 to 11 its sign, hours
    // and minutes. An offset can only follow a time. Parts left out read as 0, so a bare date
    // means midnight.
    static const QRegularExpression form(R"(^\s*(\d{4})-(\d\d)-(\d\d))"
                                         R"((?:[T ](\d\d):(\d\d)(?::(\d\d)(?:[.,](\d{1,7})\d*)?)?)"
                                         R"(\s*(Z|([+-])(\d\d)(?::?([0-5]\d))?)?)?\s*$)");
    const auto match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;

    const auto field = [&](int group) { return match.capturedView(group).toInt(); };
    std::optional<TimeSpan> offset;
    // Z fills group 8 alone and so gives zero; -05:30 gives -330 minutes. With no offset,
    // FromParts uses the local zone.
    if (match.hasCaptured(8))
        offset = std::chrono::minutes((field(10) * 60 + field(11)) * (match.capturedView(9) == u"-" ? -1 : 1));
    // Filled up on the right to whole ticks: ".5" becomes 5000000.
    const int fraction = match.captured(7).leftJustified(7, u'0').toInt();
    return FromParts({field(1), field(2), field(3), field(4), field(5), field(6), fraction}, offset);
}

QString DateTimeOffset::ToString() const {
    return Format("yyyy-MM-ddTHH:mm:ss.FFFFFFFzzz", QLocale::c()).value_or(QString());
}

std::optional<QString> DateTimeOffset::Format(const QString& pattern, const QLocale& locale) const {
    return FormatDatePattern(*this, pattern, locale);
}

DateTimeParts DateTimeOffset::Parts() const {
    // Clamped again, since the offset can push a moment near either end out of range.
    const std::int64_t clockTicks = Clamped(utcTicks + offset.Ticks());
    const TimeSpan time = TimeSpan::FromTicks(clockTicks);
    const QDate date = QDate(1, 1, 1).addDays(time.Days());
    return {date.year(),
            date.month(),
            date.day(),
            time.Hours(),
            time.Minutes(),
            time.Seconds(),
            static_cast<int>(clockTicks % TicksPerSecond)};
}

std::timespec DateTimeOffset::ToTimespec() const {
    // Clamped ticks are not negative, so neither is the nanosecond part, even before 1970, when
    // the seconds are.
    return {utcTicks / TicksPerSecond - UnixEpochSeconds, utcTicks % TicksPerSecond * NanosecondsPerTick};
}

DateTimeOffset DateTimeOffset::ToLocalTime() const {
    // The zone's offset is looked up for this moment, not for now, so summer and winter dates can
    // differ.
    const std::time_t seconds = ToTimespec().tv_sec;
    std::tm local{};
    localtime_r(&seconds, &local);
    return ToOffset(OffsetOf(local));
}

DateTimeOffset DateTimeOffset::operator+(TimeSpan span) const {
    // With the span clamped first, the sum stays within twice MaxTicks, about 6.3e18, which a
    // 64-bit integer holds.
    return {Clamped(utcTicks + std::clamp(span.Ticks(), -MaxTicks, MaxTicks)), offset};
}

} // namespace Vistaloom
