#include "ExportEngine/ExportImageHelper.h"
#include "ExportEngine/MetadataKeyCases.h"
#include "ExportEngine/ModifyImageMetadataHelper.h"
#include "ExportEngine/ModifyMediaMetadataCommonHelper.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Core/MediaLoadError.h"
#include "Imaging/Encoders/ExifPatch.h"
#include "Imaging/Encoders/ImageEncoder.h"
#include "Imaging/Encoders/WriteCheck/MetadataWriteCheck.h"
#include "Imaging/Metadata/MetadataKeyTable.h"
#include "Imaging/Metadata/Reader/EmbeddedImages.h"
#include "Platform/FileError.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Media/MetadataFixtures.h"
#include "Support/Media/TiffBuilder.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <QColorSpace>

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace Vistaloom {
namespace {

using namespace ModifyImageMetadataHelper;
using namespace PropertyKeys;
using namespace Testing;
using namespace std::string_literals;
using namespace std::string_view_literals;

/// The entropy-coded image, from the start of its scan to the end: the last scan, past the thumbnail's.
std::string ScanOf(const std::string& jpeg) {
    const auto scan = jpeg.rfind("\xFF\xDA");
    return scan == std::string::npos ? std::string() : jpeg.substr(scan);
}

PropertyMap Read(const std::filesystem::path& file) {
    PropertyKeyList keys;
    for (const MetadataKeyCopies& copies : MetadataKeyTable::Keys())
        keys.push_back(copies.Key);
    keys.push_back(CameraManufacturer);
    keys.push_back(AltitudeRef);
    return ReadMediaProperties(file, keys);
}

// Every writable key of a JPEG: written, read back by the real readers, then removed for good; the scan, the maker
// note and the other tags stay as they were.
TEST(ModifyImageMetadata, WritesReadsBackAndRemovesEveryJpegKey) {
    const TemporaryFolder folder;
    const std::string original = Testing::CameraJpeg();
    for (const KeyCase& test : PhotoKeyCases()) {
        SCOPED_TRACE(std::string(test.key));
        ASSERT_TRUE(ModifyMediaMetadataCommonHelper::CanWriteMetadataKey(".jpg", test.key));
        const auto file = folder.Write("photo.jpg", original);
        const MetadataChanges set{.ToSet = {{std::string(test.key), test.value}}};
        EXPECT_EQ(ModifyImageMetadata(file, file, set, true), MetadataKeySet{std::string(test.key)});
        const std::string written = folder.Read("photo.jpg");
        const PropertyMap read = Read(file);
        EXPECT_TRUE(ReadsBack(read, test));
        if (test.key == Altitude)
            EXPECT_EQ(AltitudeRef.Get(read), 1);
        if (test.key == DateTaken && DateTaken.Get(read))
            EXPECT_EQ(DateTaken.Get(read)->ToString(), std::get<DateTimeOffset>(test.value).ToString());
        EXPECT_EQ(ScanOf(written), ScanOf(original));
        EXPECT_NE(written.find("maker note"), std::string::npos);
        EXPECT_EQ(CameraManufacturer.Get(Read(file)), CameraManufacturer.Get(Read(folder.Write("o.jpg", original))));

        const MetadataChanges remove{.ToRemove = {std::string(test.key)}};
        EXPECT_EQ(ModifyImageMetadata(file, file, remove, true), MetadataKeySet{std::string(test.key)});
        EXPECT_FALSE(Read(file).contains(test.key));
        EXPECT_EQ(ScanOf(folder.Read("photo.jpg")), ScanOf(original));
    }
}

TEST(ModifyImageMetadata, SetsAllKeysInOneCommit) {
    const TemporaryFolder folder;
    const auto file = folder.Write("photo.jpg", Testing::CameraJpeg());
    MetadataChanges changes;
    for (const KeyCase& test : PhotoKeyCases())
        changes.ToSet.emplace(test.key, test.value);
    EXPECT_EQ(ModifyImageMetadata(file, file, changes, true).size(), PhotoKeyCases().size());
    const PropertyMap read = Read(file);
    for (const KeyCase& test : PhotoKeyCases())
        EXPECT_TRUE(ReadsBack(read, test)) << test.key;
}

TEST(ModifyImageMetadata, RemovingTheGpsBlockClearsTheLocation) {
    const TemporaryFolder folder;
    const auto file = folder.Write("photo.jpg", Testing::CameraJpeg());
    ASSERT_TRUE(Read(file).contains(Latitude));
    std::vector<std::string> removals{"/app1/ifd/gps"};
    for (const std::string_view key : ModifyMediaMetadataCommonHelper::GpsMetadataKeys())
        removals.emplace_back(key);
    EXPECT_EQ(ModifyImageMetadata(file, file, {.ToRemove = removals}, true).size(), removals.size());
    const PropertyMap read = Read(file);
    EXPECT_FALSE(read.contains(Latitude) || read.contains(Longitude) || read.contains(Altitude));
}

TEST(ModifyImageMetadata, WritesTheGpsVersionAsFourBytes) {
    const TemporaryFolder folder;
    for (const auto& [name, content] :
         {std::pair{"photo.jpg", Testing::CameraJpeg()}, std::pair{"photo.tif", Testing::PagedTiff()},
          std::pair{"photo.png", Testing::TaggedPng()}}) {
        SCOPED_TRACE(name);
        const auto file = folder.Write(name, content);
        const QByteArray version("\2\2\0\0", 4);
        EXPECT_EQ(ModifyImageMetadata(file, file, {.ToSet = {{std::string(GpsVersion), version}}}, true).size(), 1U);
        EXPECT_EQ(GpsVersion.Get(ReadImageProperties(MediaInput::Open(file), {GpsVersion})), version);
        EXPECT_TRUE(ModifyImageMetadata(file, file, {.ToSet = {{std::string(GpsVersion), QByteArray("\2\2", 2)}}}, true)
                        .empty());
        EXPECT_EQ(ModifyImageMetadata(file, file, {.ToRemove = {std::string(GpsVersion)}}, true).size(), 1U);
        EXPECT_FALSE(ReadImageProperties(MediaInput::Open(file), {GpsVersion}).contains(GpsVersion));
    }
}

// Nothing unwritten is reported as written, and a failure leaves the file whole.
TEST(ModifyImageMetadata, LeavesTheFileAsItWasOnFailure) {
    const TemporaryFolder folder;
    const std::string original = Testing::CameraJpeg();
    // A file whose metadata cannot be read where the change would go is refused with why.
    const struct {
        const char* name;
        MetadataChanges changes;
        std::string content;
        const char* why = nullptr;
    } cases[] = {
        {"a control character in a title", {.ToSet = {{"System.Title", QString("a\x01")}}}, original},
        {"an unknown key", {.ToSet = {{"System.Nothing", QString("x")}}}, original},
        {"a latitude past the pole", {.ToSet = {{"System.GPS.LatitudeDecimal", 91.0}}}, original},
        {"a frame the file lacks", {.ToSet = {{"System.Title", QString("x")}}, .FrameIndex = 1}, original},
        {"a damaged file", {.ToSet = {{"System.Title", QString("x")}}}, original.substr(0, 40), "metadata is damaged"},
        {"not a JPEG", {.ToSet = {{"System.Title", QString("x")}}}, "not a picture at all"},
        {"nothing to do", {}, original},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto file = folder.Write("photo.jpg", test.content);
        try {
            EXPECT_EQ(ModifyImageMetadata(file, file, test.changes, true), MetadataKeySet{});
            EXPECT_FALSE(test.why) << "not refused";
        } catch (const MetadataRefusedError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(test.why ? test.why : "not refused"));
        }
        EXPECT_EQ(folder.Read("photo.jpg"), test.content);
    }
}

// Cancelling kills the worker; nothing of its work reaches the file.
TEST(ModifyImageMetadata, LeavesTheFileAsItWasWhenCancelled) {
    const TemporaryFolder folder;
    const std::string original = Testing::CameraJpeg();
    const auto file = folder.Write("photo.jpg", original);
    const BasicCancellationObject cancel;
    cancel.Cancel();
    EXPECT_THROW(ModifyImageMetadata(file, file, {.ToSet = {{"System.Title", QString("x")}}}, true, {}, cancel.Token()),
                 OperationCanceled);
    EXPECT_THROW(ModifyImageMetadataRotationInPlace(file, {.Rotation = 90}, cancel.Token()), OperationCanceled);
    EXPECT_EQ(folder.Read("photo.jpg"), original);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// A text too long for a JPEG segment is left out; the rest of the changes are still written.
TEST(ModifyImageMetadata, LeavesOutATextTooLongForTheFile) {
    const TemporaryFolder folder;
    const auto file = folder.Write("photo.jpg", Testing::CameraJpeg());
    const std::optional<QString> title = Title.Get(Read(file));
    const MetadataChanges changes{
        .ToSet = {{"System.Title", QString(70000, u'x')}, {std::string(SimpleRating), std::uint32_t{5}}}};
    EXPECT_EQ(ModifyImageMetadata(file, file, changes, true, [](const MetadataKeySet&) { return true; }),
              MetadataKeySet{std::string(SimpleRating)});
    const PropertyMap read = Read(file);
    EXPECT_EQ(Title.Get(read), title);
    EXPECT_EQ(SimpleRating.Get(read), 5U);
}

/// A segment of that size whose data opens with `head`, filled with letters.
std::string FilledSegment(char marker, std::string head, std::size_t size) {
    for (std::size_t at = head.size(); at < size; ++at)
        head += static_cast<char>('a' + at % 26);
    return JpegSegment(marker, head);
}

/// sRGB's profile, padded to fill a segment.
std::string LargestProfile() {
    std::string profile = QColorSpace(QColorSpace::SRgb).iccProfile().toStdString();
    const std::size_t size = 65533 - 14;
    profile.resize(size, '\0');
    profile[0] = '\0';
    profile[1] = '\0';
    profile[2] = static_cast<char>(size >> 8);
    profile[3] = static_cast<char>(size);
    return profile;
}

/// What an edit of the EXIF, XMP and IPTC blocks has no business changing: every other segment, in its order, and
/// the scan.
std::vector<std::string> SegmentsBesideTheBlocks(const std::string& jpeg) {
    JpegParts parts = PartsOf(jpeg);
    std::erase_if(parts.Segments, [](const std::string& segment) { return segment[1] == '\xE1'; });
    parts.Segments.push_back(parts.Scan + parts.Data);
    return parts.Segments;
}

/// The markers and lengths of the segments, to show where two files part.
std::string Layout(const std::vector<std::string>& segments) {
    std::string layout;
    for (const std::string& segment : segments)
        layout += QStringLiteral("%1:%2 ").arg(std::uint8_t(segment[1]), 0, 16).arg(segment.size()).toStdString();
    return layout;
}

// A comment or an application segment of the largest size that a segment allows takes an edit of the title or the
// date, and stays where it stood, byte for byte, as does every comment beside it.
TEST(ModifyImageMetadata, KeepsCommentsAndSegmentsOfTheLargestSizeWhereTheyStand) {
    const TemporaryFolder folder;
    constexpr std::size_t largest = 65533;
    const JpegParts picture = PartsOf(MakeJpeg({.DateTaken = "2024:05:06 07:08:09", .Title = "Harbour"}));
    const auto afterJfif = static_cast<std::size_t>(
        std::ranges::find_if(picture.Segments, [](const std::string& segment) { return segment[1] == '\xE0'; }) -
        picture.Segments.begin() + 1);
    const struct {
        const char* name;
        std::vector<std::string> segments;
    } cases[] = {
        {"a first comment of the largest size", {FilledSegment('\xFE', "", largest)}},
        {"a first comment one byte shorter", {FilledSegment('\xFE', "", largest - 1)}},
        {"a comment of the largest size after another",
         {JpegSegment('\xFE', "Taken at dawn"), FilledSegment('\xFE', "", largest)}},
        {"a comment and an application segment of the largest size",
         {FilledSegment('\xFE', "", largest), FilledSegment('\xEF', "", largest)}},
        // Its resources are padded to even sizes.
        {"a Photoshop segment of the largest size",
         {FilledSegment('\xED', "Photoshop 3.0\0"s + "8BIM\x04\x25\0\0\0\0\xFF\xE2"s, largest - 1)}},
        {"an ICC profile of the largest size", {JpegSegment('\xE2', "ICC_PROFILE\0\1\1"s + LargestProfile())}},
        // As a camera writes it: every data set of its template there, and empty.
        {"IPTC that ends in an empty data set",
         {JpegSegment('\xED', "Photoshop 3.0\0"s + "8BIM\x04\x04\0\0\0\0\0\x0C"s + IptcRecord(2, 0, "\0\4"s) +
                                  IptcRecord(2, 135, ""))}},
    };
    const std::pair<std::string, PropertyValue> edits[] = {
        {"System.Title", QString("Quay")},
        {std::string(DateTaken), Date("2025-07-08T09:10:11.00+02:00")},
    };
    for (const auto& test : cases) {
        JpegParts parts = picture;
        // After JFIF's segment, where writers put them.
        parts.Segments.insert(parts.Segments.begin() + static_cast<std::ptrdiff_t>(afterJfif), test.segments.begin(),
                              test.segments.end());
        const std::string original = parts.Joined();
        for (const auto& [key, value] : edits) {
            SCOPED_TRACE(std::string(test.name) + ", " + key);
            const auto file = folder.Write("photo.jpg", original);
            ASSERT_EQ(ModifyImageMetadata(file, file, {.ToSet = {{key, value}}}, true), MetadataKeySet{key});
            const PropertyMap read = Read(file);
            EXPECT_TRUE(ReadsBack(read, {key, value}));
            const std::vector<std::string> kept = SegmentsBesideTheBlocks(original);
            const std::vector<std::string> written = SegmentsBesideTheBlocks(folder.Read("photo.jpg"));
            EXPECT_TRUE(written == kept) << Layout(written) << "\nin place of\n" << Layout(kept);
        }
    }
}

// A change that would cost the file something is refused with why, and costs the file nothing: a block that has no
// room for it, or XMP that cannot be read and would be written again without what it holds.
TEST(ModifyImageMetadata, RefusesAChangeThatWouldCostTheFileSomethingWithWhy) {
    const TemporaryFolder folder;
    const struct {
        const char* name;
        std::string content;
        MetadataChanges changes;
        std::string why;
    } cases[] = {
        {"a date in full EXIF",
         JpegWithFullExif(),
         {.ToSet = {{std::string(DateTaken), Date("2025-07-08T09:10:11.00+02:00")}}},
         "holds its EXIF block in 64 KB"},
        {"a title too long for a segment",
         CameraJpeg(),
         {.ToSet = {{"System.Title", QString(70000, u'x')}}},
         "holds its XMP and IPTC blocks in 64 KB"},
        {"XMP that does not parse, to be changed",
         CameraJpeg().insert(2, JpegSegment('\xE1', "http://ns.adobe.com/xap/1.0/\0"s +
                                                        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><lr:Subject>"
                                                        "Harbour</lr:Subject></x:xmpmeta>")),
         {.ToSet = {{std::string(SimpleRating), std::uint32_t{5}}}},
         "XMP cannot be read"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto file = folder.Write("photo.jpg", test.content);
        try {
            ModifyImageMetadata(file, file, test.changes, true);
            ADD_FAILURE() << "not refused";
        } catch (const MetadataRefusedError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(test.why));
        }
        EXPECT_EQ(folder.Read("photo.jpg"), test.content);
    }
}

/// The segments after the JFIF segment of a picture with a title, or of `jpeg`.
std::string WithSegments(const std::string& segments, std::string jpeg = MakeJpeg({.Title = "Harbour"})) {
    return jpeg.insert(PartsOf(jpeg).Segments.front().size() + 2, segments);
}

/// An ICC profile cut into three segments.
std::string ProfileOverThreeSegments() {
    const std::string profile = QColorSpace(QColorSpace::SRgb).iccProfile().toStdString();
    const std::size_t third = profile.size() / 3 + 1;
    std::string segments;
    for (std::size_t index = 0; index < 3; ++index) {
        segments +=
            JpegSegment('\xE2', "ICC_PROFILE\0"s + char(index + 1) + '\3' + profile.substr(index * third, third));
    }
    return segments;
}

/// A CMYK JPEG, as the program writes one, with `segments` after its start.
std::string CmykJpegWith(const std::string& segments) {
    const WholeImagePixelSource pixels(CmykCard({64, 48}), true);
    const EncoderFrame frame{&pixels};
    ByteArrayEncoderOutput output;
    MakeInProcessEncoder(CustomExportImageFormat::Jpeg)
        ->Encode({&frame, 1}, {.PixelFormat = CustomExportPixelFormat::CMYK32Bit}, output, {});
    // A resolution in its first EXIF block, which a CMYK file has no JFIF segment for: the export writes it again
    // beside the thumbnail.
    QByteArray jpeg = QByteArray::fromStdString(output.Bytes().toStdString().insert(2, segments));
    const QByteArray exif = ReadJpegExif(jpeg);
    if (!exif.isEmpty() && !SetJpegExif(jpeg, PatchExif(exif, {.Resolution = std::pair(300.0, 300.0)})))
        ADD_FAILURE() << "no room for a resolution";
    return jpeg.toStdString();
}

/// A JPEG of the metadata segments that an export carries (every EXIF block, the XMP packet, Photoshop's resources and
/// the comments, in their order) and an empty scan, to hold a coded export up to its source.
QByteArray CarriedSegments(const std::string& jpeg) {
    const JpegParts parts = PartsOf(jpeg);
    std::string carried = "\xFF\xD8";
    for (const std::string& segment : parts.Segments) {
        const std::string data = segment.substr(4);
        if ((segment[1] == '\xE1' &&
             (data.starts_with("Exif\0\0"s) || data.starts_with("http://ns.adobe.com/xap/1.0/"))) ||
            (segment[1] == '\xED' && data.starts_with("Photoshop 3.0"s)) || segment[1] == '\xFE')
            carried += segment;
    }
    return QByteArray::fromStdString(carried + "\xFF\xDA");
}

/// The camera photos of the samples, when they are there.
std::vector<std::pair<std::string, std::string>> SampleCameraPhotos() {
    std::vector<std::pair<std::string, std::string>> photos;
    const char* samples = std::getenv("VISTALOOM_SAMPLES");
    if (!samples || !std::filesystem::is_directory(std::filesystem::path(samples) / "photos"))
        return photos;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(samples) / "photos")) {
        if (entry.path().extension() != ".jpg")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        photos.emplace_back(entry.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
    std::ranges::sort(photos);
    return photos;
}

// Every kind of metadata write over photos of every kind: only the asked fields differ, or the file is byte for byte
// as it was and the refusal says why.
TEST(ModifyImageMetadata, MetadataKept) {
    const TemporaryFolder folder;
    const std::string camera = NearlyFullCameraExif();
    const std::string orientationOnly = JpegSegment(
        '\xE1', "Exif\0\0"s + [] {
            Testing::TiffBuilder tiff;
            return tiff.Finish(tiff.AddDirectory({{274, Testing::TiffBuilder::Shorts({6})}}));
        }());
    const std::string comments =
        JpegSegment('\xFE', "First comment") + JpegSegment('\xFE', "Second comment caf\xC3\xA9");
    const std::string largestComment(65533, 'c');
    const std::string unreadableXmp =
        JpegSegment('\xE1', "http://ns.adobe.com/xap/1.0/\0"s + "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF");
    // Whether its first EXIF block holds an orientation, the one that a turn by the tag can set; nothing where that is
    // not known.
    struct Photo {
        std::string name;
        std::string original;
        std::optional<bool> isTurnable;
    };
    std::vector<Photo> photos = {
        {"a nearly full EXIF block", WithSegments(camera), false},
        {"a roomy EXIF block", CameraJpeg(), true},
        {"the camera's block, then one with the orientation", WithSegments(camera + orientationOnly), false},
        {"one with the orientation, then the camera's block", WithSegments(orientationOnly + camera), true},
        {"two comments", WithSegments(comments), false},
        {"the largest comment", WithSegments(JpegSegment('\xFE', largestComment)), false},
        {"a profile over three segments", WithSegments(camera + ProfileOverThreeSegments()), false},
        {"extended XMP",
         WithSegments(JpegSegment('\xE1', "http://ns.adobe.com/xmp/extension/\0"s + std::string(40, '0') +
                                              "\0\0\0\x10\0\0\0\0<x:xmpmeta/>")),
         false},
        {"no EXIF", MakeJpeg(), false},
        {"CMYK", CmykJpegWith(CameraMetadataSegments() + comments), true},
        {"XMP that does not parse", WithSegments(camera + unreadableXmp, MakeJpeg()), false},
    };
    for (auto& [name, bytes] : SampleCameraPhotos())
        photos.push_back({name, std::move(bytes), std::nullopt});
    // A metadata-only export turned by the tag, one that embeds a thumbnail, and a coded export that keeps the
    // metadata, with and without a thumbnail.
    const auto exportOptions = [](bool isMetadataOnly, bool isThumbnailEmbedded) {
        auto options = std::make_shared<ExportImageOptions>();
        options->ModifyMetadataOnly = isMetadataOnly;
        options->PreserveMetadata = CustomPreserveMetadataOption::All;
        options->EmbedThumbnail = isThumbnailEmbedded;
        options->ExportFormat = CustomExportImageFormat::Jpeg;
        options->FlipRotation.Rotation = isMetadataOnly && !isThumbnailEmbedded ? 90 : 0;
        return options;
    };
    const std::pair<const char*, ExportImageOptionsPtr> exports[] = {
        {"metadata-only export", exportOptions(true, false)},
        {"metadata-only export with a thumbnail", exportOptions(true, true)},
        {"coded export", exportOptions(false, false)},
        {"coded export with a thumbnail", exportOptions(false, true)},
    };
    const std::pair<std::string, PropertyValue> edits[] = {
        {"System.Title", QString(120, u't')},
        {std::string(SimpleRating), std::uint32_t{3}},
        {"System.Keywords", QStringList{"quay", "dawn"}},
        {"System.Author", QStringList{"Ann"}},
        {"System.Copyright", QString("Ann 2026")},
        {std::string(DateTaken), Date("2025-07-08T09:10:11.00+02:00")},
        {std::string(Latitude), 48.8566},
    };
    for (const auto& [name, original, isTurnable] : photos) {
        for (const auto& [key, value] : edits) {
            SCOPED_TRACE(std::string(name) + ", " + key);
            const auto file = folder.Write("photo.jpg", original);
            MetadataKeySet done;
            try {
                done = ModifyImageMetadata(file, file, {.ToSet = {{key, value}}}, true);
            } catch (const MetadataRefusedError& error) {
                EXPECT_THAT(error.what(),
                            testing::AnyOf(testing::HasSubstr("does not fit"), testing::HasSubstr("cannot be read"),
                                           testing::HasSubstr("was not saved")));
            }
            const std::string written = folder.Read("photo.jpg");
            if (done.empty()) {
                EXPECT_EQ(written, original);
                continue;
            }
            EXPECT_EQ(done, MetadataKeySet{key});
            EXPECT_TRUE(ReadsBack(Read(file), {key, value}));
            EXPECT_EQ(WhatMetadataWriteLoses(QByteArray::fromStdString(original), QByteArray::fromStdString(written),
                                             {.Keys = done}),
                      QString());
            // A text that EXIF has no place for leaves the camera's block byte for byte.
            if (key != std::string(DateTaken) && key != std::string(Latitude) &&
                original.find(camera) != std::string::npos)
                EXPECT_NE(written.find(camera), std::string::npos);
        }
        // An export keeps every block and comment that it carries whole, or fails saying why and writes nothing.
        for (const auto& [kind, options] : exports) {
            SCOPED_TRACE(name + ", " + kind);
            const auto input = folder.Write("photo.jpg", original);
            const auto output = folder / "export.jpg";
            std::filesystem::remove(output);
            QString reason;
            const CustomExportResult result = Await(ExportImageHelper::ExportImage(
                input, output, options, true, {}, NameCollisionOption::ReplaceExisting, &reason));
            EXPECT_EQ(folder.Read("photo.jpg"), original);
            if (result != CustomExportResult::Success) {
                EXPECT_THAT(reason.toStdString(),
                            testing::AnyOf(testing::HasSubstr("does not fit"), testing::HasSubstr("no room"),
                                           testing::HasSubstr("was not saved"),
                                           testing::HasSubstr("holds no orientation")));
                EXPECT_FALSE(std::filesystem::exists(output));
                continue;
            }
            const std::string written = folder.Read("export.jpg");
            const std::set<std::string, std::less<>> turned{std::string(Orientation)};
            if (options->ModifyMetadataOnly)
                EXPECT_EQ(
                    WhatMetadataWriteLoses(QByteArray::fromStdString(original), QByteArray::fromStdString(written),
                                           {.Keys = turned, .IsThumbnailNew = options->EmbedThumbnail.value_or(false)}),
                    QString());
            else if (isTurnable)
                EXPECT_EQ(WhatMetadataWriteLoses(CarriedSegments(original), CarriedSegments(written),
                                                 {.Keys = turned, .IsThumbnailNew = true}),
                          QString());
            // A camera's photo says a size or a resolution of its own, which the export writes as the output's: its
            // blocks and comments are counted.
            const auto segmentsOf = [](const std::string& jpeg, char marker, std::string_view prefix) {
                std::vector<std::string> found;
                for (const std::string& segment : PartsOf(jpeg).Segments)
                    if (segment[1] == marker && segment.substr(4).starts_with(prefix))
                        found.push_back(marker == '\xFE' ? segment : segment.substr(0, 4));
                return found;
            };
            EXPECT_EQ(segmentsOf(written, '\xFE', ""), segmentsOf(original, '\xFE', ""));
            // A file without EXIF may be given a block.
            EXPECT_EQ(std::max<std::size_t>(segmentsOf(written, '\xE1', "Exif\0\0"sv).size(), 1),
                      std::max<std::size_t>(segmentsOf(original, '\xE1', "Exif\0\0"sv).size(), 1));
            if (options->EmbedThumbnail.value_or(false)) {
                try {
                    EXPECT_TRUE(DecodeEmbeddedImage(MediaInput::FromBytes(QByteArray::fromStdString(written)),
                                                    EmbeddedImageKind::FrameThumbnail, 0, {}));
                } catch (const MediaLoadError& error) {
                    ADD_FAILURE() << "no thumbnail: " << error.what();
                }
            }
        }
        // A turn by the tag turns what readers read, or is refused with the file as it was.
        const auto file = folder.Write("photo.jpg", original);
        const std::optional<std::uint16_t> before = Orientation.Get(Read(file));
        const bool isTurned = ModifyImageMetadataRotationInPlace(file, CustomFlipRotation{.Rotation = 90});
        if (isTurnable)
            EXPECT_EQ(isTurned, *isTurnable) << name;
        if (isTurned)
            EXPECT_NE(Orientation.Get(Read(file)), before) << name;
        else
            EXPECT_EQ(folder.Read("photo.jpg"), original) << name;
    }
}

/// The data of a JPEG's first XMP segment, past its name.
std::string XmpPacketOf(const std::string& jpeg) {
    const std::string prefix = "http://ns.adobe.com/xap/1.0/\0"s;
    const std::size_t at = jpeg.find(prefix);
    if (at == std::string::npos || at < 2)
        return {};
    const std::size_t size = static_cast<unsigned char>(jpeg[at - 2]) << 8 | static_cast<unsigned char>(jpeg[at - 1]);
    return jpeg.substr(at + prefix.size(), size - 2 - prefix.size());
}

// An edit of a packet that another toolkit wrote keeps its name, and the packet's length where the edit fits in its
// padding; a packet that outgrows it grows, still one that can be edited in place. A phone's packet, about a "uuid:",
// gains no instance ID that Exiv2 takes from it, which a check would refuse as a property that the file never had.
TEST(ModifyImageMetadata, AnXmpEditKeepsThePacketsToolkitAndLength) {
    const TemporaryFolder folder;
    for (const auto& [about, title, isFitting] :
         {std::tuple{""s, QString("Quay at dawn"), true},
          {""s, QString(3000, u't'), false},
          {"uuid:faf5bdd5-ba3d-11da-ad31-d33d75182f1b"s, QString("Quay at dawn"), true}}) {
        SCOPED_TRACE(about + ", " + std::to_string(title.size()));
        const std::string packet =
            "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
            "<x:xmpmeta xmlns:x='adobe:ns:meta/' x:xmptk='Quayside Camera Firmware 2.1'>"
            "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='" +
            about +
            "' xmlns:xmp='http://ns.adobe.com/xap/1.0/'><xmp:Rating>4</xmp:Rating></rdf:Description></rdf:RDF>"
            "</x:xmpmeta>\n" +
            std::string(2048, ' ') + "\n<?xpacket end='w'?>";
        const std::string original =
            WithSegments(JpegSegment('\xE1', "http://ns.adobe.com/xap/1.0/\0"s + packet), MakeJpeg());
        const auto file = folder.Write("photo.jpg", original);
        ASSERT_EQ(ModifyImageMetadata(file, file, {.ToSet = {{"System.Title", title}}}, true),
                  MetadataKeySet{"System.Title"});
        EXPECT_TRUE(ReadsBack(Read(file), {"System.Title", title}));
        EXPECT_EQ(SimpleRating.Get(Read(file)), 4U);
        const std::string written = XmpPacketOf(folder.Read("photo.jpg"));
        EXPECT_THAT(written, testing::HasSubstr("x:xmptk=\"Quayside Camera Firmware 2.1\""));
        EXPECT_THAT(written, testing::EndsWith("<?xpacket end=\"w\"?>"));
        EXPECT_THAT(written, testing::HasSubstr("rdf:about=\"" + about + '"'));
        EXPECT_THAT(written, testing::Not(testing::HasSubstr("InstanceID")));
        if (isFitting)
            EXPECT_EQ(written.size(), packet.size());
        else
            EXPECT_GT(written.size(), packet.size());
    }
}

// The rating in per cent is written in the namespace that the desktop's readers know, without the closing slash of
// Exiv2's own table; a packet in either, as the program wrote them before and as other tools write them, reads back.
TEST(ModifyImageMetadata, TheRatingInPerCentIsWrittenInTheReadersNamespaceAndReadInEither) {
    const TemporaryFolder folder;
    const std::string readers = "xmlns:MicrosoftPhoto=\"http://ns.microsoft.com/photo/1.0\"";
    const auto file = folder.Write("photo.jpg", MakeJpeg());
    ASSERT_EQ(ModifyImageMetadata(file, file, {.ToSet = {{"System.Rating", std::uint32_t{75}}}}, true),
              MetadataKeySet{"System.Rating"});
    EXPECT_THAT(XmpPacketOf(folder.Read("photo.jpg")), testing::HasSubstr(readers));
    EXPECT_EQ(Rating.Get(Read(file)), 75U);

    for (const std::string uri : {"http://ns.microsoft.com/photo/1.0/", "http://ns.microsoft.com/photo/1.0"}) {
        SCOPED_TRACE(uri);
        const std::string packet = "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                                   "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                                   "rdf:about='' xmlns:MicrosoftPhoto='" +
                                   uri +
                                   "'><MicrosoftPhoto:Rating>50</MicrosoftPhoto:Rating></rdf:Description>"
                                   "</rdf:RDF></x:xmpmeta>";
        const auto old = folder.Write(
            "old.jpg", WithSegments(JpegSegment('\xE1', "http://ns.adobe.com/xap/1.0/\0"s + packet), MakeJpeg()));
        EXPECT_EQ(Rating.Get(Read(old)), 50U);
        // Any edit of the packet writes it in the readers' namespace, its rating kept.
        ASSERT_EQ(ModifyImageMetadata(old, old, {.ToSet = {{"System.Title", QString("Quay")}}}, true),
                  MetadataKeySet{"System.Title"});
        EXPECT_THAT(XmpPacketOf(folder.Read("old.jpg")), testing::HasSubstr(readers));
        EXPECT_EQ(Rating.Get(Read(old)), 50U);
    }
}

/// A TIFF whose strip alone is past what a JPEG segment holds, with the camera's make and model and the time taken.
std::string LargeCameraTiff() {
    using B = Testing::TiffBuilder;
    const QSize size(200, 120);
    const QImage card = TestCard(size).convertToFormat(QImage::Format_RGB888);
    std::string samples;
    for (int y = 0; y < size.height(); ++y)
        samples.append(reinterpret_cast<const char*>(card.scanLine(y)), std::size_t{3} * size.width());
    B tiff;
    const std::uint32_t strip = tiff.AddData(samples);
    const std::uint32_t exif = tiff.AddDirectory({{36867, B::Text("2024:05:06 07:08:09")}});
    return tiff.Finish(tiff.AddDirectory({{256, B::Shorts({200})},
                                          {257, B::Shorts({120})},
                                          {258, B::Shorts({8, 8, 8})},
                                          {259, B::Shorts({1})},
                                          {262, B::Shorts({2})},
                                          {271, B::Text("Quayside Optics")},
                                          {272, B::Text("Harbour 7")},
                                          {273, B::Longs({strip})},
                                          {277, B::Shorts({3})},
                                          {278, B::Shorts({120})},
                                          {279, B::Longs({static_cast<std::uint32_t>(samples.size())})},
                                          {34665, B::Longs({exif})}}));
}

// A TIFF or a raw photo exported with its metadata hands on its tags, not its pictures: a JPEG, whose EXIF block has
// 64 KB, takes them as the other formats do.
TEST(ModifyImageMetadata, ATiffOrRawExportKeepsTheCamerasTags) {
    const TemporaryFolder folder;
    std::vector<std::pair<std::string, std::string>> sources{{"camera.tif", LargeCameraTiff()}};
    ASSERT_GT(sources.front().second.size(), 65536U);
    if (const char* samples = std::getenv("VISTALOOM_SAMPLES")) {
        for (const char* name : {"Issue 16.tif", "multipage.tif", "colorchart.dng", "RAW_KODAK_DC50_\xC3\xA9.KDC"}) {
            std::ifstream in(std::filesystem::path(samples) / "formats" / name, std::ios::binary);
            if (in)
                sources.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
    auto options = std::make_shared<ExportImageOptions>();
    options->PreserveMetadata = CustomPreserveMetadataOption::All;
    for (const auto& [name, bytes] : sources) {
        const auto input = folder.Write(std::filesystem::path(name).filename(), bytes);
        // The Kodak's time is its maker's own field, which the raw reader reads and no tag holds.
        PropertyKeyList keys{CameraManufacturer, CameraModel};
        if (!name.ends_with(".KDC"))
            keys.push_back(DateTaken);
        const PropertyMap original = ReadMediaProperties(input, keys);
        if (name == "camera.tif")
            ASSERT_EQ(original.size(), keys.size());
        for (const auto& [format, extension] :
             {std::pair{CustomExportImageFormat::Jpeg, ".jpg"}, std::pair{CustomExportImageFormat::Png, ".png"},
              std::pair{CustomExportImageFormat::Heic, ".heic"}, std::pair{CustomExportImageFormat::Tiff, ".tif"}}) {
            SCOPED_TRACE(name + " to " + extension);
            options->ExportFormat = format;
            const auto output = folder / ("export"s + extension);
            QString reason;
            ASSERT_EQ(Await(ExportImageHelper::ExportImage(input, output, options, true, {},
                                                           NameCollisionOption::ReplaceExisting, &reason)),
                      CustomExportResult::Success)
                << reason.toStdString();
            EXPECT_EQ(folder.Read(std::filesystem::path(name).filename()), bytes);
            EXPECT_EQ(ReadMediaProperties(output, keys), original);
            if (format == CustomExportImageFormat::Jpeg)
                EXPECT_LT(ReadJpegExif(QByteArray::fromStdString(folder.Read(output.filename()))).size(),
                          bytes.size() / 2);
        }
    }
}

TEST(ModifyImageMetadata, CommitsAPartialResultOnlyWhenTheTestAcceptsIt) {
    const TemporaryFolder folder;
    const std::string original = Testing::CameraJpeg();
    const MetadataChanges changes{.ToSet = {{"System.Title", QString("Quay")}, {"System.Nothing", QString("x")}}};
    const auto file = folder.Write("photo.jpg", original);
    EXPECT_TRUE(ModifyImageMetadata(file, file, changes, true).empty());
    EXPECT_EQ(folder.Read("photo.jpg"), original);
    EXPECT_TRUE(ModifyImageMetadata(file, file, changes, true, [](const MetadataKeySet&) { return false; }).empty());
    EXPECT_EQ(ModifyImageMetadata(file, file, changes, true, [](const MetadataKeySet&) { return true; }),
              MetadataKeySet{"System.Title"});
    EXPECT_EQ(Title.Get(Read(file)), "Quay");
}

TEST(ModifyImageMetadata, WritesIntoAnotherFileAndLeavesReadOnlyOnesUntouched) {
    const TemporaryFolder folder;
    const std::string original = Testing::CameraJpeg();
    const auto input = folder.Write("in.jpg", original);
    const auto output = folder / "out.jpg";
    EXPECT_EQ(ModifyImageMetadata(input, output, {.ToSet = {{"System.Title", QString("Copy")}}}, true).size(), 1U);
    EXPECT_EQ(folder.Read("in.jpg"), original);
    EXPECT_EQ(Title.Get(Read(output)), "Copy");

    // A file that cannot be written fails with its reason, for the caller to show.
    const auto isRefused = [](const std::filesystem::path& file) {
        try {
            return ModifyImageMetadata(file, file, {.ToSet = {{"System.Title", QString("No")}}}, true).empty();
        } catch (const FileError& error) {
            return error.Kind() == FileErrorKind::AccessDenied;
        }
    };
    const auto readOnly = folder.Write("read-only.jpg", original);
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
    EXPECT_TRUE(isRefused(readOnly));
    EXPECT_EQ(folder.Read("read-only.jpg"), original);

    const auto locked = folder.Write("locked/photo.jpg", original);
    std::filesystem::permissions(folder / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (access((folder / "locked").c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with rights that ignore a folder's mode";
    EXPECT_TRUE(isRefused(locked));
    EXPECT_EQ(folder.Read("locked/photo.jpg"), original);
    std::filesystem::permissions(folder / "locked", std::filesystem::perms::owner_all);
}

// Turning by metadata changes the orientation's bytes and nothing else.
/// The data sets of one IPTC record and tag in a JPEG's Photoshop segment, as their bytes.
std::vector<std::string> IptcDataSets(const std::string& jpeg, std::uint8_t record, std::uint8_t tag) {
    std::vector<std::string> sets;
    const std::string marker{'\x1C', static_cast<char>(record), static_cast<char>(tag)};
    for (auto at = jpeg.find(marker, jpeg.find("8BIM\x04\x04")); at != std::string::npos && at + 5 <= jpeg.size();
         at = jpeg.find(marker, at + 5)) {
        const std::size_t size = std::uint8_t(jpeg[at + 3]) << 8 | std::uint8_t(jpeg[at + 4]);
        sets.push_back(jpeg.substr(at + 5, size));
    }
    return sets;
}

// A text beyond ASCII goes into IPTC as UTF-8 only under the record that says so, and the texts there stay readable.
TEST(ModifyImageMetadata, NamesUtf8AsTheCharacterSetOfTheIptcTextsItWrites) {
    const std::string utf8Escape = "\x1B%G";
    struct Case {
        const char* Name;
        std::string CharacterSet;
        std::vector<std::string> CharacterSetAfter;
        std::vector<std::string> CopyrightAfter;
        std::vector<std::string> TitleAfter;
    };
    const std::string copyright = "\u00A9 2026 Harbour Co";
    for (const Case& c : {
             Case{"no set named: Latin-1 is converted", "", {utf8Escape}, {copyright}, {"Caf\u00E9"}},
             Case{"UTF-8 named", utf8Escape, {utf8Escape}, {copyright}, {"Caf\xE9"}},
             Case{"another set named: left as it was", "\x1B-A", {"\x1B-A"}, {"Old"}, {"Caf\xE9"}},
         }) {
        SCOPED_TRACE(c.Name);
        const TemporaryFolder folder;
        std::string records = c.CharacterSet.empty() ? "" : IptcRecord(1, 90, c.CharacterSet);
        records += IptcRecord(2, 0, std::string("\0\4", 2)) + IptcRecord(2, 5, "Caf\xE9") + IptcRecord(2, 116, "Old");
        const auto file = folder.Write("photo.jpg", JpegWithIptc(records));
        const MetadataChanges changes{.ToSet = {{"System.Copyright", QString::fromStdString(copyright)}}};
        ASSERT_EQ(ModifyImageMetadata(file, file, changes, true), MetadataKeySet{"System.Copyright"});
        const std::string written = folder.Read("photo.jpg");
        EXPECT_EQ(IptcDataSets(written, 1, 90), c.CharacterSetAfter);
        EXPECT_EQ(IptcDataSets(written, 2, 116), c.CopyrightAfter);
        EXPECT_EQ(IptcDataSets(written, 2, 5), c.TitleAfter);
        EXPECT_EQ(Copyright.Get(Read(file)), QString::fromStdString(copyright));
    }
}

TEST(ModifyImageMetadataRotationInPlace, TurnsByTwoBytes) {
    const TemporaryFolder folder;
    const std::string original = Testing::CameraJpeg();
    const auto file = folder.Write("photo.jpg", original);
    ASSERT_EQ(Orientation.Get(Read(file)), 6);
    EXPECT_TRUE(ModifyImageMetadataRotationInPlace(file, {.Rotation = 90}));
    const std::string turned = folder.Read("photo.jpg");
    ASSERT_EQ(turned.size(), original.size());
    int changed = 0;
    for (std::size_t at = 0; at < turned.size(); ++at)
        changed += turned[at] != original[at];
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Orientation.Get(Read(file)), 3);
    EXPECT_TRUE(ModifyImageMetadataRotationInPlace(file, {}));
    EXPECT_EQ(folder.Read("photo.jpg"), turned);

    // Markers that stand alone and fill bytes between the segments are passed over, as libjpeg passes over them.
    const auto padded = folder.Write("padded.jpg", PartsOf(original).Joined("\xFF\xD0\xFF\xFF"));
    EXPECT_TRUE(ModifyImageMetadataRotationInPlace(padded, {.Rotation = 90}));
    EXPECT_EQ(Orientation.Get(Read(padded)), 3);

    // Without an orientation tag to change in place the file is left for the caller's fallback.
    const auto bare = folder.Write("bare.jpg", original.substr(0, 2) + ScanOf(original));
    EXPECT_FALSE(ModifyImageMetadataRotationInPlace(bare, {.Rotation = 90}));
    EXPECT_EQ(folder.Read("bare.jpg"), original.substr(0, 2) + ScanOf(original));
}

TEST(ModifyImageMetadataHelper, TellsWhichTypesAreWrittenInPlace) {
    for (const char* ext : {".jpg", ".JPEG", ".jfif", ".png", ".gif", ".tif", ".bmp", ".wdp"})
        EXPECT_TRUE(FileTypeSupportsInPlaceMetadataWriting(ext)) << ext;
    for (const char* ext : {".heic", ".hif", ".webp", ".avif", ".mp4", ""})
        EXPECT_FALSE(FileTypeSupportsInPlaceMetadataWriting(ext)) << ext;
    EXPECT_FALSE(ExportTypeSupportsInPlaceMetadataWriting(std::nullopt));
    EXPECT_FALSE(ExportTypeSupportsInPlaceMetadataWriting(CustomExportImageFormat::Heic));
}

} // namespace
} // namespace Vistaloom
