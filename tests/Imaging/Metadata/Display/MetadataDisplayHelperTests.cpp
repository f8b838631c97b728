// The catalogue, its lookups and the texts of values.
#include "Imaging/Metadata/Display/MetadataDisplayHelper.h"

#include <thread>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using Format = CustomMetadataSubBlockFormat;
using Helper = MetadataDisplayHelper;
using ByteFormat = MetadataValueToStringByteFormat;

// Ids are kept as text and turned into a QUuid where they are used, since the video formats are
// looked up by QUuid.
constexpr auto h264Profile = "ad76a80b-2d5c-4e0b-b375-64e520137036";
constexpr auto videoLevel = "96f66574-11c5-4015-8666-bff516436da7";
constexpr auto frameRate = "c459a2e8-3d2c-4e44-b132-fee5156c7bb0";
// A bit mask: 0x30003 has bits 0, 1, 16 and 17 set, which gives four speaker names in the
// processed text, while the raw text is the grouped number 196,611.
constexpr auto channelMask = "55fb5765-644a-4caf-8479-938983bb1588";
// The value packs the width into the high 32 bits and the height into the low 32, so 1920 << 32 |
// 1080 reads "1920 by 1080".
constexpr auto frameSize = "1652c33d-d6b2-4012-b834-72030849a37d";
// The case for this id passes 0xFFFFFFFF and expects "True", so the value need not be exactly 1.
constexpr auto intBool = "c9173739-5e56-461c-b713-46fb995cb95f";

class MetadataDisplayTest : public ::testing::Test {
protected:
    // The expected texts depend on the locale: "4,000" needs the comma as group separator and
    // "2.8" the point as decimal sign. Without this, the results would vary with the machine's
    // settings.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(MetadataDisplayTest, TheCatalogueHasItsRowsAndColumns) {
    // These totals pin the whole table, so a row added or lost shows up even if no lookup below
    // touches it. A deliberate change to the catalogue has to change them too.
    const auto counts = Helper::CountCatalogue();
    EXPECT_EQ(counts.Formats, 16);
    EXPECT_EQ(counts.Items, 444);
    EXPECT_EQ(counts.ValueNames, 86);
    EXPECT_EQ(counts.FlagNames, 2);
    EXPECT_EQ(counts.Units, 27);
    EXPECT_EQ(counts.DoNotShowRawValue, 30);
    EXPECT_EQ(counts.ShouldNotExpand, 1);
    EXPECT_EQ(counts.DoNotDisplay, 1);
    EXPECT_EQ(counts.DataFileTypes, 1);
}

TEST_F(MetadataDisplayTest, ConcurrentFirstUsersShareOneTable) {
    // Sized in advance so that each thread writes its own element and the vector never reallocates
    // while they run.
    std::vector<const CustomMetadataItemInfo*> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t index = 0; index < seen.size(); ++index)
        threads.emplace_back([&, index] { seen[index] = Helper::GetMetadataItemInfo(Format::Exif, 274U); });
    // Joining first makes the threads' writes visible to the checks below.
    for (std::thread& thread : threads)
        thread.join();
    // Without this check, eight null pointers would also count as equal.
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(std::ranges::count(seen, seen[0]), 8);
}

