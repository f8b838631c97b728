// What is known about a media file without decoding it. Plain records; an empty text or optional means "not known".
#pragma once

#include "Imaging/Core/ColorDescription.h"
#include "Imaging/Core/CustomPixelFormatInfo.h"
#include "Platform/DateTimeOffset.h"

#include <QStringList>

#include <memory>

namespace Vistaloom {

enum class CustomMetadataColorSpace { None = 0, Srgb = 1, AdobeRgb = 2, Unknown = 3, Custom = 4 };

struct BasicMediaProperties {
    bool IsVideo = false;
    QString Name;
    QString Path; ///< Of the folder that holds the file.
    std::optional<std::uint64_t> FileSize;
    std::optional<DateTimeOffset> DateModified;
    std::optional<DateTimeOffset> DateTaken;
    /// Upright, for videos too: `Orientation` has been applied already.
    std::optional<std::uint32_t> Width;
    std::optional<std::uint32_t> Height;
    std::optional<std::int32_t> Orientation; ///< The EXIF code, 1 to 8.
    std::optional<TimeSpan> Duration;

    bool operator==(const BasicMediaProperties&) const = default;
};

struct ExtraMediaProperties {
    QString Title;
    std::optional<double> Latitude;  ///< Degrees, north positive.
    std::optional<double> Longitude; ///< Degrees, east positive.
    std::optional<double> Altitude;  ///< Metres, negative below sea level.
    QStringList Keywords;
    std::optional<std::uint32_t> Rating; ///< 1 to 5 stars.
    QStringList Authors;
    QString Copyright;

    virtual ~ExtraMediaProperties() = default;
    virtual std::unique_ptr<ExtraMediaProperties> Clone() const;
};

struct ExtraPhotoProperties : ExtraMediaProperties {
    QStringList PeopleNames;
    QString CameraManufacturer;
    QString CameraModel;
    std::optional<double> FNumber;
    std::optional<double> ExposureTime; ///< Seconds.
    std::optional<double> FocalLength;  ///< Millimetres.
    std::optional<double> ExposureBias; ///< EV steps.
    std::optional<std::uint16_t> IsoSpeed;
    std::optional<CustomMetadataColorSpace> ColorSpace;
    std::optional<std::uint32_t> PixelBitDepth;
    std::optional<std::uint32_t> FrameCount;

    std::unique_ptr<ExtraMediaProperties> Clone() const override;
};

struct ExtraVideoProperties : ExtraMediaProperties {
    QString Subtitle;
    std::optional<std::uint32_t> Year;
    QStringList Producers;
    QStringList Writers;
    QString Publisher;
    QStringList Directors;
    std::optional<std::uint32_t> FourCC;    ///< The first character in the lowest byte.
    std::optional<std::uint32_t> Framerate; ///< Frames per 1000 seconds.
    std::optional<std::uint32_t> Bitrate;   ///< Bits per second.

    std::unique_ptr<ExtraMediaProperties> Clone() const override;

    static QString GetFourCCString(std::optional<std::uint32_t> code);
};

/// What decoding a file taught.
struct ExtraPropertiesFromMediaSource {
    std::optional<DateTimeOffset> FileModifiedDateWhenRetrieved;
    std::optional<CustomColorProfileInfo> ColorProfileInfo;
    std::optional<CustomPixelFormatInfo> PixelFormatInfo;
    bool ColorProfileMatchesPixelFormat = true;
    bool FailedToApplyColorProfile = false;
    std::uint32_t FrameCount = 1;

    bool operator==(const ExtraPropertiesFromMediaSource&) const = default;
};

/// The pixel format and colour profile that a file stores for one frame.
struct CustomCanvasBitmapSourceFrameInfo {
    std::optional<CustomPixelFormatInfo> OriginalPixelFormatInfo;
    std::optional<CustomColorProfileInfo> OriginalColorProfileInfo;
    bool ColorProfileMatchesPixelFormat = true;
    bool FailedToApplyColorProfile = false;

    bool operator==(const CustomCanvasBitmapSourceFrameInfo&) const = default;
};

/// The properties of one frame of a multi-frame image. Each part may be null.
struct MediaFramePropertiesWrapper {
    std::uint32_t FrameIndex = 0;
    std::shared_ptr<const Vistaloom::BasicMediaProperties> BasicMediaProperties;
    std::shared_ptr<const Vistaloom::ExtraMediaProperties> ExtraMediaProperties;
    std::shared_ptr<const Vistaloom::ExtraPropertiesFromMediaSource> ExtraPropertiesFromMediaSource;
};

} // namespace Vistaloom
