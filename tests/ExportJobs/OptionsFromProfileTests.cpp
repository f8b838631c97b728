// From an export profile and a window to the options of one output: frames, crops, sizes, what a metadata-only
// export keeps, and the colour-profile files, each read once per job and only when they are what they claim.
#include "ExportJobs/ExportImageOptionsFromProfileHelper.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Storage/Effects/EffectRelatedDataForFile.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;

// Asks ExportImageOptionsFromProfileHelper for the options of single outputs, each time after
// changing a few fields of a default profile, and compares what comes back. The fixture opens a
// folder with a GIF and two JPEGs, which the tests reach by name through File. Get is the usual
// way in; a test that needs the original size, the resolution or a null workspace calls the helper
// itself. View, settings and saved properties belong to the fixture's workspace, so a test sets
// them before it asks. The last test checks only whether a run makes more than one output.
struct OptionsFromProfile : testing::Test, TestWorkspace {
    OptionsFromProfile() {
        Folder.Write("b.gif", MakeGif());
        OpenPhotos(2);
    }

    // Await ends the task before Get returns, so the profile and the cache need to live only as
    // long as the call. The two false arguments leave out the original size and the resolution.
    // Calls that share a cache act as outputs of one job.
    ExportImageOptionsWithSizeInfo Get(const ExportImageProfile& profile, const QString& name, int sizeIndex = 0,
                                       ExportImageOptionsCreationCache* cache = nullptr) {
        return Await(ExportImageOptionsFromProfileHelper::GetExportImageOptions(
            &Workspace, &profile, File(name), std::nullopt, sizeIndex, false, false, cache));
    }
};

TEST_F(OptionsFromProfile, APlainProfileAsksForNothing) {
    const auto result = Get(ExportImageProfile::Default(), "img2.jpg");
    ASSERT_TRUE(result.ExportOptions);
    const ExportImageOptions& options = *result.ExportOptions;
    EXPECT_FALSE(options.ExportArea || options.ExportAreaRatio || options.OutputWidth || options.OutputScale);
    EXPECT_TRUE(options.FlipRotation.IsIdentity());
    EXPECT_FALSE(options.FrameIndex);
    EXPECT_FALSE(result.Warnings);
    // Without a workspace there are no options, so a caller has to test ExportOptions before
    // reading it.
    EXPECT_FALSE(Await(ExportImageOptionsFromProfileHelper::GetExportImageOptions(
                           nullptr, &ExportImageProfile::Default(), File("img2.jpg"), {}, 0, false, false, nullptr))
                     .ExportOptions);
}