TEST_F(MetadataDisplayTest, LookupsFallBackAsTheirFormatSays) {
    EXPECT_EQ(Helper::GetMetadataItemInfo(Format::Ifd, std::uint16_t{274})->FriendlyName, "Orientation");
    // The number alone does not identify an item: 274 is the orientation in an IFD but has no row
    // among the GPS tags.
    EXPECT_EQ(Helper::GetMetadataItemInfo(Format::Gps, std::uint16_t{274}), nullptr);
    EXPECT_EQ(Helper::GetMetadataItemInfo(Format::Ifd, {}), nullptr);
    const QUuid profile(QString::fromLatin1(h264Profile));
    // The profile id has value names under H264, "77" among them. Under VP8 the same id, checked
    // below, still finds a row, but one without names, so H.264 names are not applied to another
    // codec.
    EXPECT_TRUE(Helper::GetMetadataItemInfo(Format::H264VideoMetadata, profile)->ValueNames->contains("77"));
    EXPECT_EQ(
        Helper::GetMetadataItemInfo(Format::H264VideoMetadata, QUuid(QString::fromLatin1(frameRate)))->FriendlyName,
        "Frame rate");
    EXPECT_EQ(Helper::GetMetadataItemInfo(Format::VP8VideoMetadata, profile)->ValueNames, std::nullopt);
    // Of these two tags only 37392 has value names, which is why the text cases turn its value 2
    // into "Pixels per inch" and leave the 2 of tag 41488 as it is.
    EXPECT_EQ(Helper::GetMetadataItemInfo(Format::Exif, 41488U)->ValueNames, std::nullopt);
    EXPECT_TRUE(Helper::GetMetadataItemInfo(Format::Exif, 37392U)->ValueNames.has_value());
}

TEST_F(MetadataDisplayTest, NamesPathsAndFileTypes) {
    // With no id to go by, the value decides: these bytes, the start of a JPEG, get a name and a
    // file type, while a text value gets an empty name and no type.
    EXPECT_EQ(Helper::GetMetadataFriendlyName(Format::Thumbnail, {}, QByteArray("\xFF\xD8"), false), "Thumbnail data");
    EXPECT_EQ(Helper::GetDataFileType(Format::Thumbnail, {}, QByteArray("\xFF\xD8")), ".jpg");
    EXPECT_EQ(Helper::GetMetadataFriendlyName(Format::Thumbnail, {}, QStringLiteral("text"), false), "");
    EXPECT_EQ(Helper::GetDataFileType(Format::Thumbnail, {}, QStringLiteral("text")), std::nullopt);
    EXPECT_EQ(Helper::GetDataFileType(Format::ChunkiCCP, QStringLiteral("Anything"), {}), ".icc");
    // The single byte "x" is no JPEG, yet the type is .jpg: for this item the content does not
    // decide.
    EXPECT_EQ(Helper::GetDataFileType(Format::App0, 6U, QByteArray("x")), ".jpg");
    EXPECT_EQ(Helper::GetMetadataFriendlyName(Format::Xmp, QStringLiteral("ColorMode"), {}, false), "");
    // The last argument asks for the id itself when the catalogue has no friendly name; with false
    // the answer is an empty string.
    EXPECT_EQ(Helper::GetMetadataFriendlyName(Format::Xmp, QStringLiteral("ColorMode"), {}, true), "ColorMode");
    // One unit for each element of the value, separated by commas: degrees, minutes and seconds.
    EXPECT_EQ(Helper::GetMetadataUnits(Format::Gps, 2U), QStringLiteral("°,',\""));

    EXPECT_EQ(Helper::GetMetadataSubBlockPathName(Format::SubIfd, 0U), "Sub-IFD (0)");
    EXPECT_EQ(Helper::GetMetadataSubBlockPathName(Format::Exif, 34665U), "EXIF");
    EXPECT_EQ(Helper::GetMetadataSubBlockPathName(Format::XmpStruct, QStringLiteral("Regions")), "Regions");
    EXPECT_EQ(Helper::GetMetadataSubBlockPathName(Format::VP9VideoMetadata, {}), "Unknown");
    EXPECT_EQ(Helper::GetMetadataSubBlockPathName(Format::ChunktEXt, QStringLiteral("Comment")),
              "Chunk tEXt (Comment)");
    // An empty keyword leaves out the parentheses altogether instead of showing an empty pair.
    EXPECT_EQ(Helper::GetMetadataSubBlockPathName(Format::ChunktEXt, QString()), "Chunk tEXt");
    EXPECT_EQ(Helper::GetMetadataSubBlockPathName(Format::GifComment, {}), "GIF Comment Extension");

    // The limit counts only the kept characters, so a limit of 4 gives seven characters with the
    // dots. MaxStringLength in the text cases below differs: there the dots are part of the limit.
    EXPECT_EQ(Helper::SanitizeMetadataIdOrSchema(QStringLiteral("abcdefghij"), 4),
              MetadataValue(QStringLiteral("abcd...")));
    // Arrays and compound values become fixed placeholders, whereas the plain integer below passes
    // through with its type unchanged.
    EXPECT_EQ(Helper::SanitizeMetadataIdOrSchema(std::vector<std::uint16_t>{1}, 4),
              MetadataValue(QStringLiteral("[Array]")));
    EXPECT_EQ(Helper::SanitizeMetadataIdOrSchema(MetadataIntegralSize{1, 2}, 4),
              MetadataValue(QStringLiteral("{Complex object}")));
    EXPECT_EQ(Helper::SanitizeMetadataIdOrSchema(std::uint16_t{7}, 4), MetadataValue(std::uint16_t{7}));

    EXPECT_EQ(Helper::GetCustomMetadataSubBlockFormatFromVideoType("hevc"), Format::H265VideoMetadata);
    // A name that is not matched falls back to the generic video format instead of failing.
    EXPECT_EQ(Helper::GetCustomMetadataSubBlockFormatFromVideoType("AVC1"), Format::GenericVideoMetadata);
    EXPECT_EQ(Helper::GetMediaTypeName("{31305641-0000-0010-8000-00AA00389B71}"), "AV1");
    // The lookup is case-sensitive: the same GUID with lower-case digits is not found and comes
    // back unchanged.
    EXPECT_EQ(Helper::GetMediaTypeName("{31305641-0000-0010-8000-00aa00389b71}"),
              "{31305641-0000-0010-8000-00aa00389b71}");
    EXPECT_EQ(Helper::GetImageContainerFormatInfo(CustomImageContainerFormat::Raw)->Name,
              "RAW (manufacturer specific)");
    EXPECT_EQ(Helper::GetImageContainerFormatInfo(CustomImageContainerFormat::Gif)->HasDpi, false);
    // HasDpi has three states: GIF says false, while JPEG leaves it unset, which is not the same
    // as false.
    EXPECT_EQ(Helper::GetImageContainerFormatInfo(CustomImageContainerFormat::Jpeg)->HasDpi, std::nullopt);
}

