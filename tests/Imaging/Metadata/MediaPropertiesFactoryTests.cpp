/*
 * Checks how property dictionaries become typed photo and media properties, and how packed 64-bit
 * values become fractions. The tests feed in literal values and compare the outcome, so their
 * tables state the conversion rules. Basic properties are loaded into an existing object, so what
 * it held before a call matters there.
 */
#include "Imaging/Metadata/MediaPropertiesFactory.h"
#include "Imaging/Metadata/MetadataRational.h"

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace MediaPropertiesFactory;

TEST(MediaPropertiesFactory, Ratings) {
    // A present System.SimpleRating decides alone: its 0 gives no stars although System.Rating
    // holds 99. Too many stars are held to 5, and on the other scale 12 still gives one star while
    // 13 gives two.
    const std::vector<std::pair<PropertyMap, std::optional<std::uint32_t>>> cases{
        {{{"System.SimpleRating", 0U}, {"System.Rating", 99U}}, {}},
        {{{"System.SimpleRating", 7.0}}, 5},
        {{{"System.SimpleRating", -1.0}}, {}},
        {{{"System.SimpleRating", QString("three")}}, {}},
        {{{"System.Rating", 12U}}, 1},
        {{{"System.Rating", 13U}}, 2},
        {{{"System.Rating", 87U}}, 4},
        {{{"System.Rating", 4'000'000'000U}}, 5},
    };
    for (const auto& [dictionary, stars] : cases)
        EXPECT_EQ(CreateExtraPhotoPropertiesFromDictionary(dictionary).Rating, stars);
}

TEST(MediaPropertiesFactory, TidiesTextsAndSignsTheAltitude) {
    const auto photo = CreateExtraPhotoPropertiesFromDictionary({{"System.Title", QString("  ")},
                                                                 {"System.Keywords", QStringList{" sea ", "", "sky"}},
                                                                 {"System.GPS.Altitude", 120.0},
                                                                 {"System.GPS.AltitudeRef", std::uint8_t{1}},
                                                                 {"System.Image.ColorSpace", std::uint16_t{65535}}});
    EXPECT_TRUE(photo.Title.isEmpty());
    EXPECT_EQ(photo.Keywords, (QStringList{"sea", "sky"}));
    // A reference of 1 means below sea level, so 120 turns into -120.
    EXPECT_EQ(photo.Altitude, -120);
    EXPECT_EQ(photo.ColorSpace, CustomMetadataColorSpace::Custom);
    // The lowest byte is the first letter: 0x48, 0x32, 0x36, 0x34 spell H264.
    EXPECT_EQ(ExtraVideoProperties::GetFourCCString(0x34363248), "H264");
}

TEST(MediaPropertiesFactory, AMissingKeyKeepsItsFieldAndABadValueClearsIt) {
    BasicMediaProperties properties{.FileSize = 1, .DateTaken = DateTimeOffset::Now(), .Width = 2, .Orientation = 3};
    LoadBasicMediaPropertiesFromDictionary({{"System.Size", QString("big")},
                                            {"System.Photo.Orientation", std::uint16_t{9}},
                                            {"System.Photo.DateTaken", *DateTimeOffset::Parse("1601-01-01T00:00:00Z")}},
                                           properties, false);
    // Width had no key and stays 2. The text as a size, orientation 9 and the 1601 date each reset
    // their field.
    EXPECT_EQ(properties, BasicMediaProperties{.Width = 2});

    // The same object is loaded again, now as a video: 90 degrees becomes orientation 8, and a
    // zero duration leaves that field unset.
    LoadBasicMediaPropertiesFromDictionary(
        {{"System.Video.Orientation", 90U}, {"System.Media.Duration", std::uint64_t{0}}}, properties, true);
    EXPECT_EQ(properties, (BasicMediaProperties{.IsVideo = true, .Width = 2, .Orientation = 8}));
}

TEST(MetadataRational, SignsHalvesAndZeroDenominators) {
    // The high word is the denominator 3, and the low word read as signed is -1.
    EXPECT_EQ(GetProcessedMetadataRational(0x3'FFFFFFFF, true, false).ToString(), "-1/3");
    EXPECT_EQ(GetProcessedMetadataRational(0x3'00000001, false, true).ToString(), "3/1");
    // This is -2147483648 over -1. The signs cancel, and the numerator no longer fits a signed
    // 32-bit number.
    EXPECT_EQ(GetProcessedMetadataRational(0xFFFFFFFF'80000000, true, false).ToString(), "2147483648/1");
    EXPECT_EQ(MetadataRational{}.ToDouble(), INFINITY);
}

} // namespace
} // namespace Vistaloom