TEST_F(OptionsFromProfile, FrameCropAndSizeFollowTheProfile) {
    struct Case {
        const char* Name;
        std::function<void(ExportImageProfile&)> Change;
        int SizeIndex;
        std::function<void(const ExportImageOptions&)> Check;
    };
    // A GIF going to PNG is cut down to frame 0, while a GIF going to GIF names no frame.
    const std::vector<Case> cases{
        {"b.gif", [](auto& p) { p.ExportFormat = CustomExportImageFormat::Png; }, 0,
         [](const auto& o) { EXPECT_EQ(o.FrameIndex, 0u); }},
        {"b.gif", [](auto& p) { p.ExportFormat = CustomExportImageFormat::Gif; }, 0,
         [](const auto& o) { EXPECT_FALSE(o.FrameIndex); }},
        {"img2.jpg", [](auto& p) { p.MultiFrameImage.FrameOption = OutputFrameOption::Current; }, 0,
         [](const auto& o) { EXPECT_EQ(o.FrameIndex, 0u); }},
        {"img1.jpg",
         [](auto& p) {
             p.CropIsOn = true;
             p.Crop.CropType = ExportProfileCropType::SpecifyRatio;
             // Nothing can be divided by the zero side, so 4 to 0 leaves the ratio empty.
             p.Crop.CropRatio = Point(4, 0);
         },
         0, [](const auto& o) { EXPECT_FALSE(o.ExportAreaRatio); }},
        {"img1.jpg",
         [](auto& p) {
             p.CropIsOn = true;
             p.Crop.CropType = ExportProfileCropType::SpecifyRatio;
             // The two sides arrive as one number, about 1.7778. With value_or(0) an empty ratio
             // fails the check instead of being read.
             p.Crop.CropRatio = Point(16, 9);
         },
         0, [](const auto& o) { EXPECT_NEAR(o.ExportAreaRatio.value_or(0), 16.0 / 9, 1e-6); }},
        {"img1.jpg",
         [](auto& p) {
             p.ResizeIsOn = true;
             // Index 5 lies past the two stored sizes and falls back to the first, whose width is
             // 100.
             p.Resize.ResizeSizes = std::vector<Point>{{100, 80}, {50, 40}};
         },
         5, [](const auto& o) { EXPECT_EQ(o.OutputWidth, 100); }},
        {"img1.jpg",
         [](auto& p) {
             p.ResizeIsOn = true;
             p.Resize.ResizeSizes = std::vector<Point>{{100, 80}, {50, 40}};
         },
         1, [](const auto& o) { EXPECT_EQ(o.OutputHeight, 40); }},
        // A stored scale with an empty side: that side is the "1" that its box shows.
        {"img1.jpg",
         [](auto& p) {
             p.ResizeIsOn = true;
             p.Resize.ResizeType = ExportProfileResizeType::SpecifyScale;
             // A scale is the first side over the second: at index 1, {0, 4} reads as 1 over 4 and
             // gives 0.25, where {0, 2} would give 0.5.
             p.Resize.ResizeScales = std::vector<Point>{{0, 2}, {0, 4}};
         },
         1, [](const auto& o) { EXPECT_EQ(o.OutputScale, 0.25); }},
        // A clip of the view that is not on: the whole image.
        {"img1.jpg",
         [](auto& p) {
             p.CropIsOn = true;
             p.Crop.CropType = ExportProfileCropType::ToClip;
         },
         0, [](const auto& o) { EXPECT_FALSE(o.ExportArea); }},
    };
    for (const Case& c : cases) {
        // A copy of the default, so that one case's change does not reach the next.
        ExportImageProfile profile = ExportImageProfile::Default();
        c.Change(profile);
        const auto result = Get(profile, c.Name, c.SizeIndex);
        ASSERT_TRUE(result.ExportOptions) << c.Name;
        c.Check(*result.ExportOptions);
    }
}

// The picture is 64 wide and 48 tall. The area is measured along the sides of the exported
// picture, so one and the same view gives another area once the export takes over the turn.
TEST_F(OptionsFromProfile, WhatTheViewShowsIsCutInTheExportsOwnTurn) {
    Show("img1.jpg");
    ExportImageProfile profile = ExportImageProfile::Default();
    profile.CropIsOn = true;
    profile.Crop.CropType = ExportProfileCropType::ToVisible;
    // Turned at the zoom that fitted it upright, the view shows a square of it.
    Workspace.Layout().Edit()->SetRotation({.Rotation = 90}, true);
    // Turned, the picture is 48 wide and 64 tall, but the kept zoom shows only 48 of its pixels
    // from top to bottom, so 48 by 48 is left.
    EXPECT_EQ(Get(profile, "img1.jpg").ExportOptions->ExportArea->GetSize(), Size(48, 48));
    Workspace.Layout().Edit()->SetZoomOption(ImageZoomOption::Fit);
    // Area and rotation have to agree: 48 by 64 goes with 90 degrees and 64 by 48 with 0. Mixed,
    // the crop would be laid along the wrong sides.
    for (const bool includesTurn : {true, false}) {
        profile.IncludeCurrentRotation = includesTurn;
        const ExportImageOptions options = *Get(profile, "img1.jpg").ExportOptions;
        ASSERT_TRUE(options.ExportArea);
        // The whole picture shows, upright or turned as the export is.
        EXPECT_EQ(options.ExportArea->GetSize(), includesTurn ? Size(48, 64) : Size(64, 48));
        EXPECT_EQ(options.FlipRotation.Rotation, includesTurn ? 90 : 0);
    }
}

