#include "Imaging/Codecs/Formats/Formats.h"
#include "Imaging/Encoders/ExifPatch.h"
#include "Imaging/Encoders/JpegQuality.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Media/MetadataFixtures.h"

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

TEST(ExifPatch, ChangesValuesWhereTheyStandAndAppendsAThumbnail) {
    QByteArray jpeg = QByteArray::fromStdString(MakeJpeg({.Orientation = 6}));
    const QByteArray before = jpeg;
    EXPECT_EQ(ReadJpegOrientation(jpeg), 6);
    ASSERT_TRUE(SetJpegOrientation(jpeg, 3));
    EXPECT_EQ(ReadJpegOrientation(jpeg), 3);
    EXPECT_EQ(jpeg.size(), before.size());
    QByteArray untagged = QByteArray::fromStdString(MakeJpeg());
    EXPECT_FALSE(SetJpegOrientation(untagged, 3));

    const QByteArray thumbnail = QByteArray::fromStdString(MakeJpeg({.Size = {16, 12}}));
    const QByteArray block = PatchExif(MinimalExif(), {.Thumbnail = thumbnail});
    EXPECT_TRUE(block.endsWith(thumbnail));
    // Patching again drops the thumbnail's directory.
    const QByteArray dropped = PatchExif(block, {.Orientation = 1});
    EXPECT_EQ(dropped.size(), block.size());
    EXPECT_NE(dropped, block);
    EXPECT_TRUE(PatchExif("not a TIFF structure", {}).isEmpty());

    EXPECT_EQ(PatchXmpOrientation(R"(<rdf:Description tiff:Orientation="6"/>)", 1),
              R"(<rdf:Description tiff:Orientation="1"/>)");
    EXPECT_EQ(PatchXmpOrientation("<tiff:Orientation>8</tiff:Orientation>", 1),
              "<tiff:Orientation>1</tiff:Orientation>");
}

/// The EXIF segment and the quantisation tables are found where the decoder finds them, whatever stands between the
/// segments: markers that stand alone, fill bytes, or bytes that libjpeg passes over.
TEST(ExifPatch, FindsTheSegmentsThatTheDecoderReads) {
    const JpegParts parts = PartsOf(MakeJpeg({.Orientation = 6}));
    const std::optional<float> quality =
        EstimateJpegQuality(MediaInput::FromBytes(QByteArray::fromStdString(parts.Joined())));
    ASSERT_TRUE(quality);
    for (const char* between : {"\xFF\xD0", "\xFF\x01\xFF\xFF", "\xFF\xD7\x12\x34"}) {
        SCOPED_TRACE(QByteArray(between).toHex().toStdString());
        QByteArray jpeg = QByteArray::fromStdString(parts.Joined(between));
        EXPECT_EQ(ReadJpegOrientation(jpeg), 6);
        EXPECT_EQ(EstimateJpegQuality(MediaInput::FromBytes(jpeg)), quality);
        ASSERT_TRUE(SetJpegOrientation(jpeg, 3));
        EXPECT_EQ(OpenJpeg(MediaInput::FromBytes(jpeg))->Header(0, true, {}).Orientation, 3);
    }
}

} // namespace
} // namespace Vistaloom::Testing
