// Damaged files give an error or fewer blocks, and never stop or hang the worker.
#include "Imaging/Metadata/Reader/EmbeddedImages.h"
#include "Imaging/Metadata/Reader/ImageMetadataReaderExtra.h"
#include "MetadataTree.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Media/MetadataFixtures.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

using namespace std::string_literals;

// Puts the low byte first whatever the byte order of the host, as a TIFF that starts with II
// expects.
std::string Little16(std::uint16_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

std::string Little32(std::uint32_t value) {
    return Little16(static_cast<std::uint16_t>(value)) + Little16(static_cast<std::uint16_t>(value >> 16));
}

// One 12-byte directory entry with a count of one. A 16-bit value lands in the first two bytes of
// the value field, where TIFF wants it, because the low half is written first.
std::string Entry(std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
    return Little16(tag) + Little16(type) + Little32(1) + Little32(value);
}

/// Two directories that point at each other, the first also at itself as its EXIF and sub-directory.
std::string LoopingTiff() {
    // The first directory follows the 8-byte header. It takes 2 bytes for its count, 4 entries of
    // 12 bytes and 4 bytes for the next offset, so the second starts at 8 + 2 + 48 + 4 = 62.
    // Adding an entry below means changing the 4 here too.
    constexpr std::uint32_t first = 8, second = first + 2 + 4 * 12 + 4;
    return "II*\0"s + Little32(first) + Little16(4) + Entry(256, 3, 4) + Entry(257, 3, 4) + Entry(330, 4, first) +
           Entry(34665, 4, first) + Little32(second) + Little16(1) + Entry(256, 3, 4) + Little32(first);
}

/// Reads every frame, and fails the test if the worker did not answer in order.
std::size_t CountBlocks(const std::string& bytes, const std::string& name) {
    // Declared before the reader, so it is destroyed after it. The file must also stay on disk
    // because the pictures below are opened again by path.
    const TemporaryFolder folder;
    const auto reader = ImageMetadataReaderExtra::Create(MediaInput::Open(folder.Write(name, bytes)));
    // Kept outside the try block, so that an error part way through still returns the lines
    // counted up to then.
    std::size_t lines = 0;
    try {
        reader->InitializeReader();
        // At most eight frames are read, so a damaged frame count cannot make the test run on.
        for (std::uint32_t frame = 0; frame < std::min(reader->GetFrameCount(), 8U); ++frame) {
            std::vector<MetadataBlock> blocks;
            for (const auto& block : reader->GetFrameMetadataSubBlockReaders(0, 100, frame))
                blocks.push_back({block.GetFormat(), block.GetItems(0, block.GetItemCount())});
            lines += FlattenMetadata(blocks).size();
        }
        // The pictures that it reports decode or fail cleanly.
        const std::pair<EmbeddedImageKind, QSize> pictures[]{
            {EmbeddedImageKind::Preview, reader->GetPreviewSize()},
            {EmbeddedImageKind::ContainerThumbnail, reader->GetContainerThumbnailSize()},
            {EmbeddedImageKind::FrameThumbnail, reader->GetFrameThumbnailSize(0)}};
        // An empty size means that there is no such picture. The inner try block lets the
        // remaining kinds be tried after one of them fails.
        for (const auto& [kind, size] : pictures)
            if (!size.isEmpty())
                try {
                    DecodeEmbeddedImage(MediaInput::Open(folder.Path() / name), kind, 0, {});
                } catch (const MediaLoadError& error) {
                    EXPECT_EQ(std::string(error.what()).find("stopped"), std::string::npos)
                        << name << ": " << error.what();
                }
    } catch (const MediaLoadError& error) {
        // An error is an acceptable answer here. Only a message with "stopped" in it fails the
        // test, as the sign that the worker ended instead of answering.
        EXPECT_EQ(std::string(error.what()).find("stopped"), std::string::npos) << name << ": " << error.what();
    }
    return lines;
}

TEST(DamagedMetadataTest, DirectoriesThatPointAtEachOtherEndTheWalk) {
    std::string jpeg = MakeJpeg();
    const std::string exif = "Exif\0\0"s + LoopingTiff();
    // Offset 2 is just after the start-of-image marker. The segment length is written high byte
    // first and counts its own two bytes: 6 for the Exif prefix, 80 for the TIFF and 2 more give
    // 88.
    jpeg.insert(2, "\xFF\xE1"s + static_cast<char>((exif.size() + 2) >> 8) + static_cast<char>(exif.size() + 2) + exif);
    // IFD0 with its two pointers (each to nothing new) and IFD1, whose next offset leads back.
    EXPECT_GT(CountBlocks(jpeg, "loop.jpg"), 0U);
    // A walk that went round the loop would list the same entries again and again, so a small
    // upper bound shows that directories already seen are not followed.
    EXPECT_LT(CountBlocks(jpeg, "loop.jpg"), 20U);
    // The count is not compared here. The call still checks that the worker answers when the same
    // loop is the main structure of a file.
    CountBlocks(LoopingTiff(), "loop.tif");
}

TEST(DamagedMetadataTest, CutAndScrambledFilesOfEachFormat) {
    const std::vector<std::pair<std::string, std::string>> files{
        {"a.jpg", MakeJpeg({.Orientation = 6, .Title = "Title", .CameraModel = "Model"})},
        {"a.png", MakePng()},
        {"a.tif", MakeTiff({TestCardPage({8, 6}), TestCardPage({4, 4})})},
        {"b.jpg", CameraJpeg()},
        {"b.png", TaggedPng()},
        {"b.tif", PagedTiff()},
        {"c.tif",
         [] {
             // This file holds reduced copies in both places that TIFF allows: one as a
             // sub-directory of the page, and one in the main chain, marked by tag 254 with the
             // value 1.
             TiffPage page = TestCardPage({16, 12}, {});
             page.Reductions = {TestCardPage({8, 6})};
             return MakeTiff({page, TestCardPage({4, 3}, {{254, TiffBuilder::Longs({1})}})});
         }()},
        {"a.gif", CommentedGif()},
        {"a.webp", WebPWithMetadata()},
        {"a.dds", MakeDds({8, 8}, 28, std::string(256, 'x'))},
        {"a.heic", MakeHeif(MakePng(TestCard({128, 96})), ".heic")},
    };
    for (const auto& [name, bytes] : files) {
        // Half the file usually ends inside the data, while 40 and 12 bytes leave little more than
        // the header. The results are ignored, since the checks are inside CountBlocks.
        for (const std::size_t cut : {bytes.size() / 2, std::size_t{40}, std::size_t{12}})
            CountBlocks(bytes.substr(0, cut), "cut-" + name);
        std::string scrambled = bytes;
        // The first 20 bytes stay as they were, so the signature still leads to the reader of that
        // format. After them each seventh byte is changed, and XOR with a non-zero mask is sure to
        // alter it.
        for (std::size_t at = 20; at < scrambled.size(); at += 7)
            scrambled[at] = static_cast<char>(scrambled[at] ^ 0xA5);
        CountBlocks(scrambled, "scrambled-" + name);
    }
}

} // namespace
} // namespace Vistaloom::Testing

