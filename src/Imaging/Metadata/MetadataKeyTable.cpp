/*
 * Maps a property key to the places in a photo, a PNG text chunk or a video that can hold its
 * value. Constant arrays list the place names, the rows of one table refer to them by span, and
 * the lookups search that table from the top. PhotoCopies and VideoCopies go through Find, while
 * FindPngText searches the other way, from a keyword to its row. The table and its arrays are
 * constants that live as long as the program, so the results can be kept and read from several
 * threads.
 */
#include "Imaging/Metadata/MetadataKeyTable.h"

#include <algorithm>
#include <array>

namespace Vistaloom {
namespace {

// The photo places, each in the readers' order of preference.
constexpr std::array TitlePhoto{std::string_view("Xmp.dc.title"), std::string_view("Exif.Image.XPTitle"),
                                std::string_view("Iptc.Application2.ObjectName"),
                                std::string_view("Exif.Image.ImageDescription")};
constexpr std::array KeywordsPhoto{std::string_view("Xmp.dc.subject"), std::string_view("Iptc.Application2.Keywords"),
                                   std::string_view("Exif.Image.XPKeywords")};
// Stars and percentages are different scales, so they have separate lists and separate rows, each
// with an XMP and an EXIF place.
constexpr std::array SimpleRatingPhoto{std::string_view("Xmp.xmp.Rating"), std::string_view("Exif.Image.Rating")};
constexpr std::array RatingPhoto{std::string_view("Xmp.MicrosoftPhoto.Rating"),
                                 std::string_view("Exif.Image.RatingPercent")};
constexpr std::array AuthorPhoto{std::string_view("Xmp.dc.creator"), std::string_view("Exif.Image.Artist"),
                                 std::string_view("Iptc.Application2.Byline"), std::string_view("Exif.Image.XPAuthor")};
constexpr std::array CopyrightPhoto{std::string_view("Xmp.dc.rights"), std::string_view("Exif.Image.Copyright"),
                                    std::string_view("Iptc.Application2.Copyright")};
// EXIF stores degrees without a sign and the hemisphere in the Ref tag beside them, so the first
// two entries belong together. XMP writes the direction letter into the value itself and needs no
// second entry.
constexpr std::array LatitudePhoto{std::string_view("Exif.GPSInfo.GPSLatitude"),
                                   std::string_view("Exif.GPSInfo.GPSLatitudeRef"),
                                   std::string_view("Xmp.exif.GPSLatitude")};
constexpr std::array LongitudePhoto{std::string_view("Exif.GPSInfo.GPSLongitude"),
                                    std::string_view("Exif.GPSInfo.GPSLongitudeRef"),
                                    std::string_view("Xmp.exif.GPSLongitude")};
// Unlike the coordinates, the XMP altitude has its reference in a separate property, so here both
// standards contribute a pair.
constexpr std::array AltitudePhoto{
    std::string_view("Exif.GPSInfo.GPSAltitude"), std::string_view("Exif.GPSInfo.GPSAltitudeRef"),
    std::string_view("Xmp.exif.GPSAltitude"), std::string_view("Xmp.exif.GPSAltitudeRef")};
// These are not eight alternatives. The first three entries describe one moment: the EXIF time,
// its fraction of a second and its offset from UTC. The last two are the date and the time of day,
// which IPTC keeps apart, while an XMP entry can hold both in one value.
constexpr std::array DateTakenPhoto{
    std::string_view("Exif.Photo.DateTimeOriginal"),   std::string_view("Exif.Photo.SubSecTimeOriginal"),
    std::string_view("Exif.Photo.OffsetTimeOriginal"), std::string_view("Xmp.exif.DateTimeOriginal"),
    std::string_view("Xmp.photoshop.DateCreated"),     std::string_view("Xmp.xmp.CreateDate"),
    std::string_view("Iptc.Application2.DateCreated"), std::string_view("Iptc.Application2.TimeCreated")};
constexpr std::array OrientationPhoto{std::string_view("Exif.Image.Orientation"),
                                      std::string_view("Xmp.tiff.Orientation")};

// The video tags, each in the readers' order of preference.
constexpr std::array TitleVideo{std::string_view("title"), std::string_view("com.apple.quicktime.title"),
                                std::string_view("com.apple.quicktime.displayname")};
constexpr std::array SubTitleVideo{std::string_view("subtitle"), std::string_view("WM/SubTitle")};
constexpr std::array CopyrightVideo{std::string_view("copyright"), std::string_view("com.apple.quicktime.copyright")};
constexpr std::array PublisherVideo{std::string_view("publisher"), std::string_view("com.apple.quicktime.publisher")};
constexpr std::array KeywordsVideo{std::string_view("keywords"), std::string_view("com.apple.quicktime.keywords"),
                                   std::string_view("WM/Category"), std::string_view("IKEY")};
constexpr std::array AuthorVideo{std::string_view("artist"), std::string_view("author"),
                                 std::string_view("com.apple.quicktime.author"),
                                 std::string_view("com.apple.quicktime.artist")};
constexpr std::array ProducerVideo{std::string_view("producer"), std::string_view("com.apple.quicktime.producer"),
                                   std::string_view("WM/Producer")};
constexpr std::array WriterVideo{std::string_view("writer"), std::string_view("written_by"),
                                 std::string_view("WM/Writer")};
constexpr std::array DirectorVideo{std::string_view("director"), std::string_view("com.apple.quicktime.director"),
                                   std::string_view("WM/Director")};
constexpr std::array YearVideo{std::string_view("year"), std::string_view("date"), std::string_view("date_released"),
                               std::string_view("WM/Year"), std::string_view("com.apple.quicktime.year")};
constexpr std::array RatingVideo{std::string_view("WM/SharedUserRating")};
constexpr std::array SimpleRatingVideo{std::string_view("com.apple.quicktime.rating.user")};
// One tag holds the whole position, such as +12.5+045.0+100/, so the rows for latitude, longitude
// and altitude share this list. Whoever changes one of the three is dealing with text that also
// carries the other two.
constexpr std::array LocationVideo{std::string_view("com.apple.quicktime.location.ISO6709"),
                                   std::string_view("location")};

using enum MetadataValueType;

// The columns are key, value type, photo places, PNG keyword and video tags; empty braces mean
// that there is no such place for the key. Keys and PNG keywords must not repeat, since a search
// stops at the first match and would never reach the second row.
const std::array table{
    MetadataKeyCopies{"System.Title", Text, TitlePhoto, "Title", TitleVideo},
    MetadataKeyCopies{"System.Author", TextList, AuthorPhoto, "Author", AuthorVideo},
    MetadataKeyCopies{"System.Copyright", Text, CopyrightPhoto, "Copyright", CopyrightVideo},
    MetadataKeyCopies{"System.Keywords", TextList, KeywordsPhoto, {}, KeywordsVideo},
    MetadataKeyCopies{"System.SimpleRating", Count, SimpleRatingPhoto, {}, SimpleRatingVideo},
    MetadataKeyCopies{"System.Rating", Count, RatingPhoto, {}, RatingVideo},
    MetadataKeyCopies{"System.GPS.LatitudeDecimal", Coordinate, LatitudePhoto, {}, LocationVideo},
    MetadataKeyCopies{"System.GPS.LongitudeDecimal", Coordinate, LongitudePhoto, {}, LocationVideo},
    MetadataKeyCopies{"System.GPS.Altitude", Altitude, AltitudePhoto, {}, LocationVideo},
    MetadataKeyCopies{"System.Photo.DateTaken", Date, DateTakenPhoto, "Creation Time", {}},
    MetadataKeyCopies{"System.Photo.Orientation", Orientation, OrientationPhoto, {}, {}},
    MetadataKeyCopies{"System.Media.SubTitle", Text, {}, {}, SubTitleVideo},
    MetadataKeyCopies{"System.Media.Year", Count, {}, {}, YearVideo},
    MetadataKeyCopies{"System.Media.Producer", TextList, {}, {}, ProducerVideo},
    MetadataKeyCopies{"System.Media.Writer", TextList, {}, {}, WriterVideo},
    MetadataKeyCopies{"System.Media.Publisher", Text, {}, {}, PublisherVideo},
    MetadataKeyCopies{"System.Video.Director", TextList, {}, {}, DirectorVideo},
};

} // namespace

namespace MetadataKeyTable {

std::span<const MetadataKeyCopies> Keys() {
    return table;
}

const MetadataKeyCopies* Find(std::string_view key) {
    const auto found = std::ranges::find(table, key, &MetadataKeyCopies::Key);
    // The pointer leads into the table itself, so it stays valid and the caller must not free it.
    return found == table.end() ? nullptr : &*found;
}

std::span<const std::string_view> PhotoCopies(std::string_view key) {
    const MetadataKeyCopies* copies = Find(key);
    // A known key without photo places, such as System.Media.Year, gives an empty span too; only
    // Find tells it from an unknown key.
    return copies ? copies->Photo : std::span<const std::string_view>();
}

const MetadataKeyCopies* FindPngText(std::string_view keyword) {
    // Rows without a PNG keyword hold an empty one, so without this check an empty keyword would
    // match the first of them, System.Keywords.
    if (keyword.empty())
        return nullptr;
    // The keyword can differ from the key's own name: "Creation Time" leads to the row of
    // System.Photo.DateTaken.
    const auto found = std::ranges::find(table, keyword, &MetadataKeyCopies::PngText);
    return found == table.end() ? nullptr : &*found;
}

std::span<const std::string_view> VideoCopies(std::string_view key) {
    const MetadataKeyCopies* copies = Find(key);
    // System.Photo.DateTaken and System.Photo.Orientation are known keys without video tags, so
    // they give an empty span just as an unknown key does.
    return copies ? copies->Video : std::span<const std::string_view>();
}

} // namespace MetadataKeyTable
} // namespace Vistaloom
