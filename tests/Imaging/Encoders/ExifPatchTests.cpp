#include "Imaging/Encoders/ExifPatch.h"
#include "Support/Media/MediaFixtures.h"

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

} // namespace
} // namespace Vistaloom::Testing