namespace Vistaloom::Testing {
namespace {

TEST(Samples, MetadataOfRealFilesReadsOrFailsCleanly) {
    // The samples are optional: without the variable the test is skipped and does not fail.
    const char* folder = std::getenv("VISTALOOM_SAMPLES");
    if (!folder)
        GTEST_SKIP() << "Set VISTALOOM_SAMPLES to a folder of real files.";
    std::size_t read = 0, withExif = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().string().find("/video/") != std::string::npos)
            continue;
        try {
            const auto reader = ImageMetadataReaderExtra::Create(MediaInput::Open(entry.path()));
            reader->InitializeReader();
            const auto blocks = reader->GetFrameMetadataSubBlockReaders(0, 100, 0);
            // Reached only when the file opened and its first frame gave its blocks, so files that
            // fail with an error are not counted.
            ++read;
            // Adds up App1 blocks, not files, so a file with several of them raises the count by
            // more than one.
            withExif +=
                std::ranges::count(blocks, ImageMetadataSubBlockFormat::App1, &ImageMetadataSubBlockReader::GetFormat);
            // Every picture that the reader reports can be had.
            const std::pair<EmbeddedImageKind, QSize> pictures[]{
                {EmbeddedImageKind::Preview, reader->GetPreviewSize()},
                {EmbeddedImageKind::ContainerThumbnail, reader->GetContainerThumbnailSize()},
                {EmbeddedImageKind::FrameThumbnail, reader->GetFrameThumbnailSize(0)}};
            // Stricter than CountBlocks: in a real file a picture with a reported size has to
            // decode, and an error fails the test.
            for (const auto& [kind, size] : pictures)
                if (!size.isEmpty())
                    EXPECT_NO_THROW(DecodeEmbeddedImage(MediaInput::Open(entry.path()), kind, 0, {}))
                        << entry.path() << " " << static_cast<int>(kind);
        } catch (const MediaLoadError& error) {
            EXPECT_EQ(std::string(error.what()).find("stopped"), std::string::npos)
                << entry.path() << ": " << error.what();
        }
    }
    // Without these two checks an empty folder, or one where each file fails, would pass
    // unnoticed.
    EXPECT_GT(read, 0U);
    EXPECT_GT(withExif, 0U);
}

} // namespace
} // namespace Vistaloom::Testing