struct TextCase {
    const char* Name;
    // Selects the rules for the id: tag 37378 with the value 3/1 reads "f/2.8" in an IFD, since
    // 2^(3/2) is about 2.83, but plain "3" under GPS.
    Format BlockFormat;
    MetadataValue Id;
    MetadataValue Value;
    // A start index continues an earlier cut. Ten numbers with a limit of 3 stop at index 3;
    // starting there gives "[... ,4, 5, 6, ...]" and stops at 6.
    MetadataValueToStringOptions Options;
    // The text without the catalogue's help, though already corrected: a rational stays "28/10"
    // here and becomes "2.8" only in Processed.
    QString Raw;
    QString Processed;
    bool IsTruncated = false;
    // Index of the first element not shown in full. With a limit of 10, "abcdef" and "ghijkl"
    // appear whole although they have 12 characters together, and the cut falls at element 2.
    std::optional<std::int32_t> TruncatedAtArrayIndex = {};
    // Index of the first character not shown. It is set together with the array index when the cut
    // falls inside an element: strings of 100 characters with a limit of 50 stop at element 0,
    // character 49.
    std::optional<std::int32_t> TruncatedAtStringIndex = {};
};

// GoogleTest finds this overload by argument-dependent lookup; without it, a failing case would be
// printed as raw bytes.
void PrintTo(const TextCase& text, std::ostream* out) {
    *out << text.Name;
}

