/*
 * Sends files of a real workspace and a print profile through CreatePrintJob and checks the job
 * that comes back: its name, images, sizes in inches, layout and crop area. The fixture writes its
 * sample images anew for each test, and its helper waits for the asynchronous result, so a test
 * sees a finished job or nothing. Later tests draw through the renderers that a job's images
 * carry, or build a PrintImageRenderer from a path, and check the size, colour and alpha of the
 * pixels. A test that adds a file and looks it up in the workspace has to open the folder again
 * first.
 */
#include "Imaging/Effects/BuiltIn/InvertEffectData.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Printing/PrintJobCreation.h"
#include "Support/Printers.h"
#include "Support/Workspace/TestWorkspace.h"

#include <QColorSpace>

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using CreatePrintJobHelper::CreatePrintJob;

class JobCreation : public testing::Test, public TestWorkspace {
protected:
    // The files are written before OpenFolder, so that they are there when the workspace reads the
    // folder. The base class is constructed before this body runs, which makes Folder usable here.
    JobCreation() {
        Folder.Write("beach.jpg", MakeJpeg({.Size = {40, 30}}));
        std::vector<GifFrame> frames;
        // The twelve frames are what the later counts rest on: 13 images together with one photo,
        // and 12 on one page.
        for (int at = 0; at < 12; ++at)
            frames.push_back({at % 2 ? Qt::red : Qt::blue});
        Folder.Write("moving.gif", MakeGif({16, 12}, frames));
        Folder.Write("broken.gif", "GIF89a and then nothing that a decoder could read");
        // One opaque red pixel in the corner and 799 transparent ones let a single file show both
        // colour and alpha after rendering.
        QImage clear(QSize(40, 20), QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        clear.setPixelColor(0, 0, Qt::red);
        Folder.Write("clear.png", MakePng(clear));
        OpenFolder();
    }

    // The profile is copied into a shared pointer of its own, so a test may change its local
    // profile between calls without touching an earlier job. An empty file list or a cancelled
    // load gives nullopt.
    std::optional<CustomPrintJobCreationResult> Create(CustomFileList files, const PrintProfile& profile = {},
                                                       CreatePrintJobHelper::ShouldCancel cancel = {}) {
        return Await(CreatePrintJob(std::move(files), std::make_shared<PrintProfile>(profile), {}, std::move(cancel),
                                    &Workspace, nullptr));
    }
    // Starts from a default profile, so a test states just the settings that differ from it.
    static PrintProfile WithSize(const std::function<void(PrintSizeProfile&)>& change) {
        PrintProfile profile;
        change(profile.PrintSize);
        return profile;
    }
};

TEST_F(JobCreation, NamesTheJobAfterItsPrintableFiles) {
    EXPECT_EQ(Create({File("beach.jpg")})->Result->Name, "beach.jpg");
    EXPECT_EQ(Create({File("beach.jpg"), File("clear.png"), File("moving.gif")})->Result->Name, "3 images");
    EXPECT_FALSE(Create({}));
}

TEST_F(JobCreation, ExpandsFramesOnlyWhenTheyPrintSeparately) {
    PrintProfile separate;
    separate.ExportProfile.MultiFrameImage.FrameOption = OutputFrameOption::AllSeparate;
    EXPECT_EQ(Create({File("moving.gif")})->Result->Images.size(), 1U);
    const auto frames = Create({File("moving.gif"), File("beach.jpg")}, separate);
    // The GIF gives twelve images and the photo one. They keep the order of the file list, so the
    // first has the GIF's size and the last the photo's.
    ASSERT_EQ(frames->Result->Images.size(), 13U);
    EXPECT_EQ(frames->Result->Images.front().ImageSize, Size(16, 12));
    EXPECT_EQ(frames->Result->Images.back().ImageSize, Size(40, 30));
    // A count that cannot be read is one image.
    EXPECT_EQ(Create({File("broken.gif")}, separate)->Result->Images.size(), 1U);

    // The count for the page is taken after the frames are expanded: one file, but 12 images.
    separate.PrintSize.ImagesPerPageOption = ImagesPerPageOption::AllOnOnePage;
    EXPECT_EQ(Create({File("moving.gif")}, separate)->Result->DesiredImagesPerPage, 12);
}

TEST_F(JobCreation, HoldsSizesAndMarginsInInches) {
    const auto mm = Create({File("beach.jpg")}, WithSize([](PrintSizeProfile& size) {
                               size.Units = CustomPrintUnit::Mm;
                               size.OutputDimensionsOption = PrintImageOutputDimensionsOption::SpecifySize;
                               size.PrintWidth = 100;
                           }))
                        ->Result;
    // 100 mm / 25.4 = 3.937007874015748 inches. The height was not given and stays empty, not
    // zero.
    EXPECT_DOUBLE_EQ(*mm->PrintWidth, 3.937007874015748);
    EXPECT_EQ(mm->PrintHeight, std::nullopt);
    EXPECT_EQ(mm->ImageDpi, std::nullopt);

    // No unit is set here, so the default applies, and the results show it to be centimetres: 2.54
    // becomes 1 inch and 5.08 becomes 2.
    const auto cm =
        Create({File("beach.jpg")},
               WithSize([](PrintSizeProfile& size) { size.MinImageMargin = CustomPrintMargin(2.54, 0, 0, 5.08); }))
            ->Result;
    EXPECT_DOUBLE_EQ(cm->Margin.Left, 1.0);
    EXPECT_DOUBLE_EQ(cm->Margin.Bottom, 2.0);
    EXPECT_EQ(cm->PrintWidth, std::nullopt);
    const auto inches = Create({File("beach.jpg")}, WithSize([](PrintSizeProfile& size) {
                                   size.Units = CustomPrintUnit::In;
                                   size.MinImageMargin = CustomPrintMargin(0.5);
                               }))
                            ->Result;
    EXPECT_EQ(inches->Margin, CustomPrintMargin(0.5));
}

TEST_F(JobCreation, TakesTheLayoutFromTheProfile) {
    struct Case {
        ImagesPerPageOption option;
        std::optional<std::int32_t> desired;
        bool distinct;
        bool autoRotate;
    };
    using enum ImagesPerPageOption;
    // The two Max options leave the count open, and AllOnOnePage takes it from the two files.
    // Automatic rotation is expected just where a page holds one image, and distinct images for
    // MaxDistinct alone.
    for (const Case& c : {Case{One, 1, false, true}, Case{Max, {}, false, false}, Case{Specify, 1, false, true},
                          Case{MaxDistinct, {}, true, false}, Case{AllOnOnePage, 2, false, false}}) {
        const auto job = Create({File("beach.jpg"), File("clear.png")}, WithSize([&](PrintSizeProfile& size) {
                                    size.ImagesPerPageOption = c.option;
                                    size.HorizontalAlignment = PrintHorizontalAlignment::Right;
                                    size.MatchPrinterDpi = true;
                                }))
                             ->Result;
        EXPECT_EQ(job->DesiredImagesPerPage, c.desired) << int(c.option);
        EXPECT_EQ(job->DistinctImagesPerPage, c.distinct) << int(c.option);
        EXPECT_EQ(job->AutoRotateImages, c.autoRotate) << int(c.option);
        EXPECT_EQ(job->HorizontalAlignment, PrintHorizontalAlignment::Right);
        EXPECT_TRUE(job->MatchPrinterDpi);
    }
    const auto own = Create({File("beach.jpg")}, WithSize([](PrintSizeProfile& size) {
                                size.OutputDimensionsOption = PrintImageOutputDimensionsOption::SpecifyDpi;
                                size.ImageDpiOption = PrintImageDpiOption::UseImage;
                                size.ImageDpi = Point(300, 300);
                            }))
                         ->Result;
    // With UseImage the 300 by 300 of the profile is ignored. The job holds a default Point, which
    // differs from the nullopt of a job that is sized in millimetres.
    EXPECT_EQ(own->ImageDpi, Point());
}

TEST_F(JobCreation, GivesUpWhenCancelledWhileLoading) {
    int asked = 0;
    // The callback says yes the first time it is asked, as 1 > 0. The count checked afterwards
    // shows that it was consulted at all, since an empty result alone would not.
    EXPECT_FALSE(Create({File("beach.jpg")}, {}, [&] { return ++asked > 0; }));
    EXPECT_GT(asked, 0);
}

TEST_F(JobCreation, RenderersDrawTheWholeImageNoLargerThanItself) {
    struct Case {
        std::optional<std::uint32_t> width, height;
        QSize expected;
    };
    // The smaller of the two scales wins, and it never exceeds 1. For 5000 by 10 the scales are
    // 125 and 0.5, so 40 by 20 becomes 20 by 10; for 30 by 30 they are 0.75 and 1.5, which gives
    // 30 by 15. A missing bound does not limit.
    for (const Case& c : {Case{{}, {}, {40, 20}}, Case{20, {}, {20, 10}}, Case{{}, 10, {20, 10}},
                          Case{5000, 10, {20, 10}}, Case{30, 30, {30, 15}}, Case{10, 5, {10, 5}}})
        EXPECT_EQ(PrintImageRenderer::RenderSize({40, 20}, c.width, c.height), c.expected);

    const auto job = Create({File("clear.png")})->Result;
    const CustomPrintJobImage& image = job->Images.at(0);
    EXPECT_EQ(image.ImageSize, Size(40, 20));
    const auto pixels = Await(image.Renderer->Render(20, {}, {})).Pixels;
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->size(), QSize(20, 10));
    // Alpha comes through: the page paints the background.
    EXPECT_EQ(pixels->pixelColor(15, 8).alpha(), 0);
    // At half size the red corner pixel may be blended with its transparent neighbours, so the
    // limit is well below 255.
    EXPECT_GT(pixels->pixelColor(0, 0).red(), 100);
    EXPECT_EQ(Await(image.Renderer->Render(5000, 3000, {})).Pixels->size(), QSize(40, 20));
}

