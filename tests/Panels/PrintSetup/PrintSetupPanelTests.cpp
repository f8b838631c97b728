#include "Commands/FeatureRegistry.h"
#include "CoreComponents/TextBox.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "ExportPrintCommonComponents/OutputImageProcessingSettingsComponent.h"
#include "Panels/PrintSetup/PrintAdvancedOptionsComponent.h"
#include "Panels/PrintSetup/PrintOtherOptionsComponent.h"
#include "Panels/PrintSetup/PrintSetupPanel.h"
#include "Panels/PrintSetup/PrintSizeComponent.h"
#include "Platform/File.h"
#include "Printing/CustomPrinter.h"
#include "Printing/PrintDialog.h"
#include "Session/PhotoSession.h"
#include "Storage/CustomFile.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Media/MetadataFixtures.h"
#include "Support/Printers.h"
#include "Support/Printing/TestPrintJobs.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QColorSpace>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>

#include <functional>
#include <random>

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace Testing;

class PrintSetup : public testing::Test, public TestWorkspace {
protected:
    PrintSetup() {
        OpenPhotos(3);
        panel.setGeometry(500, 0, 400, 640);
        Window.show();
        panel.Open();
        Settle();
    }
    void Progress(CustomPrintProgress progress, int done = 0, int total = 0) {
        Q_EMIT printer.PrintProgressChanged(nullptr, progress, done, total);
        Settle();
    }
    /// Every file, through the panel and the dialog, into `pdf`.
    void PrintAllFiles(const std::filesystem::path& pdf, const std::function<void()>& whileTheDialogIsOpen = {}) {
        Click(panel, "All files");
        Click(panel.OkButton());
        if (!WaitUntil([&] { return printer.PrinterStatus() == CustomPrinterStatus::Previewing; }))
            throw std::runtime_error("The dialog did not open.");
        if (whileTheDialogIsOpen)
            whileTheDialogIsOpen();
        Click(*printer.CurrentDialog(), "Print");
        AnswerFilePicker(pdf);
    }

    FeatureRegistry features;
    PrintSetupPanel& panel = Window.Add(new PrintSetupPanel({Workspace, features}));
    CustomPrinter& printer = CustomPrinter::Of(Workspace);
};

TEST_F(PrintSetup, HoldsTheSlideshowAndDroppedFilesWhileOpen) {
    EXPECT_TRUE(Workspace.UI().IsBlocked(UIFeature::DropFiles));
    EXPECT_EQ(panel.OkButton().text(), "Next");
    EXPECT_TRUE(panel.OkButton().isEnabled());
    Screenshot(Window, "print-setup-panel");
    Click(panel.CancelButton());
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_FALSE(Workspace.UI().IsBlocked(UIFeature::DropFiles));
}

TEST_F(PrintSetup, MakesItsProfileFromTheSectionsAndResetsThem) {
    const auto fresh = panel.CreatePrintProfileFromCurrentOptions(true);
    EXPECT_EQ(fresh->ExportProfile.ExportFormat, CustomExportImageFormat::JpegXr);
    EXPECT_EQ(fresh->ExportProfile.HdrImageSettings.OverrideOutputMaxPcsLuminance, 1.0F);
    EXPECT_EQ(fresh->PrintSize, PrintProfile::Default().PrintSize);

    Click(panel, "Set the printed size");
    Enter(Find<TextBox>(panel, "Width"), "9");
    Click(panel, "All files");
    EXPECT_EQ(panel.CreatePrintProfileFromCurrentOptions(true)->PrintSize.PrintWidth, 9);
    panel.Reset(true);
    EXPECT_EQ(panel.CreatePrintProfileFromCurrentOptions(true)->PrintSize, PrintProfile::Default().PrintSize);
    EXPECT_EQ(panel.FileSelection().GetOutputFileSelectionOption(), OutputFileSelectionOption::Current);
}