// Deriving from the fixture above brings in its fixed locale, which the expected numbers rely on.
class ValueTextTest : public MetadataDisplayTest, public ::testing::WithParamInterface<TextCase> {};

/// The value is corrected first, as the rows do.
TEST_P(ValueTextTest, RawAndProcessed) {
    const TextCase& text = GetParam();
    // Correction changes the value itself, so both texts show it. 98304 in 16.16 fixed point
    // becomes 1.5, the JFIF version 0x0201 becomes [1, 2], and a user comment loses its eight-byte
    // character code. A comment of only five bytes is too short for that code and stays a byte
    // array.
    const MetadataValue corrected = Helper::GetCorrectedRawMetadataValue(text.BlockFormat, text.Id, text.Value);
    const MetadataValueToStringResult raw = Helper::MetadataValueToStringWithoutLookup(false, corrected, text.Options);
    // Here the format and id shape the text: the gamma 45455, in units of 1/100000, becomes
    // "1/2.2", the response unit 2 becomes 10^-2 or "0.01", and the components 1, 2, 3, 0 lose
    // their closing zero. A value without a known name, such as orientation 42, keeps its raw
    // text.
    const MetadataValueToStringResult processed =
        Helper::MetadataValueToProcessedString(text.BlockFormat, text.Id, corrected, text.Options);
    EXPECT_EQ(raw.Result, text.Raw);
    EXPECT_EQ(processed.Result, text.Processed);
    // The truncation fields are compared for the processed text only; a cut in the raw text shows
    // through its dots.
    EXPECT_EQ(processed.IsTruncated, text.IsTruncated);
    EXPECT_EQ(processed.TruncatedAtArrayIndex, text.TruncatedAtArrayIndex);
    EXPECT_EQ(processed.TruncatedAtStringIndex, text.TruncatedAtStringIndex);
}

