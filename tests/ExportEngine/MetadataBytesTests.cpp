// What a metadata write takes out is gone from the file's bytes, every old copy of what it changes too, and what it
// keeps stays where its readers find it: over made EXIF blocks of every awkward shape, TIFF files and the samples'
// camera photos, the output is searched for each removed value and its structure walked again.
#include "ExportEngine/ExportImageHelper.h"
#include "ExportEngine/MetadataKeyCases.h"
#include "ExportEngine/ModifyImageMetadataHelper.h"
#include "ExportEngine/ModifyMediaMetadataCommonHelper.h"
#include "Imaging/Codecs/Formats/TiffLayout.h"
#include "Imaging/Encoders/ExifPatch.h"
#include "Imaging/Metadata/PropertyMap.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Media/MetadataFixtures.h"
#include "Support/Media/TiffBuilder.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <QtEndian>

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace ModifyImageMetadataHelper;
using namespace Testing;
using namespace std::string_literals;
using namespace std::string_view_literals;
using B = TiffBuilder;

constexpr std::uint16_t exifTag = 34665, gpsTag = 34853, interopTag = 40965, makerNoteTag = 37500;
const std::string oldTitle = "Old harbour title", oldArtist = "Old Artist Name", oldCopyright = "Old Copyright 1999",
                  oldDate = "2001:02:03 04:05:06";
const std::string latitude = BytesOf(std::vector<std::uint32_t>{48, 1, 51, 1, 2963, 100}),
                  longitude = BytesOf(std::vector<std::uint32_t>{2, 1, 17, 1, 4001, 100});

std::string Utf16(const std::string& text) {
    std::string wide;
    for (const char character : text)
        wide += std::string{character, '\0'};
    return wide + "\0\0"s;
}

std::uint32_t Get32(const std::string& bytes, std::size_t at) {
    return qFromLittleEndian<std::uint32_t>(bytes.data() + at);
}

void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
    qToLittleEndian(value, bytes.data() + at);
}

/// Where the field of a tag of the little-endian directory at `directory` stands.
std::size_t FieldAt(const std::string& tiff, std::uint32_t directory, std::uint16_t tag) {
    const std::uint16_t count = qFromLittleEndian<std::uint16_t>(tiff.data() + directory);
    for (std::size_t entry = directory + 2; entry < directory + 2 + count * 12U; entry += 12) {
        if (qFromLittleEndian<std::uint16_t>(tiff.data() + entry) == tag)
            return entry + 8;
    }
    throw std::logic_error("no such tag");
}

/// The awkward shapes of EXIF blocks that readers and writers meet.
enum class Shape {
    Plain,
    InteropIntoTheFirstDirectory,
    SubDirectoryIntoTheFirstDirectory,
    ExifIntoTheFirstDirectory,
    DirectoriesThatPointAtEachOther,
    ValueAtTheLastByte,
    ValuePastTheEnd,
    MakerNoteWhoseEntriesPointOutsideTheBlock,
    MakerNoteWhoseEntriesPointOutsideIt,
    CountOf65535,
    GpsPointerPastTheEnd,
    GpsPointerToNowhere,
    ThumbnailPastTheEnd,
};

