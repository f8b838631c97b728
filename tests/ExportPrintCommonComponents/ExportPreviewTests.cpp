#include "ExportPrintCommonComponents/ExportPreviewComponent.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "Imaging/Codecs/Formats/Formats.h"
#include "Platform/SystemCores.h"
#include "Support/Workspace/TestWorkspace.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace Testing;

TEST(ExportPreviewSize, FitsThePreviewWithoutEnlargingAndRoundsTheKilobytes) {
    struct Case {
        QSizeF output;
        double scale;
        QSize preview;
    };
    for (const auto& [output, scale, preview] : {
             Case{{100, 50}, 1, {100, 50}},
             Case{{4000, 1000}, 1, {400, 100}},
             Case{{1000, 4000}, 1, {40, 160}},
             Case{{4000, 1000}, 2, {800, 200}},
             Case{{0, 300}, 1, {0, 160}},
             Case{{8, 65535}, 1, {1, 160}},
             Case{{65535, 8}, 1, {400, 1}},
         })
        EXPECT_EQ(ExportPreviewComponent::GetPreviewImageSize(output, scale), preview) << output.width();
    EXPECT_EQ(ExportPreviewComponent::GetPropertiesText({4000, 3000}, 2'345'000), "4000 × 3000    2345 kB");
    EXPECT_EQ(ExportPreviewComponent::GetPropertiesText({10, 10}, 1499), "10 × 10    1 kB");
    EXPECT_EQ(ExportPreviewComponent::GetPropertiesText({10, 10}, 300), "10 × 10    1 kB") << "a file that has bytes";
    EXPECT_EQ(ExportPreviewComponent::GetPropertiesText({10, 10}, 1500), "10 × 10    2 kB");
    EXPECT_EQ(ExportPreviewComponent::GetPropertiesText({0, 10}, 1500), "");
}

class ExportPreview : public testing::Test, public TestWorkspace {
protected:
    void Start(int photos, QSize size = {64, 48}) {
        OpenPhotos(photos, size);
        selection.SetSession(&Session);
        selection.SetOutputFileSelectionOption(OutputFileSelectionOption::All);
        Attach();
    }
    void Attach() {
        preview->SetWorkspace(&Workspace);
        preview->SetOutputFileStore(&selection.OutputFileStore());
        preview->SetIsVisible(true);
    }
    [[nodiscard]] bool WaitUntilIdle() {
        return WaitUntil([&] { return !preview->IsUpdating(); });
    }
    static ExportProfile Png() {
        ExportProfile profile;
        profile.ExportFormat = CustomExportImageFormat::Png;
        return profile;
    }

    OutputFileSelectionOptionComponent& selection = Window.Add(new OutputFileSelectionOptionComponent);
    ExportPreviewComponent* preview = &Window.Add(new ExportPreviewComponent);
};

TEST_F(ExportPreview, ShowsTheEncodedOutputAndStepsThroughTheInputs) {
    Start(3);
    ASSERT_TRUE(WaitUntil([&] { return preview->HasPreviewImage(); }));
    EXPECT_EQ(preview->PreviewImage().size(), QSize(64, 48));
    EXPECT_THAT(preview->PropertiesText().toStdString(), testing::StartsWith("64 × 48    "));
    EXPECT_TRUE(ShowsText(*preview, "1 of 3"));
    Screenshot(Window, "export-preview");

    QSignalSpy indexChanged(preview, &ExportPreviewComponent::PreviewImageIndexChanged);
    Click(*preview, "Last input");
    EXPECT_EQ(preview->PreviewImageIndex(), 2);
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(*preview, "3 of 3") && !preview->IsUpdating(); }));
    EXPECT_FALSE(Find(*preview, "Next input").isEnabled());
    EXPECT_TRUE(Find(*preview, "Previous input").isEnabled());
    EXPECT_EQ(indexChanged.count(), 1);

    // Another profile makes another output, and the properties read its bytes.
    QSignalSpy made(preview, &ExportPreviewComponent::PreviewUpdated);
    ExportProfile half = Png();
    half.ResizeIsOn = true;
    half.Resize.ResizeSizes = {{32, 24}};
    preview->SetExportProfile(&half);
    ASSERT_TRUE(WaitUntil([&] { return made.count() == 1 && !preview->IsUpdating(); }));
    EXPECT_THAT(preview->PropertiesText().toStdString(), testing::StartsWith("32 × 24    "));
    EXPECT_EQ(preview->PreviewImage().size(), QSize(32, 24));

    // Switched off in the settings while a request waits, the preview makes nothing and goes back to the first
    // input.
    const ExportProfile full = Png();
    preview->SetExportProfile(&full);
    ChangeSettings([](SessionSettings& s) { s.ExportPreview = false; });
    preview->UpdatePreview(false);
    EXPECT_FALSE(preview->HasPreviewImage());
    EXPECT_EQ(preview->PreviewImageIndex(), 0);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_FALSE(preview->HasPreviewImage());
    EXPECT_EQ(made.count(), 1);
}

