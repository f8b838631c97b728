#include "Imaging/Codecs/DecodeImage.h"
#include "Imaging/Codecs/Formats/JpegSegments.h"
#include "Imaging/Core/MediaLoadError.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

using namespace std::string_literals;

/// Each segment as its code in hex, then "@" and where it stands, "+" and its data's size; "!" where it is not sound,
/// and "~" where it is a restart marker of a scan.
std::string Walk(JpegSegments segments) {
    std::string walk;
    while (const std::optional<JpegSegment> segment = segments.Next()) {
        walk += (walk.empty() ? "" : " ") + QByteArray(1, char(segment->Code)).toHex().toStdString() + "@" +
                std::to_string(segment->At) + "+" + std::to_string(segment->DataSize) + (segment->IsSound ? "" : "!") +
                (segment->IsInScan ? "~" : "");
    }
    return walk;
}

std::string Walk(const std::string& bytes) {
    return Walk(JpegSegments(QByteArray::fromStdString(bytes)));
}

TEST(JpegSegments, WalkAsLibjpegReads) {
    const std::string scan = "\xFF\xDA\x00\x03\x01"s;
    const std::vector<std::pair<std::string, std::string>> cases{
        {"\xFF\xD8\xFF\xD9"s, "d8@0+0 d9@2+0"},
        // Markers that stand alone, and fill bytes before a marker.
        {"\xFF\xD8\xFF\xD0\xFF\x01\xFF\xFF\xFF\xDB\x00\x03\x07\xFF\xD9"s, "d8@0+0 d0@2+0 01@4+0 db@8+1 d9@13+0"},
        // Bytes that are no marker, a zero after 0xFF among them, before a segment that is then not sound.
        {"\xFF\xD8\x12\xFF\x00\x34\xFF\xFE\x00\x02\xFF\xD9"s, "d8@0+0 fe@6+0! d9@10+0"},
        // A length too short to count itself holds nothing else.
        {"\xFF\xD8\xFF\xFE\x00\x00\xFF\xD9"s, "d8@0+0 fe@2+0! d9@6+0"},
        // A length past the end ends the walk, as does the end of the input.
        {"\xFF\xD8\xFF\xE1\x00\x09\x01\x02"s, "d8@0+0"},
        {"\xFF\xD8\xFF"s, "d8@0+0"},
        // A scan's data holds stuffed zeros and fill bytes; its restart markers are its own, up to the next marker.
        {"\xFF\xD8"s + scan + "\x11\xFF\x00\x22\xFF\xD0\x33\xFF\xFF\xD1\x44\xFF\xC4\x00\x02\xFF\xD9"s,
         "d8@0+0 da@2+1 d0@11+0~ d1@15+0~ c4@18+0 d9@22+0"},
        // Nothing is walked that does not start as a JPEG, nor after its end.
        {"\x00\xFF\xD8\xFF\xD9"s, ""},
        {"\xFF\xD8\xFF\xD9\xFF\xFE\x00\x02"s, "d8@0+0 d9@2+0"},
    };
    for (const auto& [bytes, expected] : cases) {
        SCOPED_TRACE(QByteArray::fromStdString(bytes).toHex(' ').toStdString());
        EXPECT_EQ(Walk(bytes), expected);
    }
}

/// Read from a file as it walks, it finds what it finds in the bytes: a header larger than a read, a scan of many.
TEST(JpegSegments, WalkAFileAsItsBytes) {
    const TemporaryFolder folder;
    const std::string jpeg = MakeJpegWithCjpeg(GrainyPicture({1203, 917}), {"-restart", "1"});
    const std::string file = jpeg.substr(0, 2) + "\xFF\xFE\xFF\xFF" + std::string(0xFFFD, 'c') + jpeg.substr(2);
    const std::string walk = Walk(file);
    EXPECT_EQ(Walk(JpegSegments(MediaInput::Open(folder.Write("a.jpg", file)))), walk);
    EXPECT_TRUE(walk.ends_with("d9@" + std::to_string(file.size() - 2) + "+0")) << walk.substr(walk.size() - 40);
    JpegSegments segments(QByteArray::fromStdString(file));
    segments.Next();
    EXPECT_EQ(segments.Data(*segments.Next()), QByteArray(0xFFFD, 'c'));
}

/// Every reader of a frame header, the decoder's, its strips' and the metadata's, judges it by one rule: one too short
/// for the components that it counts is damage, and a later frame does not stand in for it.
TEST(JpegSegments, AFrameHeaderTooShortForItsComponentsIsDamage) {
    const std::vector<std::pair<std::string, std::optional<QSize>>> cases{
        {"\x08\x00\x30\x00\x40\x01\x01\x11\x00"s, QSize(64, 48)},
        {"\x08\x00\x30\x00\x40\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01"s, QSize(64, 48)},
        {"\x08\x00\x30\x00\x40\x03\x01\x22\x00"s, std::nullopt},
        {"\x08\x00\x30\x00\x40"s, std::nullopt},
        {"\x08\x00\x30"s, std::nullopt},
    };
    for (const auto& [data, expected] : cases) {
        SCOPED_TRACE(QByteArray::fromStdString(data).toHex(' ').toStdString());
        EXPECT_EQ(FrameSizeOf(QByteArray::fromStdString(data)), expected);
    }

    // A short frame header before a whole picture.
    const std::string jpeg = MakeJpeg();
    const std::string file = jpeg.substr(0, 2) + "\xFF\xC0\x00\x08\x08\x00\x30\x00\x40\x03"s + jpeg.substr(2);
    EXPECT_THROW(DecodeImage(MediaInput::FromBytes(QByteArray::fromStdString(file)), {}, {}), MediaLoadError);
}

TEST(JpegSegments, AnExifSegmentIsKnownByItsPrefixWithEitherPad) {
    for (const auto& [data, expected] : std::vector<std::pair<std::string, bool>>{
             {"Exif\0\0MM"s, true}, {"Exif\0\xFFII"s, true}, {"Exif\0A"s, false}, {"Exif\0"s, false}, {"Exif"s, false}})
        EXPECT_EQ(HasExifPrefix(QByteArray::fromStdString(data)), expected) << data;
}

} // namespace
} // namespace Vistaloom::Testing
