/*
 * Answers whether a metadata key can be written into a file with a given extension, and in which
 * part of the file. Short key lists, one for each group of formats, are expanded into maps from
 * key to place, and the table files those maps under canonical extensions. Both questions go
 * through PlacesFor, which brings the caller's extension to its canonical form before it searches
 * the table. A type that is not recognised and a recognised type without an entry both end as a
 * null pointer, which the callers turn into a plain no. The two GPS lists stand apart: no lookup
 * here consults them.
 */
#include "ExportEngine/ModifyMediaMetadataCommonHelper.h"

#include "Imaging/Core/FileTypeHelper.h"

#include <array>

namespace Vistaloom::ModifyMediaMetadataCommonHelper {
namespace {

using enum CanWriteMetadataFrameOrContainerType;
using Keys = std::initializer_list<const char*>;

// The GPS entries here are whole values, while gpsKeys names the stored parts, so no name is in
// both lists. A Keys object only refers to its array, which at namespace scope lives as long as
// the program, so passing one by value copies no strings.
constexpr Keys photoKeys{"System.Title",
                         "System.Author",
                         "System.Copyright",
                         "System.Keywords",
                         "System.SimpleRating",
                         "System.GPS.LatitudeDecimal",
                         "System.GPS.LongitudeDecimal",
                         "System.GPS.Altitude",
                         "System.Photo.DateTaken"};
// A subset of photoKeys: asking for "System.Keywords" with ".png" gives no place, though ".jpg"
// gives Frame.
constexpr Keys pngKeys{"System.Title", "System.Author", "System.Copyright", "System.Photo.DateTaken"};
constexpr Keys gifKeys{"System.Title"};
// No rating: the video writer has no place for one in either container, and a field is offered only where it
// can be written.
constexpr Keys videoKeys{"System.Title",           "System.Keywords",       "System.Media.SubTitle",
                         "System.Media.Year",      "System.Media.Producer", "System.Media.Writer",
                         "System.Media.Publisher", "System.Video.Director"};

// Numerator, denominator and reference are separate properties, so each has its own entry; naming
// only one would leave the others out of the span that GpsMetadataKeys returns.
constexpr std::array gpsKeys{std::string_view("System.GPS.AltitudeNumerator"),
                             std::string_view("System.GPS.AltitudeDenominator"),
                             std::string_view("System.GPS.AltitudeRef"),
                             std::string_view("System.GPS.AreaInformation"),
                             std::string_view("System.GPS.Date"),
                             std::string_view("System.GPS.DestBearingNumerator"),
                             std::string_view("System.GPS.DestBearingDenominator"),
                             std::string_view("System.GPS.DestBearingRef"),
                             std::string_view("System.GPS.DestDistanceNumerator"),
                             std::string_view("System.GPS.DestDistanceDenominator"),
                             std::string_view("System.GPS.DestDistanceRef"),
                             std::string_view("System.GPS.DestLatitudeNumerator"),
                             std::string_view("System.GPS.DestLatitudeDenominator"),
                             std::string_view("System.GPS.DestLatitudeRef"),
                             std::string_view("System.GPS.DestLongitudeNumerator"),
                             std::string_view("System.GPS.DestLongitudeDenominator"),
                             std::string_view("System.GPS.DestLongitudeRef"),
                             std::string_view("System.GPS.Differential"),
                             std::string_view("System.GPS.DOPNumerator"),
                             std::string_view("System.GPS.DOPDenominator"),
                             std::string_view("System.GPS.ImgDirectionNumerator"),
                             std::string_view("System.GPS.ImgDirectionDenominator"),
                             std::string_view("System.GPS.ImgDirectionRef"),
                             std::string_view("System.GPS.LatitudeNumerator"),
                             std::string_view("System.GPS.LatitudeDenominator"),
                             std::string_view("System.GPS.LatitudeRef"),
                             std::string_view("System.GPS.LongitudeNumerator"),
                             std::string_view("System.GPS.LongitudeDenominator"),
                             std::string_view("System.GPS.LongitudeRef"),
                             std::string_view("System.GPS.MapDatum"),
                             std::string_view("System.GPS.MeasureMode"),
                             std::string_view("System.GPS.ProcessingMethod"),
                             std::string_view("System.GPS.Satellites"),
                             std::string_view("System.GPS.SpeedNumerator"),
                             std::string_view("System.GPS.SpeedDenominator"),
                             std::string_view("System.GPS.SpeedRef"),
                             std::string_view("System.GPS.Status"),
                             std::string_view("System.GPS.TrackNumerator"),
                             std::string_view("System.GPS.TrackDenominator"),
                             std::string_view("System.GPS.TrackRef"),
                             std::string_view("System.GPS.VersionID")};
// Paths of whole directories rather than property names, hence a list of their own.
constexpr std::array gpsBlockKeys{std::string_view("/app1/ifd/gps"), std::string_view("/ifd/gps")};

// Gives every key of the list the same place, so a format that kept some keys in the frame and
// others in the container could not be built by one call. A key listed twice is kept once, because
// emplace leaves an existing entry alone.
KeyPlaces Places(Keys keys, CanWriteMetadataFrameOrContainerType place) {
    KeyPlaces places;
    for (const char* key : keys)
        places.emplace(key, place);
    return places;
}

// The pointer leads into the static table, so it stays valid after the call and must not be freed.
const KeyPlaces* PlacesFor(std::string_view ext) {
    const CanonicalFileExtension* type = FileTypeHelper::GetCanonicalFileExtension(ext);
    if (!type || type->CanonicalExtension.empty())
        return nullptr;
    const auto& table = SupportedExportMetadataKeys();
    const auto found = table.find(type->CanonicalExtension);
    return found == table.end() ? nullptr : &found->second;
}

} // namespace

const std::map<std::string, KeyPlaces, std::less<>>& SupportedExportMetadataKeys() {
    // Built on the first call, which the language guarantees happens once even when several
    // threads arrive together. The keys must be spelled exactly as GetCanonicalFileExtension
    // returns them, since PlacesFor looks up that spelling and no other; an entry under an alias
    // would not be found.
    static const std::map<std::string, KeyPlaces, std::less<>> table{
        {".jpg", Places(photoKeys, Frame)},     {".heic", Places(photoKeys, Frame)},
        {".heif", Places(photoKeys, Frame)},    {".jxr", Places(photoKeys, Frame)},
        {".tiff", Places(photoKeys, Frame)},    {".png", Places(pngKeys, Frame)},
        {".gif", Places(gifKeys, Container)},   {".mp4", Places(videoKeys, Container)},
        {".m4v", Places(videoKeys, Container)}, {".mov", Places(videoKeys, Container)},
        {".wmv", Places(videoKeys, Container)},
    };
    return table;
}

std::span<const std::string_view> GpsMetadataKeys() {
    return gpsKeys;
}

std::span<const std::string_view> GpsMetadataBlockKeys() {
    return gpsBlockKeys;
}

// For ".gif", "System.Title" gives Container, while "System.Author" gives nothing because gifKeys
// lacks it. FrameOrContainer is not returned, as no entry of the table uses it.
std::optional<CanWriteMetadataFrameOrContainerType> CanWriteMetadataKey(std::string_view ext, std::string_view key) {
    if (key.empty())
        return {};
    const KeyPlaces* places = PlacesFor(ext);
    if (!places)
        return {};
    const auto found = places->find(key);
    // The explicit optional gives both branches a common type; a bare enum value and nullopt have
    // none.
    return found == places->end() ? std::nullopt : std::optional(found->second);
}

// Each list in the table has at least one key, so the answer now depends on the extension alone;
// the second test covers an entry with an empty list.
bool CanWriteAnyMetadata(std::string_view ext) {
    const KeyPlaces* places = PlacesFor(ext);
    return places && !places->empty();
}

} // namespace Vistaloom::ModifyMediaMetadataCommonHelper
