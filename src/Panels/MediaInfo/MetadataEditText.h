// What the media info panel's editors show of a value, and how they read back what was typed: locations, altitudes and
// dates taken. Texts are in the user's locale; the numbers of a location read either mark as the decimal one. Plain
// functions, any thread.
#pragma once

#include "Platform/DateTimeOffset.h"

#include <QLocale>

#include <variant>

namespace Vistaloom::MetadataEditText {

struct Coordinates {
    double Latitude = 0;
    double Longitude = 0;

    bool operator==(const Coordinates&) const = default;
};

inline const QString InvalidLocationText = "The location is in an invalid format.";
inline const QString InvalidAltitudeText = "The altitude must be empty or a number.";
inline const QString AltitudeWithoutLocationText = "You cannot specify an altitude without a location.";
/// What the location box holds for files whose positions differ; saved as it is, each keeps its own.
inline const QString SeveralLocationsText = "Several locations";
inline const QString AltitudeOfSeveralLocationsText =
    "The files are in several locations: type the location to give them an altitude.";
inline const QString InvalidDateText = "The date is in an invalid format.";

/// "48.8566140, 2.3522" as the editor shows it: at most seven decimals.
QString FormatLocation(Coordinates location, const QLocale& locale = {});
/// At most two decimals.
QString FormatAltitude(double altitude, const QLocale& locale = {});

/// Decimal degrees ("48.8566, 2.3522", "33.9s 18.4e", "33.9 S 18.4 E") or degrees, minutes and seconds
/// (48°51'24"N 2°21'8"E). A reference letter stands right after its number or alone after spaces; south and west
/// are negative. Nothing for an invalid text or one out of range.
std::optional<Coordinates> ParseLocation(const QString& text);
/// A finite number in the locale's form, or with "." as its decimal mark.
std::optional<double> ParseAltitude(const QString& text, const QLocale& locale = {});

/// "2020-07-14 09:05:03.25", in the date's own offset.
QString FormatDateTaken(const DateTimeOffset& date, const QLocale& locale = {});
/// That form with or without its fraction, ISO 8601, and the locale's short and long forms; with an offset ("+02:00",
/// "Z") or without, which is local time at that date.
std::optional<DateTimeOffset> ParseDateTaken(const QString& text, const QLocale& locale = {});

/// Each CR LF, then each CR, becomes LF.
QString NormalizeLineBreaks(QString text);

} // namespace Vistaloom::MetadataEditText
