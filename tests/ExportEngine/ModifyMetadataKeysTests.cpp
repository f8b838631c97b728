/*
 * Checks that the rules for which metadata key can be written to which type of file, and where,
 * agree with the table of places that readers use. The first tests put extensions and keys to the
 * lookup functions and compare fixed answers. The later ones walk the whole support map and look
 * each key up in MetadataKeyTable, so a key offered for writing without a place to read it from
 * fails here. Types are given by extension alone, and no media file is made.
 */
#include "ExportEngine/ModifyMediaMetadataCommonHelper.h"
#include "Imaging/Metadata/MetadataKeyTable.h"
#include "Imaging/Metadata/PropertyMap.h"

#include <set>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace ModifyMediaMetadataCommonHelper;
using enum CanWriteMetadataFrameOrContainerType;
using Place = std::optional<CanWriteMetadataFrameOrContainerType>;

// Case is ignored in the extension but not in the key: ".JPEG" with "System.Title" gives Frame,
// while ".jpg" with "system.title" gives nothing. An empty Place means the key cannot be written,
// which is also the answer for an unknown or empty extension.
TEST(ModifyMediaMetadataCommonHelper, AnswersByCanonicalTypeAndExactKey) {
    const struct {
        const char* ext;
        const char* key;
        Place place;
    } cases[] = {
        {".JPEG", "System.Title", Frame},
        {".jfif", "System.Photo.DateTaken", Frame},
        {".TIF", "System.GPS.Altitude", Frame},
        {".wdp", "System.Keywords", Frame},
        {".hif", "System.SimpleRating", Frame},
        {".gif", "System.Title", Container},
        {".gif", "System.Author", {}},
        {".mp4", "System.Author", {}},
        {".mov", "System.Video.Director", Container},
        {".wmv", "System.Media.Year", Container},
        {".png", "System.Keywords", {}},
        {".png", "System.Photo.DateTaken", Frame},
        {".jpg", "", {}},
        {".jpg", "system.title", {}},
        {".jpg", "System.Rating", {}},
        {".jpg", "System.Media.SubTitle", {}},
        {".mp4", "System.GPS.LatitudeDecimal", {}},
        {".bmp", "System.Title", {}},
        {".avif", "System.Title", {}},
        {".nothing", "System.Title", {}},
        {"", "System.Title", {}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CanWriteMetadataKey(test.ext, test.key), test.place) << test.ext << ' ' << test.key;
}

TEST(ModifyMediaMetadataCommonHelper, TellsWhichTypesTakeAnyKey) {
    for (const char* ext : {".jpg", ".PNG", ".gif", ".mp4", ".m4v", ".heic", ".tiff", ".jxr"})
        EXPECT_TRUE(CanWriteAnyMetadata(ext)) << ext;
    for (const char* ext : {".bmp", ".avif", ".webp", ".mkv", ".nef", ".nothing", ""})
        EXPECT_FALSE(CanWriteAnyMetadata(ext)) << ext;
}

TEST(ModifyMediaMetadataCommonHelper, ListsEveryGpsPropertyOnce) {
    // The set drops duplicates, so a key listed twice would leave it smaller than the list of 41.
    const std::set<std::string_view> keys(GpsMetadataKeys().begin(), GpsMetadataKeys().end());
    EXPECT_EQ(GpsMetadataKeys().size(), 41U);
    EXPECT_EQ(keys.size(), 41U);
    EXPECT_EQ(GpsMetadataKeys().front(), "System.GPS.AltitudeNumerator");
    EXPECT_EQ(GpsMetadataKeys().back(), "System.GPS.VersionID");
    EXPECT_EQ(std::vector(GpsMetadataBlockKeys().begin(), GpsMetadataBlockKeys().end()),
              (std::vector<std::string_view>{"/app1/ifd/gps", "/ifd/gps"}));
}

// A writer can only keep a key in line if the readers read it back from places the key table names.
TEST(MetadataKeyTable, NamesTheReadBackPlacesOfEveryWritableKey) {
    for (const auto& [ext, places] : SupportedExportMetadataKeys()) {
        // The place of a type's first key tells videos from photos, so no type may have an empty
        // map. GIF also writes to the container, but its keys are looked for among the photo
        // places.
        const bool isVideo = places.begin()->second == Container && ext != ".gif";
        for (const auto& [key, place] : places) {
            const MetadataKeyCopies* copies = MetadataKeyTable::Find(key);
            // Must stop the test, because the pointer is dereferenced next.
            ASSERT_TRUE(copies) << key;
            if (isVideo)
                EXPECT_FALSE(copies->Video.empty()) << ext << ' ' << key;
            else if (ext == ".png")
                EXPECT_FALSE(copies->PngText.empty()) << key;
            else
                EXPECT_FALSE(copies->Photo.empty()) << ext << ' ' << key;
        }
    }
    EXPECT_FALSE(MetadataKeyTable::PhotoCopies(PropertyKeys::Orientation).empty());
    EXPECT_TRUE(MetadataKeyTable::PhotoCopies("System.Nothing").empty());
    EXPECT_EQ(MetadataKeyTable::FindPngText("Creation Time")->Key, "System.Photo.DateTaken");
    // An empty name must find nothing, not a key whose PngText is empty.
    EXPECT_FALSE(MetadataKeyTable::FindPngText(""));
    EXPECT_FALSE(MetadataKeyTable::FindPngText("Comment"));
}

// Readers prefer XMP for lists, so that an item holding a semicolon reads back whole.
TEST(MetadataKeyTable, PutsXmpFirstForLists) {
    for (const MetadataKeyCopies& copies : MetadataKeyTable::Keys()) {
        // Keys without photo places are passed over first, since front() needs a non-empty list.
        if (copies.Type == MetadataValueType::TextList && !copies.Photo.empty())
            EXPECT_TRUE(copies.Photo.front().starts_with("Xmp.")) << copies.Key;
    }
}

} // namespace
} // namespace Vistaloom