/// A camera's block: the texts of the first directory, the date, a maker note that is a directory of its own, the
/// location and a thumbnail, then the shape's own mischief.
std::string MadeExif(Shape shape) {
    B tiff;
    const std::uint32_t interop = tiff.AddDirectory({{1, B::Text("R98")}});
    const std::uint32_t makerValue = tiff.AddData("maker's own value");
    const std::uint32_t exif = tiff.AddDirectory({{36867, B::Text(oldDate)},
                                                  {37378, B::Rationals({28, 10})},
                                                  {makerNoteTag, {7, 18, std::string(18, '\0')}},
                                                  {interopTag, B::Longs({interop})}});
    const std::uint32_t gps = tiff.AddDirectory({{0, B::Bytes("\2\2\0\0"s)},
                                                 {1, B::Text("N")},
                                                 {2, {5, 3, latitude}},
                                                 {3, B::Text("E")},
                                                 {4, {5, 3, longitude}},
                                                 {6, B::Rationals({3541, 10})}});
    const std::string thumbnail = MakeJpeg({.Size = {16, 12}});
    const std::uint32_t thumbnailAt = tiff.AddData(thumbnail);
    const std::uint32_t ifd1 = tiff.AddDirectory(
        {{259, B::Shorts({6})}, {513, B::Longs({thumbnailAt})}, {514, B::Longs({std::uint32_t(thumbnail.size())})}});
    B::Tags first{{271, B::Text("Made camera")},       {270, B::Text(oldTitle)},
                  {315, B::Text(oldArtist)},           {33432, B::Text(oldCopyright)},
                  {0x9C9B, B::Bytes(Utf16(oldTitle))}, {0x9C9D, B::Bytes(Utf16(oldArtist))},
                  {exifTag, B::Longs({exif})},         {gpsTag, B::Longs({gps})}};
    if (shape == Shape::SubDirectoryIntoTheFirstDirectory)
        first.emplace(330, B::Longs({0}));
    const std::uint32_t ifd0 = tiff.AddDirectory(first, ifd1);
    std::string block = tiff.Finish(ifd0);
    // The maker note: one entry, whose value lies outside the note.
    const std::uint32_t note = Get32(block, FieldAt(block, exif, makerNoteTag));
    std::string noteDirectory =
        BytesOf(std::vector<std::uint16_t>{1, 2, 5}) + BytesOf(std::vector<std::uint32_t>{1, 0, 0});
    const auto size = static_cast<std::uint32_t>(block.size());
    Put32(noteDirectory, 10, shape == Shape::MakerNoteWhoseEntriesPointOutsideTheBlock ? size + 16 : makerValue);
    block.replace(note, noteDirectory.size(), noteDirectory);
    switch (shape) {
    case Shape::InteropIntoTheFirstDirectory: Put32(block, FieldAt(block, exif, interopTag), ifd0); break;
    case Shape::SubDirectoryIntoTheFirstDirectory: Put32(block, FieldAt(block, ifd0, 330), ifd0); break;
    case Shape::ExifIntoTheFirstDirectory: Put32(block, FieldAt(block, ifd0, exifTag), ifd0); break;
    case Shape::DirectoriesThatPointAtEachOther: Put32(block, ifd1 + 2 + 3 * 12, ifd0); break;
    case Shape::ValueAtTheLastByte: Put32(block, FieldAt(block, exif, 37378), size - 1); break;
    case Shape::ValuePastTheEnd: Put32(block, FieldAt(block, exif, 37378), size + 8); break;
    case Shape::CountOf65535: block.replace(ifd0, 2, "\xFF\xFF"s); break;
    case Shape::GpsPointerPastTheEnd:
    case Shape::GpsPointerToNowhere:
        // The directory that no offset leads to any more is gone too.
        Put32(block, FieldAt(block, ifd0, gpsTag), shape == Shape::GpsPointerToNowhere ? 0xFFFFFFFF : size + 8);
        for (const std::string& value : {latitude, longitude})
            block.replace(block.find(value), value.size(), std::string(value.size(), '\0'));
        break;
    case Shape::ThumbnailPastTheEnd: {
        // As a camera's: the thumbnail is the block's last bytes, and its length counts one more.
        const std::size_t thumbnailField = FieldAt(block, ifd1, 513);
        block.replace(Get32(block, thumbnailField), thumbnail.size(), std::string(thumbnail.size(), '\0'));
        Put32(block, thumbnailField, size);
        block += thumbnail.substr(0, thumbnail.size() - 1);
        break;
    }
    default: break;
    }
    return block;
}

/// What the first EXIF block holds of its thumbnail's bytes.
std::string ThumbnailIn(const QByteArray& exif) {
    if (exif.isEmpty())
        return {};
    const TiffDirectory first(MediaInput::FromBytes(exif));
    if (!first.IsWhole() || first.Next() == 0)
        return {};
    const TiffDirectory second = first.At(first.Next());
    const auto at = second.Integer(static_cast<TiffTag>(513)), size = second.Integer(static_cast<TiffTag>(514));
    if (!second.IsWhole() || !at || !size || *at >= exif.size())
        return {};
    return exif.mid(*at, *size).toStdString();
}

/// IPTC data sets of the application record, padded with zeros to `size`.
std::string IptcOf(const std::vector<std::pair<char, std::string>>& dataSets, std::size_t size) {
    std::string iptc;
    for (const auto& [number, value] : dataSets)
        iptc += "\x1C\x02"s + number + '\0' + static_cast<char>(value.size()) + value;
    return iptc.append(size - iptc.size(), '\0');
}

