// Every writable key in every format that takes one: written, read back through the real readers and removed for good,
// with the coded image byte for byte the same and the other tags kept.
#include "ExportEngine/ExportImageHelper.h"
#include "ExportEngine/MetadataKeyCases.h"
#include "ExportEngine/ModifyImageMetadataHelper.h"
#include "ExportEngine/ModifyMediaMetadataCommonHelper.h"
#include "Imaging/Codecs/DecodeImage.h"
#include "Imaging/Codecs/Decoder.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Metadata/MetadataKeyTable.h"
#include "Platform/File.h"
#include "Platform/FileError.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Media/MetadataFixtures.h"
#include "Support/SmallFileSystem.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <QtEndian>

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vistaloom {
namespace {

using namespace ModifyImageMetadataHelper;
using namespace PropertyKeys;
using namespace Testing;

/// The concatenated image data chunks of a PNG.
std::string PngImageData(const std::string& png) {
    std::string data;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const auto length = qFromBigEndian<std::uint32_t>(png.data() + at);
        if (png.compare(at + 4, 4, "IDAT") == 0)
            data += png.substr(at + 8, length);
        at += 12 + length;
    }
    return data;
}

/// How many bytes of the original differ in the new file, but for those cleared: a TIFF structure keeps every byte but
/// its few pointers, and clears where what the edit moved or removed stood.
std::size_t ChangedBytes(const std::string& original, const std::string& written) {
    std::size_t changed = 0;
    for (std::size_t at = 0; at < original.size(); ++at)
        changed += at >= written.size() || (written[at] != original[at] && written[at] != '\0');
    return changed;
}

/// The bytes of every frame's pixels.
std::vector<QByteArray> Pixels(const std::filesystem::path& file) {
    const DecodedImage decoded = DecodeImage(MediaInput::Open(file));
    const auto bytesOf = [](const PixelBuffer& pixels) {
        return QByteArray(pixels.Row<char>(0), static_cast<qsizetype>(pixels.ByteCount()));
    };
    std::vector<QByteArray> frames{bytesOf(decoded.Frame->Pixels)};
    for (std::uint32_t index = 1; decoded.FrameSource && index < decoded.Info.FrameCount; ++index)
        frames.push_back(bytesOf(decoded.FrameSource->Decode({.FrameIndex = index}, {}).Pixels));
    return frames;
}

/// The byte order ("II" or "MM") of the EXIF block that a file refers to: a TIFF file's own, else that of the last
/// block, where an edit appends its new one. A block follows an "Exif" header, or in HEIF a zero offset to its start.
std::optional<std::string> ExifByteOrder(const std::string& file) {
    const std::string_view bytes(file);
    for (const std::string_view header : {std::string_view("II*\0", 4), std::string_view("MM\0*", 4)}) {
        if (bytes.starts_with(header))
            return std::string(header.substr(0, 2));
    }
    std::size_t last = 0;
    for (std::size_t at = 4; at + 4 <= bytes.size(); ++at) {
        const std::string_view here = bytes.substr(at, 4);
        if ((here == std::string_view("II*\0", 4) || here == std::string_view("MM\0*", 4)) &&
            ((at >= 6 && bytes.substr(at - 6, 6) == std::string_view("Exif\0\0", 6)) ||
             bytes.substr(at - 4, 4) == std::string_view("\0\0\0\0", 4)))
            last = at;
    }
    return last > 0 ? std::optional(std::string(bytes.substr(last, 2))) : std::nullopt;
}

struct FormatCase {
    const char* name;
    const char* extension;
    std::function<std::string()> make;
    std::uint32_t frameIndex = 0;
    /// Checks that the coded image is the same; by default the decoded pixels are compared too.
    std::function<void(const std::string& original, const std::string& written)> checkCoded;
};

const std::vector<FormatCase>& FormatCases() {
    static const std::vector<FormatCase> cases{
        {"PNG", ".png", [] { return Testing::TaggedPng(); }, 0,
         [](const std::string& original, const std::string& written) {
             EXPECT_EQ(PngImageData(written), PngImageData(original));
             EXPECT_NE(written.find("Comment"), std::string::npos) << "another text chunk";
         }},
        {"GIF", ".gif", [] { return Testing::CommentedGif(); }, 0,
         [](const std::string& original, const std::string& written) {
             EXPECT_NE(written.find("Hello"), std::string::npos) << "the comment";
             EXPECT_GE(written.size() + 300, original.size());
         }},
        {"TIFF page 2", ".tif", [] { return Testing::PagedTiff(); }, 1,
         [](const std::string& original, const std::string& written) {
             EXPECT_LE(ChangedBytes(original, written), 4U);
         }},
        {"TIFF page 1", ".tiff", [] { return Testing::PagedTiff(); }, 0,
         [](const std::string& original, const std::string& written) {
             EXPECT_LE(ChangedBytes(original, written), 4U);
         }},
        {"HEIC", ".heic",
         [] {
             static const std::string file = Testing::MakeHeif(Testing::MakePng(Testing::TestCard({128, 96})), ".heic");
             return file;
         },
         0,
         [](const std::string& original, const std::string& written) {
             // The coded image, in its media data box, is where it was, and so is the box.
             const auto data = original.find("mdat") - 4;
             const auto size = qFromBigEndian<std::uint32_t>(original.data() + data);
             EXPECT_NE(written.find(original.substr(data, size)), std::string::npos);
         }},
        {"JPEG XR", ".jxr",
         [] {
             static const std::string file = Testing::MakeJpegXr(
                 Testing::ConvertWithFfmpeg(Testing::TestCard({40, 20}), ".bmp", {"-pix_fmt", "bgr24"}), ".bmp", 0);
             return file;
         },
         0,
         [](const std::string& original, const std::string& written) {
             EXPECT_LE(ChangedBytes(original, written), 4U);
         }},
    };
    return cases;
}

PropertyMap Read(const std::filesystem::path& file, std::uint32_t frameIndex) {
    PropertyKeyList keys;
    for (const MetadataKeyCopies& copies : MetadataKeyTable::Keys())
        keys.push_back(copies.Key);
    keys.push_back(AltitudeRef);
    return ReadImageProperties(MediaInput::Open(file), keys, frameIndex);
}

TEST(MetadataFormats, WritesReadsBackAndRemovesEveryKeyOfEachFormat) {
    const TemporaryFolder folder;
    for (const FormatCase& format : FormatCases()) {
        SCOPED_TRACE(format.name);
        const std::string original = format.make();
        const std::string name = std::string("photo") + format.extension;
        const std::vector<QByteArray> pixels = Pixels(folder.Write(name, original));
        for (const KeyCase& test : PhotoKeyCases()) {
            if (!ModifyMediaMetadataCommonHelper::CanWriteMetadataKey(format.extension, test.key))
                continue;
            SCOPED_TRACE(std::string(test.key));
            const auto file = folder.Write(name, original);
            const MetadataChanges set{.ToSet = {{std::string(test.key), test.value}}, .FrameIndex = format.frameIndex};
            EXPECT_EQ(ModifyImageMetadata(file, file, set, true), MetadataKeySet{std::string(test.key)});
            EXPECT_TRUE(ReadsBack(Read(file, format.frameIndex), test));
            format.checkCoded(original, folder.Read(name));
            EXPECT_EQ(Pixels(file), pixels);

            const MetadataChanges remove{.ToRemove = {std::string(test.key)}, .FrameIndex = format.frameIndex};
            EXPECT_EQ(ModifyImageMetadata(file, file, remove, true), MetadataKeySet{std::string(test.key)});
            EXPECT_FALSE(Read(file, format.frameIndex).contains(test.key));
            EXPECT_EQ(Pixels(file), pixels);
        }
    }
}

TEST(MetadataFormats, KeepsWhatTheOtherPageSays) {
    const TemporaryFolder folder;
    const auto file = folder.Write("pages.tif", Testing::PagedTiff());
    ASSERT_EQ(Author.Get(Read(file, 1)), QStringList{"Ann"});
    EXPECT_EQ(
        ModifyImageMetadata(file, file, {.ToSet = {{"System.Title", QString("Second")}}, .FrameIndex = 1}, true).size(),
        1U);
    EXPECT_EQ(Title.Get(Read(file, 1)), "Second");
    EXPECT_EQ(Author.Get(Read(file, 1)), QStringList{"Ann"});
    EXPECT_FALSE(Read(file, 0).contains(Title));
    EXPECT_TRUE(
        ModifyImageMetadata(file, file, {.ToSet = {{"System.Title", QString("x")}}, .FrameIndex = 2}, true).empty());
}

// Turning by metadata rewrites the orientation of the rotatable formats, in place where the tag is there already.
TEST(MetadataFormats, TurnsByTheOrientation) {
    const TemporaryFolder folder;
    for (const FormatCase& format : FormatCases()) {
        if (std::string_view(format.extension) == ".png" || std::string_view(format.extension) == ".gif" ||
            std::string_view(format.extension) == ".heic")
            continue;
        SCOPED_TRACE(format.name);
        const std::string original = format.make();
        const std::string name = std::string("turned") + format.extension;
        const auto file = folder.Write(name, original);
        const MetadataChanges set{.ToSet = {{std::string(Orientation), std::uint16_t{6}}},
                                  .FrameIndex = format.frameIndex};
        EXPECT_EQ(ModifyImageMetadata(file, file, set, true).size(), 1U);
        EXPECT_EQ(Orientation.Get(Read(file, format.frameIndex)), 6);
        format.checkCoded(original, folder.Read(name));

        // Every page is turned, or none: the first page has no tag to change in place yet.
        const std::uint32_t pages = ReadImageInfo(MediaInput::Open(file)).FrameCount;
        if (pages > 1) {
            const std::string beforeTurn = folder.Read(name);
            EXPECT_FALSE(ModifyImageMetadataRotationInPlace(file, {.Rotation = 90}));
            EXPECT_EQ(folder.Read(name), beforeTurn);
        }
        for (std::uint32_t page = 0; page < pages; ++page) {
            const MetadataChanges each{.ToSet = set.ToSet, .FrameIndex = page};
            EXPECT_EQ(ModifyImageMetadata(file, file, each, true).size(), 1U);
        }
        // Now that the tags are there, a turn changes their bytes and no others.
        const std::string written = folder.Read(name);
        EXPECT_TRUE(ModifyImageMetadataRotationInPlace(file, {.Rotation = 90}));
        for (std::uint32_t page = 0; page < pages; ++page)
            EXPECT_EQ(Orientation.Get(Read(file, page)), 3);
        EXPECT_LE(ChangedBytes(written, folder.Read(name)), pages);
    }
}

// A HEIF image turns by its rotation and mirroring properties, which the decoder applies, and its EXIF follows.
TEST(MetadataFormats, TurnsAHeifImageByItsProperties) {
    const TemporaryFolder folder;
    const auto file =
        folder.Write("turned.heic", Testing::MakeHeif(Testing::MakePng(Testing::TestCard({128, 96})), ".heic"));
    for (const std::uint16_t orientation : {6, 2, 7, 1}) {
        SCOPED_TRACE(orientation);
        EXPECT_EQ(ModifyImageMetadata(file, file, {.ToSet = {{std::string(Orientation), orientation}}}, true).size(),
                  1U);
        EXPECT_EQ(Orientation.Get(Read(file, 0)), orientation);
        const DecodedImage decoded = DecodeImage(MediaInput::Open(file));
        EXPECT_EQ(decoded.Frame->FullSize, orientation >= 5 ? QSize(96, 128) : QSize(128, 96));
    }
    // Not by length-keeping changes alone: the caller falls back to its own way.
    EXPECT_FALSE(ModifyImageMetadataRotationInPlace(file, {.Rotation = 90}));
}

// Each edit of a HEIF file replaces the data that the one before appended, and a turn takes the rotation and mirroring
// that the file holds already, so that a file edited many times is no larger than after one edit to the same values.
TEST(MetadataFormats, AHeifFileDoesNotGrowWithEachEdit) {
    const TemporaryFolder folder;
    const auto file =
        folder.Write("edited.heic", Testing::MakeHeif(Testing::MakePng(Testing::TestCard({128, 96})), ".heic"));
    const std::vector<MetadataChanges> edits{
        {.ToSet = {{std::string(Title), QString(2000, u'a')}, {std::string(Keywords), QStringList{"sea", "boat"}}}},
        {.ToSet = {{std::string(Title), QString("Short")}}},
        {.ToSet = {{std::string(Copyright), QString("\u00A9 2026 Harbour Co")}}, .ToRemove = {std::string(Keywords)}},
        {.ToSet = {{std::string(Orientation), std::uint16_t{7}}}},
        {.ToSet = {{std::string(Orientation), std::uint16_t{1}}}},
    };
    std::vector<std::uintmax_t> sizes;
    for (int round = 0; round < 4; ++round) {
        for (const MetadataChanges& edit : edits) {
            ASSERT_FALSE(ModifyImageMetadata(file, file, edit, true).empty());
            sizes.push_back(std::filesystem::file_size(file));
        }
    }
    // From the second round on, the same values each round.
    for (std::size_t edit = 2 * edits.size(); edit < sizes.size(); ++edit)
        EXPECT_EQ(sizes[edit], sizes[edit - edits.size()]) << "edit " << edit;
    EXPECT_EQ(Title.Get(Read(file, 0)), "Short");
    EXPECT_EQ(Copyright.Get(Read(file, 0)), "\u00A9 2026 Harbour Co");
    EXPECT_EQ(DecodeImage(MediaInput::Open(file)).Frame->FullSize, QSize(128, 96));
}

// An edit writes a HEIF file's EXIF block back in the byte order that it had, on which the offsets within a maker note
// depend.
TEST(MetadataFormats, AHeifFileKeepsTheByteOrderOfItsExif) {
    const TemporaryFolder folder;
    const std::string original =
        Testing::MakeHeif(Testing::MakeJpeg({.Size = {128, 96}}).insert(2, Testing::CameraMetadataSegments()), ".heic");
    ASSERT_EQ(ExifByteOrder(original), "II");
    const auto file = folder.Write("camera.heic", original);
    const PropertyMap before = Read(file, 0);
    ASSERT_TRUE(before.contains(DateTaken) && before.contains(Latitude));
    EXPECT_EQ(ModifyImageMetadata(file, file,
                                  {.ToSet = {{std::string(Latitude), 48.8566}, {std::string(Longitude), 2.3522}}}, true)
                  .size(),
              2U);
    EXPECT_EQ(ExifByteOrder(folder.Read("camera.heic")), "II");
    const PropertyMap after = Read(file, 0);
    EXPECT_NEAR(Latitude.Get(after).value_or(0), 48.8566, 1e-6);
    EXPECT_EQ(DateTaken.Get(after), DateTaken.Get(before));
}

// Real files of each writable format, when the samples are at hand: a title and a location written and removed, every
// other property and every pixel as it was, or the file refused and left whole.
TEST(MetadataFormats, WritesRealFiles) {
    const char* samples = std::getenv("VISTALOOM_SAMPLES");
    if (!samples)
        GTEST_SKIP() << "Set VISTALOOM_SAMPLES to the folder of real files.";
    const TemporaryFolder folder;
    std::vector<std::filesystem::path> files;
    for (const char* subfolder : {"formats", "photos"}) {
        const auto path = std::filesystem::path(samples) / subfolder;
        for (const auto& entry :
             std::filesystem::directory_iterator(path, std::filesystem::directory_options::skip_permission_denied)) {
            const std::string extension =
                QString::fromStdString(entry.path().extension().string()).toLower().toStdString();
            if (entry.is_regular_file() && ModifyMediaMetadataCommonHelper::CanWriteMetadataKey(extension, Title))
                files.push_back(entry.path());
        }
    }
    ASSERT_FALSE(files.empty());
    for (const auto& sample : files) {
        SCOPED_TRACE(sample.filename().string());
        const auto file = folder / ("sample" + sample.extension().string());
        std::filesystem::copy_file(sample, file, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        const std::string original = folder.Read(file.filename().string());
        const std::vector<QByteArray> pixels = Pixels(file);
        const PropertyMap before = Read(file, 0);
        // A file whose metadata has no room for the title is refused with why.
        MetadataKeySet done;
        try {
            done = ModifyImageMetadata(file, file, {.ToSet = {{std::string(Title), QString("Quay")}}}, true);
        } catch (const MetadataRefusedError&) {
        }
        if (done.empty()) {
            EXPECT_EQ(folder.Read(file.filename().string()), original);
            continue;
        }
        PropertyMap after = Read(file, 0);
        EXPECT_EQ(Title.Get(after), "Quay");
        after.erase(std::string(Title));
        PropertyMap expected = before;
        expected.erase(std::string(Title));
        EXPECT_EQ(after, expected);
        EXPECT_EQ(Pixels(file), pixels);
        EXPECT_EQ(ModifyImageMetadata(file, file, {.ToRemove = {std::string(Title)}}, true).size(), 1U);
        EXPECT_FALSE(Read(file, 0).contains(Title));
        EXPECT_EQ(Pixels(file), pixels);
        // A location goes into the EXIF block, which keeps the byte order that it had.
        if (const auto order = ExifByteOrder(original);
            order && ModifyMediaMetadataCommonHelper::CanWriteMetadataKey(
                         QString::fromStdString(file.extension().string()).toLower().toStdString(), Latitude)) {
            EXPECT_FALSE(
                ModifyImageMetadata(
                    file, file, {.ToSet = {{std::string(Latitude), 48.8566}, {std::string(Longitude), 2.3522}}}, true)
                    .empty());
            EXPECT_EQ(ExifByteOrder(folder.Read(file.filename().string())), order);
        }
    }
}

TEST(MetadataFormats, LeavesDamagedFilesAsTheyWere) {
    const TemporaryFolder folder;
    for (const FormatCase& format : FormatCases()) {
        SCOPED_TRACE(format.name);
        const std::string original = format.make();
        for (const std::size_t size : {original.size() / 2, std::size_t{40}}) {
            const std::string damaged = original.substr(0, size);
            const auto file = folder.Write(std::string("damaged") + format.extension, damaged);
            // Nothing is written, and where the damage lies where the change would go, the refusal says so.
            try {
                EXPECT_TRUE(ModifyImageMetadata(file, file, {.ToSet = {{"System.Title", QString("x")}}}, true).empty());
            } catch (const MetadataRefusedError& error) {
                EXPECT_THAT(error.what(), testing::HasSubstr("metadata is damaged"));
            }
            EXPECT_EQ(folder.Read(std::string("damaged") + format.extension), damaged);
        }
    }
}

// A TIFF written into another file system, where the kernel refuses to copy between the two, is copied by reading.
TEST(MetadataFormats, WritesATiffIntoAnotherFileSystem) {
    const TemporaryFolder folder;
    struct stat shm{}, here{};
    if (stat("/dev/shm", &shm) != 0 || stat(folder.Path().c_str(), &here) != 0 || shm.st_dev == here.st_dev)
        GTEST_SKIP() << "no second file system at hand";
    char name[] = "/dev/shm/vistaloom-XXXXXX";
    const int descriptor = mkstemp(name);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    const std::filesystem::path input = name;
    const std::string original = Testing::PagedTiff();
    {
        std::ofstream(input, std::ios::binary) << original;
    }
    const auto output = folder / "copy.tif";
    const MetadataKeySet done =
        ModifyImageMetadata(input, output, {.ToSet = {{std::string(Title), QString("Quay")}}}, true);
    std::filesystem::remove(input);
    EXPECT_EQ(done, MetadataKeySet{std::string(Title)});
    EXPECT_EQ(Title.Get(Read(output, 0)), "Quay");
}

TEST(MetadataFormats, AFullDiskFailsEveryWriterAndLeavesTheFileWhole) {
    const SmallFileSystem disk(4 << 20);
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    const QString longTitle(30000, u'x');
    const auto writeTitle = [&](const std::filesystem::path& file) {
        // A write that had no room leaves as the file's error, with its cause.
        try {
            return !ModifyImageMetadata(file, file, {.ToSet = {{std::string(Title), longTitle}}}, true).empty();
        } catch (const FileError& error) {
            EXPECT_EQ(error.Kind(), FileErrorKind::DiskFull);
            return false;
        }
    };
    const auto exportAs = [](CustomExportImageFormat format) {
        return [format](const std::filesystem::path& file) {
            auto options = std::make_shared<ExportImageOptions>();
            options->ExportFormat = format;
            const auto target = file.parent_path() / "export";
            // The output's own failure leaves as its error, with its cause.
            try {
                return Await(ExportImageHelper::ExportImage(file, target, options, false)) ==
                       CustomExportResult::Success;
            } catch (const FileError& error) {
                EXPECT_EQ(error.Kind(), FileErrorKind::DiskFull);
                return false;
            }
        };
    };
    struct Case {
        std::string Name;
        const char* File;
        std::string Content;
        std::function<bool(const std::filesystem::path&)> Write;
        /// Whether the write needs room for a copy of the file, which it is given.
        bool Copies;
    };
    std::vector<Case> cases{
        // Made whole in memory, then written through the commit.
        {"a title on a JPEG", "photo.jpg", CameraJpeg(), writeTitle, true},
        // Edited in the commit's copy, whose tail grows.
        {"a title on a TIFF", "pages.tif", PagedTiff(), writeTitle, true},
    };
    // Encoded into the commit as they go, over an older export, some through a library's own write callbacks.
    for (int format = 0; format < CustomExportImageFormatCount; ++format)
        cases.push_back({"an export to format " + std::to_string(format), "photo.jpg", CameraJpeg(),
                         exportAs(static_cast<CustomExportImageFormat>(format)), false});
    const std::uint64_t emptyDisk = disk.FreeBytes();
    const auto pages = [](std::uint64_t bytes) { return (bytes + 4095) / 4096 * 4096; };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        const auto file = disk / test.File;
        std::ofstream(file, std::ios::binary) << test.Content;
        const std::string olderExport = "an older export";
        std::ofstream(disk / "export", std::ios::binary) << olderExport;
        // A worker lets go of the file of the case before in its own time, and only then is its room free again.
        ASSERT_TRUE(WaitUntil(
            [&] { return disk.FreeBytes() >= emptyDisk - pages(test.Content.size()) - pages(olderExport.size()); }));
        // Room for a copy of the file where one is made, but not for what the write adds.
        disk.Fill(test.Copies ? test.Content.size() + (4 << 10) : 0);
        EXPECT_FALSE(test.Write(file));
        EXPECT_TRUE(ReadFile(file).toStdString() == test.Content) << "The file was changed.";
        EXPECT_TRUE(ReadFile(disk / "export") == "an older export") << "The older export was changed.";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.Path()), {}), 3);
        disk.Empty();
        std::filesystem::remove(file);
    }
}

} // namespace
} // namespace Vistaloom