const QString hundred = QString(100, u'a');
// The digits repeat every ten characters, so a cut can be read off the text. A limit of 10 leaves
// seven characters beside the dots, "0123456", and the next index is 7. Going on from there gives
// "...7890123..." and index 14, so the leading dots do not count towards the limit.
const QString forty = QStringLiteral("0123456789012345678901234567890123456789");
const std::vector<std::uint32_t> ten{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// Many cases come in pairs that differ in one thing, such as the format, the tag or the length, to
// show what a rule depends on. The frame rate is one: a single packed value splits into
// 30000/1001, but an array of 101 of them stays plain integers, "1" and not "0/1". A new case
// needs a unique name made of letters, digits or underscores, because the name becomes part of the
// test's name.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ValueTextTest,
    ::testing::Values(
        TextCase{"BytesDecimal", Format::UnknownImage, {}, QByteArray("\1\2\xFF"), {}, "[1, 2, 255]", "[1, 2, 255]"},
        TextCase{"BytesHex",
                 Format::UnknownImage,
                 {},
                 QByteArray("\1\2\xFF"),
                 {.DisplayByteFormat = ByteFormat::Hex},
                 "[01, 02, FF]",
                 "[01, 02, FF]"},
        TextCase{"BytesAscii",
                 Format::UnknownImage,
                 {},
                 QByteArray("\1\2\xFF"),
                 {.DisplayByteFormat = ByteFormat::Ascii},
                 QStringLiteral("\1\2?"),
                 QStringLiteral("\1\2?")},
        TextCase{"ArrayLimit",
                 Format::UnknownImage,
                 {},
                 ten,
                 {.MaxNonStringArrayLength = 3},
                 "[1, 2, 3, ...]",
                 "[1, 2, 3, ...]",
                 true,
                 3},
        TextCase{"ArrayContinued",
                 Format::UnknownImage,
                 {},
                 ten,
                 {.MaxNonStringArrayLength = 3, .StartAtArrayIndex = 3},
                 "[... ,4, 5, 6, ...]",
                 "[... ,4, 5, 6, ...]",
                 true,
                 6},
        TextCase{"LongStringsCut",
                 Format::UnknownImage,
                 {},
                 QStringList(5, hundred),
                 {.MaxStringLength = 50},
                 "[" + QString(49, u'a') + "...]",
                 "[" + QString(49, u'a') + "...]",
                 true,
                 0,
                 49},
        TextCase{"ShortStringsWhole",
                 Format::UnknownImage,
                 {},
                 QStringList{"abcdef", "ghijkl", "mn"},
                 {.MaxStringLength = 10},
                 "[abcdef, ghijkl, ...]",
                 "[abcdef, ghijkl, ...]",
                 true,
                 2},
        TextCase{"StringCut",
                 Format::UnknownImage,
                 {},
                 forty,
                 {.MaxStringLength = 10},
                 "0123456...",
                 "0123456...",
                 true,
                 {},
                 7},
        TextCase{"StringContinued",
                 Format::UnknownImage,
                 {},
                 forty,
                 {.MaxStringLength = 10, .StartAtStringIndex = 7},
                 "...7890123...",
                 "...7890123...",
                 true,
                 {},
                 14},
        TextCase{"Rational", Format::UnknownImage, {}, MetadataRational{28, 10}, {}, "28/10", "2.8"},
        TextCase{"RationalOverZero", Format::UnknownImage, {}, MetadataRational{1, 0}, {}, "1/0", "inf"},
        TextCase{"Aperture", Format::Ifd, 37378U, MetadataRational{3, 1}, {}, "3/1", "f/2.8"},
        TextCase{"ApertureInGps", Format::Gps, 37378U, MetadataRational{3, 1}, {}, "3/1", "3"},
        TextCase{"Orientation", Format::Ifd, 274U, std::uint16_t{6}, {}, "6", "Rotate 270° CCW"},
        TextCase{"OrientationInArray", Format::Ifd, 274U, std::vector<std::uint16_t>{6}, {}, "[6]", "Rotate 270° CCW"},
        TextCase{"UnknownOrientation", Format::Ifd, 274U, std::uint16_t{42}, {}, "42", "42"},
        TextCase{"JfifVersion", Format::App0, 0U, std::uint16_t{0x0201}, {}, "[1, 2]", "1.02"},
        TextCase{"AsciiComment", Format::Exif, 37510U, QByteArray("ASCII\0\0\0Hello", 13), {}, "Hello", "Hello"},
        TextCase{"UnicodeComment", Format::Ifd, 37510U, QByteArray("UNICODE\0H\0i\0", 12), {}, "Hi", "Hi"},
        TextCase{"ShortComment",
                 Format::Exif,
                 37510U,
                 QByteArray("ASCII"),
                 {},
                 "[65, 83, 67, 73, 73]",
                 "[65, 83, 67, 73, 73]"},
        TextCase{"FrameSize",
                 Format::GenericVideoMetadata,
                 QUuid(QString::fromLatin1(frameSize)),
                 std::uint64_t{1920} << 32 | 1080,
                 {},
                 "1920 by 1080",
                 "1920 by 1080"},
        TextCase{"FrameRate",
                 Format::H264VideoMetadata,
                 QUuid(QString::fromLatin1(frameRate)),
                 std::uint64_t{30000} << 32 | 1001,
                 {},
                 "30000/1001",
                 "29.97003"},
        TextCase{"ManyRationals",
                 Format::GenericVideoMetadata,
                 QUuid(QString::fromLatin1(frameRate)),
                 std::vector<std::uint64_t>(101, 1),
                 {.MaxNonStringArrayLength = 2},
                 "[1, 1, ...]",
                 "[1, 1, ...]",
                 true,
                 2},
        TextCase{"Latitude",
                 Format::Gps,
                 2U,
                 std::vector<MetadataRational>{{47, 1}, {36, 1}, {125, 10}},
                 {},
                 "[47/1, 36/1, 125/10]",
                 "[47, 36, 12.5]"},
        TextCase{"Grouped", Format::Ifd, 256U, std::uint32_t{4000}, {}, "4,000", "4,000"},
        TextCase{"SubSecond", Format::Exif, 37520U, QStringLiteral("123"), {}, "123", "0.123"},
        TextCase{"SubSecondInGps", Format::Gps, 37520U, QStringLiteral("123"), {}, "123", "123"},
        TextCase{"IntBool",
                 Format::GenericVideoMetadata,
                 QUuid(QString::fromLatin1(intBool)),
                 std::uint32_t{0xFFFFFFFF},
                 {},
                 "True",
                 "True"},
        TextCase{"Fixed1616",
                 Format::EightBimResolutionInfo,
                 QStringLiteral("HResolution"),
                 std::uint32_t{98304},
                 {},
                 "1.5",
                 "1.5"},
        TextCase{"ChannelMask",
                 Format::GenericVideoMetadata,
                 QUuid(QString::fromLatin1(channelMask)),
                 std::uint32_t{0x30003},
                 {},
                 "196,611",
                 "Front left, Front right, Top back center, Top back right"},
        TextCase{"H264Level",
                 Format::H264VideoMetadata,
                 QUuid(QString::fromLatin1(videoLevel)),
                 std::uint32_t{31},
                 {},
                 "31",
                 "H.264 Level 3.1"},
        TextCase{"GrayResponseUnit", Format::Ifd, 290U, std::uint16_t{2}, {}, "2", "0.01"},
        TextCase{"FocalPlaneUnitExif", Format::Exif, 41488U, std::uint16_t{2}, {}, "2", "2"},
        TextCase{"FocalPlaneUnitTiff", Format::Exif, 37392U, std::uint16_t{2}, {}, "2", "Pixels per inch"},
        TextCase{"Components", Format::Exif, 37121U, QByteArray("\1\2\3\0", 4), {}, "[1, 2, 3, 0]", "[Y, Cb, Cr]"},
        TextCase{"Subsampling", Format::Ifd, 530U, std::vector<std::uint16_t>{2, 2}, {}, "[2, 2]", "YCbCr4:2:0"},
        TextCase{"SubjectArea",
                 Format::Exif,
                 37396U,
                 std::vector<std::uint16_t>{10, 20, 30, 40},
                 {},
                 "[10, 20, 30, 40]",
                 "30 by 40 at (10, 20)"},
        TextCase{"Gamma", Format::ChunkgAMA, QStringLiteral("ImageGamma"), std::uint32_t{45455}, {}, "45,455", "1/2.2"},
        TextCase{"GpsReference", Format::Gps, 12U, QStringLiteral("K"), {}, "K", "Kilometers per hour"},
        TextCase{"Colour", Format::UnknownImage, {}, MetadataColor{0xFF, 0xFF, 0, 0}, {}, "FF0000FF", "FF0000FF"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MetadataDisplayTest, ByteArraysAreMarkedAndCorrectionsNeedAnId) {
    // The flag tells a byte array from other arrays, whose texts can look the same: both are
    // numbers in brackets.
    EXPECT_TRUE(Helper::MetadataValueToRawString(QByteArray("ab"), {}).IsStringifiedByteArray);
    EXPECT_FALSE(Helper::MetadataValueToRawString(std::vector<std::uint16_t>{1}, {}).IsStringifiedByteArray);
    // With id 0 this same value is split into [1, 2], as the JfifVersion case shows; without an id
    // no rule applies and it comes back unchanged.
    EXPECT_EQ(Helper::GetCorrectedRawMetadataValue(Format::App0, {}, std::uint16_t{0x0201}),
              MetadataValue(std::uint16_t{0x0201}));
    // A block pointer has no text of its own, so even a default-constructed one gives the
    // placeholder.
    EXPECT_EQ(Helper::MetadataValueToRawString(MetadataBlockPointer(), {}).Result, "{Complex object}");
}

} // namespace
} // namespace Vistaloom