TEST_F(JobCreation, RenderersKeepTheEffectsTheyWereMadeWith) {
    ExportImageOptionsPtr options = CreatePrintJobHelper::RenderOptionsFrom(ExportImageOptions());
    options->CombinedExtraEffectData = CombinedExtraEffectData::FromEffects({InvertEffectData::Create()});
    const PrintImageRenderer renderer(Folder.Path() / "clear.png", Size(40, 20), *options);
    // Different pointers show that the renderer has its own effect data. Copying the options alone
    // would share the object behind the pointer, and emptying the list below would then change the
    // print.
    EXPECT_NE(renderer.Options().CombinedExtraEffectData, options->CombinedExtraEffectData);
    // The window's effects change after the job was made; the print keeps those it was given.
    options->CombinedExtraEffectData->Root()->SetEffectList({});
    const auto pixels = Await(renderer.Render({}, {}, {})).Pixels;
    ASSERT_TRUE(pixels);
    // Inverting red (255, 0, 0) gives (0, 255, 255). Had the effect been lost, both limits would
    // fail.
    EXPECT_LT(pixels->pixelColor(0, 0).red(), 50);
    EXPECT_GT(pixels->pixelColor(0, 0).green(), 200);
}

TEST_F(JobCreation, RenderersWriteSrgbUnlessAnOutputSpaceIsNamed) {
    // The page carries no profile: a photo in another space is converted, a space the user named goes out as it is.
    QImage wide(8, 8, QImage::Format_RGB32);
    wide.fill(QColor(200, 100, 50));
    wide.setColorSpace(QColorSpace::DisplayP3);
    Folder.Write("wide.png", MakePng(wide));
    Folder.Write("red.png", MakePng({8, 8}, Qt::red));
    const auto render = [&](const char* name, std::optional<BuiltInColorSpaceSetting> named) {
        ExportImageOptionsPtr options = CreatePrintJobHelper::RenderOptionsFrom(ExportImageOptions());
        if (named)
            options->OutputImageColorProfileOption = {OutputImageColorProfileOption::BuiltIn, *named};
        const PrintImageRenderer renderer(Folder.Path() / name, Size(8, 8), *options);
        const auto pixels = Await(renderer.Render({}, {}, {})).Pixels;
        // A failed render returns an invalid colour, whose channels read 0, so the lower limits
        // below fail for it.
        return pixels ? pixels->pixelColor(4, 4) : QColor();
    };
    // Display P3's (200, 100, 50) is about (215, 93, 31) in sRGB.
    const QColor converted = render("wide.png", {});
    // The limits lie between the raw and the converted numbers: red 200 against 215, blue 50
    // against 31. Pixels passed on without conversion fail both.
    EXPECT_GE(converted.red(), 208);
    EXPECT_LE(converted.blue(), 42);
    const QColor red = render("red.png", {});
    EXPECT_GE(red.red(), 250);
    EXPECT_LE(red.green(), 5);
    // sRGB's red in Display P3's numbers.
    const QColor inP3 = render("red.png", BuiltInColorSpaceSetting::DisplayP3G22);
    // The converted red is about 234 with a green of about 51, while unconverted pixels would keep
    // 255 and 0.
    EXPECT_LE(inP3.red(), 245);
    EXPECT_GE(inP3.green(), 30);
}