std::string JpegWith(const std::string& exif) {
    return MakeJpeg().insert(2, JpegSegment('\xE1', "Exif\0\0"s + exif));
}

/// A JPEG of two pictures, whose index of pictures stands before its XMP packet.
std::string MultiPictureJpeg() {
    const std::string second = MakeJpeg({.Size = {16, 12}});
    B index;
    std::string entries(32, '\0');
    Put32(entries, 0, 0x030000);
    Put32(entries, 16 + 4, static_cast<std::uint32_t>(second.size()));
    const std::uint32_t directory =
        index.AddDirectory({{0xB000, {7, 4, "0100"}}, {0xB001, B::Longs({2})}, {0xB002, {7, entries.size(), entries}}});
    std::string header = index.Finish(directory);
    const std::string exif = JpegSegment('\xE1', "Exif\0\0"s + MadeExif(Shape::Plain));
    JpegParts parts = PartsOf(MakeJpeg({.Rating = 2, .Title = "Harbour"}));
    const auto segmentSize = 4 + 4 + header.size();
    parts.Segments.insert(parts.Segments.begin(), exif);
    parts.Segments.insert(parts.Segments.begin() + 1, std::string(segmentSize, '\0'));
    const std::size_t firstSize = parts.Joined().size();
    const std::size_t headerAt = 2 + exif.size() + 4 + 4;
    const std::size_t entriesAt = Get32(header, FieldAt(header, directory, 0xB002));
    Put32(header, entriesAt + 4, static_cast<std::uint32_t>(firstSize));
    Put32(header, entriesAt + 16 + 8, static_cast<std::uint32_t>(firstSize - headerAt));
    parts.Segments[1] = JpegSegment('\xE2', "MPF\0"s + header);
    return parts.Joined() + second;
}

/// Where the multi-picture index says that the second picture starts; nothing without an index.
std::optional<std::size_t> SecondPictureAt(const std::string& jpeg) {
    const std::size_t segment = jpeg.find("MPF\0"s);
    if (segment == std::string::npos)
        return {};
    const std::string header = jpeg.substr(segment + 4);
    const std::uint32_t directory = Get32(header, 4);
    const std::size_t entries = Get32(header, FieldAt(header, directory, 0xB002));
    return segment + 4 + Get32(header, entries + 16 + 8);
}

std::string TiffWith(const B::Tags& tags) {
    return MakeTiff({TestCardPage({8, 6}, tags), TestCardPage({4, 2})});
}

/// A TIFF file of two pages whose directories point at each other.
std::string TiffOfTwoPagesInALoop() {
    std::string tiff = TiffWith({{270, B::Text(oldTitle)}, {315, B::Text(oldArtist)}});
    const std::uint32_t first = Get32(tiff, 4);
    const std::uint32_t second = Get32(tiff, first + 2 + 12 * qFromLittleEndian<std::uint16_t>(tiff.data() + first));
    Put32(tiff, second + 2 + 12 * qFromLittleEndian<std::uint16_t>(tiff.data() + second), first);
    return tiff;
}

/// A TIFF file whose exposure time lies past its end, where what an edit appends would be read as it.
std::string TiffWithAValuePastItsEnd() {
    std::string tiff = TiffWith({{270, B::Text(oldTitle)}, {33434, B::Rationals({1, 250})}});
    Put32(tiff, FieldAt(tiff, Get32(tiff, 4), 33434), static_cast<std::uint32_t>(tiff.size() + 8));
    return tiff;
}

struct Edit {
    std::string name;
    MetadataChanges changes;
    /// The bytes that must be gone from the file after it: what it removes, and the old copies of what it changes.
    std::vector<std::string> gone;
};