/// A large JPEG output has restart markers, and the preview, which waits on its read-back alone, reads it back in
/// strips on every core, though it asks for less than a thumbnail does.
TEST_F(ExportPreview, ReadsALargeJpegOutputBackOnEveryCore) {
    ExportProfile jpeg;
    jpeg.ExportFormat = CustomExportImageFormat::Jpeg;
    preview->SetExportProfile(&jpeg);
    QSignalSpy made(preview, &ExportPreviewComponent::PreviewUpdated);
    // The photo itself has no markers: it is read in one pass, for the window and the export alike.
    const std::uint64_t before = JpegDecodesInStrips();
    Start(1, {1600, 1200});
    ASSERT_TRUE(WaitUntil([&] { return made.count() == 1; }));
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_TRUE(preview->HasPreviewImage());
    EXPECT_THAT(preview->PropertiesText().toStdString(), testing::StartsWith("1600 × 1200    "));
    EXPECT_EQ(JpegDecodesInStrips() - before, SystemCores::Usable() > 1 ? 1U : 0U);
}

TEST_F(ExportPreview, AVideoShowsItsStill) {
    MakeVideo(Folder.Path() / "clip.mp4", {.Size = {64, 48}});
    OpenFolder();
    selection.SetSession(&Session);
    Attach();
    ASSERT_TRUE(WaitUntil([&] { return preview->HasPreviewImage(); }));
    EXPECT_THAT(preview->PropertiesText().toStdString(), testing::StartsWith("64 × 48    "));
    // The still of the first second is red.
    EXPECT_GT(qRed(preview->PreviewImage().pixel(32, 24)), 200);
}

// The still at the end of a video that breaks off before it is its last picture, and the preview says when that is:
// in an MP4 with its index at the front, whose key frames near the end are listed but lost, and in a Matroska file,
// which loses its index of key frames at its end.
TEST_F(ExportPreview, AStillAtTheEndOfAVideoThatBreaksOffSaysWhenItIs) {
    const auto made = MakeVideo(Folder.Path() / "made.mp4", {.Seconds = 30});
    for (const char* type : {"mkv", "mp4"}) {
        const std::filesystem::path whole = Folder.Path() / (std::string("whole.") + type);
        QStringList remux{"-v", "error", "-i", QString::fromStdString(made), "-c", "copy"};
        if (std::string_view(type) == "mp4")
            remux << "-movflags" << "+faststart";
        RunTool("ffmpeg", remux << QString::fromStdString(whole));
        // Cut at its picture of 1.5 s, where it is green.
        const std::string packets =
            RunTool("ffprobe",
                    {"-v", "error", "-select_streams", "v", "-show_entries", "packet=pts_time,pos", "-of",
                     "compact=p=0", QString::fromStdString(whole)},
                    {});
        std::size_t cut = 0;
        for (const QString& line : QString::fromStdString(packets).split('\n', Qt::SkipEmptyParts)) {
            if (line.section('|', 0, 0).section('=', 1).toDouble() == 1.5)
                cut = line.section('|', 1, 1).section('=', 1).toULongLong();
        }
        ASSERT_GT(cut, 0U) << type;
        Folder.Write(std::string("cut.") + type,
                     std::string_view(Folder.Read(whole.filename().string())).substr(0, cut));
    }
    std::filesystem::remove(made);
    std::filesystem::remove(Folder.Path() / "whole.mkv");
    ExportProfile end = Png();
    end.VideoStill.VideoTimeOption = OutputVideoTimeOption::End;
    preview->SetExportProfile(&end);
    OpenFolder();
    selection.SetSession(&Session);
    selection.SetOutputFileSelectionOption(OutputFileSelectionOption::All);
    Attach();
    const auto note = [&] {
        for (const QLabel* label : preview->findChildren<QLabel*>())
            if (label->isVisible() && label->text().startsWith("The video breaks off"))
                return label->text();
        return QString();
    };

    for (const char* shown : {"1 of 3", "2 of 3"}) {
        SCOPED_TRACE(shown);
        if (std::string_view(shown) != "1 of 3")
            Click(*preview, "Next input");
        ASSERT_TRUE(WaitUntil([&] { return ShowsText(*preview, shown) && preview->HasPreviewImage(); }));
        ASSERT_TRUE(WaitUntilIdle());
        // Its last picture is green, in its second second.
        EXPECT_GT(qGreen(preview->PreviewImage().pixel(32, 24)), 200);
        const QRegularExpression time(R"(^The video breaks off before the chosen moment: this is its last picture, at )"
                                      R"(00:00:01\.\d\d\.$)");
        EXPECT_TRUE(time.match(note()).hasMatch()) << note().toStdString();
    }
    Screenshot(Window, "export-preview-broken-video");

    // The whole video's last picture is blue, and of the moment asked for.
    Click(*preview, "Next input");
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(*preview, "3 of 3") && preview->HasPreviewImage(); }));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_GT(qBlue(preview->PreviewImage().pixel(32, 24)), 200);
    EXPECT_EQ(note(), "");
}

