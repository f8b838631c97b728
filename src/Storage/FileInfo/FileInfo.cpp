/*
 * Builds the texts and flags of an information panel from the records of one file or several. The
 * records are wrapped as raw pointers, and a value is shown where the files agree on it; where
 * they disagree it is left empty, and for some fields a flag says so. Several files go through
 * that comparison alone. A single file takes its name, size and date from its own record, then
 * lets the shown frame's record stand in for it, and adds what the loaded source tells about
 * decoding, frames and colour. The settings choose the date format, map service and colour notes.
 */
#include "Storage/FileInfo/FileInfo.h"

#include "Imaging/Metadata/Display/MetadataDisplayHelper.h"
#include "MediaLayout/MediaPropertiesHelper.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "MediaSources/MediaLoadErrorMessageHelper.h"
#include "Platform/NumberText.h"
#include "Settings/Formats/DateTimeFormatSettingsHelper.h"
#include "Settings/Model/SessionSettings.h"
#include "Storage/FileInfo/FileInfoText.h"

namespace Vistaloom {

using namespace FileInfoText;
using Basic = BasicMediaProperties;
using Extra = ExtraMediaProperties;
using Photo = ExtraPhotoProperties;
using Video = ExtraVideoProperties;

namespace {

/// The records that describe one file or frame; each may be null.
struct Records {
    // Not owned: the FileInfoRecords or frame properties that hold the records must outlive this
    // and the Agreement made from it.
    const Basic* BasicRecord = nullptr;
    // Held as the common base of photo and video records; Get finds out which kind it is.
    const Extra* ExtraRecord = nullptr;

    /// A record that is missing, or of the other kind, has only empty values.
    template <typename Record, typename Value>
    Value Get(Value Record::* member) const {
        // The member's class picks the record: a Basic member reads the basic one, others need the
        // extra record to be of that class. A Video member asked of a photo thus gives an empty
        // value, while an Extra member works for both.
        const Record* record = nullptr;
        if constexpr (std::is_same_v<Record, Basic>)
            record = BasicRecord;
        else
            record = dynamic_cast<const Record*>(ExtraRecord);
        return record ? record->*member : Value();
    }
};

bool AreEqual(const QString& a, const QString& b) {
    return AreStringsEqualUpToMaxLength(a, b);
}

bool AreEqual(const QStringList& a, const QStringList& b) {
    return AreStringArraysEqualUpToMaxLength(a, b);
}

// Serves the other types. For texts and text lists the two overloads above win, since a plain
// function is preferred to a template that fits equally well.
template <typename Value>
bool AreEqual(const Value& a, const Value& b) {
    return a == b;
}

/// The values on which a number of files agree.
class Agreement {
public:
    explicit Agreement(std::vector<Records> all) : all(std::move(all)) {}

    /// Empty when the files disagree, which `isDifferent` is then told.
    template <typename Member>
    auto Value(Member member, bool* isDifferent = nullptr) const {
        return Shared([member](const Records& records) { return records.Get(member); }, isDifferent);
    }

    /// The same for a value of which zero means none.
    template <typename Record, typename Number>
    std::optional<Number> NonZero(std::optional<Number> Record::* member, bool* isDifferent = nullptr) const {
        // Missing becomes zero before the comparison, so a file rated 0 and one without a rating
        // agree instead of being marked as different.
        const Number value =
            Shared([member](const Records& records) { return records.Get(member).value_or(Number()); }, isDifferent);
        return value == Number() ? std::nullopt : std::optional(value);
    }

    /// A file's text as the panel shows it, without the padding and control characters it may hold.
    template <typename Record>
    QString Text(QString Record::* member, bool* isDifferent = nullptr) const {
        // The files are compared by their raw text; cleaning and shortening come after.
        return TruncateString(MetadataDisplayHelper::ShownText(Value(member, isDifferent)));
    }

    template <typename Record>
    QString Text(QStringList Record::* member, bool* isDifferent = nullptr) const {
        // The entries are cleaned one by one, before the separators are added.
        QStringList items = Value(member, isDifferent);
        for (QString& item : items)
            item = MetadataDisplayHelper::ShownText(std::move(item));
        return TruncateString(items.join(", "));
    }

private:
    template <typename Read>
    auto Shared(Read read, bool* isDifferent) const {
        // With no files, a record without pointers is read, which gives an empty value and no
        // disagreement.
        auto first = read(all.empty() ? Records() : all.front());
        if (std::ranges::all_of(all, [&](const Records& other) { return AreEqual(first, read(other)); }))
            return first;
        // Set but never cleared, so one flag can gather several reads, as it does for latitude and
        // longitude.
        if (isDifferent)
            *isDifferent = true;
        return decltype(first)();
    }

