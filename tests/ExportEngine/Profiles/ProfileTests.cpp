/*
 * Pins down how export and print profiles are compared, copied, saved as JSON and read back,
 * including JSON that uses older keys. Most tests build a profile by applying small changes to a
 * default one, then compare it by IsEqualTo with the result of a round trip, a clone or a parsed
 * text. That makes IsEqualTo the base of the other checks, so the first test also shows that it
 * notices every change listed there. The remaining tests cover the handing out of profile files,
 * the numbering of imported names, and the margins and hashes of print profiles.
 */
#include "ExportEngine/Profiles/ExportProfile.h"
#include "ExportEngine/Profiles/ExportProfilesJson.h"
#include "ExportEngine/Profiles/PrintProfile.h"
#include "Platform/Json.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <cmath>

#include <gmock/gmock.h>
#include <sys/stat.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using Change = std::function<void(ExportProfile&)>;

// Goes through the written text and not just the Json object, so that the printing and parsing of
// numbers is covered too.
ExportProfile RoundTrip(const ExportProfile& profile) {
    return ExportProfileFromJson(ParseJson(WriteJson(ExportProfileToJson(profile))));
}

// Errors from parsing and from the conversion both pass through to the caller, which the tests for
// wrong values rely on.
ExportProfile Read(std::string_view json) {
    return ExportProfileFromJson(ParseJson(QByteArray::fromStdString(std::string(json))));
}

