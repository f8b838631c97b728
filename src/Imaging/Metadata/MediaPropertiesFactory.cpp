/*
 * Turns a dictionary of file properties into typed records for photos and videos, and lists the
 * keys that belong to each kind. The Create functions for these records start from an empty one
 * and pass it to the Load functions, which can also update an existing record. Dictionary values
 * go through the small Load overloads or LoadRating, where trimming, conversion and clearing
 * happen. The common loader and the photo and video loaders write different fields, so the order
 * of those calls doesn't matter.
 */
#include "Imaging/Metadata/MediaPropertiesFactory.h"

#include "Foundation/RatingHelper.h"

namespace Vistaloom::MediaPropertiesFactory {
namespace {

using namespace PropertyKeys;

// Earlier years count as not known, both for the date a photo was taken and for the year of a
// video: 1601 clears the field, 1700 is kept.
constexpr int earliestYear = 1700;

PropertyKeyList WithCommonKeys(const PropertyKeyList& own) {
    // A copy, because the common list is shared by the photo and the video list.
    PropertyKeyList keys = ExtraMediaPropertiesKeysCommon();
    keys.insert(keys.end(), own.begin(), own.end());
    return keys;
}

/// Sets a field from a key that is present. `convert` may refuse the value by giving nothing.
template <typename T, typename Field, typename Convert = std::identity>
void Load(const PropertyMap& dictionary, PropertyKey<T> key, std::optional<Field>& field, Convert convert = {}) {
    if (dictionary.contains(key)) {
        const std::optional<T> value = key.Get(dictionary);
        // `convert` may return a plain value or an optional. Wrapping either in optional<Field>
        // keeps a refusal empty, so a refused value clears the field and doesn't leave the old one
        // standing.
        field = value ? std::optional<Field>(convert(*value)) : std::nullopt;
    }
}

void Load(const PropertyMap& dictionary, PropertyKey<QString> key, QString& field) {
    if (dictionary.contains(key))
        field = key.Get(dictionary).value_or(QString()).trimmed();
}

void Load(const PropertyMap& dictionary, PropertyKey<QStringList> key, QStringList& field) {
    if (const auto entries = key.Get(dictionary)) {
        // Blank entries are dropped after trimming, so " sea " and "  " add just "sea".
        for (const QString& entry : *entries) {
            if (const QString text = entry.trimmed(); !text.isEmpty())
                field << text;
        }
    } else if (dictionary.contains(key)) {
        field.clear();
    }
}

template <typename T>
std::optional<T> KeepIf(bool condition, T value) {
    return condition ? std::optional(value) : std::nullopt;
}

/// A rating may be a number of any type; 0 for anything else.
std::uint32_t RatingNumber(const PropertyValue& value) {
    return std::visit(
        []<typename T>(const T& number) -> std::uint32_t {
            if constexpr (std::is_arithmetic_v<T>) {
                // In the default rounding mode halves go to the even number: 2.5 gives 2, 3.5
                // gives 4. The range is tested before the cast because converting a double outside
                // it is undefined; negative numbers and NaN fail the test and give 0.
                const double rounded = std::nearbyint(static_cast<double>(number));
                if (rounded >= 0 && rounded <= std::numeric_limits<std::uint32_t>::max())
                    return static_cast<std::uint32_t>(rounded);
            }
            return 0;
        },
        value);
}

// Stars win over the percentage whenever their key is present, even if the value is 0 or no
// number; the field is then cleared and the percentage isn't consulted. More than 5 stars are
// capped, so 7 gives 5. With neither key the field stays as it was.
void LoadRating(const PropertyMap& dictionary, std::optional<std::uint32_t>& field) {
    std::uint32_t stars = 0;
    if (const auto simple = dictionary.find(SimpleRating); simple != dictionary.end())
        stars = std::min(RatingNumber(simple->second), 5U);
    else if (const auto percent = dictionary.find(Rating); percent != dictionary.end())
        stars = RatingHelper::RatingToSimpleRating(RatingNumber(percent->second));
    else
        return;
    field = KeepIf(stars != 0, stars);
}

// Rounds to the nearest quarter turn before choosing the EXIF code: 90 gives 8, 180 gives 3, 270
// gives 6. Everything else gives 1, including 360, which is four quarters.
std::int32_t OrientationOfDegrees(std::uint32_t degrees) {
    const double quarters = std::nearbyint(degrees / 90.0);
    return quarters == 1 ? 8 : quarters == 2 ? 3 : quarters == 3 ? 6 : 1;
}

CustomMetadataColorSpace ColorSpaceOfTag(std::uint16_t tag) {
    using enum CustomMetadataColorSpace;
    // The first three enum values equal their tag numbers and can be cast. The limit matters:
    // casting 4 would yield Custom, which belongs to 0xFFFF alone, so 4 becomes Unknown.
    return tag <= 2 ? static_cast<CustomMetadataColorSpace>(tag) : tag == 0xFFFF ? Custom : Unknown;
}

} // namespace

const PropertyKeyList& BasicFilePropertiesKeys() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The language makes this initialization thread-safe; the other lists rely on the same rule.
    static const PropertyKeyList keys{DateModified, PropertyKeys::Size};
    return keys;
}

