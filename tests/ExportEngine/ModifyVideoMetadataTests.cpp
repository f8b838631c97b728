/*
 * Runs ModifyVideoMetadata on small generated clips and judges it by what is then in the file. A
 * call takes the values to set and the keys to remove, and returns the set of keys it really
 * changed. The tests compare that set with the values read back through the media reader, and with
 * the raw bytes of the clip. Two kinds of failure are kept apart: a file or value that cannot be
 * handled gives an empty or smaller set, while a full disk throws a FileError. In both cases the
 * file must stay as it was.
 */
#include "ExportEngine/ExportCommonMessages.h"
#include "ExportEngine/ModifyMediaMetadataCommonHelper.h"
#include "ExportEngine/ModifyVideoMetadataHelper.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Metadata/MetadataKeyTable.h"
#include "Platform/File.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/SmallFileSystem.h"
#include "Support/TemporaryFolder.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace ModifyVideoMetadataHelper;
using namespace PropertyKeys;
using Testing::TemporaryFolder;

// Asks for every key in the table, so that a removed key can be seen to be missing. FrameWidth is
// added to show that the video itself can still be read.
PropertyMap Read(const std::filesystem::path& file) {
    PropertyKeyList keys;
    for (const MetadataKeyCopies& copies : MetadataKeyTable::Keys())
        keys.push_back(copies.Key);
    keys.push_back(FrameWidth);
    return ReadMediaProperties(file, keys);
}

/// The coded media: a MOV or MP4's media data box; a WMV's data object.
std::string MediaData(const std::string& file) {
    // A box starts with its size in four big-endian bytes, followed by its type, so the box begins
    // four bytes before the "mdat" that was found. With "mdat" at 52, the size is read at 48 and
    // the box is cut from there. Without the check on at, the subtraction could wrap below zero.
    if (const auto at = file.find("mdat"); at != std::string::npos && at >= 4) {
        const auto size = qFromBigEndian<std::uint32_t>(file.data() + at - 4);
        return file.substr(at - 4, size);
    }
    // The data object's GUID, then its size.
    const auto data = file.find("\x36\x26\xB2\x75\x8E\x66\xCF\x11");
    if (data == std::string::npos)
        return {};
    // The search matches the first 8 bytes of the 16-byte GUID, so the 64-bit size stands 16 bytes
    // after the match. That size counts from the start of the GUID.
    return file.substr(data, qFromLittleEndian<std::uint64_t>(file.data() + data + 16));
}

// The value is both what is written and what must be read back. The key is only a view, so its
// text has to outlive the case.
struct KeyCase {
    std::string_view key;
    PropertyValue value;
};

TEST(ModifyVideoMetadata, WritesReadsBackAndRemovesEveryKeyOfEachContainer) {
    const TemporaryFolder folder;
    // "Ben; Jr." holds the character that often separates list items, and must come back as one
    // item, not two.
    const std::vector<KeyCase> keys{
        {Title, QString("Harbour at dawn")},        {Keywords, QStringList{"sea", "boat"}},
        {SubTitle, QString("The first tide")},      {Year, std::uint32_t{2024}},
        {Producer, QStringList{"Ana", "Ben; Jr."}}, {Writer, QStringList{"Cleo"}},
        {Publisher, QString("Quay Films")},         {Director, QStringList{"Dan"}},
    };
    for (const char* extension : {".mp4", ".mov", ".m4v", ".wmv"}) {
        SCOPED_TRACE(extension);
        const auto original = Testing::MakeVideo(folder / (std::string("clip") + extension));
        const std::string bytes = folder.Read(original.filename().string());
        // Written once for each container, so every later key is added to a file that already
        // carries the earlier ones.
        const auto file = folder.Write(std::string("edited") + extension, bytes);
        for (const KeyCase& test : keys) {
            SCOPED_TRACE(std::string(test.key));
            ASSERT_TRUE(ModifyMediaMetadataCommonHelper::CanWriteMetadataKey(extension, test.key));
            EXPECT_EQ(ModifyVideoMetadata(file, {{std::string(test.key), test.value}}, {}),
                      MetadataKeySet{std::string(test.key)});
            const PropertyMap read = Read(file);
            const auto found = read.find(test.key);
            // Stops here if the key is missing, because found is dereferenced next.
            ASSERT_NE(found, read.end());
            EXPECT_EQ(found->second, test.value);
            // Longer tags may move the media within the file, so the block is located anew in both
            // files and compared by content, not by offset.
            EXPECT_EQ(MediaData(folder.Read(file.filename().string())), MediaData(bytes));
        }
        // All at once, and all removed at once.
        PropertyMap all;
        std::vector<std::string> removals;
        for (const KeyCase& test : keys) {
            all.emplace(test.key, test.value);
            removals.emplace_back(test.key);
        }
        EXPECT_EQ(ModifyVideoMetadata(file, all, {}).size(), keys.size());
        EXPECT_EQ(ModifyVideoMetadata(file, {}, removals).size(), keys.size());
        const PropertyMap read = Read(file);
        for (const KeyCase& test : keys)
            EXPECT_FALSE(read.contains(test.key)) << test.key;
        // With all tags gone the clip must still open as a video; an absent width counts as 0 and
        // fails.
        EXPECT_GT(FrameWidth.Get(read).value_or(0), 0U);
        // What the editor is offered for the type is what the writer was just seen to write, and no more.
        for (const auto& [key, place] : ModifyMediaMetadataCommonHelper::SupportedExportMetadataKeys().at(extension))
            EXPECT_TRUE(std::ranges::any_of(keys, [&](const KeyCase& test) { return test.key == key; })) << key;
    }
}