std::vector<Edit> Edits() {
    MetadataChanges noLocation;
    for (const std::string_view key : ModifyMediaMetadataCommonHelper::GpsMetadataKeys())
        noLocation.ToRemove.emplace_back(key);
    for (const std::string_view key : ModifyMediaMetadataCommonHelper::GpsMetadataBlockKeys())
        noLocation.ToRemove.emplace_back(key);
    using namespace PropertyKeys;
    return {
        {"a longer title", {.ToSet = {{std::string(Title), QString(120, u't')}}}, {oldTitle, Utf16(oldTitle)}},
        {"a rating", {.ToSet = {{std::string(SimpleRating), std::uint32_t{4}}}}, {}},
        {"keywords", {.ToSet = {{std::string(Keywords), QStringList{"quay", "dawn"}}}}, {}},
        {"the authors removed", {.ToRemove = {std::string(Author)}}, {oldArtist, Utf16(oldArtist)}},
        {"the copyright removed", {.ToRemove = {std::string(Copyright)}}, {oldCopyright}},
        {"a date", {.ToSet = {{std::string(DateTaken), Date("2025-07-08T09:10:11.00+02:00")}}}, {oldDate}},
        {"another location",
         {.ToSet = {{std::string(Latitude), -33.8567844}, {std::string(Longitude), 151.2152967}}},
         {latitude, longitude}},
        {"the location removed", noLocation, {latitude, longitude}},
    };
}

QByteArray FirstExif(const std::string& file) {
    if (file.starts_with("\xFF\xD8"))
        return ReadJpegExif(QByteArray::fromStdString(file));
    if (file.starts_with("II") || file.starts_with("MM"))
        return QByteArray::fromStdString(file);
    // A HEIF file's EXIF item: a TIFF header after the offset of 0 that leads to it, or after EXIF's name.
    for (std::size_t at = 4; at + 4 <= file.size(); ++at) {
        const std::string_view here = std::string_view(file).substr(at, 4);
        if ((here == "II*\0"sv || here == "MM\0*"sv) &&
            (file.substr(at - 4, 4) == "\0\0\0\0"s || (at >= 6 && file.substr(at - 6, 6) == "Exif\0\0"s)))
            return QByteArray::fromStdString(file.substr(at));
    }
    return {};
}

/// Every offset of a directory in the structure leads to a whole one, and there are as many as before but for an EXIF
/// or GPS directory that the edit adds or takes out: no old copy of a moved one is still reached.
void ExpectTheSameStructure(const std::string& before, const std::string& after) {
    const QByteArray oldExif = FirstExif(before), newExif = FirstExif(after);
    const TiffLayout old(MediaInput::FromBytes(oldExif)), edited(MediaInput::FromBytes(newExif));
    const auto strays = [](const TiffLayout& layout) {
        return std::ranges::count_if(layout.Pointers(), [&](const TiffLayout::Pointer& pointer) {
            return pointer.Target != 0 && !layout.Directories().contains(pointer.Target);
        });
    };
    EXPECT_LE(strays(edited), strays(old));
    const auto subDirectories = [](const QByteArray& exif) {
        const TiffDirectory first(MediaInput::FromBytes(exif));
        return static_cast<std::size_t>(
            std::ranges::count_if(std::array{TiffTag::ExifDirectory, TiffTag::GpsDirectory},
                                  [&](TiffTag tag) { return first.Has(tag) && first.Child(tag).IsWhole(); }));
    };
    if (!oldExif.isEmpty())
        EXPECT_EQ(edited.Directories().size() - subDirectories(newExif),
                  old.Directories().size() - subDirectories(oldExif));
    // A tag that stays keeps its type, as readers take it by that: the IPTC of a TIFF file as LONGs.
    const TiffDirectory oldFirst(MediaInput::FromBytes(oldExif)), newFirst(MediaInput::FromBytes(newExif));
    for (const TiffEntry& entry : oldFirst.Entries())
        for (const TiffEntry& now : newFirst.Entries())
            if (now.Tag == entry.Tag)
                EXPECT_EQ(now.Type, entry.Type) << "tag " << now.Tag;
    // What pointed outside the block still does: the block has not grown over it.
    if (old.Reach() > static_cast<std::uint64_t>(oldExif.size()))
        EXPECT_LE(newExif.size(), oldExif.size());
}

std::size_t CountOf(const std::string& file, const std::string& value) {
    std::size_t count = 0;
    for (std::size_t at = file.find(value); at != std::string::npos; at = file.find(value, at + 1))
        ++count;
    return count;
}

/// None of the old values is left in a made file. A camera's photo may hold one in a place that the edit does not
/// touch too (a description beside a title, an owner's name beside an author's), and holds fewer of it.
void ExpectGone(const std::string& before, const std::string& after, const std::vector<std::string>& gone,
                bool isMade) {
    for (const std::string& value : gone) {
        if (isMade)
            EXPECT_EQ(CountOf(after, value), 0U)
                << "still holds " << QByteArray::fromStdString(value).toHex().toStdString();
        else
            EXPECT_LT(CountOf(after, value), CountOf(before, value)) << "still holds " << value;
    }
}

