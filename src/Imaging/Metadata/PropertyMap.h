// File properties by name: the one table of keys, and the dictionary in which the readers answer. A property that a
// file does not have is left out, never stored empty.
#pragma once

#include "Platform/DateTimeOffset.h"

#include <QStringList>

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Vistaloom {

/// A byte array holds what is stored as bytes, such as the GPS version.
using PropertyValue = std::variant<std::monostate, QString, QStringList, std::uint8_t, std::uint16_t, std::uint32_t,
                                   std::uint64_t, double, DateTimeOffset, QByteArray>;
using PropertyMap = std::map<std::string, PropertyValue, std::less<>>;
using PropertyKeyList = std::vector<std::string_view>;

/// A property's name, with the type of its value.
template <typename T>
struct PropertyKey : std::string_view {
    using std::string_view::string_view;

    /// Nothing when the property is missing or of another type.
    std::optional<T> Get(const PropertyMap& map) const {
        const auto found = map.find(*this);
        const T* value = found == map.end() ? nullptr : std::get_if<T>(&found->second);
        return value ? std::optional(*value) : std::nullopt;
    }

    /// Stores the value, unless it is missing or empty or the map has this property already: readers offer their
    /// sources in order of preference.
    void Offer(PropertyMap& map, const std::optional<T>& value) const {
        if constexpr (requires { value->isEmpty(); }) {
            if (value && value->isEmpty())
                return;
        }
        if (value)
            map.emplace(*this, *value);
    }
};

namespace PropertyKeys {

inline constexpr PropertyKey<DateTimeOffset> DateModified{"System.DateModified"};
inline constexpr PropertyKey<std::uint64_t> Size{"System.Size"};

inline constexpr PropertyKey<std::uint32_t> HorizontalSize{"System.Image.HorizontalSize"};
inline constexpr PropertyKey<std::uint32_t> VerticalSize{"System.Image.VerticalSize"};
inline constexpr PropertyKey<std::uint16_t> Orientation{"System.Photo.Orientation"};
inline constexpr PropertyKey<DateTimeOffset> DateTaken{"System.Photo.DateTaken"};

inline constexpr PropertyKey<std::uint32_t> FrameWidth{"System.Video.FrameWidth"};
inline constexpr PropertyKey<std::uint32_t> FrameHeight{"System.Video.FrameHeight"};
inline constexpr PropertyKey<std::uint32_t> VideoOrientation{"System.Video.Orientation"}; ///< Degrees anticlockwise.
inline constexpr PropertyKey<std::uint64_t> Duration{"System.Media.Duration"};            ///< In 100 ns.

inline constexpr PropertyKey<QString> Title{"System.Title"};
inline constexpr PropertyKey<double> Latitude{"System.GPS.LatitudeDecimal"};
inline constexpr PropertyKey<double> Longitude{"System.GPS.LongitudeDecimal"};
inline constexpr PropertyKey<double> Altitude{"System.GPS.Altitude"};
inline constexpr PropertyKey<std::uint8_t> AltitudeRef{"System.GPS.AltitudeRef"}; ///< 1 is below sea level.
inline constexpr PropertyKey<QByteArray> GpsVersion{"System.GPS.VersionID"};      ///< Four bytes, as 2, 3, 0, 0.
inline constexpr PropertyKey<QStringList> Keywords{"System.Keywords"};
inline constexpr PropertyKey<std::uint32_t> SimpleRating{"System.SimpleRating"}; ///< 0 to 5.
inline constexpr PropertyKey<std::uint32_t> Rating{"System.Rating"};             ///< 0 to 99.
inline constexpr PropertyKey<QStringList> Author{"System.Author"};
inline constexpr PropertyKey<QString> Copyright{"System.Copyright"};

inline constexpr PropertyKey<QStringList> PeopleNames{"System.Photo.PeopleNames"};
inline constexpr PropertyKey<QString> CameraManufacturer{"System.Photo.CameraManufacturer"};
inline constexpr PropertyKey<QString> CameraModel{"System.Photo.CameraModel"};
inline constexpr PropertyKey<double> FNumber{"System.Photo.FNumber"};
inline constexpr PropertyKey<double> ExposureBias{"System.Photo.ExposureBias"};
inline constexpr PropertyKey<double> FocalLength{"System.Photo.FocalLength"};
inline constexpr PropertyKey<std::uint16_t> IsoSpeed{"System.Photo.ISOSpeed"};
inline constexpr PropertyKey<double> ExposureTime{"System.Photo.ExposureTime"};
inline constexpr PropertyKey<std::uint16_t> ColorSpace{"System.Image.ColorSpace"};
inline constexpr PropertyKey<std::uint32_t> BitDepth{"System.Image.BitDepth"};

inline constexpr PropertyKey<QString> SubTitle{"System.Media.SubTitle"};
inline constexpr PropertyKey<std::uint32_t> Year{"System.Media.Year"};
inline constexpr PropertyKey<QStringList> Producer{"System.Media.Producer"};
inline constexpr PropertyKey<QStringList> Writer{"System.Media.Writer"};
inline constexpr PropertyKey<QString> Publisher{"System.Media.Publisher"};
inline constexpr PropertyKey<std::uint32_t> TotalBitrate{"System.Video.TotalBitrate"};
inline constexpr PropertyKey<QStringList> Director{"System.Video.Director"};
inline constexpr PropertyKey<std::uint32_t> FourCC{"System.Video.FourCC"};
inline constexpr PropertyKey<std::uint32_t> FrameRate{"System.Video.FrameRate"}; ///< Per 1000 seconds.

} // namespace PropertyKeys
} // namespace Vistaloom
