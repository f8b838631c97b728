/*
 * For turns a file's loaded properties into the lines and stars of its thumbnail. RequiredSize and
 * NeedsExtraProperties answer from the settings alone, without a file, what room to reserve and
 * what to load. All three go by the same ImageInfoParts, so a part that is added to one has to be
 * considered in the others.
 */
#include "ImageGridComponent/Items/ImageGridItemInfo.h"

#include "Settings/Formats/DateTimeFormatSettingsHelper.h"
#include "Settings/Formats/ImageInfoParts.h"
#include "Storage/CustomFile.h"
#include "Storage/FileInfo/FileInfoText.h"

namespace Vistaloom {

namespace {

// Each part that is on counts as one line, so a name with a date makes 2.
int LineCountOf(const ImageInfoParts& parts) {
    return parts.Name + parts.Title + parts.Date + parts.Basic + parts.Extended;
}

int MinWidthOf(const ImageInfoParts& parts) {
    if (parts.Basic)
        return parts.Extended ? 140 : 120;
    if (parts.Name || parts.Title)
        return parts.Date ? 110 : 100;
    return 70; // Of the stars.
}

QString Join(const QStringList& parts) {
    return parts.join(QStringLiteral("   "));
}

QString BasicLine(const BasicMediaProperties& basic) {
    QStringList parts;
    // An empty optional compares as less than any value, so both are known to be set where they
    // are dereferenced. The duration below relies on the same.
    if (basic.Width > 0U && basic.Height > 0U)
        parts << QStringLiteral("%1 × %2").arg(*basic.Width).arg(*basic.Height);
    if (basic.FileSize)
        parts << FileInfoText::GetFileSizeString(static_cast<double>(*basic.FileSize));
    if (basic.Duration > TimeSpan())
        parts << FileInfoText::GetDurationString(*basic.Duration);
    return Join(parts);
}

} // namespace

ImageGridItemInfo ImageGridItemInfo::For(const CustomFile& file, const ThumbnailViewSettings& settings,
                                         const DateTimeFormatSettings& dateFormat) {
    const BasicMediaProperties* basic = file.BasicMediaProperties().get();
    if (!basic)
        return {};
    const ExtraMediaProperties* extra = file.ExtraMediaProperties().get();
    const auto parts = ImageInfoParts::Of(settings.ImageInfo);
    const QString title = extra ? FileInfoText::TruncateString(extra->Title).simplified() : QString();
    auto date = basic->DateTaken;
    // The date taken comes first; the date modified replaces it only if the settings allow.
    if (!date && basic->DateModified && settings.ImageInfoDateModifiedFallback)
        date = basic->DateModified->ToLocalTime();

    ImageGridItemInfo info;
    if (parts.Name)
        info.Headings << basic->Name;
    // Without a title or a name to replace it, this adds an empty heading, which is removed below.
    if (parts.Title)
        info.Headings << (title.isEmpty() && parts.NameWithoutTitle ? basic->Name : title);
    if (parts.Date && date)
        info.Details << DateTimeFormatSettingsHelper::FormatDateTime(dateFormat, *date);
    if (parts.Basic)
        info.Details << BasicLine(*basic);
    if (parts.Extended)
        info.Details << Join(FileInfoText::GetExtendedInfo(extra));
    // Empty lines would otherwise count in LineCount and leave gaps.
    info.Headings.removeAll(QString());
    info.Details.removeAll(QString());

    if (settings.ImageInfoRating && extra)
        info.Rating = static_cast<int>(extra->Rating.value_or(0));
    // Centred only when a single thing is shown: the stars alone, or the name alone.
    info.IsCentered =
        settings.ImageInfo == (settings.ImageInfoRating ? ImageInfoOption::None : ImageInfoOption::NameOnly);
    return info;
}

QSize ImageGridItemInfo::RequiredSize(const ThumbnailViewSettings& settings) {
    constexpr int padding = 10;
    const auto parts = ImageInfoParts::Of(settings.ImageInfo);
    const int lineCount = LineCountOf(parts) + settings.ImageInfoRating;
    // A name, a date and the stars make 3 lines, so 110 by 55.
    return lineCount == 0 ? QSize(0, 0) : QSize(MinWidthOf(parts), padding + lineCount * LineHeight);
}

// The rating, the title and the extended line are all read from the extra properties, which are
// otherwise not worth loading.
bool ImageGridItemInfo::NeedsExtraProperties(const ThumbnailViewSettings& settings) {
    const auto parts = ImageInfoParts::Of(settings.ImageInfo);
    return settings.ImageInfoRating || parts.Title || parts.Extended;
}

} // namespace Vistaloom
