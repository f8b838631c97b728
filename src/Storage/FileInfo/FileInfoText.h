// A file's properties as people read them, in the user's locale.
#pragma once

#include "Platform/TimeSpan.h"

#include <QStringList>

#include <cstdint>

namespace Vistaloom {
struct ExtraMediaProperties;
}

namespace Vistaloom::FileInfoText {

/// A longer text is cut, and ends in "...".
QString TruncateString(const QString& text, qsizetype maxLength = 2048);

// Only so much of a value is compared as could ever be shown twice over.
bool AreStringsEqualUpToMaxLength(const QString& a, const QString& b);
bool AreStringArraysEqualUpToMaxLength(const QStringList& a, const QStringList& b);

/// "1 3/10"; empty for a value that is not a number.
QString DoubleToRatioString(double value);
/// "4 : 3"
QString GetAspectRatioString(double widthOverHeight);
/// "4000 by 3000 at (12, 0)": a part of an image, in whole pixels.
QString GetVisibleAreaString(double left, double top, double width, double height);
/// "1/250 s"
QString GetExposureTimeString(double seconds);
/// "01:02:03"
QString GetDurationString(TimeSpan duration);
/// "1235 kB", with 1 kB = 1000 bytes; a file of a few bytes reads 1 kB, only an empty one 0 kB.
QString GetFileSizeString(double bytes);
QString GetFNumberString(double value);
QString GetIsoSpeedString(std::uint32_t value);
QString GetFramerateString(double framesPer1000Seconds);
QString GetBitrateString(double bitsPerSecond);
/// Exposure, aperture and ISO speed; or codec, frame rate and bit rate. Those that are known, and none for null.
QStringList GetExtendedInfo(const ExtraMediaProperties* extra);

} // namespace Vistaloom::FileInfoText
