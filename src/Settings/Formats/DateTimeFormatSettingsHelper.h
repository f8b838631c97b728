// Turns a DateTimeFormatSettings into a pattern for DateTimeOffset::Format, and a date into text. From any thread.
#pragma once

#include "Platform/DateTimeOffset.h"
#include "Settings/Formats/DateTimeFormatSettings.h"

#include <QLocale>

namespace Vistaloom {

struct SessionSettings;

/// What the place where a date is written adds to the user's format.
struct DateTimeFormatOptions {
    /// Used between the parts of a date or a time in place of each format's customary separator.
    QString DefaultSeparatorOverride = {};
    /// Between weekday, date, time and AM or PM.
    QString OverallSeparator = QStringLiteral(" ");
    /// Used unless the format names a known language.
    QLocale DefaultLocale = {};
    /// Drops punctuation that only the language's names bring, such as the full stop of "janv.".
    bool StripUnspecifiedPunctuation = false;

    bool operator==(const DateTimeFormatOptions&) const = default;
};

namespace DateTimeFormatSettingsHelper {

/// The window's compact format, or for any other option its standard one.
const DateTimeFormatSettings& GetBasicFormat(const SessionSettings& settings, BasicDateTimeFormatOption option);

/// Empty when the format shows nothing or its pattern is malformed.
QString FormatDateTime(const DateTimeFormatSettings& settings, DateTimeOffset value,
                       const DateTimeFormatOptions& options = {});
bool HasDateTime(const DateTimeFormatSettings& settings);

QString GetCustomDateTimeFormatString(const DateTimeFormatSettings& settings,
                                      const DateTimeFormatOptions& options = {});
QString GetCustomDateFormatString(const DateTimeFormatSettings& settings, const DateTimeFormatOptions& options = {});
QString GetCustomTimeFormatString(const DateTimeFormatSettings& settings, const DateTimeFormatOptions& options = {},
                                  bool includeMilliseconds = false, bool includeOffset = false);

/// Keeps the letters of a separator from being read as parts of a date.
QString EscapeSeparator(const QString& separator);
/// Makes "/", ":" and "%" appear as typed, whatever the locale.
QString EscapeCustomDateTimeFormatStringForUse(const QString& pattern);

/// The locale that a culture name such as "de-CH" stands for, or the fallback when it is empty or unknown.
QLocale GetLocale(const QString& language, const QLocale& fallback = {});

/// The names under which the formats are listed: "Day/Month/Year".
QString GetDateFormatForDisplay(CustomDateFormat format, const QString& defaultSeparatorOverride = {});
QString GetTimeFormatForDisplay(CustomTimeFormat format, const QString& defaultSeparatorOverride = {});

} // namespace DateTimeFormatSettingsHelper

} // namespace Vistaloom