TEST_F(PrintSetup, ShowsTheFramesAndVideoSectionsForTheFilesThatNeedThem) {
    EXPECT_FALSE(panel.IsMultiFrameSectionShown());
    EXPECT_FALSE(panel.IsVideoStillSectionShown());
    Folder.Write("moving.gif", MakeGif());
    MakeVideo(Folder.Path() / "clip.mp4");
    OpenFolder();
    Show("moving.gif");
    ASSERT_TRUE(WaitUntil([&] { return panel.IsMultiFrameSectionShown(); }));
    EXPECT_FALSE(panel.IsVideoStillSectionShown());
    EXPECT_FALSE(panel.ExportAllFramesSeparately());
    Choose(Find<QComboBox>(panel, "Frames"), "All, separate images");
    EXPECT_TRUE(panel.ExportAllFramesSeparately());
    EXPECT_EQ(panel.CreatePrintProfileFromCurrentOptions(true)->ExportProfile.MultiFrameImage.FrameOption,
              OutputFrameOption::AllSeparate);
    // Frames printed separately are several images: more than one a page is offered.
    EXPECT_TRUE(panel.SizeSection().IsMatchPrinterDpiRowShown());

    Show("clip.mp4");
    ASSERT_TRUE(WaitUntil([&] { return panel.IsVideoStillSectionShown(); }));
    EXPECT_FALSE(panel.IsMultiFrameSectionShown());
    EXPECT_FALSE(panel.ExportAllFramesSeparately());
}

QRect InWindow(const QWidget& widget) {
    return {widget.mapTo(widget.window(), QPoint()), widget.size()};
}

// The sections that a click on "All files" brings, for a file of several pages and a video, come below the crop and
// the size: the next click, aimed at the size's choices, lands where it was aimed.
TEST_F(PrintSetup, AllFilesMovesNothingUnderThePointer) {
    Folder.Write("pages.tif", MakeTiff(std::vector<TiffPage>(5, TestCardPage({80, 60}))));
    MakeVideo(Folder.Path() / "clip.mp4");
    OpenFolder();
    Show("img1.jpg");
    Settle();
    auto& setSize = Find<QAbstractButton>(panel, "Set the printed size");
    const QRect aimed = InWindow(setSize);
    ASSERT_TRUE(panel.rect().contains(QRect(setSize.mapTo(&panel, QPoint()), setSize.size())));
    Click(panel, "All files");
    ASSERT_TRUE(WaitUntil([&] { return panel.IsMultiFrameSectionShown() && panel.IsVideoStillSectionShown(); }));
    Settle();
    EXPECT_EQ(InWindow(setSize), aimed);
    EXPECT_GT(InWindow(Find<QComboBox>(panel, "Frames")).top(), aimed.bottom());
    Click(panel, "Set the printed size");
    EXPECT_TRUE(setSize.isChecked());

    // Tab follows them from the top down.
    std::vector<QWidget*> chain{&Find<QAbstractButton>(panel, "All files")};
    while (chain.size() < 500 && chain.back()->nextInFocusChain() != chain.front())
        chain.push_back(chain.back()->nextInFocusChain());
    const auto place = [&](QWidget& widget) { return std::ranges::find(chain, &widget) - chain.begin(); };
    EXPECT_LT(place(Find<QAbstractButton>(panel, "Crop the outputs")), place(setSize));
    EXPECT_LT(place(setSize), place(Find<QComboBox>(panel, "Frames")));
}

TEST_F(PrintSetup, ResetCollapsesTheColourSection) {
    QSignalSpy toggled(&panel.AdvancedSection(), &PrintAdvancedOptionsComponent::AreOptionsVisibleChanged);
    Click(panel, "Show");
    EXPECT_TRUE(panel.AdvancedSection().AreOptionsVisible());
    EXPECT_TRUE(panel.AdvancedSection().Settings().IsVisible());
    panel.Reset(true);
    EXPECT_FALSE(panel.AdvancedSection().AreOptionsVisible());
    EXPECT_FALSE(panel.AdvancedSection().Settings().IsVisible());
    EXPECT_EQ(toggled.count(), 2);
    panel.Reset(true);
    EXPECT_EQ(toggled.count(), 2);
}

TEST_F(PrintSetup, TheColourSettingsHideAndRestWithTheirSection) {
    Click(panel, "Show");
    OutputImageProcessingSettingsComponent& settings = panel.AdvancedSection().Settings();
    ASSERT_TRUE(settings.IsVisible());
    panel.AdvancedSection().SetIsVisible(false);
    EXPECT_FALSE(settings.IsVisible());
    panel.AdvancedSection().SetIsVisible(true);
    EXPECT_TRUE(settings.IsVisible());
    panel.Close();
    EXPECT_FALSE(settings.IsVisible());
    EXPECT_TRUE(panel.AdvancedSection().AreOptionsVisible());
    panel.Open();
    EXPECT_TRUE(settings.IsVisible());
}