/// The samples' camera photos, with the old values of each edit that their first EXIF block holds.
std::vector<std::pair<std::string, std::string>> SamplePhotos() {
    std::vector<std::pair<std::string, std::string>> photos;
    const char* samples = std::getenv("VISTALOOM_SAMPLES");
    if (!samples || !std::filesystem::is_directory(std::filesystem::path(samples) / "photos"))
        return photos;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(samples) / "photos")) {
        std::ifstream in(entry.path(), std::ios::binary);
        if (entry.path().extension() == ".jpg")
            photos.emplace_back(entry.path().filename().string(), std::string(std::istreambuf_iterator<char>(in), {}));
    }
    // A phone's HEIC photo with its location in the EXIF item that it came with.
    for (const char* name : {"exif-at-eof.heic", "IMG_2927.HEIC"}) {
        std::ifstream in(std::filesystem::path(samples) / "formats" / name, std::ios::binary);
        if (in)
            photos.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    std::ranges::sort(photos);
    return photos;
}

std::vector<std::string> SampleValuesGone(const std::string& photo, const std::string& edit) {
    const QByteArray exif = FirstExif(photo);
    if (exif.isEmpty())
        return {};
    const TiffDirectory first(MediaInput::FromBytes(exif));
    const auto text = [&](TiffTag tag) {
        const QByteArray value = first.Text(tag);
        return value.size() >= 6 ? std::vector{value.toStdString()} : std::vector<std::string>();
    };
    if (edit == "a longer title")
        return text(static_cast<TiffTag>(270));
    if (edit == "the authors removed")
        return text(static_cast<TiffTag>(315));
    if (edit == "the copyright removed")
        return text(static_cast<TiffTag>(33432));
    if (edit == "the location removed" || edit == "another location") {
        // The directory's table, and each value long enough to be its own.
        const TiffDirectory gps = first.Child(TiffTag::GpsDirectory);
        if (!gps.IsWhole())
            return {};
        std::vector<std::string> values{
            exif.mid(static_cast<qsizetype>(gps.Offset()), static_cast<qsizetype>(gps.Size())).toStdString()};
        for (const TiffEntry& entry : gps.Entries()) {
            if (entry.Size() >= 16 && entry.Size() < 1024 && (entry.Tag == 2 || entry.Tag == 4 || edit[4] == 'l'))
                values.push_back(exif.mid(gps.FieldNumber(entry), static_cast<qsizetype>(entry.Size())).toStdString());
        }
        return values;
    }
    return {};
}