// Such an export leaves the pixels alone, so what would need a new encoding is dropped even though
// the profile asks for it. The request for a thumbnail survives.
TEST_F(OptionsFromProfile, AMetadataOnlyExportKeepsOnlyWhatTheFileSays) {
    ExportImageProfile profile = ExportImageProfile::Default();
    profile.ModifyMetadataOnly = true;
    profile.AddBackgroundColor = true;
    profile.ImageEncoding.PixelFormat = CustomExportPixelFormat::Indexed4Bit;
    profile.ImageEncoding.EmbedThumbnail = true;
    const ExportImageOptions options = *Get(profile, "img1.jpg").ExportOptions;
    EXPECT_FALSE(options.BackgroundColor || options.EncodingQuality || options.JpegSubsamplingMode);
    EXPECT_EQ(options.ExportPixelFormat, CustomExportPixelFormat::Auto);
    EXPECT_FALSE(options.CombinedExtraEffectData);
    EXPECT_EQ(options.EmbedThumbnail, true);
}

// A path that leads to no ordinary file gets one warning, and a file whose contents will not do
// gets another. Either way the options come back without the custom profile. The cache remembers
// the failure too, which keeps the second output silent.
TEST_F(OptionsFromProfile, AColourProfileFileIsReadOncePerJobAndOnlyWhenItIsOne) {
    const fs::path notIcc = Folder.Write("profiles/not.icc", "no profile at all");
    const fs::path large = Folder.Write("profiles/large.icc");
    // One byte more than 64 MiB, 67,108,865 in all.
    fs::resize_file(large, 64 * 1024 * 1024 + 1);
    const fs::path fifo = Folder / "profiles/fifo.icc";
    // A plain open for reading waits until a pipe has a writer, and this one has none, so a helper
    // that opened it that way would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        fs::path Path;
        QString Warning;
    };
    for (const Case& c : {
             Case{Folder / "profiles/missing.icc", "Failed to load the output color profile file %1. You will need to "
                                                   "re-select it."},
             Case{fifo, "Failed to load the output color profile file %1. You will need to re-select it."},
             Case{notIcc, "Failed to load the contents of the output color profile file %1."},
             Case{large, "Failed to load the contents of the output color profile file %1."},
         }) {
        ExportImageProfile profile = ExportImageProfile::Default();
        profile.OutputImageColorProfileOption.Option = OutputImageColorProfileOption::Custom;
        profile.CustomOutputImageColorProfile.Path = c.Path;
        // The cache lives for one case and stands for one job, whose two outputs both use it.
        ExportImageOptionsCreationCache cache;
        const auto first = Get(profile, "img1.jpg", 0, &cache);
        const auto second = Get(profile, "img2.jpg", 0, &cache);
        ASSERT_TRUE(first.Warnings) << c.Path;
        // The whole list is compared, so an additional warning would fail as well.
        EXPECT_EQ(*first.Warnings, QStringList{c.Warning.arg(QString::fromStdString(c.Path.string()))});
        EXPECT_FALSE(second.Warnings) << "warned twice about " << c.Path;
        EXPECT_FALSE(first.ExportOptions->CustomOutputImageColorProfile);
    }
}

// A file that cannot be read still gets a size and a resolution, both zero, and not empty values.
// A caller that divides by them has to look for zero first.
TEST_F(OptionsFromProfile, TheSizeAndResolutionComeFromTheFileWhenAskedFor) {
    // Orientation 6 means a quarter turn, so the stored 64 by 48 is reported as 48 by 64, the way
    // it is seen.
    Folder.Write("turned.jpg", MakeJpeg({.Orientation = 6}));
    Folder.Write("broken.jpg", "not a picture");
    // The fixture opened the folder before these two files were written, so it is opened again to
    // list them.
    OpenFolder();
    struct Case {
        const char* Name;
        Size Expected;
    };
    for (const Case& c : {Case{"img1.jpg", {64, 48}}, Case{"turned.jpg", {48, 64}}, Case{"broken.jpg", {0, 0}}}) {
        const auto result = Await(ExportImageOptionsFromProfileHelper::GetExportImageOptions(
            &Workspace, &ExportImageProfile::Default(), File(c.Name), {}, 0, true, true, nullptr));
        EXPECT_EQ(result.OriginalImageSize, c.Expected) << c.Name;
        ASSERT_TRUE(result.ImageDpi) << c.Name;
    }
    const auto broken = Await(ExportImageOptionsFromProfileHelper::GetExportImageOptions(
        &Workspace, &ExportImageProfile::Default(), File("broken.jpg"), {}, 0, true, true, nullptr));
    EXPECT_EQ(broken.ImageDpi, Point(0, 0));
}