TEST_F(PrintSetup, FollowsThePrintersProgress) {
    Progress(CustomPrintProgress::ProcessingFiles, 10, 40);
    EXPECT_TRUE(panel.IsLoadingShown());
    EXPECT_EQ(panel.LoadingText(), "Loading images");
    EXPECT_EQ(panel.ProgressPercent(), 25);
    Progress(CustomPrintProgress::ProcessingFiles, 0, 0);
    EXPECT_EQ(panel.ProgressPercent(), 100);
    Progress(CustomPrintProgress::Previewing);
    EXPECT_FALSE(panel.IsLoadingShown());
    // A failure says so, and the panel is ready for the next print.
    Progress(CustomPrintProgress::Failed);
    AnswerDialog("Failed to print the image.", "OK");
    EXPECT_EQ(panel.OkButton().text(), "Next");
}

TEST_F(PrintSetup, NextMakesAJobAndHandsItToThePrinter) {
    std::shared_ptr<const CustomPrintJob> handed;
    std::vector<CustomPrintProgress> seen;
    QObject::connect(&printer, &CustomPrinter::PrintProgressChanged, &panel,
                     [&](std::shared_ptr<const CustomPrintJob> job, CustomPrintProgress progress, int, int) {
                         handed = job ? job : handed;
                         seen.push_back(progress);
                     });
    Click(panel, "All files");
    Click(panel.OkButton());
    ASSERT_TRUE(WaitUntil([&] { return handed != nullptr; }));
    EXPECT_EQ(handed->Name, "3 images");
    EXPECT_EQ(handed->Images.size(), 3U);
    EXPECT_FALSE(panel.IsLoadingShown());
}

// The file is named with the reason, and the panel stays open with its choices for another try.
TEST_F(PrintSetup, AFailedPrintSaysWhyAndKeepsThePanel) {
    // A folder that is not there cannot take the file.
    PrintAllFiles(Folder.Path() / "gone" / "3 images.pdf");
    ASSERT_TRUE(WaitUntil([&] { return !printer.FailureMessage().isEmpty(); }));
    EXPECT_TRUE(printer.FailureMessage().startsWith("The file 3 images.pdf could not be written. "));
    AnswerDialog("Failed to print the image.\n\n" + printer.FailureMessage(), "OK");
    EXPECT_FALSE(panel.IsPrintJobInProgress());
    EXPECT_TRUE(panel.IsOpen());
    EXPECT_EQ(panel.FileSelection().GetOutputFileSelectionOption(), OutputFileSelectionOption::All);
    EXPECT_EQ(panel.OkButton().text(), "Next");
}

// A PDF under a photo's name, which the viewer cannot show either; a WebP that stops short, which the viewer cannot
// show either; and a photo whose size was read for the pages but which is gone once the dialog is open. The rest
// print, the file's box stays empty, and the panel names the file and says why.
TEST_F(PrintSetup, AFileThatCannotBeDrawnIsNamedAndTheRestPrint) {
    const QImage picture = TestCard({800, 600});
    const auto cutOff = [](const std::string& file) { return file.substr(0, file.size() * 2 / 3); };
    struct Case {
        const char* Name;
        std::string Replacement;
        QString Reason;
    };
    const std::vector<Case> cases{
        {"not decoded", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n",
         "The file's format is not recognized."},
        {"cut off WebP", cutOff(ConvertWithFfmpeg(picture, ".webp", {"-c:v", "libwebp"})), "The file is damaged."},
        {"removed", "", "The file or folder could not be found."}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        OpenPhotos(3);
        const bool isRemoved = test.Replacement.empty();
        if (!isRemoved) {
            Folder.Write("img2.jpg", test.Replacement);
            OpenFolder();
        }
        if (!panel.IsOpen())
            panel.Open();
        PrintAllFiles(Folder.Path() / "3 images.pdf", [&] {
            if (isRemoved)
                std::filesystem::remove(Folder / "img2.jpg");
        });
        AnswerDialog(
            "The print was made. Its pages show an empty box in place of each image that could not be drawn.\n\n"
            "The image img2.jpg could not be drawn. " +
                test.Reason,
            "OK");
        EXPECT_EQ(printer.FailureMessage(), "");
        EXPECT_TRUE(panel.IsOpen());
        const PdfReading pdf = ReadPdf(Folder.Path() / "3 images.pdf");
        EXPECT_EQ(pdf.Pages, 3);
        EXPECT_EQ(pdf.Images.size(), 2U);
    }
}

