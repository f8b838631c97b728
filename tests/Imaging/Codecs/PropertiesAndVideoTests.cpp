/*
 * Checks what is read from photos and videos short of a full decode, and the stills taken from
 * videos. Fixtures are built in memory or in a temporary folder, read into a property map by a
 * list of keys, and mostly turned into a typed struct by the factory functions, so an expectation
 * covers both steps. Resolution is read directly instead, and stills are judged by their size and
 * by the colour of one pixel.
 */
#include "Frames.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Codecs/VideoStill.h"
#include "Imaging/Metadata/MediaPropertiesFactory.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/TemporaryFolder.h"

namespace Vistaloom::Testing {
namespace {

using namespace MediaPropertiesFactory;
using namespace std::chrono_literals;
using namespace std::string_literals;
using B = TiffBuilder;

TEST(PhotoProperties, SizesAreUprightAndDatesKeepTheirOffset) {
    // In a POSIX TZ the sign counts westwards, so ABC+5 is five hours behind UTC, and a date
    // without an offset must come out as -05:00. The C library takes the new zone up at tzset, and
    // it stays set for the rest of the process.
    setenv("TZ", "ABC+5", true);
    tzset();
    const auto read = [](const JpegFixture& fixture) {
        return CreateBasicMediaPropertiesFromDictionary(
            ReadImageProperties(InputOf(MakeJpeg(fixture)), BasicPhotoPropertiesKeys()), false, {}, {});
    };
    // Orientation 8 is a quarter turn, so the upright width is the stored height. The date keeps
    // its own +02:00 rather than being moved to the local zone.
    const auto turned = read({.Orientation = 8, .DateTaken = "2024:05:06 07:08:09+02:00"});
    EXPECT_EQ(turned.Width, 48U);
    EXPECT_EQ(turned.Orientation, 8);
    EXPECT_EQ(turned.DateTaken.value().ToString(), "2024-05-06T07:08:09+02:00");
    EXPECT_EQ(read({.DateTaken = "2024:05:06 07:08:09"}).DateTaken.value().ToString(), "2024-05-06T07:08:09-05:00");
    // An offset whose digits are left blank does not spoil the date before it, while a date of
    // zeros counts as none.
    EXPECT_TRUE(read({.DateTaken = "2024:05:06 07:08:09   :  "}).DateTaken);
    EXPECT_FALSE(read({.DateTaken = "0000:00:00 00:00:00"}).DateTaken);
}

TEST(PhotoProperties, ComeFromXmpAndExifAndMissingOnesAreLeftOut) {
    const std::string jpeg = MakeJpeg({.Rating = 4, .Title = "Fjärd", .Keywords = {"sea", "a;b"}, .CameraModel = "M1"});
    const PropertyMap found = ReadImageProperties(InputOf(jpeg), ExtraPhotoPropertiesKeys());
    // The whole map is compared, so a key with an empty value would fail too. A semicolon within a
    // keyword does not split it.
    EXPECT_EQ(found, (PropertyMap{{"System.SimpleRating", 4U},
                                  {"System.Title", QString("Fjärd")},
                                  {"System.Keywords", QStringList{"sea", "a;b"}},
                                  {"System.Photo.CameraModel", QString("M1")},
                                  {"System.Image.BitDepth", 24U}}));

    B builder;
    // Degrees, minutes and seconds: 33 + 30/60 is 33.5, with 0/0 seconds adding nothing, and S
    // makes it negative. Tag 5 set to 1 means below sea level, so 25/2 becomes -12.5. Both
    // subdirectories are added before the main one, which needs their offsets.
    const std::uint32_t gps = builder.AddDirectory(
        {{1, B::Text("S")}, {2, B::Rationals({33, 1, 30, 1, 0, 0})}, {5, B::Bytes("\1")}, {6, B::Rationals({25, 2})}});
    const std::uint32_t exposure = builder.AddDirectory(
        {{0x829A, B::Rationals({1, 250})}, {0x829D, B::Rationals({0, 1})}, {0x8827, B::Shorts({400})}});
    const std::string exif = builder.Finish(builder.AddDirectory({{315, B::Text("Ann; Bo")},
                                                                  {0x4749, B::Shorts({50})},
                                                                  {0x8769, B::Longs({exposure})},
                                                                  {0x8825, B::Longs({gps})},
                                                                  {0x9C9B, B::Bytes("H\0i\0\0\0"s)}}));
    // The segment's length counts its own two bytes and the six of the Exif prefix, and is written
    // high byte first.
    const auto length = static_cast<std::uint16_t>(exif.size() + 8);
    const std::string tagged =
        MakeJpeg().insert(2, "\xFF\xE1"s + char(length >> 8) + char(length) + "Exif\0\0"s + exif);
    const auto photo =
        CreateExtraPhotoPropertiesFromDictionary(ReadImageProperties(InputOf(tagged), ExtraPhotoPropertiesKeys()));
    EXPECT_EQ(photo.Title, "Hi");
    EXPECT_EQ(photo.Authors, (QStringList{"Ann", "Bo"}));
    // From the 50 percent in tag 0x4749.
    EXPECT_EQ(photo.Rating, 3U);
    EXPECT_EQ(photo.Latitude, -33.5);
    EXPECT_EQ(photo.Altitude, -12.5);
    EXPECT_EQ(photo.ExposureTime, 0.004);
    EXPECT_EQ(photo.IsoSpeed, 400);
    // An aperture of 0/1 is left out, not reported as zero.
    EXPECT_FALSE(photo.FNumber);

    EXPECT_EQ(
        PropertyKeys::CameraModel.Get(ReadImageProperties(InputOf(MakeDng(1, false)), ExtraPhotoPropertiesKeys())),
        "Model");
}

TEST(PhotoProperties, AFileThatCannotBeParsedStillHasASize) {
    const TemporaryFolder folder;
    for (const char* name : {"a.jpg", "a.mp4"}) {
        EXPECT_EQ(ReadMediaProperties(folder.Write(name, "text"), {PropertyKeys::Size, PropertyKeys::Title}),
                  (PropertyMap{{"System.Size", std::uint64_t{4}}}));
    }
    // Unlike a file that cannot be parsed, one that does not exist is an error.
    EXPECT_EQ(ErrorOf([&] { ReadMediaProperties(folder / "b.jpg", BasicPhotoPropertiesKeys()); }),
              CustomMediaIOError::NotFound);
}

TEST(PhotoProperties, Resolution) {
    const auto tiff = [](B::Tags tags) {
        // Insert keeps a tag that is already there, so the case that passes its own 300/0 is not
        // overwritten.
        tags.insert({{282, B::Rationals({300, 1})}, {283, B::Rationals({100, 1})}});
        return InputOf(MakeTiff({TestCardPage({2, 2}, tags)}));
    };
    EXPECT_EQ(ReadDpiFromMetadata(tiff({})), (ImageResolution{300, 100}));
    // Unit 3 is the centimetre: 300 × 2.54 is 762 and 100 × 2.54 is 254. Unit 1 gives a ratio
    // only, hence no resolution.
    EXPECT_EQ(ReadDpiFromMetadata(tiff({{296, B::Shorts({3})}})), (ImageResolution{762, 254}));
    EXPECT_FALSE(ReadDpiFromMetadata(tiff({{296, B::Shorts({1})}})));
    EXPECT_FALSE(ReadDpiFromMetadata(tiff({{282, B::Rationals({300, 0})}})));

    QImage image = TestCard({8, 8});
    image.setDotsPerMeterX(11800);
    // 11800 dots a metre × 0.0254 is 299.72 an inch. JPEG stores a whole number, hence the wider
    // tolerance than for PNG, which stores dots per metre.
    EXPECT_NEAR(ReadDpiFromMetadata(InputOf(MakeJpeg(image))).value().X, 299.72, 0.5);
    EXPECT_FALSE(ReadDpiFromMetadata(InputOf(MakePng(image))));
    EXPECT_NEAR(GetCommonImageMetadata(InputOf(MakePng(image))).Dpi.value().X, 299.72, 0.01);
    EXPECT_FALSE(ReadDpiFromMetadata(InputOf("junk")));
}

TEST(Video, PropertiesAndStillsAreUpright) {
    const TemporaryFolder folder;
    const auto file = MakeVideo(folder / "a.mp4", {.Rotation = 90, .Title = "Walk"});
    const auto basic =
        CreateBasicMediaPropertiesFromDictionary(ReadMediaProperties(file, BasicVideoPropertiesKeys()), true, {}, {});
    EXPECT_EQ(basic,
              (BasicMediaProperties{.IsVideo = true, .Width = 48, .Height = 64, .Orientation = 8, .Duration = 3s}));
    const auto extra = CreateExtraVideoPropertiesFromDictionary(ReadMediaProperties(file, ExtraVideoPropertiesKeys()));
    EXPECT_EQ(extra.Title, "Walk");
    // Counted in frames per thousand seconds, so this is 10 a second.
    EXPECT_EQ(extra.Framerate, 10'000U);
    EXPECT_EQ(ExtraVideoProperties::GetFourCCString(extra.FourCC), "H264");

    // A wanted height of 0 leaves it to the proportions: 48 by 64 at a width of 24 is 24 by 32.
    const auto still = DecodeVideoStill(MediaInput::Open(file), {.WantedSize = {24, 0}});
    EXPECT_EQ(still->Pixels.Size(), QSize(24, 32));
    EXPECT_EQ(still->FullSize, QSize(48, 64));
}

TEST(Video, StillsAreTakenAtTheGivenTimeInEveryContainer) {
    const TemporaryFolder folder;
    // The three seconds run red, green, blue. With true the time counts back from the end, so
    // 500ms lands at 2.5s, in the blue. 90s lies outside the video either way and gives the
    // nearest end: the first picture counting back, the last counting forward.
    const std::vector<std::pair<VideoStillOptions, char>> cases{
        {{}, 'R'}, {{1500ms}, 'G'}, {{500ms, true}, 'B'}, {{90s, true}, 'R'}, {{90s}, 'B'}};
    for (const char* name : {"a.mov", "a.mkv", "a.mts", "a.avi", "a.webm", "a.wmv", "a.mpg"}) {
        const MediaInput input =
            MediaInput::Open(MakeVideo(folder / name, {.Size = {320, 240}, .FramesPerSecond = 25}));
        for (const auto& [options, color] : cases)
            EXPECT_EQ(ColorAt(*DecodeVideoStill(input, options), 5, 5), color) << name;
    }
}

TEST(Video, APlaylistUnderAVideosNameOpensNothingElse) {
    const TemporaryFolder folder;
    // A real video, so that following the playlist would yield a still and no error, and the test
    // would fail.
    const std::string other = MakeVideo(folder / "private.mts");
    for (const std::string& playlist :
         {"#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3,\nfile://" + other + "\n#EXT-X-ENDLIST\n",
          "ffconcat version 1.0\nfile " + other + "\n"})
        EXPECT_EQ(ErrorOf([&] { DecodeVideoStill(MediaInput::Open(folder.Write("a.avi", playlist))); }),
                  CustomMediaIOError::UnsupportedFormat);
}

} // namespace
} // namespace Vistaloom::Testing