// Each write and removal over each made block and sample photo: the old values are gone from the bytes, the
// directories are all there and every offset leads to one; or the write is refused in words, and the file is as it
// was.
TEST(MetadataBytes, WhatAWriteTakesOutIsGoneAndWhatItKeepsStaysFound) {
    const TemporaryFolder folder;
    struct Photo {
        std::string name;
        std::string bytes;
        bool isMade = true;
    };
    std::vector<Photo> photos{
        {"a plain block", JpegWith(MadeExif(Shape::Plain))},
        {"an interoperability pointer into IFD0", JpegWith(MadeExif(Shape::InteropIntoTheFirstDirectory))},
        {"a sub-directory pointer into IFD0", JpegWith(MadeExif(Shape::SubDirectoryIntoTheFirstDirectory))},
        {"an EXIF pointer into IFD0", JpegWith(MadeExif(Shape::ExifIntoTheFirstDirectory))},
        {"directories that point at each other", JpegWith(MadeExif(Shape::DirectoriesThatPointAtEachOther))},
        {"a value at the block's last byte", JpegWith(MadeExif(Shape::ValueAtTheLastByte))},
        {"a value past the block's end", JpegWith(MadeExif(Shape::ValuePastTheEnd))},
        {"a maker note pointing outside the block",
         JpegWith(MadeExif(Shape::MakerNoteWhoseEntriesPointOutsideTheBlock))},
        {"a maker note pointing outside itself", JpegWith(MadeExif(Shape::MakerNoteWhoseEntriesPointOutsideIt))},
        {"a count of 65,535", JpegWith(MadeExif(Shape::CountOf65535))},
        {"a GPS pointer past the end", JpegWith(MadeExif(Shape::GpsPointerPastTheEnd))},
        {"a GPS pointer to nowhere", JpegWith(MadeExif(Shape::GpsPointerToNowhere))},
        {"a thumbnail past the block's end", JpegWith(MadeExif(Shape::ThumbnailPastTheEnd))},
        // The second block, which readers pass over, as a camera's with an orientation of its own.
        {"two blocks", JpegWith([] {
                           B tiff;
                           return tiff.Finish(tiff.AddDirectory({{274, B::Shorts({6})}}));
                       }())
                           .insert(2, JpegSegment('\xE1', "Exif\0\0"s + MadeExif(Shape::Plain)))},
        {"a nearly full block", MakeJpeg().insert(2, NearlyFullCameraExif())},
        {"two pictures, the index before XMP", MultiPictureJpeg()},
        {"a TIFF", TiffWith({{270, B::Text(oldTitle)},
                             {315, B::Text(oldArtist)},
                             {33432, B::Text(oldCopyright)},
                             {33723, {4, 11, IptcOf({{5, oldTitle}, {80, oldArtist}}, 44)}}})},
        {"a TIFF whose pages point at each other", TiffOfTwoPagesInALoop()},
        {"a TIFF with a value past its end", TiffWithAValuePastItsEnd()},
    };
    for (auto& [name, bytes] : SamplePhotos())
        photos.push_back({name, std::move(bytes), false});
    int written = 0;
    for (const Photo& photo : photos) {
        const bool isTiff = photo.bytes.starts_with("II") || photo.bytes.starts_with("MM");
        const bool isHeif = photo.bytes.substr(4, 4) == "ftyp";
        const std::string fileName = isTiff ? "photo.tif" : isHeif ? "photo.heic" : "photo.jpg";
        for (const Edit& edit : Edits()) {
            SCOPED_TRACE(photo.name + ", " + edit.name);
            const auto file = folder.Write(fileName, photo.bytes);
            MetadataKeySet done;
            try {
                done = ModifyImageMetadata(file, file, edit.changes, true);
            } catch (const MetadataRefusedError& error) {
                // In words: a reason a user can read, not a number.
                EXPECT_THAT(error.what(), testing::Not(testing::HasSubstr("0x")));
                EXPECT_GT(std::string(error.what()).size(), 20U);
            }
            const std::string after = folder.Read(fileName);
            if (done.empty()) {
                EXPECT_EQ(after, photo.bytes);
                continue;
            }
            ++written;
            ExpectGone(photo.bytes, after, photo.isMade ? edit.gone : SampleValuesGone(photo.bytes, edit.name),
                       photo.isMade);
            // A HEIF file's EXIF item is Exiv2's block written anew.
            if (!isHeif)
                ExpectTheSameStructure(photo.bytes, after);
            if (const auto second = SecondPictureAt(photo.bytes))
                EXPECT_EQ(after.substr(SecondPictureAt(after).value()), photo.bytes.substr(*second));
        }
        // A turn by the tag, and a metadata-only export that turns.
        SCOPED_TRACE(photo.name + ", turned");
        const auto file = folder.Write(fileName, photo.bytes);
        bool isTurned = false;
        try {
            isTurned = ModifyImageMetadataRotationInPlace(file, CustomFlipRotation{.Rotation = 90});
        } catch (const MetadataRefusedError&) {
        }
        if (isTurned && !isHeif)
            ExpectTheSameStructure(photo.bytes, folder.Read(fileName));
        else if (!isTurned)
            EXPECT_EQ(folder.Read(fileName), photo.bytes);
        if (isTiff || isHeif)
            continue;
        const auto input = folder.Write("source.jpg", photo.bytes);
        auto options = std::make_shared<ExportImageOptions>();
        options->ModifyMetadataOnly = true;
        options->PreserveMetadata = CustomPreserveMetadataOption::All;
        options->ExportFormat = CustomExportImageFormat::Jpeg;
        options->FlipRotation.Rotation = 90;
        const auto output = folder / "export.jpg";
        std::filesystem::remove(output);
        if (Await(ExportImageHelper::ExportImage(input, output, options, true, {},
                                                 NameCollisionOption::ReplaceExisting)) == CustomExportResult::Success)
            ExpectTheSameStructure(photo.bytes, folder.Read("export.jpg"));
        // A crop that keeps the metadata: the old thumbnail shows the whole picture, and no byte of it stays.
        SCOPED_TRACE(photo.name + ", cropped");
        const auto cropping = std::make_shared<ExportImageOptions>();
        cropping->PreserveMetadata = CustomPreserveMetadataOption::All;
        cropping->ExportFormat = CustomExportImageFormat::Jpeg;
        cropping->ExportArea = Rect{0, 0, 4, 4};
        const std::string thumbnail = ThumbnailIn(FirstExif(photo.bytes));
        std::filesystem::remove(output);
        if (Await(ExportImageHelper::ExportImage(input, output, cropping, true, {},
                                                 NameCollisionOption::ReplaceExisting)) ==
                CustomExportResult::Success &&
            thumbnail.size() > 64)
            EXPECT_EQ(CountOf(folder.Read("export.jpg"), thumbnail), 0U);
    }
    EXPECT_GT(written, 0);
}