TEST(ModifyVideoMetadata, SkipsWhatItCannotWrite) {
    const TemporaryFolder folder;
    const auto file = Testing::MakeVideo(folder / "clip.mp4");
    const std::string original = folder.Read("clip.mp4");
    // Not a property key, a text that would not read back whole, a value of the wrong type.
    EXPECT_EQ(ModifyVideoMetadata(file,
                                  {{"Title", QString("x")},
                                   {"System.Media.Producer", QStringList{"a", ""}},
                                   {"System.Media.Year", QString("soon")}},
                                  {}),
              MetadataKeySet{});
    // A request with nothing left to write must not even rewrite the file with equal tags in
    // another layout.
    EXPECT_EQ(folder.Read("clip.mp4"), original);
    // The rest of a request is still written.
    EXPECT_EQ(ModifyVideoMetadata(file, {{"System.Title", QString("Kept")}, {"System.Media.Year", QString("x")}}, {}),
              MetadataKeySet{"System.Title"});
    EXPECT_EQ(Title.Get(Read(file)), "Kept");

    const auto photo = folder.Write("photo.jpg", Testing::MakeJpeg());
    // A file that is no video, or one cut to a third of its length, is reported by an empty set
    // and not by an exception.
    EXPECT_TRUE(ModifyVideoMetadata(photo, {{"System.Title", QString("x")}}, {}).empty());
    const auto damaged = folder.Write("damaged.mp4", original.substr(0, original.size() / 3));
    EXPECT_TRUE(ModifyVideoMetadata(damaged, {{"System.Title", QString("x")}}, {}).empty());
    EXPECT_EQ(folder.Read("damaged.mp4"), original.substr(0, original.size() / 3));
    // The clip, the photo and the damaged copy make three; a fourth entry would be a working file
    // left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 3);
}

TEST(ModifyVideoMetadata, AFullDiskFailsTheWriteAndLeavesTheFileWhole) {
    const Testing::SmallFileSystem disk(4 << 20);
    // Where the small file system cannot be set up, the test is skipped with the reason instead of
    // failing.
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    const TemporaryFolder folder;
    for (const char* extension : {".mp4", ".wmv"}) {
        SCOPED_TRACE(extension);
        const std::string name = std::string("clip") + extension;
        const std::string original = folder.Read(Testing::MakeVideo(folder / name).filename());
        const auto file = disk / name;
        std::filesystem::copy_file(folder / name, file);
        // Room for the program's copy of the clip, but not for the tags to grow it.
        disk.Fill(original.size() + (8 << 10));
        // The worker's failure comes back with its cause, which the edit then gives as a photo's would.
        try {
            // 30,000 characters take at least that many bytes, well over the 8,192 left beside the
            // copy, so the space runs out while the tags are being written.
            ModifyVideoMetadata(file, {{std::string(Title), QString(30000, u'x')}}, {});
            // Without this, a call that returned normally would pass unnoticed.
            ADD_FAILURE() << "The write did not fail.";
        } catch (const FileError& error) {
            EXPECT_EQ(ExportCommonMessages::WriteFailureReason(error), ExportCommonMessages::DiskFullErrorMessage);
            // The error has to name the clip that the caller passed in, not a working copy.
            EXPECT_EQ(error.Path(), file);
        }
        // Comparing inside EXPECT_TRUE keeps a failure from printing the whole clip.
        EXPECT_TRUE(ReadFile(file).toStdString() == original) << "The clip was changed.";
        // Counted before the disk is emptied, so a partial copy left by the failed write would
        // show.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.Path()), {}), 2);
        // Frees the space again, since the next extension copies its own clip to the same disk.
        disk.Empty();
        std::filesystem::remove(file);
    }
}

} // namespace
} // namespace Vistaloom
