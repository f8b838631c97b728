/*
 * Turns property values into display text and compares values up to a bounded length. The ratio
 * formatters share MathHelperCore::DoubleToRatio, whose NaN numerator becomes an empty string
 * here. GetExposureTimeString passes that emptiness on, and GetExtendedInfo finally drops it, so a
 * value that cannot be shown leaves no gap in the list.
 */
#include "Storage/FileInfo/FileInfoText.h"

#include "Foundation/MathHelperCore.h"
#include "Imaging/Metadata/MediaProperties.h"
#include "Platform/FileSizeText.h"
#include "Platform/NumberText.h"

#include <algorithm>

namespace Vistaloom::FileInfoText {

namespace {

// Bounds each string compared and, for lists, also the running total, so texts that differ only
// beyond it count as equal.
constexpr qsizetype maxStringComparisonLength = 4096;

} // namespace

QString TruncateString(const QString& text, qsizetype maxLength) {
    // At least 4, so that one character is left before the dots. With a limit of 10, a text of 12
    // becomes its first 7 characters and "...".
    maxLength = std::max<qsizetype>(maxLength, 4);
    return text.size() > maxLength ? text.left(maxLength - 3) + "..." : text;
}

bool AreStringsEqualUpToMaxLength(const QString& a, const QString& b) {
    return QStringView(a).left(maxStringComparisonLength) == QStringView(b).left(maxStringComparisonLength);
}

bool AreStringArraysEqualUpToMaxLength(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype index = 0, length = 0; index < a.size() && length < maxStringComparisonLength; ++index) {
        if (!AreStringsEqualUpToMaxLength(a[index], b[index]))
            return false;
        // The 2 added for each entry makes even empty strings use up the limit, so a list of them
        // ends the loop after 2048 entries.
        length += a[index].size() + 2;
    }
    return true;
}

QString DoubleToRatioString(double value) {
    const auto [numerator, denominator] = MathHelperCore::DoubleToRatio(value, false);
    if (std::isnan(numerator))
        return {};
    if (denominator == 1)
        return FormatNumber(numerator, u"0.####");

    // Splits off the whole part from the absolute value and puts the sign in front. 13/10 gives
    // whole 1 and rest 3, so "1 3/10"; -13/10 gives "-1 3/10"; 1/250 has whole 0, which is left
    // out.
    const double whole = std::trunc(std::abs(numerator) / denominator);
    const double rest = std::abs(numerator) - whole * denominator;
    return QString(numerator < 0 ? "-" : "") + (whole != 0 ? FormatNumber(whole, u"0") + ' ' : QString()) +
           FormatNumber(rest, u"0") + '/' + FormatNumber(denominator);
}

QString GetAspectRatioString(double widthOverHeight) {
    const auto [numerator, denominator] = MathHelperCore::DoubleToRatio(widthOverHeight, false);
    if (std::isnan(numerator))
        return {};
    return FormatNumber(numerator, u"0.###") + " : " + FormatNumber(denominator, u"0");
}

QString GetVisibleAreaString(double left, double top, double width, double height) {
    const auto whole = [](double value) { return FormatNumber(std::nearbyint(value), u"0"); };
    return whole(width) + " by " + whole(height) + " at (" + whole(left) + ", " + whole(top) + ")";
}

QString GetExposureTimeString(double seconds) {
    const QString ratio = DoubleToRatioString(seconds);
    return ratio.isEmpty() ? ratio : ratio + " s";
}

QString GetDurationString(TimeSpan duration) {
    // Hours are the total and do not wrap at a day: 26 hours, 3 minutes and 4 seconds read
    // "26:03:04".
    const auto hours = static_cast<long long>(duration.TotalHours());
    return QString::asprintf("%02lld:%02d:%02d", hours, duration.Minutes(), duration.Seconds());
}

QString GetFileSizeString(double bytes) {
    return FormatFileSize(bytes);
}

QString GetFNumberString(double value) {
    return "f/" + FormatNumber(value, u"0.#");
}

QString GetIsoSpeedString(std::uint32_t value) {
    return "ISO " + QString::number(value);
}

QString GetFramerateString(double framesPer1000Seconds) {
    // The rate comes as frames per 1000 seconds, so 29970 is shown as 29.97.
    return FormatNumber(framesPer1000Seconds / 1000, u"0.##") + " fps";
}

QString GetBitrateString(double bitsPerSecond) {
    return FormatNumber(bitsPerSecond / 1000, u"0.#") + " kbps";
}

QStringList GetExtendedInfo(const ExtraMediaProperties* extra) {
    QStringList parts;
    // A cast of null yields null, so a null argument matches neither branch and gives an empty
    // list.
    if (const auto* photo = dynamic_cast<const ExtraPhotoProperties*>(extra)) {
        if (photo->ExposureTime)
            parts << GetExposureTimeString(*photo->ExposureTime);
        if (photo->FNumber)
            parts << GetFNumberString(*photo->FNumber);
        if (photo->IsoSpeed)
            parts << GetIsoSpeedString(*photo->IsoSpeed);
    } else if (const auto* video = dynamic_cast<const ExtraVideoProperties*>(extra)) {
        parts << ExtraVideoProperties::GetFourCCString(video->FourCC);
        // An empty optional compares less than any value, so this one test rules out both an
        // unknown rate and zero.
        if (video->Framerate > 0U)
            parts << GetFramerateString(*video->Framerate);
        if (video->Bitrate > 0U)
            parts << GetBitrateString(*video->Bitrate);
    }
    parts.removeAll(QString());
    return parts;
}

} // namespace Vistaloom::FileInfoText