// The shown photo deleted on disk, then printed over a good PDF: nothing is written, and the panel says which file
// and why.
TEST_F(PrintSetup, APrintOfAPhotoThatIsGoneLeavesTheOldPdf) {
    PrintAllFiles(Folder.Path() / "keep.pdf");
    ASSERT_TRUE(WaitUntil([&] { return printer.PrinterStatus() == CustomPrinterStatus::Ready; }));
    const QByteArray kept = ReadFile(Folder / "keep.pdf");
    ASSERT_EQ(ReadPdf(Folder / "keep.pdf").Images.size(), 3U);
    if (!panel.IsOpen())
        panel.Open();
    Click(panel, "Current file");
    const QString shown = Workspace.Session().CurrentFile()->File()->Name();
    Click(panel.OkButton());
    ASSERT_TRUE(WaitUntil([&] { return printer.PrinterStatus() == CustomPrinterStatus::Previewing; }));
    // Gone once the preview has drawn it, so that only the print finds out.
    PrintDialog& dialog = *printer.CurrentDialog();
    ASSERT_TRUE(WaitUntil([&] { return dialog.ShownPageLayout() && dialog.ShownPageLayout()->Images.at(0).Pixels; }));
    std::filesystem::remove(Workspace.Session().CurrentFile()->File()->Path());
    Click(dialog, "Print");
    AnswerFilePicker(Folder.Path() / "keep.pdf");
    AnswerDialog(QString("Failed to print the image.\n\nThe image %1 could not be drawn. The file or folder could not "
                         "be found.")
                     .arg(shown),
                 "OK");
    EXPECT_TRUE(ReadFile(Folder / "keep.pdf") == kept) << "The good PDF was replaced.";
    EXPECT_TRUE(panel.IsOpen());
}

// Margins of 20 cm on either side of A4 or Letter leave the pictures no room: the dialog says so beside its options
// before Print is asked for, and refuses it; cancelled, the panel stays open, and the PDF before stays as it was.
TEST_F(PrintSetup, MarginsThatLeaveNoRoomAreToldBeforePrintingAndWriteNothing) {
    PrintAllFiles(Folder.Path() / "keep.pdf");
    ASSERT_TRUE(WaitUntil([&] { return printer.PrinterStatus() == CustomPrinterStatus::Ready; }));
    const QByteArray kept = ReadFile(Folder / "keep.pdf");
    if (!panel.IsOpen())
        panel.Open();
    Enter(Find<QLineEdit>(panel, "Left margin"), "20");
    Enter(Find<QLineEdit>(panel, "Right margin"), "20");
    Click(panel, "Current file");
    Click(panel.OkButton());
    ASSERT_TRUE(WaitUntil([&] { return printer.PrinterStatus() == CustomPrinterStatus::Previewing; }));
    PrintDialog& dialog = *printer.CurrentDialog();
    EXPECT_TRUE(ShowsText(dialog, "The margins leave no room for the pictures."));
    EXPECT_FALSE(Find<QPushButton>(dialog, "Print").isEnabled());
    Click(dialog, "Cancel");
    ASSERT_TRUE(WaitUntil([&] { return printer.PrinterStatus() == CustomPrinterStatus::Ready; }));
    Settle();
    EXPECT_TRUE(panel.IsOpen());
    EXPECT_EQ(panel.OkButton().text(), "Next");
    EXPECT_TRUE(ReadFile(Folder / "keep.pdf") == kept) << "The good PDF was replaced.";
}