    std::vector<Records> all;
};

template <typename Value, typename Format>
QString TextOf(const std::optional<Value>& value, const Format& format) {
    return value ? format(*value) : QString();
}

QString NumberText(const std::optional<double>& value, QStringView pattern, const char* unit = "") {
    return value ? FormatNumber(*value, pattern) + unit : QString();
}

QString DateText(const std::optional<DateTimeOffset>& date, const SessionSettings& settings) {
    return date ? DateTimeFormatSettingsHelper::FormatDateTime(settings.StandardDateTimeFormat, *date) : QString();
}

QString SizeText(double width, double height) {
    return FormatNumber(width, u"0") + " by " + FormatNumber(height, u"0");
}

QString JoinOnOneLine(QStringList values) {
    // Empty values go first, so a missing one leaves no double gap.
    values.removeAll(QString());
    return values.join("    ");
}

QString NamesText(const CustomFileList& files) {
    constexpr std::size_t maxNames = 3;
    if (files.empty())
        return "No current file";
    QStringList names;
    for (const auto& file : files | std::views::take(maxNames))
        names << file->File()->Name();
    // Five files give three names and "+ 2 others", four give "+ 1 other", and up to three give no
    // suffix.
    const std::size_t others = files.size() - names.size();
    return names.join(", ") + (others ? QString(" + %1 %2").arg(others).arg(others == 1 ? "other" : "others") : "");
}

QString MapLink(LocationLinkOption service, double latitude, double longitude) {
    const auto link = [&](const char* pattern) {
        // The C locale keeps the dot as decimal sign; a comma would run into the one that
        // separates the coordinates in some of the links.
        return QString(pattern).arg(FormatNumber(latitude, u"0.######", QLocale::c()),
                                    FormatNumber(longitude, u"0.######", QLocale::c()));
    };
    switch (service) {
    case LocationLinkOption::GoogleMaps: return link("https://www.google.com/maps/place/%1,%2");
    case LocationLinkOption::BingMaps: return link("https://www.bing.com/maps?q=%1,%2");
    case LocationLinkOption::OpenStreetMap: return link("https://www.openstreetmap.org/?mlat=%1&mlon=%2");
    // The remaining options give an empty link.
    default: return {};
    }
}

std::vector<Records> PointersOf(const FileInfoRecords& taken) {
    std::vector<Records> records;
    records.reserve(taken.Files.size());
    for (const FileInfoRecords::Record& file : taken.Files)
        records.push_back({file.Basic.get(), file.Extra.get()});
    return records;
}

void DescribeFiles(FileInfo& info, const FileInfoRecords& taken, const Agreement& own,
                   const SessionSettings& settings) {
    // With videos and other files mixed, both flags are false.
    info.IsImage = taken.AreNoneVideos;
    info.IsVideo = taken.AreAllVideos;
    info.FileName = taken.Names;
    // Files whose paths differ leave this empty, and both folder flags below are then off.
    info.FileLocation = own.Value(&Basic::Path);
    info.CanOpenParentFolder = info.CanLoadParentFolder = !info.FileLocation.isEmpty();
    info.FileSizeString = TextOf(own.Value(&Basic::FileSize), GetFileSizeString);
    info.DateModifiedString = DateText(own.Value(&Basic::DateModified), settings);
}

void DescribeFrame(FileInfo& info, const FileInfoShownFile& shown) {
    const MediaFramePropertiesWrapper* frame = shown.FrameProperties.get();
    // The first source that is there decides, even when its count is 0: the decoder's properties,
    // then a canvas, then the frame's photo record.
    std::uint32_t count = 0;
    if (frame && frame->ExtraPropertiesFromMediaSource)
        count = frame->ExtraPropertiesFromMediaSource->FrameCount;
    else if (const auto* canvas = qobject_cast<const CustomCanvasBitmapSource*>(shown.MediaSource.get()))
        count = canvas->FrameCount();
    else if (frame)
        count = Records{nullptr, frame->ExtraMediaProperties.get()}.Get(&Photo::FrameCount).value_or(0);
    // FrameIndex counts from zero, so index 2 of 10 reads "Frame 3 of 10". A count of 0 or 1 gets
    // no text.
    if (count > 1)
        info.FrameString = QString("Frame %1 of %2").arg(frame ? frame->FrameIndex + 1 : 1).arg(count);
}

void DescribeGeometry(FileInfo& info, const Agreement& shared, const CustomMediaSource* source) {
    std::optional<double> width = shared.Value(&Basic::Width), height = shared.Value(&Basic::Height);
    // A loaded source that is no preview overrides the recorded size, unless one of its sides is
    // 0. With several files the source is null, and the size they agree on stands.
    if (source && source->PreviewType() == CustomMediaSourcePreviewType::None) {
        if (const auto size = source->Dimensions(); size && size->Width != 0 && size->Height != 0) {
            width = std::nearbyint(size->Width);
            height = std::nearbyint(size->Height);
        }
    }
    if (width && height) {
        info.DimensionsString = SizeText(*width, *height);
        // A height of 0 cannot be divided by, so the ratio then stays empty while the dimensions
        // are still shown.
        if (*height > 0)
            info.AspectRatioString = GetAspectRatioString(*width / *height);
    }

    // A code of 0 counts as none and shows nothing, whereas a code whose rotation has no text
    // shows as "Normal".
    if (const auto code = shared.NonZero(&Basic::Orientation)) {
        const QString text = MediaPropertiesHelper::GetCustomFlipRotationText(
            MediaPropertiesHelper::GetCustomFlipRotation(static_cast<PhotoOrientation>(*code)), true);
        info.OrientationString = text.isEmpty() ? "Normal" : text;
    }
}

void DescribeContent(FileInfo& info, const Agreement& shared, const SessionSettings& settings) {
    info.DateTakenString = DateText(shared.Value(&Basic::DateTaken, &info.DateTakenIsDifferent), settings);
    info.TitleString = shared.Text(&Extra::Title, &info.TitleIsDifferent);
    info.KeywordsString = shared.Text(&Extra::Keywords, &info.KeywordsIsDifferent);
    info.AuthorsString = shared.Text(&Extra::Authors, &info.AuthorsIsDifferent);
    info.CopyrightString = shared.Text(&Extra::Copyright, &info.CopyrightIsDifferent);
    // 0 stands for no rating, and also for files that disagree; the flag tells the two apart.
    info.Rating = shared.NonZero(&Extra::Rating, &info.RatingIsDifferent).value_or(0);
    info.HasRating = info.Rating != 0;

    // Both reads share the flag, so a difference in either one marks the location.
    const auto latitude = shared.Value(&Extra::Latitude, &info.LocationTakenIsDifferent);
    const auto longitude = shared.Value(&Extra::Longitude, &info.LocationTakenIsDifferent);
    // One coordinate alone gives neither text nor link. 12.5 and 3.25 read "(12.5°, 3.25°)" where
    // the decimal sign is a dot.
    if (latitude && longitude) {
        info.LocationTakenString =
            '(' + NumberText(latitude, u"0.######", "°, ") + NumberText(longitude, u"0.######", "°)");
        info.LocationTakenUrl = MapLink(settings.LocationLinkOption, *latitude, *longitude);
    }
    info.AltitudeString = NumberText(shared.Value(&Extra::Altitude), u"0.##", "m");
}

void DescribeCamera(FileInfo& info, const Agreement& shared) {
    // Maker and model share this flag, so files that differ in one of them show no device rather
    // than half of a name.
    bool isOtherDevice = false;
    const QString maker = MetadataDisplayHelper::ShownText(shared.Value(&Photo::CameraManufacturer, &isOtherDevice));
    const QString model = MetadataDisplayHelper::ShownText(shared.Value(&Photo::CameraModel, &isOtherDevice));
    // A model that begins with its maker stands alone: "Abc" and "ABC 10" give "ABC 10", while
    // "Abc" and "X 10" give "Abc X 10". An empty maker gives the model, and an empty model gives
    // the maker, with the joining space trimmed.
    if (!isOtherDevice)
        info.DeviceString =
            TruncateString(model.startsWith(maker, Qt::CaseInsensitive) ? model : (maker + ' ' + model).trimmed());

    info.ExposureTimeString = TextOf(shared.Value(&Photo::ExposureTime), GetExposureTimeString);
    info.FNumberString = TextOf(shared.Value(&Photo::FNumber), GetFNumberString);
    info.IsoSpeedString = TextOf(shared.Value(&Photo::IsoSpeed), GetIsoSpeedString);
    info.FocalLengthString = NumberText(shared.Value(&Photo::FocalLength), u"0.##", " mm");
    info.ExposureBiasString = NumberText(shared.Value(&Photo::ExposureBias), u"0.#");
    info.PeopleString = shared.Text(&Photo::PeopleNames);
}

QString ColorSpaceText(const ExtraPropertiesFromMediaSource& decoded, const SessionSettings& settings,
                       std::optional<bool> disableInputColorTransform) {
    // No text unless images are rendered as canvas bitmaps and the decoder delivered a profile.
    if (settings.ImageRenderMode != CustomImageRenderMode::CanvasBitmap || !decoded.ColorProfileInfo)
        return {};

    const bool matches = decoded.ColorProfileMatchesPixelFormat;
    // The caller's choice, when given, replaces the setting that turns the transform off. A
    // profile that does not match the pixel format counts as applied only if the settings do not
    // demand a match.
    const bool isApplied = !disableInputColorTransform.value_or(settings.DisableInputColorTransform) &&
                           settings.InputImageUseEmbeddedProfile &&
                           (matches || !settings.RequireEmbeddedProfileMatchesPixelFormat);
    // Both notes can appear together, as in "(does not match pixel format, not applied)".
    QStringList notes;
    if (!matches)
        notes << "does not match pixel format";
    if (!isApplied)
        notes << "not applied";
    // Assigned, not appended: a failure replaces the notes above.
    if (decoded.FailedToApplyColorProfile)
        notes = QStringList{"failed to apply"};

    const QString& description = decoded.ColorProfileInfo->Description;
    return (description.isEmpty() ? "Unknown" : TruncateString(description)) +
           (notes.isEmpty() ? QString() : " (" + notes.join(", ") + ')');
}

void DescribeVideo(FileInfo& info, const Agreement& shared) {
    // Duration, year, frame rate and bit rate are read through NonZero, so a 0 in a record leaves
    // the text empty instead of being shown as a value.
    info.DurationString = TextOf(shared.NonZero(&Basic::Duration), FileInfoText::GetDurationString);
    info.SubtitleString = shared.Text(&Video::Subtitle, &info.SubtitleIsDifferent);
    info.PublisherString = shared.Text(&Video::Publisher, &info.PublisherIsDifferent);
    info.YearString = NumberText(shared.NonZero(&Video::Year, &info.YearIsDifferent), u"0");
    info.ProducersString = shared.Text(&Video::Producers, &info.ProducersIsDifferent);
    info.WritersString = shared.Text(&Video::Writers, &info.WritersIsDifferent);
    info.DirectorsString = shared.Text(&Video::Directors, &info.DirectorsIsDifferent);
    info.FourCCString = Video::GetFourCCString(shared.NonZero(&Video::FourCC));
    info.FramerateString = TextOf(shared.NonZero(&Video::Framerate), GetFramerateString);
    info.BitrateString = TextOf(shared.NonZero(&Video::Bitrate), GetBitrateString);
}

void DescribeDecoding(FileInfo& info, const FileInfoShownFile& shown) {
    if (!shown.MediaSource) {
        // Without a source there is just the load error to report, and without load information
        // the text stays empty. The preview fields are not touched.
        info.DecodeErrorString = TextOf(shown.LoadInfo, MediaLoadErrorMessageHelper::GetSimpleErrorMessage);
        return;
    }
    const auto* image = qobject_cast<const CustomImageSource*>(shown.MediaSource.get());
    // The cast gives null for a source that is no image, so a video leaves here as well.
    if (!image || image->PreviewType() == CustomMediaSourcePreviewType::None)
        return;

    info.IsPreview = true;
    // A preview is laid out at the size of the image that it stands for, so its own is that of its pixels.
    if (const auto frame = image->CurrentFrameForDisplay())
        info.PreviewDimensionsString = SizeText(frame->LevelSize(0).width(), frame->LevelSize(0).height());
    // Initial is the preview that stands in during loading; the other kinds tell the user that the
    // main image failed.
    info.DecodeWarningString = image->PreviewType() == CustomMediaSourcePreviewType::Initial
                                   ? "Showing a preview while the full image loads."
                                   : "Failed to decode the main image, but decoded a preview instead.";
}

/// What the files or the frame say of themselves.
void DescribeShared(FileInfo& info, const Agreement& shared, const CustomMediaSource* source,
                    const SessionSettings& settings) {
    DescribeGeometry(info, shared, source);
    DescribeContent(info, shared, settings);
    DescribeCamera(info, shared);
    DescribeVideo(info, shared);
}

} // namespace

FileInfoRecords FileInfoRecords::Take(const CustomFileList& files) {
    FileInfoRecords taken = Begin(files);
    for (const auto& file : files)
        taken.Add(*file);
    return taken;
}

// Begin and Add can also be called one by one. Add must then get the files of the same list, since
// the names are settled here and do not grow with it.
FileInfoRecords FileInfoRecords::Begin(const CustomFileList& files) {
    FileInfoRecords taken;
    taken.Files.reserve(files.size());
    taken.Names = NamesText(files);
    return taken;
}

void FileInfoRecords::Add(const CustomFile& file) {
    Files.push_back({file.BasicMediaProperties(), file.ExtraMediaProperties()});
    const bool isVideo = file.IsVideo();
    // Once false, a flag stays false: a single video clears AreNoneVideos, and a single file of
    // another kind clears AreAllVideos.
    AreNoneVideos = AreNoneVideos && !isVideo;
    AreAllVideos = AreAllVideos && isVideo;
}

// Frame, decoding, colour and pixel format texts are not filled in here, as they describe a single
// shown file.
FileInfo FileInfo::FromSeveralFiles(const FileInfoRecords& records, const SessionSettings& settings) {
    FileInfo info;
    const Agreement shared(PointersOf(records));
    DescribeFiles(info, records, shared, settings);
    DescribeShared(info, shared, nullptr, settings);
    return info;
}

FileInfo FileInfo::FromFiles(const CustomFileList& files, const SessionSettings& settings,
                             const FileInfoShownFile& shown, std::optional<bool> disableInputColorTransform) {
    const FileInfoRecords taken = FileInfoRecords::Take(files);
    // An empty list goes this way too and gets "No current file" as its name.
    if (files.size() != 1)
        return FromSeveralFiles(taken, settings);

    std::vector<Records> records = PointersOf(taken);
    FileInfo info;
    // Must come before the frame's record takes over below: location, size and modification date
    // are those of the file. The vector is copied here because it is still needed.
    DescribeFiles(info, taken, Agreement(records), settings);

    const MediaFramePropertiesWrapper* frame = shown.FrameProperties.get();
    // The frame's records replace the file's entirely. What the frame lacks stays empty and is not
    // looked up in the file.
    if (frame)
        records.front() = {frame->BasicMediaProperties.get(), frame->ExtraMediaProperties.get()};
    const Agreement shared(std::move(records));
    DescribeShared(info, shared, shown.MediaSource.get(), settings);

    DescribeFrame(info, shown);
    DescribeDecoding(info, shown);
    // The same rule holds here: a frame without decoded properties does not fall back to those of
    // the file.
    const auto& decoded =
        frame ? frame->ExtraPropertiesFromMediaSource : files.front()->ExtraPropertiesFromMediaSource();
    if (decoded) {
        info.ColorSpaceString = ColorSpaceText(*decoded, settings, disableInputColorTransform);
        info.PixelFormatString = TextOf(decoded->PixelFormatInfo, std::mem_fn(&CustomPixelFormatInfo::GetInfoString));
    }
    // The decoded format comes first, then the stored one, then the bit depth, where 24 gives "24
    // bpp". A later source is used just when the text is still empty.
    if (info.PixelFormatString.isEmpty())
        info.PixelFormatString = TextOf(shown.StoredPixelFormat, std::mem_fn(&CustomPixelFormatInfo::GetInfoString));
    if (info.PixelFormatString.isEmpty())
        info.PixelFormatString = NumberText(shared.NonZero(&Photo::PixelBitDepth), u"0", " bpp");
    return info;
}

QString FileInfo::FileSizeDateModifiedString() const {
    return JoinOnOneLine({FileSizeString, DateModifiedString});
}

QString FileInfo::DimensionsWithRatioString() const {
    // The ratio can be missing while the size is known, and the brackets are then left out.
    if (DimensionsString.isEmpty() || AspectRatioString.isEmpty())
        return DimensionsString;
    return DimensionsString + "   (" + AspectRatioString + ')';
}

QString FileInfo::ExposureTimeFNumberIsoFocalLengthString() const {
    return JoinOnOneLine({ExposureTimeString, FNumberString, IsoSpeedString, FocalLengthString});
}

} // namespace Vistaloom