const PropertyKeyList& BasicPhotoPropertiesKeys() {
    static const PropertyKeyList keys{HorizontalSize, VerticalSize, Orientation, DateTaken};
    return keys;
}

const PropertyKeyList& BasicVideoPropertiesKeys() {
    static const PropertyKeyList keys{FrameWidth, FrameHeight, VideoOrientation, Duration};
    return keys;
}

const PropertyKeyList& ExtraMediaPropertiesKeysCommon() {
    // AltitudeRef has no field of its own but gives Altitude its sign. Both rating keys are listed
    // because LoadRating falls back from one to the other.
    static const PropertyKeyList keys{Title,    Latitude,     Longitude, Altitude, AltitudeRef,
                                      Keywords, SimpleRating, Rating,    Author,   Copyright};
    return keys;
}

const PropertyKeyList& ExtraPhotoPropertiesKeys() {
    static const PropertyKeyList keys =
        WithCommonKeys({PeopleNames, CameraManufacturer, CameraModel, FNumber, ExposureBias, FocalLength, IsoSpeed,
                        ExposureTime, ColorSpace, BitDepth, GpsVersion});
    return keys;
}

const PropertyKeyList& ExtraVideoPropertiesKeys() {
    static const PropertyKeyList keys =
        WithCommonKeys({SubTitle, Year, Producer, Writer, Publisher, TotalBitrate, Director, FourCC, FrameRate});
    return keys;
}

BasicMediaProperties CreateBasicMediaPropertiesFromDictionary(const PropertyMap& dictionary, bool isVideo, QString name,
                                                              QString path) {
    BasicMediaProperties properties{.Name = std::move(name), .Path = std::move(path)};
    LoadBasicMediaPropertiesFromDictionary(dictionary, properties, isVideo);
    return properties;
}

ExtraPhotoProperties CreateExtraPhotoPropertiesFromDictionary(const PropertyMap& dictionary) {
    ExtraPhotoProperties properties;
    LoadExtraMediaPropertiesFromDictionary(dictionary, properties);
    LoadExtraPhotoPropertiesFromDictionary(dictionary, properties);
    return properties;
}

ExtraVideoProperties CreateExtraVideoPropertiesFromDictionary(const PropertyMap& dictionary) {
    ExtraVideoProperties properties;
    LoadExtraMediaPropertiesFromDictionary(dictionary, properties);
    LoadExtraVideoPropertiesFromDictionary(dictionary, properties);
    return properties;
}