// A frame asked for past the last of a TIFF's pages, and a photo gone since it was chosen, whether or not its size had
// been read, are said in the preview before any file is asked for, in the words that the print would use, and Print is
// refused.
TEST_F(PrintSetup, APrintThatWouldFailIsToldInThePreview) {
    Folder.Write("pages.tif", MakeTiff(std::vector<TiffPage>(5, TestCardPage({80, 60}))));
    OpenFolder();
    struct Case {
        const char* Name;
        std::function<void()> Choose;
        QString Says;
        /// What befalls the file between the press and the release of Next: the window, which lets a file go once it
        /// sees it gone, has had no turn to notice, and prints the file that was chosen.
        std::function<void()> AsNextIsPressed = {};
    };
    const std::vector<Case> cases{
        {"frame 9 of 5",
         [&] {
             Show("pages.tif");
             ASSERT_TRUE(WaitUntil([&] { return panel.IsMultiFrameSectionShown(); }));
             Choose(Find<QComboBox>(panel, "Frames"), "Specify");
             Enter(Find<QLineEdit>(panel, "Frame number"), "9");
             Click(panel, "Current file");
         },
         "The image pages.tif could not be drawn. The file has only 5 frames."},
        {"a photo gone",
         [&] {
             Show("img1.jpg");
             Click(panel, "Current file");
             // Known to the window, as a photo that was chosen is: its size read while it was there.
             ASSERT_TRUE(
                 WaitUntil([&] { return File("img1.jpg")->GetDimensionsFromBasicMediaProperties().has_value(); }));
         },
         "The image img1.jpg could not be drawn. The file or folder could not be found.",
         [&] { std::filesystem::remove(Folder / "img1.jpg"); }},
        {"a photo gone before its size was read",
         [&] {
             Show("img2.jpg");
             Click(panel, "Current file");
         },
         "The image img2.jpg could not be drawn. The file or folder could not be found.",
         [&] {
             std::filesystem::remove(Folder / "img2.jpg");
             // As a photo chosen in a large folder is, before the window has come to it.
             File("img2.jpg")->UnloadFileData(CustomFilePart::BasicProperties);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        test.Choose();
        QPushButton& next = panel.OkButton();
        Settle();
        Press(next, next.rect().center());
        if (test.AsNextIsPressed)
            test.AsNextIsPressed();
        Release(next, next.rect().center());
        ASSERT_TRUE(WaitUntil([&] { return printer.PrinterStatus() == CustomPrinterStatus::Previewing; }));
        PrintDialog& dialog = *printer.CurrentDialog();
        ASSERT_TRUE(WaitUntil([&] { return ShowsText(dialog, test.Says); })) << ShownTexts(dialog).toStdString();
        EXPECT_FALSE(Find<QPushButton>(dialog, "Print").isEnabled());
        Click(dialog, "Cancel");
        // The panel takes the next print once the last has wound up, which a busy machine takes a while to do.
        ASSERT_TRUE(WaitUntil([&] {
            return printer.PrinterStatus() == CustomPrinterStatus::Ready && !panel.IsPrintJobInProgress() &&
                   panel.OkButton().isEnabled();
        }));
        EXPECT_TRUE(panel.IsOpen());
    }
}

/// A flat colour with grain, so that the PDF stores it as a photograph.
QImage GrainyPicture(QColor color, QImage::Format format, QColorSpace space = QColorSpace::SRgb) {
    QImage picture(600, 400, QImage::Format_RGB32);
    std::minstd_rand random;
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const auto grain = [&] { return static_cast<int>(random() % 25) - 12; };
            row[x] = qRgb(color.red() + grain(), color.green() + grain(), color.blue() + grain());
        }
    }
    picture.setColorSpace(space);
    return picture.convertToFormat(format);
}

