/*
 * Makes time spans from floating-point amounts and from text, and writes them as text, clamping or
 * refusing what 64 bits of ticks cannot hold.
 */
#include "Platform/TimeSpan.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace Vistaloom {
namespace {

constexpr std::int64_t MaxTicks = std::numeric_limits<std::int64_t>::max();

} // namespace

TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
    const double exact = milliseconds * TicksPerMillisecond;
    if (std::isnan(exact))
        return {};
    // As a double the limit rounds up to 2^63, so whatever is below it fits llrint. The lower
    // bound is -MaxTicks, which can be negated.
    if (std::abs(exact) >= static_cast<double>(MaxTicks))
        return FromTicks(exact > 0 ? MaxTicks : -MaxTicks);
    return FromTicks(std::llrint(exact));
}

std::optional<TimeSpan> TimeSpan::Parse(const QString& text) {
    // The branch reset (?| numbers both forms alike: group 2 is days, 3 to 6 are hours, minutes,
    // seconds and fraction. Groups left out read as 0.
    static const QRegularExpression form(
        R"(^\s*(-)?(?|(\d{1,8})|(?:(\d{1,8})\.)?([01]?\d|2[0-3]):([0-5]?\d)(?::([0-5]?\d)(?:\.(\d{1,7}))?)?)\s*$)");
    const auto match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;

    const auto field = [&](int group) { return match.capturedView(group).toLongLong(); };
    // The fraction is padded on the right: .5 becomes 5000000 ticks, half a second.
    const std::int64_t time = field(3) * TicksPerHour + field(4) * TicksPerMinute + field(5) * TicksPerSecond +
                              match.captured(6).leftJustified(7, u'0').toLongLong();
    // Eight digits of days can overflow; 10675199 is the most that fits.
    if (field(2) > (MaxTicks - time) / TicksPerDay)
        return std::nullopt;
    const TimeSpan span = FromTicks(field(2) * TicksPerDay + time);
    return match.hasCaptured(1) ? -span : span;
}

QString TimeSpan::ToString() const {
    // The sign is written once and the parts without theirs: -1.5 hours gives -01:30:00.
    QString text = ticks < 0 ? "-" : "";
    if (Days() != 0)
        text += QString::number(std::abs(Days())) + u'.';
    text += QString::asprintf("%02d:%02d:%02d", std::abs(Hours()), std::abs(Minutes()), std::abs(Seconds()));
    if (const int fraction = static_cast<int>(ticks % TicksPerSecond))
        text += QString::asprintf(".%07d", std::abs(fraction));
    return text;
}

} // namespace Vistaloom