TEST_F(ExportPreview, EditsCloseTogetherCostOnePreviewAndAForcedOneDuringAPassIsKept) {
    Start(1, {1600, 1200});
    QSignalSpy made(preview, &ExportPreviewComponent::PreviewUpdated);
    ASSERT_TRUE(WaitUntil([&] { return made.count() == 1; }));
    ASSERT_TRUE(WaitUntilIdle());

    ExportProfile profile = Png();
    for (int quality = 1; quality <= 5; ++quality) {
        profile.ImageEncoding.ImageQuality = quality / 10.0;
        profile.ImageEncoding.PngCompression =
            quality % 2 ? CustomPngCompression::Automatic : CustomPngCompression::None;
        preview->SetExportProfile(&profile);
    }
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(made.count(), 2);

    // Nothing changed: no export. A forced request makes one all the same.
    preview->UpdatePreview(false);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(made.count(), 2);
    preview->UpdatePreview(true);
    ASSERT_TRUE(WaitUntil([&] { return preview->IsMakingPreview(); }));
    // The effects may have changed after this pass read them.
    preview->UpdatePreview(true);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(made.count(), 4);
    EXPECT_TRUE(preview->HasPreviewImage());
}

TEST_F(ExportPreview, AnInputThatCannotBeReadSaysWhy) {
    Start(1);
    ASSERT_TRUE(WaitUntil([&] { return preview->HasPreviewImage(); }));
    Folder.Write("img1.jpg", "not a picture");
    preview->UpdatePreview(true);
    EXPECT_TRUE(WaitUntil([&] {
        return ShowsText(*preview, "No preview: this file could not be read. The file's format is not recognized.");
    }));
    EXPECT_FALSE(preview->HasPreviewImage());
}

TEST_F(ExportPreview, HidingOrClosingDropsThePassAndAnOutputTooLargeStaysEmptyAndSaysSo) {
    Start(1, {1600, 1200});
    ASSERT_TRUE(WaitUntil([&] { return preview->IsMakingPreview(); }));
    preview->SetIsVisible(false);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_FALSE(preview->HasPreviewImage());

    preview->SetIsVisible(true);
    ASSERT_TRUE(WaitUntil([&] { return preview->HasPreviewImage(); }));
    // Options that make no output say why.
    ExportProfile huge;
    huge.ResizeIsOn = true;
    huge.Resize.ResizeSizes = {{1'000'000, 1'000'000}};
    ExportProfile outside;
    outside.CropIsOn = true;
    outside.CropUseAutoSettings = false;
    outside.Crop.CropType = ExportProfileCropType::SpecifyPixels;
    outside.Crop.CropArea = Rect(5000, 5000, 10, 10);
    // A metadata-only change that keeps less than all of the metadata is refused for that, as the export refuses it.
    ExportProfile keepsNone;
    keepsNone.ModifyMetadataOnly = true;
    keepsNone.PreserveMetadata = CustomPreserveMetadataOption::None;
    ExportProfile keepsCommon = keepsNone;
    keepsCommon.PreserveMetadata = CustomPreserveMetadataOption::Common;
    for (const auto& [profile, text] :
         {std::pair{&huge, "No preview: a JPEG can be at most 65,500 pixels a side, and this output would be "
                           "1,000,000 × 750,000."},
          std::pair{&outside, "No preview: the area to export lies outside the picture."},
          std::pair{&keepsNone, "No preview: only its metadata may change, and none of the metadata is kept: there is "
                                "nothing to change. To change it, keep its metadata, or let the picture change too."},
          std::pair{&keepsCommon, "No preview: only its metadata may change, but keeping only the common metadata "
                                  "would need the picture to be written again. To change it, keep all of its "
                                  "metadata, or let the picture change too."}}) {
        preview->SetExportProfile(profile);
        ASSERT_TRUE(WaitUntil([&] { return !preview->IsUpdating() && !preview->HasPreviewImage(); }));
        EXPECT_TRUE(preview->PropertiesText().isEmpty());
        EXPECT_TRUE(WaitUntil([&] { return ShowsText(*preview, text); })) << text;
    }

    // A component that goes in the middle of a pass takes the pass with it.
    const ExportProfile png = Png();
    preview->SetExportProfile(&png);
    ASSERT_TRUE(WaitUntil([&] { return preview->IsMakingPreview(); }));
    ASSERT_TRUE(WaitUntil([&] { return preview->HasPreviewImage(); }));
    EXPECT_FALSE(ShowsText(*preview, "No preview: the area to export lies outside the picture."));
    preview->UpdatePreview(true);
    ASSERT_TRUE(WaitUntil([&] { return preview->IsMakingPreview(); }));
    delete std::exchange(preview, &Window.Add(new ExportPreviewComponent));
    Attach();
    ASSERT_TRUE(WaitUntil([&] { return preview->HasPreviewImage(); }));
}

} // namespace
} // namespace Vistaloom