// The colours that the screen shows, whatever the file's space or depth; the PDF holds each as JPEG.
TEST_F(PrintSetup, PhotosPrintInTheirOwnColours) {
    for (int number = 1; number <= 3; ++number)
        std::filesystem::remove(Folder / ("img" + std::to_string(number) + ".jpg"));
    const QColor red(200, 60, 60), grey(120, 120, 120);
    const QColorSpace adobe(QColorSpace::AdobeRgb);
    struct Case {
        const char* Name;
        std::string File;
        QColor Shown;
    };
    const std::vector<Case> cases{
        {"a adobe.jpg", MakeJpeg(GrainyPicture(red, QImage::Format_RGB32, adobe), {.IccProfile = adobe.iccProfile()}),
         QColor::fromRgb(adobe.transformationToColorSpace(QColorSpace::SRgb).map(red.rgb()))},
        {"b deep.png", MakePng(GrainyPicture(red, QImage::Format_RGBX64)), red},
        {"c grey.jpg", MakeJpeg(GrainyPicture(grey, QImage::Format_Grayscale8)), grey}};
    for (const Case& test : cases)
        Folder.Write(test.Name, test.File);
    OpenFolder();
    PrintAllFiles(Folder.Path() / "3 images.pdf");
    ASSERT_TRUE(WaitUntil([&] { return printer.PrinterStatus() == CustomPrinterStatus::Ready; }));
    EXPECT_EQ(printer.FailureMessage(), "");
    const PdfReading pdf = ReadPdf(Folder.Path() / "3 images.pdf");
    ASSERT_EQ(pdf.Images.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].Name);
        EXPECT_EQ(pdf.Images[i].Encoding, u"jpeg");
        const QImage page = RasterizePdfPage(Folder.Path() / "3 images.pdf", static_cast<int>(i) + 1, 20);
        // The middle of the page, averaged over the grain.
        long sums[3] = {};
        int count = 0;
        for (int y = page.height() * 2 / 5; y < page.height() * 3 / 5; ++y)
            for (int x = page.width() * 2 / 5; x < page.width() * 3 / 5; ++x, ++count) {
                const QRgb pixel = page.pixel(x, y);
                sums[0] += qRed(pixel), sums[1] += qGreen(pixel), sums[2] += qBlue(pixel);
            }
        ASSERT_GT(count, 0);
        const int shown[3] = {cases[i].Shown.red(), cases[i].Shown.green(), cases[i].Shown.blue()};
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(sums[channel] / count, shown[channel], 4) << "channel " << channel;
    }
}

// Photos that stop short print as the viewer shows them, at the picture's own size and shape and not at that of the
// thumbnail that a camera embeds: their rows as far as they go, and the rest as the viewer fills it.
TEST_F(PrintSetup, APhotoThatStopsShortPrintsAsTheViewerShowsIt) {
    for (int number = 1; number <= 3; ++number)
        std::filesystem::remove(Folder / ("img" + std::to_string(number) + ".jpg"));
    // Stored 600 x 400 and turned upright by its EXIF block, which carries a thumbnail of 16 x 12.
    std::string camera = MakeJpeg(GrainyPicture(QColor(200, 60, 60), QImage::Format_RGB32));
    camera.insert(2, CameraMetadataSegments());
    const auto cutOff = [](const std::string& file) { return file.substr(0, file.size() * 6 / 10); };
    Folder.Write("a camera.jpg", cutOff(camera));
    Folder.Write("b drawing.gif", cutOff(ConvertWithFfmpeg(TestCard({300, 200}), ".gif")));
    OpenFolder();
    PrintAllFiles(Folder.Path() / "2 images.pdf");
    ASSERT_TRUE(WaitUntil([&] { return printer.PrinterStatus() == CustomPrinterStatus::Ready; }));
    EXPECT_EQ(printer.FailureMessage(), "");
    EXPECT_TRUE(printer.UndrawnImages().empty());

    const PdfReading pdf = ReadPdf(Folder.Path() / "2 images.pdf");
    ASSERT_EQ(pdf.Images.size(), 2U);
    EXPECT_EQ(QSize(pdf.Images[0].Width, pdf.Images[0].Height), QSize(400, 600));
    EXPECT_EQ(QSize(pdf.Images[1].Width, pdf.Images[1].Height), QSize(300, 200));

    // The camera's picture, turned to suit the paper, fills the page in its own shape: its rows as far as they go, in
    // red, and grey for the rest.
    const QImage page = RasterizePdfPage(Folder.Path() / "2 images.pdf", 1, 20);
    QRect drawn;
    int red = 0, grey = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb pixel = page.pixel(x, y);
            if (qGray(pixel) >= 240)
                continue;
            drawn |= QRect(x, y, 1, 1);
            red += qRed(pixel) > qGreen(pixel) + 80;
            grey += qAbs(qRed(pixel) - qGreen(pixel)) < 12 && qAbs(qGreen(pixel) - qBlue(pixel)) < 12;
        }
    ASSERT_FALSE(drawn.isEmpty());
    const double longSide = std::max(drawn.width(), drawn.height()),
                 shortSide = std::min(drawn.width(), drawn.height());
    EXPECT_NEAR(longSide / shortSide, 600.0 / 400, 0.03) << drawn.width() << " x " << drawn.height();
    EXPECT_TRUE(drawn.width() >= page.width() - 2 || drawn.height() >= page.height() - 2);
    const double area = double(drawn.width()) * drawn.height();
    EXPECT_GT(red / area, 0.4);
    EXPECT_GT(grey / area, 0.2);
}