// Several values are chosen for their edges. Frame 4,000,000,000 does not fit a signed 32-bit
// integer, 90061.5 seconds is one day, one hour, one minute and 1.5 seconds, and the empty
// ResizeScales list must stay different from the default. The cast 9 shows that an enum value is
// kept as a number even without a name.
TEST(ExportProfiles, EveryOptionOffItsDefaultSurvivesJsonAndCounts) {
    // One change in each record and of each kind of value.
    const std::vector<std::pair<const char*, Change>> changes{
        {"format", [](ExportProfile& p) { p.ExportFormat = CustomExportImageFormat::Png; }},
        {"switch", [](ExportProfile& p) { p.IncludeCurrentEffects = false; }},
        {"crop", [](ExportProfile& p) { p.Crop.CropArea = Rect{1, 2, 30, 40}; }},
        {"crop ratio", [](ExportProfile& p) { p.Crop.CropRatio = Point{16, 9}; }},
        {"sizes", [](ExportProfile& p) { p.Resize.ResizeSizes = std::vector<Point>{{1920, 1080}, {640, 0}}; }},
        {"no sizes", [](ExportProfile& p) { p.Resize.ResizeScales = std::vector<Point>{}; }},
        {"frame", [](ExportProfile& p) { p.MultiFrameImage.Frame = 4'000'000'000U; }},
        {"video time", [](ExportProfile& p) { p.VideoStill.VideoTime = TimeSpan::FromSeconds(90061.5); }},
        {"quality", [](ExportProfile& p) { p.ImageEncoding.ImageQuality = 0.35; }},
        {"embedding",
         [](ExportProfile& p) {
             p.ImageEncoding.EmbedColorProfileOption = {ExportEmbedColorProfileOption::BuiltIn,
                                                        BuiltInColorSpaceSetting::AdobeRgb};
         }},
        {"dpi", [](ExportProfile& p) { p.ImageEncoding.DpiY = 300; }},
        {"embedding file", [](ExportProfile& p) { p.ImageEncoding.CustomEmbeddingColorProfile.Path = "/p/e.icc"; }},
        {"input space",
         [](ExportProfile& p) {
             p.InputImageFallbackColorSpace.BuiltInColorSpace = BuiltInColorSpaceSetting::AdobeRgb;
         }},
        {"input file", [](ExportProfile& p) { p.CustomInputImageColorProfile.Path = "/p/in.icc"; }},
        {"processing",
         [](ExportProfile& p) {
             p.ImageProcessingColorSpaceWithExtra = {ImageProcessingColorSpace::BuiltIn,
                                                     BuiltInColorSpaceSetting::ScRgb};
         }},
        {"intent", [](ExportProfile& p) { p.OutputRenderingIntent = CustomRenderingIntentOption::Saturation; }},
        {"nullable switch", [](ExportProfile& p) { p.DisableInputColorTransform = false; }},
        {"precision",
         [](ExportProfile& p) { p.ImageProcessingBufferPrecision = ImageProcessingBufferPrecision::Use128BitFloat; }},
        {"luminance", [](ExportProfile& p) { p.HdrImageSettings.OverrideOutputMaxPcsLuminance = 2.5F; }},
        {"tone mapper",
         [](ExportProfile& p) { p.HdrImageSettings.HdrToneMappingForOutput = HdrToneMappingOption::None; }},
        {"unnamed number", [](ExportProfile& p) { p.PreserveMetadata = static_cast<CustomPreserveMetadataOption>(9); }},
    };
    // Gathers all the changes, while each pass also tests its own change on a fresh profile. A
    // field that disturbs another is thus caught as well as one that is lost alone.
    ExportProfile all;
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        ExportProfile one;
        change(one);
        change(all);
        // Shows that IsEqualTo looks at the changed field. If it did not, the round trip below
        // would pass even with the value lost.
        EXPECT_FALSE(one.IsEqualTo(ExportProfile::Default()));
        EXPECT_TRUE(RoundTrip(one).IsEqualTo(one, true));
        EXPECT_TRUE(one.Clone()->IsEqualTo(one, true));
    }
    // Set after the loop, since the name counts only when IsEqualTo is given true.
    all.Name = "All";
    EXPECT_TRUE(RoundTrip(all).IsEqualTo(all, true));
    EXPECT_TRUE(RoundTrip(ExportProfile()).IsEqualTo(ExportProfile::Default(), true));
}

TEST(ExportProfiles, TheNameThePickedFilesAndTheCopies) {
    ExportProfile a;
    a.Name = "Web";
    ExportProfile b;
    b.Name = "web";
    // Names are left out of the comparison by default. With true they count, and "Web" and "web"
    // then differ by case.
    EXPECT_TRUE(a.IsEqualTo(b));
    EXPECT_TRUE(a.IsEqualTo(b, false));
    EXPECT_FALSE(a.IsEqualTo(b, true));

    // Two picks of the same path are the same choice; a pick without a path is still a reference.
    a.CustomOutputImageColorProfile = {"/p/out.icc", StorageFile::FromPath("/p/out.icc")};
    // One side has a file and a path, the other only the path; they are equal because the path
    // decides.
    b.CustomOutputImageColorProfile = {"/p/out.icc", nullptr};
    EXPECT_TRUE(a.IsEqualTo(b));
    const auto picked = StorageFile::FromPath("/p/in.icc");
    a.CustomInputImageColorProfile.File = picked;
    a.ImageEncoding.CustomEmbeddingColorProfile.Path = "/p/e.icc";
    // An entry is listed if it has a file or a path, in the order input, output, embedding. The
    // input has only the picked file, the embedding profile only a path, so the missing half of
    // each stays empty.
    EXPECT_EQ(a.GetAssetFileInfoList(),
              (std::vector<ExportProfileAssetFileInfo>{
                  {picked, {}}, {a.CustomOutputImageColorProfile.File, "/p/out.icc"}, {nullptr, "/p/e.icc"}}));
    EXPECT_TRUE(ExportProfile().GetAssetFileInfoList().empty());

    a.Resize.ResizeSizes = std::vector<Point>{{100, 100}};
    const auto copy = a.Clone();
    // The clone shares the picked file object, as the equal pointers show, but owns its lists: the
    // size added to the original below does not reach the copy.
    EXPECT_EQ(copy->CustomInputImageColorProfile.File, picked);
    EXPECT_EQ(copy->Name, "Web");
    a.Resize.ResizeSizes->push_back({5, 5});
    EXPECT_EQ(copy->Resize.ResizeSizes->size(), 1U);
    // Only a path is ever written.
    EXPECT_TRUE(RoundTrip(*copy).CustomInputImageColorProfile.IsEmpty());
}

// Each case gives a JSON text and the change that it should make to a default profile. Order
// within the text matters for some older keys, so several cases hold the same keys in both orders.
TEST(ExportProfiles, OlderKeysActWhereTheyStand) {
    struct Case {
        std::string_view Json;
        Change Expected;
    };
    // The option is captured by value, because the returned function runs long after this call has
    // ended.
    const auto embed = [](ExportEmbedColorProfileOption option) {
        return [option](ExportProfile& p) { p.ImageEncoding.EmbedColorProfileOption = {option}; };
    };
    const std::vector<Case> cases{
        {R"({"ImageEncoding": {"ColorProfileOption": 2}})", embed(ExportEmbedColorProfileOption::None)},
        {R"({"ImageEncoding": {"ColorProfileOption": 3}})",
         [](ExportProfile& p) {
             // Older value 3 speaks only about the output profile, so the embedding option keeps
             // its default.
             p.OutputImageColorProfileOption = {OutputImageColorProfileOption::DefaultForPixelFormat};
         }},
        {R"({"ImageEncoding": {"ColorProfileOption": 1}})",
         [](ExportProfile& p) {
             // Older value 1 stands for two newer settings at once, and both have to be filled in.
             p.ImageEncoding.EmbedColorProfileOption = {ExportEmbedColorProfileOption::MatchInputExactly};
             p.OutputImageColorProfileOption = {OutputImageColorProfileOption::OriginalInputImage};
         }},
        // The conversion after the whole profile wins over the newer key, wherever it stands.
        {R"({"ImageEncoding": {"ColorProfileOption": 3}, "OutputImageColorProfileOption": {"Option": 5}})",
         [](ExportProfile& p) {
             // The newer key asks for option 5, but the older 3 is applied after everything has
             // been read and overwrites it.
             p.OutputImageColorProfileOption = {OutputImageColorProfileOption::DefaultForPixelFormat};
         }},
        // Of an older and a newer key for the same value, the later counts.
        {R"({"ImageEncoding": {"ColorProfileOption": 2, "EmbedColorProfileOption": {"Option": 6}}})",
         embed(ExportEmbedColorProfileOption::BuiltIn)},
        {R"({"ImageEncoding": {"EmbedColorProfileOption": {"Option": 6}, "ColorProfileOption": 2}})",
         embed(ExportEmbedColorProfileOption::None)},
        {R"({"ImageProcessingColorSpace": 3})",
         [](ExportProfile& p) {
             // The older single number becomes a pair: 3 turns into BuiltIn with ScRgb. In the
             // next cases 99 falls back to the enum's zero value, and null leaves the default
             // alone.
             p.ImageProcessingColorSpaceWithExtra = {ImageProcessingColorSpace::BuiltIn,
                                                     BuiltInColorSpaceSetting::ScRgb};
         }},
        {R"({"ImageProcessingColorSpace": 99})",
         [](ExportProfile& p) { p.ImageProcessingColorSpaceWithExtra = {ImageProcessingColorSpace{}}; }},
        {R"({"ImageProcessingColorSpace": null})", [](ExportProfile&) {}},
        {R"({"HdrImageSettings": {"HdrToneMappingForInput": 3, "HdrToneMapping": 2}})",
         [](ExportProfile& p) {
             // The older key sets both directions. Standing last, its 2 also replaces the 3 just
             // read for the input.
             p.HdrImageSettings.HdrToneMappingForInput = p.HdrImageSettings.HdrToneMappingForOutput =
                 HdrToneMappingOption::SystemBuiltIn;
         }},
        {R"({"HdrImageSettings": {"HdrToneMapping": 2, "HdrToneMappingForInput": 3}})",
         [](ExportProfile& p) {
             // In the other order the older key first sets both directions to 2, then the newer
             // key changes the input to 3, and the output keeps 2.
             p.HdrImageSettings.HdrToneMappingForInput = HdrToneMappingOption::AcesInputIndependent;
             p.HdrImageSettings.HdrToneMappingForOutput = HdrToneMappingOption::SystemBuiltIn;
         }},
        {R"({"HdrImageSettings": null, "Resize": null, "ImageEncoding": {"IgnoreColorProfileIfDoesNotMatchPixelFormat": true}})",
         [](ExportProfile&) {}},
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        ExportProfile want;
        expected(want);
        const ExportProfile read = Read(json);
        EXPECT_TRUE(read.IsEqualTo(want));
        // Written again, the older keys are gone.
        const Json written = ExportProfileToJson(read);
        EXPECT_FALSE(written.contains("ImageProcessingColorSpace"));
        EXPECT_FALSE(written["ImageEncoding"].contains("ColorProfileOption"));
        EXPECT_FALSE(written["HdrImageSettings"].contains("HdrToneMapping"));
    }
    // A key that is absent leaves the default value, here a quality of 0.9.
    EXPECT_EQ(Read(R"({"Name": "Only"})").ImageEncoding.ImageQuality, 0.9);
}

// A value of the wrong kind is not replaced by a default: the whole read throws, even if the other
// keys are fine. This differs from null, which the records in the test above accept as not set.
TEST(ExportProfiles, AValueOfTheWrongKindFailsTheWholeText) {
    for (const char* json : {R"({"Name": 5, "ResizeIsOn": "yes"})", R"({"Crop": 3})",
                             R"({"Resize": {"ResizeSizes": 4}})", R"([])", R"({"ExportFormat": "png!"})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(Read(json), JsonError);
    }
    // A list file must have its list: a missing key, a null list and a single profile all throw,
    // so none of them is taken for an empty list.
    EXPECT_THROW(ReadExportProfileListFile(ParseJson("{}")), JsonError);
    EXPECT_THROW(ReadExportProfileListFile(ParseJson(R"({"ExportProfileList": null})")), JsonError);
    EXPECT_THROW(ReadExportProfileListFile(ParseJson(R"({"Name": "a single profile"})")), JsonError);
    EXPECT_THROW(ReadExportProfileFile(ParseJson("null")), JsonError);
    EXPECT_TRUE(ReadExportProfileListFile(ParseJson(R"({"ExportProfileList": []})")).empty());
    // A null entry is dropped and the rest is kept, leaving one profile of two.
    EXPECT_EQ(ReadExportProfileListFile(ParseJson(R"({"ExportProfileList": [null, {"Name": "B"}]})")).size(), 1U);
}

TEST(ExportProfiles, OnlyRegularFilesAreHandedOut) {
    TemporaryFolder folder;
    const auto profile = folder.Write("display.icc", "icc");
    const auto fifo = folder / "fifo.icc";
    // Opening a FIFO for reading normally blocks until a writer appears, so one must be turned
    // down before it is read. The folder below is refused in the same way, by a null result and
    // not an exception.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(Await(GetExportProfileFile({fifo, StorageFile::FromPath(fifo)}, nullptr)), nullptr);
    EXPECT_EQ(Await(GetExportProfileFile({folder.Path(), StorageFile::FromPath(folder.Path())}, nullptr)), nullptr);
    const auto file = Await(GetExportProfileFile({profile, StorageFile::FromPath(profile)}, nullptr));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Path(), profile);
    // The path alone is not enough: this file exists and is regular, but without a StorageFile the
    // result is null.
    EXPECT_EQ(Await(GetExportProfileFile({profile, nullptr}, nullptr)), nullptr);
}

// The first argument holds the names already taken, the second the imported profiles. The result
// has one name for each profile, in order, and names given out earlier in the same call count as
// taken: importing "N" twice into an empty list gives "N" and "N (1)".
TEST(ExportProfiles, ImportedNamesAreNumberedOn) {
    const auto named = [](std::vector<QString> names) {
        ExportProfileList list;
        for (const QString& name : names) {
            auto profile = std::make_shared<ExportProfile>();
            profile->Name = name;
            list.push_back(profile);
        }
        return list;
    };
    using Names = std::vector<QString>;
    EXPECT_EQ(GetUniqueExportProfileNames({}, named({"N", "N"})), (Names{"N", "N (1)"}));
    EXPECT_EQ(GetUniqueExportProfileNames({"N"}, named({"N", "N"})), (Names{"N (1)", "N (2)"}));
    // Case is ignored when names clash, but the imported spelling is kept. Numbering goes on from
    // the highest number found, so 3 leads to "n (4)" although 1 and 2 are free.
    EXPECT_EQ(GetUniqueExportProfileNames({"N", "N (3)"}, named({"n"})), (Names{"n (4)"}));
    // A longer name that merely starts with "N" also counts, so the 7 of "Ns (7)" leads to 8.
    EXPECT_EQ(GetUniqueExportProfileNames({"N", "Ns (7)"}, named({"N"})), (Names{"N (8)"}));
    // A number that the imported name already has is raised, not followed by a second one.
    EXPECT_EQ(GetUniqueExportProfileNames({"N (2)"}, named({"N (2)"})), (Names{"N (3)"}));
    // An empty name is first replaced by "Unnamed profile" and then numbered like any other.
    EXPECT_EQ(GetUniqueExportProfileNames({"Unnamed profile"}, named({""})), (Names{"Unnamed profile (1)"}));
    // 99999999999 is too large for a 32-bit integer and is left out of the count, so numbering
    // starts at 1.
    EXPECT_EQ(GetUniqueExportProfileNames({"N", "N (99999999999)"}, named({"N"})), (Names{"N (1)"}));
}

TEST(PrintProfiles, DefaultsCopiesAndMargins) {
    const PrintProfile print;
    // The export profile inside a print profile starts with its own defaults, which is why it
    // differs from the plain default below.
    EXPECT_EQ(print.ExportProfile.OutputImageColorProfileOption.Option,
              OutputImageColorProfileOption::CurrentProcessingSpace);
    EXPECT_EQ(print.ExportProfile.HdrImageSettings.OverrideOutputMaxPcsLuminance, 1.0F);
    EXPECT_FALSE(print.ExportProfile.IsEqualTo(ExportImageProfile::Default()));

    PrintProfile other;
    EXPECT_TRUE(print.IsEqualTo(other, true));
    other.Name = "A4";
    EXPECT_TRUE(print.IsEqualTo(other, false));
    EXPECT_FALSE(print.IsEqualTo(other, true));

    other.PrintSize.SpecifiedImagesPerPage = 6;
    other.PrintSize.ImageDpi = Point{300, 300};
    PrintProfile target;
    const PrintSizeProfile* ownSize = &target.PrintSize;
    // Load overwrites an existing profile in place, name included, as the strict comparison after
    // it shows.
    target.Load(other);
    EXPECT_EQ(&target.PrintSize, ownSize);
    EXPECT_TRUE(target.IsEqualTo(other, true));

    EXPECT_EQ(CustomPrintMargin(0, 0, 0, 0), CustomPrintMargin(0));
    const CustomPrintMargin nan(0, std::nan(""), 0, 0);
    // NaN is not equal to itself, and both operators must agree on that: == gives false and !=
    // gives true.
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    PrintSizeProfile size;
    size.MinImageMargin = nan;
    // A profile equals itself even with a NaN margin, so the same object must be recognised before
    // its fields are compared. A loaded copy holds the same values but is another object, and
    // there the NaN makes the two unequal.
    EXPECT_TRUE(size.IsEqualTo(size));
    PrintSizeProfile copy;
    copy.Load(size);
    EXPECT_FALSE(size.IsEqualTo(copy));
    // 17 * 23 + h(0), four times, wrapping; a double's hash folds its two halves.
    std::uint32_t hash = 17;
    for (int i = 0; i < 4; ++i)
        hash = hash * 23;
    EXPECT_EQ(CustomPrintMargin(0).Hash(), static_cast<std::int32_t>(hash));
    // 0.0 and -0.0 compare equal but differ in their sign bit, so the hash must treat them alike
    // or equal margins would hash apart.
    EXPECT_EQ(CustomPrintMargin(0).Hash(), CustomPrintMargin(-0.0).Hash());
    // The same four numbers in reverse order must give another hash, which a plain sum would not.
    EXPECT_NE(CustomPrintMargin(1, 2, 3, 4).Hash(), CustomPrintMargin(4, 3, 2, 1).Hash());
}

} // namespace
} // namespace Vistaloom
