#include "Imaging/Encoders/WriteCheck/MetadataWriteCheck.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Media/MetadataFixtures.h"
#include "Support/Media/TiffBuilder.h"

#include <QtEndian>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using namespace std::string_literals;
using B = TiffBuilder;

std::string Big16(std::uint16_t value) {
    return {static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string Big32(std::uint32_t value) {
    return Big16(static_cast<std::uint16_t>(value >> 16)) + Big16(static_cast<std::uint16_t>(value));
}

std::string Resource(std::uint16_t number, const std::string& data) {
    return "8BIM"s + Big16(number) + "\0\0"s + Big32(static_cast<std::uint32_t>(data.size())) + data +
           (data.size() % 2 ? "\0"s : ""s);
}

/// What a made photo holds; each case changes some of it.
struct Photo {
    std::string Make = "Cam";
    std::string Title = "Harbour at dawn";
    std::uint16_t SensingMethod = 2;
    bool HasGpsPointer = true;
    bool HasGpsDirectory = true;
    /// A value that no tag points at any longer, left in the block as a writer that appends leaves it.
    std::string Left;
    std::string XmpTitle = "Harbour at dawn";
    std::string XmpRating = "3";
    std::string IptcKeywords = "sea";
    std::string IptcLanguage = "en";
    std::string Resolution = Big32(300 << 16) + Big16(1) + Big16(2) + Big32(300 << 16) + Big16(1) + Big16(2);
    /// The two comments in their order, or only the first.
    bool IsCommentFirst = true;
    bool HasComment = true;
    /// Where MPF says the second picture stands, from its header; 0 for where it does.
    std::uint32_t SecondPictureAt = 0;
};

std::string ExifOf(const Photo& photo) {
    B tiff;
    if (!photo.Left.empty())
        tiff.AddData(photo.Left);
    const std::uint32_t gps = photo.HasGpsDirectory
                                  ? tiff.AddDirectory({{1, B::Text("N")}, {2, B::Rationals({48, 1, 51, 1, 2400, 100})}})
                                  : 0;
    const std::uint32_t exif =
        tiff.AddDirectory({{0x9003, B::Text("2024:05:06 07:08:09")}, {0xA217, B::Shorts({photo.SensingMethod})}});
    B::Tags first{{0x010E, B::Text(photo.Title)}, {0x010F, B::Text(photo.Make)}, {0x8769, B::Longs({exif})}};
    if (photo.HasGpsPointer)
        first[0x8825] = B::Longs({gps});
    return tiff.Finish(tiff.AddDirectory(first));
}

std::string XmpOf(const Photo& photo) {
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
           "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
           "xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:Rating='" +
           photo.XmpRating + "'><dc:title><rdf:Alt><rdf:li xml:lang='x-default'>" + photo.XmpTitle +
           "</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
}

const std::string& SecondPicture() {
    static const std::string second = MakeJpeg({.Size = {8, 6}, .Color = Qt::red});
    return second;
}

/// Where the second picture of a made JPEG stands, from the header of its MPF index.
std::uint32_t SecondPictureOffset(const std::string& jpeg) {
    return static_cast<std::uint32_t>(jpeg.size() - SecondPicture().size() - (jpeg.find("MPF\0"s) + 4));
}

/// A JPEG of every kind of segment that a write must keep, and a second picture after it, which MPF indexes.
std::string JpegOf(const Photo& photo) {
    const std::string plain = MakeJpeg({.Size = {16, 12}});
    const std::string& second = SecondPicture();
    const std::string first = JpegSegment('\xFE', "Taken at dawn"), later = JpegSegment('\xFE', "From the quay");
    const std::string comment = !photo.HasComment ? first : photo.IsCommentFirst ? first + later : later + first;
    const std::string photoshop =
        JpegSegment('\xED', "Photoshop 3.0\0"s +
                                Resource(0x0404, IptcRecord(2, 5, "Harbour") + IptcRecord(2, 25, photo.IptcKeywords) +
                                                     IptcRecord(2, 135, photo.IptcLanguage)) +
                                Resource(0x03ED, photo.Resolution));
    const std::string exif = JpegSegment('\xE1', "Exif\0\0"s + ExifOf(photo));
    const std::string rest = JpegSegment('\xE1', "http://ns.adobe.com/xap/1.0/\0"s + XmpOf(photo)) + photoshop;
    const auto mpf = [&](std::uint32_t secondAt) {
        // Two pictures, each by its attributes, size and offset from the index's own header.
        std::string entries =
            BytesOf(std::vector<std::uint32_t>{0x20030000, 0, 0}) + std::string(4, '\0') +
            BytesOf(std::vector<std::uint32_t>{0, static_cast<std::uint32_t>(second.size()), secondAt}) +
            std::string(4, '\0');
        B index;
        return JpegSegment('\xE2',
                           "MPF\0"s + index.Finish(index.AddDirectory({{0xB000, B::Bytes("0100")},
                                                                       {0xB001, B::Longs({2})},
                                                                       {0xB002, {7, entries.size(), entries}}})));
    };
    // The offsets count from just past "MPF\0": measured with a first guess, which has the same length. XMP comes
    // after the index, so that a packet that grows moves the second picture.
    const auto file = [&](std::uint32_t secondAt) {
        std::string jpeg = plain;
        const std::string head = exif + mpf(secondAt) + rest;
        jpeg.insert(2, head + comment);
        return jpeg + second;
    };
    return file(photo.SecondPictureAt ? photo.SecondPictureAt : SecondPictureOffset(file(0)));
}

QString Check(const std::string& before, const std::string& after, std::set<std::string, std::less<>> keys) {
    return WhatMetadataWriteLoses(QByteArray::fromStdString(before), QByteArray::fromStdString(after),
                                  {.Keys = std::move(keys)});
}

const std::set<std::string, std::less<>> title{"System.Title"};
const std::set<std::string, std::less<>> location{"/app1/ifd/gps", "System.GPS.LatitudeDecimal",
                                                  "System.GPS.LongitudeDecimal", "System.GPS.Altitude"};

// Each kind of loss that a writer could cause is refused, saying what in words a user reads; the changes that were
// asked, and only those, pass.
TEST(MetadataWriteCheck, RefusesEachKindOfLossInAJpegWithWhy) {
    const Photo photo;
    const std::string original = JpegOf(photo);
    const auto changed = [&](auto change) {
        Photo other = photo;
        change(other);
        return JpegOf(other);
    };
    const struct {
        const char* name;
        std::string after;
        std::set<std::string, std::less<>> keys;
        const char* why; ///< Null: it passes.
    } cases[] = {
        {"nothing changed", original, title, nullptr},
        {"the asked title, in EXIF, XMP and IPTC", changed([](Photo& p) { p.Title = p.XmpTitle = "Quay at dusk..."; }),
         title, nullptr},
        {"the title changed, its old value left in the bytes", changed([&](Photo& p) {
             p.Title = "Quay at dusk, the boats coming in";
             p.Left = photo.Title + '\0';
         }),
         title, "old copy"},
        {"a tag beside the asked key", changed([](Photo& p) { p.Make = "Cax"; }), title, "\"Make\" of its EXIF tags"},
        {"a tag of the EXIF directory", changed([](Photo& p) { p.SensingMethod = 3; }), title,
         "\"Sensing method\" of its EXIF tags"},
        {"a segment moved", changed([](Photo& p) { p.IsCommentFirst = false; }), title, "its comments"},
        {"a segment missing", changed([](Photo& p) { p.HasComment = false; }), title, "its comments"},
        {"an XMP property beside the asked key", changed([](Photo& p) { p.XmpRating = "5"; }), title,
         "\"Rating\" of its XMP"},
        {"a Photoshop resource beside the IPTC block", changed([](Photo& p) { p.Resolution[0] = '\2'; }), title,
         "resolution of its Photoshop resources"},
        {"an IPTC data set beside the asked key", changed([](Photo& p) { p.IptcKeywords = "sky"; }), title,
         "keywords of its IPTC block"},
        {"an IPTC data set that no key writes", changed([](Photo& p) { p.IptcLanguage = "de"; }), title,
         "language identifier of its IPTC block"},
        {"XMP grown before the second picture, and MPF told",
         changed([](Photo& p) { p.XmpTitle = "Harbour at dawn, the boats coming in"; }), title, nullptr},
        {"XMP grown before the second picture, and MPF not told", changed([&](Photo& p) {
             p.XmpTitle = "Harbour at dawn, the boats coming in";
             p.SecondPictureAt = SecondPictureOffset(original);
         }),
         title, "no longer stand where its MPF index says"},
        {"the location removed, its directory left in the bytes", changed([](Photo& p) { p.HasGpsPointer = false; }),
         location, "old copy"},
        {"the location removed, and gone", changed([](Photo& p) { p.HasGpsPointer = p.HasGpsDirectory = false; }),
         location, nullptr},
        {"an answer that is not a JPEG", MakePng(), title, "no longer have been a JPEG"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const QString why = Check(original, test.after, test.keys);
        if (!test.why) {
            EXPECT_EQ(why, QString());
            continue;
        }
        EXPECT_THAT(why.toStdString(), testing::HasSubstr(test.why));
        // In words that a user reads: no tag numbers and no directory names of the format.
        EXPECT_THAT(why.toStdString(), testing::Not(testing::ContainsRegex("0x|IFD[0-9]|[0-9]:[0-9]")));
    }
}

/// A PNG with `exif` in its eXIf chunk and `text` in a tEXt chunk of `keyword`, before its image data.
std::string PngWith(const std::string& exif, const std::string& keyword, const std::string& text) {
    const auto chunk = [](const std::string& type, const std::string& data) {
        // The check reads chunks by their lengths; their checksums are the writer's concern.
        return Big32(static_cast<std::uint32_t>(data.size())) + type + data + std::string(4, '\0');
    };
    std::string png = MakePng(QSize(4, 3), Qt::blue);
    const std::size_t data = png.find("IDAT") - 4;
    return png.insert(data, chunk("eXIf", exif) + chunk("tEXt", keyword + '\0' + text));
}

// The check holds for every format that metadata is written into, not only for JPEG.
TEST(MetadataWriteCheck, HoldsForEveryWrittenFormat) {
    const Photo photo;
    Photo otherMake = photo, otherTitle = photo;
    otherMake.Make = "Cax";
    otherTitle.Title = "Quay at dusk...";
    const std::string png = PngWith(ExifOf(photo), "Title", "Harbour");
    const std::string tiff = ExifOf(photo);
    const std::string gif = CommentedGif();
    std::string gifOtherPicture = gif;
    gifOtherPicture[gifOtherPicture.size() - 3] ^= 1;
    const struct {
        const char* name;
        std::string before, after;
        const char* why;
    } cases[] = {
        {"a PNG's title", png, PngWith(ExifOf(otherTitle), "Title", "Quay"), nullptr},
        {"a PNG's eXIf beside the title", png, PngWith(ExifOf(otherMake), "Title", "Harbour"), "\"Make\""},
        {"a PNG's other text", png, PngWith(ExifOf(photo), "Comment", "Harbour"), "its text \"Comment\""},
        {"a TIFF's title", tiff, ExifOf(otherTitle), nullptr},
        {"a TIFF's page beside the title", tiff, ExifOf(otherMake), "\"Make\" of the tags of its page 1"},
        {"a TIFF answered with a JPEG", tiff, JpegOf(photo), "no longer have been a TIFF"},
        {"a GIF's picture", gif, gifOtherPicture, "its pictures"},
        {"a GIF answered with a PNG", gif, png, "no longer have been a GIF"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const QString why = Check(test.before, test.after, title);
        if (test.why)
            EXPECT_THAT(why.toStdString(), testing::HasSubstr(test.why));
        else
            EXPECT_EQ(why, QString());
    }
}

// A directory whose chain points back at the first is read as one loop, before and after an edit that moves the
// first; a pointer left at its old copy is refused in words, with no number of a directory that the user never saw.
TEST(MetadataWriteCheck, NamesALoopOfDirectoriesInWords) {
    const auto block = [](bool isFollowed, bool isMoved) {
        B tiff;
        // A writer that appends leaves the old first directory in the bytes where it moved.
        const std::uint32_t old = tiff.AddDirectory({{0x010F, B::Text("Cam")}, {0x0112, B::Shorts({1})}});
        const std::uint32_t first =
            isMoved ? tiff.AddDirectory({{0x010F, B::Text("Cam")}, {0x0112, B::Shorts({6})}}) : old;
        const std::uint32_t second = tiff.AddDirectory({{0x0100, B::Longs({4})}}, isFollowed ? first : old);
        // The first directory's chain goes on to the second.
        std::string bytes = tiff.Finish(first);
        bytes.replace(first + 2 + 2 * 12, 4, BytesOf(std::vector<std::uint32_t>{second}));
        return bytes;
    };
    const std::set<std::string, std::less<>> turn{"System.Photo.Orientation"};
    const auto check = [&](const std::string& after) {
        return WhatMetadataWriteLoses(QByteArray::fromStdString(block(true, false)), QByteArray::fromStdString(after),
                                      {.Keys = turn});
    };
    EXPECT_EQ(check(block(true, false)), QString());
    const QString stale = check(block(false, true));
    EXPECT_THAT(stale.toStdString(), testing::HasSubstr("point back at each other"));
    EXPECT_THAT(stale.toStdString(), testing::Not(testing::HasSubstr("IFD")));
}

} // namespace
} // namespace Vistaloom