TEST_F(JobCreation, LeavesTheCropToThePageAndRendersTheWhole) {
    PrintProfile cropped;
    // The automatic settings are switched off so that the profile's own crop area counts.
    cropped.ExportProfile.CropUseAutoSettings = false;
    cropped.ExportProfile.CropIsOn = true;
    cropped.ExportProfile.Crop.CropType = ExportProfileCropType::SpecifyPixels;
    cropped.ExportProfile.Crop.CropArea = Rect(10, 5, 20, 10);
    const CustomPrintJobImage image = Create({File("clear.png")}, cropped)->Result->Images.at(0);
    // The crop travels as ImageArea beside the full ImageSize. The renderer must not crop as well,
    // or the page would cut its area out of an already cut picture; hence the empty ExportArea
    // below.
    EXPECT_EQ(image.ImageArea, Rect(10, 5, 20, 10));
    EXPECT_EQ(image.ImageSize, Size(40, 20));
    const auto pixels = Await(image.Renderer->Render({}, {}, {})).Pixels;
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->size(), QSize(40, 20));
    const auto* renderer = dynamic_cast<const PrintImageRenderer*>(image.Renderer.get());
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->Options().ExportArea, std::nullopt);
    EXPECT_TRUE(renderer->Options().FlipRotation.IsIdentity());
    EXPECT_EQ(renderer->Options().ExportFormat, CustomExportImageFormat::JpegXr);
    EXPECT_EQ(renderer->Options().BackgroundColor, Colors::Transparent);
}

TEST_F(JobCreation, RenderersOfVideosDrawAStill) {
    MakeVideo(Folder.Path() / "clip.mp4");
    // The clip was written after the constructor had opened the folder, so it is opened again
    // before the file is looked up.
    OpenFolder();
    const auto job = Create({File("clip.mp4")})->Result;
    ASSERT_EQ(job->Images.size(), 1U);
    // Only the height is bounded; the width of 32 follows from the video's 4:3 shape.
    const auto pixels = Await(job->Images[0].Renderer->Render({}, 24, {})).Pixels;
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->size(), QSize(32, 24));
    EXPECT_GT(pixels->pixelColor(16, 12).red(), 150);
}

} // namespace
} // namespace Vistaloom