TEST_F(OptionsFromProfile, TheFilesOwnColourOptionsComeBeforeTheProfilesAndTheWindows) {
    ChangeSettings([](SessionSettings& settings) { settings.EffectsSettings.RememberEffects = true; });
    ExportImageProfile profile = ExportImageProfile::Default();
    // The opposite of what the file will say, so that the result shows which of the two was taken.
    profile.DisableInputColorTransform = false;
    auto related = std::make_shared<EffectRelatedDataForFile>();
    related->Set(&EffectRelatedValues::DisableInputColorTransform, std::optional(true));
    // Only the value for the output is set; the override for the input has to stay empty, as each
    // value counts by itself.
    related->Set(&EffectRelatedValues::HdrToneMappingForExportOutput, std::optional(HdrToneMappingOption::None));
    File("img2.jpg")->SavedProperties().EffectRelatedData = related;
    const ExportImageOptions withOwn = *Get(profile, "img2.jpg").ExportOptions;
    EXPECT_TRUE(withOwn.DisableInputColorTransform);
    EXPECT_EQ(withOwn.HdrToneMappingForOutputOverride, HdrToneMappingOption::None);
    EXPECT_FALSE(withOwn.HdrToneMappingForInputOverride);
    const ExportImageOptions without = *Get(profile, "b.gif").ExportOptions;
    EXPECT_FALSE(without.DisableInputColorTransform);
    EXPECT_FALSE(without.HdrToneMappingForOutputOverride);
}

// Files, sizes and frames are tried in turn, each enough for several outputs on its own. One
// profile is carried through all the steps, so the order of the lines matters.
TEST_F(OptionsFromProfile, SeveralOutputsComeFromSeveralFilesSizesOrFrames) {
    using ExportPrintCommonCustomFilesCoreHelper::HasMultipleOutputs;
    const std::vector<CustomFilePtr> one{File("img1.jpg")};
    ExportImageProfile profile = ExportImageProfile::Default();
    EXPECT_FALSE(HasMultipleOutputs(one, &profile));
    EXPECT_TRUE(HasMultipleOutputs(Session.FilesFiltered(), &profile));
    profile.Resize.ResizeSizes = std::vector<Point>{{100, 80}, {50, 40}};
    // Stored sizes make one output each only while resizing is on, and only of the chosen kind.
    EXPECT_FALSE(HasMultipleOutputs(one, &profile));
    profile.ResizeIsOn = true;
    EXPECT_TRUE(HasMultipleOutputs(one, &profile));
    // The two pixel sizes are still stored, but scales are now the chosen kind and none are
    // stored, which leaves one output.
    profile.Resize.ResizeType = ExportProfileResizeType::SpecifyScale;
    EXPECT_FALSE(HasMultipleOutputs(one, &profile));
    profile.Resize.ResizeType = ExportProfileResizeType::SpecifyPixels;
    profile.ResizeIsOn = false;
    EXPECT_FALSE(HasMultipleOutputs(std::vector<CustomFilePtr>{}, false, false));
    profile.Resize.ResizeSizes.reset();
    // Separate frames count only where the file has several: the JPEG still makes one output, the
    // GIF more.
    profile.MultiFrameImage.FrameOption = OutputFrameOption::AllSeparate;
    EXPECT_FALSE(HasMultipleOutputs(one, &profile));
    EXPECT_TRUE(HasMultipleOutputs(std::vector<CustomFilePtr>{File("b.gif")}, &profile));
}

} // namespace
} // namespace Vistaloom::Testing