void LoadBasicMediaPropertiesFromDictionary(const PropertyMap& dictionary, BasicMediaProperties& properties,
                                            bool isVideo) {
    properties.IsVideo = isVideo;
    Load(dictionary, DateModified, properties.DateModified);
    Load(dictionary, PropertyKeys::Size, properties.FileSize);
    Load(dictionary, isVideo ? FrameWidth : HorizontalSize, properties.Width);
    Load(dictionary, isVideo ? FrameHeight : VerticalSize, properties.Height);
    // A video states its orientation in degrees, a photo as an EXIF code, of which only 1 to 8 are
    // kept. Fields of the other kind aren't touched: DateTaken for a video, Duration for a photo.
    if (isVideo) {
        Load(dictionary, VideoOrientation, properties.Orientation, OrientationOfDegrees);
        Load(dictionary, Duration, properties.Duration, [](std::uint64_t ticks) {
            return KeepIf(ticks != 0, TimeSpan::FromTicks(static_cast<std::int64_t>(ticks)));
        });
    } else {
        Load(dictionary, Orientation, properties.Orientation,
             [](int code) { return KeepIf(code >= 1 && code <= 8, code); });
        Load(dictionary, DateTaken, properties.DateTaken,
             [](DateTimeOffset date) { return KeepIf(date.Parts().Year >= earliestYear, date); });
    }
}

void LoadExtraMediaPropertiesFromDictionary(const PropertyMap& dictionary, ExtraMediaProperties& properties) {
    Load(dictionary, Title, properties.Title);
    Load(dictionary, Latitude, properties.Latitude);
    Load(dictionary, Longitude, properties.Longitude);
    // EXIF stores the altitude as a magnitude and marks below sea level with a reference of 1, so
    // 12 with 1 becomes -12. A number that is already negative isn't flipped again.
    Load(dictionary, Altitude, properties.Altitude,
         [&](double metres) { return metres > 0 && AltitudeRef.Get(dictionary) == 1 ? -metres : metres; });
    Load(dictionary, Keywords, properties.Keywords);
    LoadRating(dictionary, properties.Rating);
    Load(dictionary, Author, properties.Authors);
    Load(dictionary, Copyright, properties.Copyright);
}

void LoadExtraPhotoPropertiesFromDictionary(const PropertyMap& dictionary, ExtraPhotoProperties& properties) {
    Load(dictionary, CameraManufacturer, properties.CameraManufacturer);
    Load(dictionary, CameraModel, properties.CameraModel);
    Load(dictionary, PeopleNames, properties.PeopleNames);
    Load(dictionary, FNumber, properties.FNumber);
    Load(dictionary, ExposureBias, properties.ExposureBias);
    Load(dictionary, FocalLength, properties.FocalLength);
    Load(dictionary, IsoSpeed, properties.IsoSpeed);
    Load(dictionary, ExposureTime, properties.ExposureTime);
    Load(dictionary, ColorSpace, properties.ColorSpace, ColorSpaceOfTag);
    Load(dictionary, BitDepth, properties.PixelBitDepth);
}

void LoadExtraVideoPropertiesFromDictionary(const PropertyMap& dictionary, ExtraVideoProperties& properties) {
    Load(dictionary, SubTitle, properties.Subtitle);
    Load(dictionary, Year, properties.Year, [](std::uint32_t year) { return KeepIf(year >= earliestYear, year); });
    Load(dictionary, Producer, properties.Producers);
    Load(dictionary, Writer, properties.Writers);
    Load(dictionary, Publisher, properties.Publisher);
    Load(dictionary, TotalBitrate, properties.Bitrate);
    Load(dictionary, FrameRate, properties.Framerate);
    Load(dictionary, Director, properties.Directors);
    Load(dictionary, FourCC, properties.FourCC);
}

ExtraPropertiesFromMediaSource
CreateExtraPropertiesFromFrameInfo(std::optional<DateTimeOffset> fileModifiedDate,
                                   const std::optional<CustomCanvasBitmapSourceFrameInfo>& frameInfo,
                                   std::uint32_t frameCount) {
    // Without frame info the defaults apply: no profile, no pixel format, a matching profile and
    // no failure.
    const auto info = frameInfo.value_or(CustomCanvasBitmapSourceFrameInfo());
    // Filled by position: the profile precedes the pixel format here, the reverse of the frame
    // info. The two flags are both bool, so swapping them would still compile.
    return {fileModifiedDate,
            info.OriginalColorProfileInfo,
            info.OriginalPixelFormatInfo,
            info.ColorProfileMatchesPixelFormat,
            info.FailedToApplyColorProfile,
            frameCount};
}

} // namespace Vistaloom::MediaPropertiesFactory