class ScriptedPanel : public PrintSetupPanel {
public:
    using PrintSetupPanel::PrintSetupPanel;
    std::function<std::optional<CustomPrintJobCreationResult>()> Outcome;
    /// Holds job creation back until it is set.
    std::optional<TaskCompletionSource<>> Gate;
    using PrintSetupPanel::IsCancelRequested;

protected:
    Task<std::optional<CustomPrintJobCreationResult>> CreatePrintJob(CustomFileList,
                                                                     std::shared_ptr<const PrintProfile>) override {
        if (Gate)
            co_await Gate->GetTask();
        co_return Outcome();
    }
};

class ScriptedPrintSetup : public testing::Test, public TestWorkspace {
protected:
    ScriptedPrintSetup() {
        OpenPhotos(1);
        panel.setGeometry(500, 0, 400, 640);
        Window.show();
        panel.Open();
        Settle();
    }
    FeatureRegistry features;
    ScriptedPanel& panel = Window.Add(new ScriptedPanel({Workspace, features}));
};

TEST_F(ScriptedPrintSetup, AFailureInMakingTheJobIsShownAndNextWorksAgain) {
    panel.Outcome = []() -> std::optional<CustomPrintJobCreationResult> {
        throw std::runtime_error("The disk went away.");
    };
    Click(panel.OkButton());
    AnswerDialog("Failed to print the image.\n\nThe disk went away.", "OK");
    EXPECT_FALSE(panel.IsPrintJobInProgress());
    EXPECT_FALSE(panel.IsLoadingShown());
    EXPECT_TRUE(panel.OkButton().isEnabled());
    EXPECT_EQ(panel.OkButton().text(), "Next");
}

TEST_F(ScriptedPrintSetup, AsksAboutWarningsBeforePrinting) {
    bool printed = false;
    QObject::connect(&CustomPrinter::Of(Workspace), &CustomPrinter::PrintProgressChanged, &panel,
                     [&] { printed = true; });
    panel.Outcome = [] {
        auto job = std::make_shared<CustomPrintJob>();
        job->Images.resize(1);
        return std::optional(CustomPrintJobCreationResult{job, QStringList{"First", "Second"}});
    };
    Click(panel.OkButton());
    AnswerDialog("First\nSecond\n\nDo you want to continue?", "No");
    Settle();
    EXPECT_FALSE(printed);
    EXPECT_FALSE(panel.IsPrintJobInProgress());
    EXPECT_EQ(panel.OkButton().text(), "Next");
}

TEST_F(ScriptedPrintSetup, CancelWhileLoadingPropertiesGivesUp) {
    bool printed = false;
    QObject::connect(&CustomPrinter::Of(Workspace), &CustomPrinter::PrintProgressChanged, &panel,
                     [&] { printed = true; });
    // Job creation gives up as it sees the request.
    panel.Outcome = [this]() -> std::optional<CustomPrintJobCreationResult> {
        if (panel.IsCancelRequested())
            return std::nullopt;
        return CustomPrintJobCreationResult{std::make_shared<CustomPrintJob>(), {}};
    };
    panel.Gate.emplace();
    panel.SetIsPinned(true, {});
    Click(panel.OkButton());
    ASSERT_TRUE(panel.IsPrintJobInProgress());
    EXPECT_EQ(panel.LoadingText(), "Loading image properties");
    EXPECT_EQ(panel.OkButton().text(), "Processing...");
    EXPECT_TRUE(panel.CancelButton().isEnabled());
    Click(panel.CancelButton());
    EXPECT_TRUE(panel.IsCancelRequested());
    panel.Gate->SetResult();
    ASSERT_TRUE(WaitUntil([&] { return !panel.IsPrintJobInProgress(); }));
    EXPECT_FALSE(printed);
    EXPECT_TRUE(panel.IsOpen());
    EXPECT_FALSE(panel.IsLoadingShown());
    EXPECT_EQ(panel.OkButton().text(), "Next");
}

} // namespace
} // namespace Vistaloom