// A camera's IPTC template, every data set there and empty, takes each text that has a place in it and keeps the
// others, the last one too, which Exiv2 alone would have dropped and the check refused the edit for.
TEST(MetadataBytes, AnIptcTemplateOfEmptyDataSetsTakesEachTextAndKeepsTheRest) {
    const TemporaryFolder folder;
    const std::string original = JpegWithIptc(IptcRecord(2, 0, "\0\4"s) + IptcRecord(2, 5, "") + IptcRecord(2, 80, "") +
                                              IptcRecord(2, 116, "") + IptcRecord(2, 135, ""));
    using namespace PropertyKeys;
    const struct {
        std::string key;
        PropertyValue value;
        std::uint8_t dataSet;
        std::string text;
    } cases[] = {
        {std::string(Title), QString("Quay"), 5, "Quay"},
        {std::string(Author), QStringList{"Ann Lee"}, 80, "Ann Lee"},
        {std::string(Copyright), QString("Ann Lee 2026"), 116, "Ann Lee 2026"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.key);
        const auto file = folder.Write("photo.jpg", original);
        ASSERT_EQ(ModifyImageMetadata(file, file, {.ToSet = {{test.key, test.value}}}, true), MetadataKeySet{test.key});
        const std::string written = folder.Read("photo.jpg");
        EXPECT_NE(written.find(IptcRecord(2, test.dataSet, test.text)), std::string::npos);
        EXPECT_NE(written.find(IptcRecord(2, 135, "")), std::string::npos);
    }
}

// A turn by the tag sets XMP's orientation with EXIF's, whether the rotation panel or a metadata-only export asks for
// it, and changes those two digits alone.
TEST(MetadataBytes, ATurnByTheTagTurnsXmpWithExif) {
    const TemporaryFolder folder;
    JpegParts parts = PartsOf(MakeJpeg({.Orientation = 1}));
    parts.Segments.push_back(JpegSegment(
        '\xE1',
        "http://ns.adobe.com/xap/1.0/\0"s +
            "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
            "<rdf:Description rdf:about='' xmlns:tiff='http://ns.adobe.com/tiff/1.0/' tiff:Orientation='1'/>"
            "</rdf:RDF></x:xmpmeta>"));
    const std::string original = parts.Joined();
    const auto changedBytes = [&](const std::string& turned) {
        std::size_t changed = turned.size() == original.size() ? 0 : turned.size();
        for (std::size_t at = 0; at < std::min(turned.size(), original.size()); ++at)
            changed += turned[at] != original[at];
        return changed;
    };
    const auto file = folder.Write("photo.jpg", original);
    ASSERT_TRUE(ModifyImageMetadataRotationInPlace(file, CustomFlipRotation{.Rotation = 90}));
    EXPECT_NE(folder.Read("photo.jpg").find("tiff:Orientation='6'"), std::string::npos);
    EXPECT_EQ(changedBytes(folder.Read("photo.jpg")), 2U);

    folder.Write("photo.jpg", original);
    auto options = std::make_shared<ExportImageOptions>();
    options->ModifyMetadataOnly = true;
    options->PreserveMetadata = CustomPreserveMetadataOption::All;
    options->FlipRotation.Rotation = 90;
    EXPECT_EQ(Await(ExportImageHelper::ExportImage(file, file, options, true)), CustomExportResult::Success);
    EXPECT_NE(folder.Read("photo.jpg").find("tiff:Orientation='6'"), std::string::npos);
    EXPECT_EQ(changedBytes(folder.Read("photo.jpg")), 2U);
}

} // namespace
} // namespace Vistaloom
