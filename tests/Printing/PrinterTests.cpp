/*
 * Drives printing from end to end: a job goes to a window's CustomPrinter, a PrintDialog opens
 * with its preview, the tests click its controls and answer the file picker, and the PDF is read
 * back for its pages, images and encodings. The Printer fixture records the progress signals in
 * one list, and the end of a print is known by the last entry being final, so that list must be
 * cleared before waiting for a further print. Failures are brought about with damaged images,
 * small or read-only file systems and cancelling at a chosen count; the checks then look at the
 * reported state, the message and the files left behind. Tests outside the fixture destroy a whole
 * window in mid-work, call the PDF writer or the page description directly, or open the dialog in
 * several window sizes and themes.
 */
#include "ExportEngine/ExportCommonMessages.h"
#include "Platform/AppFolders.h"
#include "Platform/Desktop/PickerDialog.h"
#include "Platform/File.h"
#include "Platform/PathText.h"
#include "Printing/CustomPrinter.h"
#include "Printing/PrintDialog.h"
#include "Printing/PrintDocumentWriter.h"
#include "Printing/PrintJobCreation.h"
#include "Printing/PrintPagination.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Printing/TestPrintJobs.h"
#include "Support/SmallFileSystem.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Theme/Theme.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <fstream>
#include <functional>
#include <random>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace Testing;

// One progress signal as it arrived, without the signal's first argument. Processed and Total are
// the counts that came with that step.
struct Report {
    CustomPrintProgress Progress;
    int Processed;
    int Total;
};

// Gives each test its own workspace and that workspace's printer. A test that prints several times
// shares `reports` between its prints: without a clear in between, WaitForEnd would return at once
// on the final report of the print before.
class Printer : public testing::Test {
protected:
    Printer() {
        // The workspace is the context object, so Qt drops the connection when the workspace is
        // destroyed. Being made in the constructor, this slot runs before any that a test connects
        // later, and a report is already stored when such a later slot acts on it.
        QObject::connect(&printer, &CustomPrinter::PrintProgressChanged, &app.Workspace,
                         [this](auto, CustomPrintProgress progress, int processed, int total) {
                             reports.push_back({progress, processed, total});
                         });
    }

    // Makes a job that is const once it is handed out; a test that needs other settings copies it
    // or builds its own. An empty list is allowed and gives the job without images that Print has
    // to refuse.
    static std::shared_ptr<const CustomPrintJob> JobOf(std::vector<CustomPrintJobImage> images,
                                                       QString name = "beach.jpg") {
        auto job = std::make_shared<CustomPrintJob>();
        job->Name = std::move(name);
        job->Images = std::move(images);
        return job;
    }

    // Starts the print and polls until the printer says that it is previewing, so callers may use
    // the dialog at once. The reference is to the printer's current dialog and must not be used
    // after that print has ended. It throws on a timeout because gtest's ASSERT macros work only
    // in functions that return void.
    PrintDialog& OpenDialog(std::shared_ptr<const CustomPrintJob> job) {
        printer.Print(std::move(job));
        if (!WaitUntil([&] { return printer.PrinterStatus() == CustomPrinterStatus::Previewing; }))
            throw std::runtime_error("The dialog did not open.");
        return *printer.CurrentDialog();
    }

    /// Prints `count` pictures to the PDF `name` in the test's folder, calling `stop` once `processed` are done.
    void PrintToPdfStoppingAfter(int count, int processed, std::function<void()> stop, const char* name) {
        // The images are copies of a single one and so share its renderer, which is enough here
        // because only the count matters.
        PrintToPdfStoppingAfter(std::vector<CustomPrintJobImage>(count, QuadrantImage(40, 30)), processed,
                                std::move(stop), name);
    }

    void PrintToPdfStoppingAfter(const std::vector<CustomPrintJobImage>& images, int processed,
                                 std::function<void()> stop, const char* name) {
        const auto count = images.size();
        // This connection is added to the fixture's own and lasts as long as the workspace, so
        // `stop` would be called again by a later print of the same test that reaches the same
        // count. With `processed` 3 it runs inside the signal that reports the third image done,
        // before control goes back to the code that sent the signal.
        QObject::connect(&printer, &CustomPrinter::PrintProgressChanged, &app.Workspace,
                         [processed, stop](auto, CustomPrintProgress progress, int done, int) {
                             if (progress == CustomPrintProgress::ProcessingFiles && done == processed)
                                 stop();
                         });
        PrintDialog& dialog = OpenDialog(JobOf(images, QString("%1 images").arg(count)));
        Click(dialog, "Print");
        // Returns once the picker is answered, not once the print is over: the caller still has to
        // wait with WaitForEnd.
        AnswerFilePicker(app.Folder / name);
    }

    /// Prints one picture into `name` in the test's folder, and gives the PDF's bytes.
    QByteArray PrintGoodPdf(const char* name) {
        PrintDialog& dialog = OpenDialog(JobOf({QuadrantImage(400, 300)}));
        Click(dialog, "Print");
        AnswerFilePicker(app.Folder / name);
        // Throws where the print did not succeed, since a later comparison with this PDF would
        // mean nothing without it.
        if (!WaitForEnd() || reports.back().Progress != CustomPrintProgress::Submitted)
            throw std::runtime_error("The PDF was not printed.");
        // Cleared so that the caller's next WaitForEnd waits for the caller's own print and not
        // for this one.
        reports.clear();
        return ReadFile(app.Folder / name);
    }

    // Looks only at the newest report, and gives false when no final one comes in time. Before the
    // first report the list is empty, which counts as not ended.
    bool WaitForEnd() {
        return WaitUntil([&] { return !reports.empty() && IsFinalPrintProgress(reports.back().Progress); });
    }

    // Gives the order of the steps with runs of the same step folded into one: ProcessingFiles
    // reported three times in a row, then Submitting, gives ProcessingFiles, Submitting. The
    // number of reports within a step therefore does not matter to a comparison. A step that comes
    // back after another is listed again.
    std::vector<CustomPrintProgress> Progresses() const {
        std::vector<CustomPrintProgress> result;
        for (const auto& report : reports)
            if (result.empty() || result.back() != report.Progress)
                result.push_back(report.Progress);
        return result;
    }

    // Tells whether a PDF lies directly in the program's temporary folder; folders below it are
    // not searched. A missing folder is tested first, because directory_iterator throws on one,
    // and it counts as holding nothing.
    static bool TemporaryPdfsRemain() {
        if (!std::filesystem::exists(AppFolders::Temporary()))
            return false;
        for (const auto& entry : std::filesystem::directory_iterator(AppFolders::Temporary()))
            if (entry.path().extension() == ".pdf")
                return true;
        return false;
    }

    // Must stay declared before `printer`: members are initialised in the order of their
    // declaration, and the reference is taken from this workspace.
    TestWorkspace app;
    CustomPrinter& printer = CustomPrinter::Of(app.Workspace);
    // The signals since the test began or since the last clear, oldest first.
    std::vector<Report> reports;
};

TEST_F(Printer, IsOnePerWindow) {
    // The addresses are compared: asking again for the same workspace has to give the very same
    // printer, not an equal one.
    EXPECT_EQ(&CustomPrinter::Of(app.Workspace), &printer);
    EXPECT_TRUE(CustomPrinter::IsPrintingSupported());
}

TEST_F(Printer, PrintsToAPdfFileOnePagePerImage) {
    // The first picture is landscape and the second portrait, yet the whole job is expected to
    // open, and below to print, as landscape.
    PrintDialog& dialog = OpenDialog(JobOf({QuadrantImage(400, 300), QuadrantImage(300, 400)}, "2 images"));
    EXPECT_EQ(dialog.Title(), "2 images");
    ASSERT_TRUE(WaitUntil([&] { return dialog.PageCount() == 2; }));
    EXPECT_EQ(dialog.ChosenOptions().Orientation, PrintOrientation::Landscape);
    Click(dialog, "Print");
    AnswerFilePicker(app.Folder / "2 images.pdf");
    ASSERT_TRUE(WaitForEnd());
    using enum CustomPrintProgress;
    EXPECT_EQ(Progresses(),
              (std::vector{OpeningPreview, Previewing, PreSubmitting, ProcessingFiles, Submitting, Submitted}));
    // Submitting and Submitted close the list with one report each, so the third from the end is
    // the last ProcessingFiles report, and it must count both images as done.
    EXPECT_EQ(reports[reports.size() - 3].Processed, 2);
    EXPECT_EQ(printer.PrinterStatus(), CustomPrinterStatus::Ready);

    const PdfReading pdf = ReadPdf(app.Folder / "2 images.pdf");
    EXPECT_EQ(pdf.Pages, 2);
    // The orientation that the dialog showed must also be that of the page in the file.
    EXPECT_GT(pdf.PageSize.width(), pdf.PageSize.height());
    ASSERT_EQ(pdf.Images.size(), 2);
    // Below a photo print's resolution each renders at its own size.
    EXPECT_EQ(pdf.Images[0].Width, 400);
    EXPECT_NE(pdf.Images[0].Encoding, u"jpeg");
}

/// Gradients with grain, as a camera's picture has them.
QImage PhotoPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    // Seeded by default and so the same in each run: the picture, and with it the encoding chosen
    // for it, does not vary between runs.
    std::minstd_rand random;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto grain = static_cast<int>(random() % 20);
            // The grain is 0 to 19 and the gradient at most 199 (for x = 599 of 600, 599 * 200 /
            // 600 = 199), so no channel goes above 218 and none wraps round. One grain value is
            // added to the three channels alike.
            row[x] = qRgb(x * 200 / width + grain, y * 200 / height + grain, 120 + grain);
        }
    }
    return picture;
}

/// Coloured, smoothed strokes on white: thousands of colours, but mostly long runs of one.
QImage LineArtPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int line = 0; line < 30; ++line) {
        // Hues go from 0 to 348 in steps of 12, so the 30 lines all differ in colour, and the
        // smoothing adds the blends between each of them and the white.
        painter.setPen(QPen(QColor::fromHsv(line * 12, 255, 200), 1.5));
        painter.drawLine(QPointF(line * 13.7, 0), QPointF(width - line * 7.3, height));
    }
    return picture;
}

// A photo whose left half is half transparent and whose right half stays opaque, so that it
// differs from the photo that is stored as JPEG in nothing but its alpha.
QImage TranslucentPicture(int width, int height) {
    QImage picture = PhotoPicture(width, height).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // ARGB32 does not premultiply its colours, so the alpha byte can be replaced alone:
        // 0xFFC86478 becomes 0x80C86478 with the same red, green and blue.
        for (int x = 0; x < width / 2; ++x)
            row[x] = (row[x] & 0xFFFFFFU) | 0x80000000U;
    }
    return picture;
}

// Prints five kinds of picture as one job, first in colour and then in black and white, and checks
// for each whether the PDF holds it as JPEG.
TEST_F(Printer, APdfStoresPhotosAsJpegAndWhatWouldSufferWithoutLoss) {
    struct Case {
        const char* Name;
        QImage Picture;
        bool IsJpeg;
    };
    // A grey photo has no more than 256 colours, as a palette has, but no more runs than a colour photo.
    const std::vector<Case> cases{
        {"photo", PhotoPicture(600, 400), true},
        {"grey photo",
         PhotoPicture(600, 400).convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32), true},
        {"palette", QuadrantPicture(600, 400), false},
        {"line art", LineArtPicture(600, 400), false},
        {"translucent", TranslucentPicture(600, 400), false}};
    // Black and white keeps the same choice: a photo printed grey is still a photo.
    for (const bool blackAndWhite : {false, true}) {
        SCOPED_TRACE(blackAndWhite ? "black and white" : "colour");
        std::vector<CustomPrintJobImage> images;
        for (const Case& test : cases) {
            // The images go in by the order of `cases`, and the PDF's images are compared by the
            // same index further down.
            CustomPrintJobImage& image = images.emplace_back();
            image.Renderer = std::make_shared<TestRenderer>(test.Picture);
            image.ImageSize = Size(600, 400);
        }
        // The second round would otherwise find the first round's Submitted and read the PDF
        // before it is printed over.
        reports.clear();
        PrintDialog& dialog = OpenDialog(JobOf(std::move(images), "5 images"));
        if (blackAndWhite)
            Choose(Find<QComboBox>(dialog, "Color"), "Black and white");
        Click(dialog, "Print");
        AnswerFilePicker(app.Folder / "5 images.pdf");
        ASSERT_TRUE(WaitForEnd());
        EXPECT_EQ(reports.back().Progress, CustomPrintProgress::Submitted);
        const PdfReading pdf = ReadPdf(app.Folder / "5 images.pdf");
        // Has to stop the test on a mismatch, because the loop below indexes both lists with the
        // same `i`.
        ASSERT_EQ(pdf.Images.size(), cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(pdf.Images[i].Encoding == u"jpeg", cases[i].IsJpeg) << cases[i].Name;
    }
}

TEST_F(Printer, APdfFileHoldsNoMorePixelsThanAPhotoPrintNeeds) {
    // Spread over A4's long side of 11.69 inches, 6000 pixels are 513 to the inch, and over
    // Letter's 11 inches 545, so the picture has to be made smaller on either paper.
    PrintDialog& dialog = OpenDialog(JobOf({QuadrantImage(6000, 4000)}));
    Click(dialog, "Print");
    AnswerFilePicker(app.Folder / "beach.pdf");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(reports.back().Progress, CustomPrintProgress::Submitted);
    const PdfReading pdf = ReadPdf(app.Folder / "beach.pdf");
    ASSERT_EQ(pdf.Images.size(), 1);
    // Across the paper at 300 dpi, where the photo's own 6000 pixels would be over 500.
    EXPECT_LT(pdf.Images[0].Width, 3600);
    // At 300 to the inch A4's long side takes 3508 pixels and Letter's 3300, both below the 3600
    // allowed above. This line checks the density itself, which a picture shrunk too far would
    // miss.
    EXPECT_NEAR(pdf.Images[0].PpiX, 300, 1);
}

TEST_F(Printer, TheQuestionBeforeAPdfIsReplacedShowsItsWholeTitle) {
    // The file has to exist before the print, or the picker would have nothing to ask about.
    app.Folder.Write("beach.pdf", "An older print.");
    PrintDialog& dialog = OpenDialog(JobOf({QuadrantImage(40, 30)}));
    Click(dialog, "Print");
    // The picker's own question: measured as it shows, then answered.
    QString title;
    int width = 0;
    QTimer question;
    // Looks again each millisecond while the event loop runs, because the question comes up during
    // the call that answers the picker. The cast passes over a modal widget that is no message
    // box. Title and width are read before Yes is clicked, since the click ends the question.
    QObject::connect(&question, &QTimer::timeout, &app.Workspace, [&] {
        if (auto* asking = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = asking->windowTitle();
            width = asking->width();
            asking->button(QMessageBox::Yes)->click();
        }
    });
    question.start(1);
    // Tells the helper not to answer the question itself, which would close it before it is
    // measured.
    AnswerFilePicker(app.Folder / "beach.pdf", ReplaceQuestion::LeftToTheTest);
    ASSERT_TRUE(WaitForEnd());
    // Also proves that the question was asked at all: `title` stays empty when no message box was
    // seen.
    ASSERT_EQ(title, "Save as PDF");
    // The title bar shows it with the program's name, beside its buttons.
    QFont bold = Theme::Font(TextRole::Heading);
    bold.setWeight(QFont::Bold);
    const QString shown = title + " \u2014 " + QGuiApplication::applicationDisplayName();
    // The text is measured in a bold heading font, and 120 pixels are added for what stands beside
    // it. A failure prints the title that did not fit.
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(shown) + 120) << shown.toStdString();
}

// The PDF's picker is one of the main pickers: where it saved, the next of them opens.
TEST_F(Printer, ThePdfPickerLeavesTheMainPickersWhereItSaved) {
    // The records of earlier pickers are removed first, so that the MainPicker entry waited for
    // below can only come from this print.
    const std::filesystem::path records = AppFolders::LocalData() / "picker-folders";
    std::filesystem::remove_all(records);
    // A subfolder made for this test, so that a picker which merely opened in the test's own
    // folder would not pass.
    const std::filesystem::path chosen = app.Folder.Path() / "b";
    std::filesystem::create_directories(chosen);
    PrintDialog& dialog = OpenDialog(JobOf({QuadrantImage(40, 30)}));
    Click(dialog, "Print");
    AnswerFilePicker(chosen / "beach.pdf");
    ASSERT_TRUE(WaitForEnd());
    // The record is waited for on its own, as the end of the print does not say that it has been
    // written.
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(records / "MainPicker"); }));

    // The task is left running while its picker is open; it is awaited at the end, after the
    // picker has been answered.
    Task<StorageFolderPtr> picking = app.Workspace.PickSingleFolder(PickFolderType::Media);
    PickerDialog* picker = nullptr;
    // The assignment inside the condition is meant: the poll ends with `picker` set to the dialog
    // that it found.
    ASSERT_TRUE(WaitUntil([&] { return (picker = qobject_cast<PickerDialog*>(QApplication::activeModalWidget())); }));
    // Compares what the two paths lead to and not how they are spelled, so a symbolic link on the
    // way makes no difference.
    EXPECT_TRUE(std::filesystem::equivalent(picker->Folder(), chosen)) << picker->Folder();
    // An empty path cancels the picker, which makes the awaited folder null in the next line.
    AnswerFilePicker({});
    EXPECT_FALSE(Await(std::move(picking)));
}

TEST_F(Printer, CancellingThePickerReturnsToTheDialogAndClosingItCancels) {
    PrintDialog& dialog = OpenDialog(JobOf({QuadrantImage(40, 30)}));
    Click(dialog, "Print");
    // An empty path stands for cancelling. That must not end the print: no final step is awaited
    // here, only that things settle with the dialog still open.
    AnswerFilePicker({});
    Settle();
    EXPECT_EQ(printer.PrinterStatus(), CustomPrinterStatus::Previewing);
    EXPECT_TRUE(dialog.IsShown());

    // A second print is refused while the first is open, which stays as it is.
    printer.Print(JobOf({QuadrantImage(40, 30)}));
    // The refusal is reported through the same signal as the open print's steps, so it becomes the
    // newest report while the printer's status does not change.
    EXPECT_EQ(reports.back().Progress, CustomPrintProgress::NotStarted);
    EXPECT_EQ(printer.PrinterStatus(), CustomPrinterStatus::Previewing);

    // What Escape and the close button do in a window.
    app.Workspace.HideDialog();
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(reports.back().Progress, CustomPrintProgress::Canceled);
    EXPECT_EQ(printer.PrinterStatus(), CustomPrinterStatus::Ready);
}

// In a short window the preview gives way, so that the page row stays in view without scrolling; in a tall one the
// preview takes the room that it would like.
TEST_F(Printer, ThePageRowStaysInViewInAShortWindow) {
    // A name of 124 characters, so that a long text is in the dialog while the room for it is
    // short.
    PrintDialog& dialog = OpenDialog(JobOf({QuadrantImage(400, 300)}, QString(120, u'x') + ".jpg"));
    const auto* preview = TryFind<QWidget>(dialog, "Preview of the page");
    ASSERT_TRUE(preview);
    for (const QSize size : {QSize(1024, 640), QSize(760, 430), QSize(1600, 1200)}) {
        // The same dialog goes through the three sizes without being opened again, so the layout
        // has to follow the window each time, both smaller and larger.
        app.Window.setFixedSize(size);
        ASSERT_TRUE(WaitUntil([&] { return ShowsText(dialog, "Page 1 of 1"); })) << size.width();
        Settle();
        const auto& page = Find<QLabel>(dialog, "Page 1 of 1");
        const auto* body = page.parentWidget();
        // Climbs from the label to the scroll area that holds it. The loop ends on a scroll area
        // or on null, and the ASSERT below rules out null, which is what makes the static_cast
        // after it right.
        while (body && !qobject_cast<const QScrollArea*>(body))
            body = body->parentWidget();
        ASSERT_TRUE(body);
        const auto& area = *static_cast<const QScrollArea*>(body);
        // The label's rectangle in the viewport's coordinates: what is scrolled out of view lies
        // outside the viewport's own rectangle.
        const QRect shown(page.mapTo(area.viewport(), QPoint()), page.size());
        EXPECT_TRUE(area.viewport()->rect().contains(shown)) << size.width() << " x " << size.height();
        EXPECT_FALSE(area.verticalScrollBar()->isVisible()) << size.width() << " x " << size.height();
        // Only 1600 x 1200 is tall enough for this check; at 640 and 430 the preview is allowed to
        // shrink.
        if (size.height() >= 1000)
            EXPECT_GE(preview->height(), 400);
    }
}

TEST_F(Printer, RefusesAnEmptyJob) {
    printer.Print(JobOf({}));
    printer.Print(nullptr);
    // One report for each call: a job without images and a null job are both answered, and neither
    // opens a dialog.
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].Progress, CustomPrintProgress::NotStarted);
    EXPECT_EQ(printer.PrinterStatus(), CustomPrinterStatus::Ready);
}

/// An image whose size could not be read when the job was made, as a file that no decoder reads.
CustomPrintJobImage UnreadableImage(QString name) {
    // The third argument makes the renderer fail as well, so this image has neither a size nor,
    // later, any pixels.
    CustomPrintJobImage image = QuadrantImage(40, 30, true, std::move(name));
    image.ImageSize = Size();
    return image;
}

// Each image that cannot be drawn keeps its box on its page, in the job's background, and is named with its reason;
// the rest print, and the print ends as printed.
TEST_F(Printer, ImagesThatCannotBeDrawnKeepTheirBoxesAndAreNamed) {
    // Prints the same three images on three pages and on one: PerPage goes into the job, and Pages
    // is the number of pages that must come out.
    struct Case {
        const char* Name;
        std::optional<std::int32_t> PerPage;
        int Pages;
    };
    for (const Case& test : {Case{"one per page", 1, 3}, Case{"all on one page", 3, 1}}) {
        SCOPED_TRACE(test.Name);
        reports.clear();
        // A new job for each round, as the dialog shares the job that it is given.
        auto job = std::make_shared<CustomPrintJob>();
        job->Name = "3 images";
        job->Images = {QuadrantImage(400, 300, false, "good.jpg"), QuadrantImage(400, 300, true, "bad.png"),
                       UnreadableImage("bogus.mp4")};
        job->DesiredImagesPerPage = test.PerPage;
        job->ImageBackgroundColor = Color::FromRgb(0x808080);
        PrintDialog& dialog = OpenDialog(job);
        Click(dialog, "Print");
        const auto file = app.Folder / (std::string(test.Name) + ".pdf");
        AnswerFilePicker(file);
        ASSERT_TRUE(WaitForEnd());
        EXPECT_EQ(reports.back().Progress, CustomPrintProgress::Submitted);
        // Listed in the order of the job, with the reason that the renderer gave. The image
        // without a size is named in the same way as the one that failed to render.
        EXPECT_EQ(printer.UndrawnImages(),
                  (std::vector<UndrawnPrintImage>{{"bad.png", TestRenderer::FailureReason},
                                                  {"bogus.mp4", TestRenderer::FailureReason}}));
        const PdfReading pdf = ReadPdf(file);
        EXPECT_EQ(pdf.Pages, test.Pages);
        // Only good.jpg leaves an image in the file; the two others leave just the background of
        // their boxes.
        EXPECT_EQ(pdf.Images.size(), 1U);
        // The background of every box shows, the unreadable image's as large as its peers'.
        const QImage last = RasterizePdfPage(file, test.Pages, 24);
        int grey = 0;
        // Counts pixels whose red and blue are both within 7 of 0x80, the job's background. With
        // one image per page the last page belongs to bogus.mp4 and must be over 40 % grey; with
        // all three on one page over 10 % is enough, as the good picture and the paper take their
        // part.
        for (int y = 0; y < last.height(); ++y)
            for (int x = 0; x < last.width(); ++x)
                grey += qAbs(qRed(last.pixel(x, y)) - 0x80) < 8 && qAbs(qBlue(last.pixel(x, y)) - 0x80) < 8;
        const double share = double(grey) / (last.width() * last.height());
        EXPECT_GT(share, test.PerPage == 1 ? 0.4 : 0.1);
    }
    // The list outlives the print: it is read here after the last round has ended, and gives one
    // line for each image under a common heading.
    EXPECT_EQ(DescribeUndrawnImages(printer.UndrawnImages()),
              "These images could not be drawn:\nbad.png: The file is damaged.\nbogus.mp4: The file is damaged.");
}

// The preview says what the print would say, before a file is asked for: an image that its page cannot draw is named
// with why, and when not one image of the job can be drawn, Print is refused.
TEST_F(Printer, ThePreviewNamesWhatCannotBeDrawnAndRefusesAPrintOfNothing) {
    // Says is the whole text expected in the dialog, and CanPrint whether Print may still be
    // clicked with that text showing.
    struct Case {
        const char* Name;
        std::vector<CustomPrintJobImage> Images;
        QString Says;
        bool CanPrint;
    };
    const std::vector<Case> cases{
        {"a damaged file",
         {QuadrantImage(400, 300, true, "c.jpg")},
         "The image c.jpg could not be drawn. The file is damaged.",
         false},
        {"a file whose size could not be read",
         {UnreadableImage("c.heic")},
         "The image c.heic could not be drawn. The file is damaged.",
         false},
        {"one of two",
         {QuadrantImage(400, 300, true, "c.jpg"), QuadrantImage(400, 300, false, "d.jpg")},
         "The image c.jpg could not be drawn. The file is damaged.\nIts box prints empty.",
         true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        reports.clear();
        // JobOf hands out a const job, so a copy is made whose number of images per page can be
        // set.
        auto job = std::make_shared<CustomPrintJob>(*JobOf(test.Images));
        // Puts the job's images together on the first page, so the preview has tried them all and
        // can tell one failure among two from a job of nothing but failures.
        job->DesiredImagesPerPage = static_cast<std::int32_t>(test.Images.size());
        PrintDialog& dialog = OpenDialog(job);
        ASSERT_TRUE(WaitUntil([&] { return ShowsText(dialog, test.Says); }));
        EXPECT_EQ(Find<QPushButton>(dialog, "Print").isEnabled(), test.CanPrint);
        Click(dialog, "Cancel");
        ASSERT_TRUE(WaitForEnd());
    }
}

// A still asked for past where a damaged video breaks off is its last picture, and the preview says when that is, as
// the export's preview does: an MP4 whose index at the front lists pictures that were lost after 1.5 s.
TEST_F(Printer, ThePreviewOfAStillPastAVideosBreakSaysWhenItIs) {
    // Builds the damaged video in three steps: make a whole one, copy it with its index moved to
    // the front, and cut the file where the picture at 1.5 s begins. The index survives the cut
    // because it comes before the pictures.
    const auto whole = MakeVideo(app.Folder / "made.mp4", {.Seconds = 30});
    RunTool("ffmpeg", {"-v", "error", "-i", QString::fromStdString(whole), "-c", "copy", "-movflags", "+faststart",
                       QString::fromStdString(app.Folder / "whole.mp4")});
    // Gives one line for each video packet with its time and its byte position in the file, as in
    // `pts_time=1.500000|pos=48213`.
    const std::string packets = RunTool("ffprobe",
                                        {"-v", "error", "-select_streams", "v", "-show_entries", "packet=pts_time,pos",
                                         "-of", "compact=p=0", QString::fromStdString(app.Folder / "whole.mp4")},
                                        {});
    // Taken from the line whose time is 1.5: the first field split at `=` gives 1.500000, the
    // second the position. Comparing doubles for equality works here because 1.5 has an exact
    // binary form. If no packet has that time, `cut` stays 0 and the ASSERT below ends the test
    // before a useless file is written.
    std::size_t cut = 0;
    for (const QString& line : QString::fromStdString(packets).split('\n', Qt::SkipEmptyParts))
        if (line.section('|', 0, 0).section('=', 1).toDouble() == 1.5)
            cut = line.section('|', 1, 1).section('=', 1).toULongLong();
    ASSERT_GT(cut, 0U);
    // Keeps the bytes before that packet, so the packet at 1.5 s and what follows it in the file
    // are gone.
    app.Folder.Write("cut.mp4", std::string_view(app.Folder.Read("whole.mp4")).substr(0, cut));

    ExportImageOptions atTheEnd;
    // A time of zero counted from the end asks for the very end of the video, which lies far
    // beyond the break.
    atTheEnd.VideoTime = TimeSpan();
    atTheEnd.IsVideoTimeFromEnd = true;
    CustomPrintJobImage still{.Name = "cut.mp4",
                              .Renderer =
                                  std::make_shared<PrintImageRenderer>(app.Folder / "cut.mp4", Size(64, 48), atTheEnd),
                              .ImageSize = Size(64, 48)};
    PrintDialog& dialog = OpenDialog(JobOf({still}));
    // The seconds are fixed at 1, as the last picture left comes before 1.5 s, and the hundredths
    // are left open, so the test does not depend on which picture that is.
    const QRegularExpression says(R"(^The video breaks off before the chosen moment: this is its last picture, at )"
                                  R"(00:00:01\.\d\d\.$)");
    // Finds the visible label that begins with these words, whatever time it names, and gives an
    // empty string while there is none. The poll can then go on, and a failure can print the text
    // that was there.
    const auto note = [&] {
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (label->isVisible() && label->text().startsWith("The video breaks off"))
                return label->text();
        return QString();
    };
    EXPECT_TRUE(WaitUntil([&] { return says.match(note()).hasMatch(); })) << note().toStdString();
    // The note only informs: there is a picture to print, so Print stays enabled.
    EXPECT_TRUE(Find<QPushButton>(dialog, "Print").isEnabled());
    Click(dialog, "Cancel");
    ASSERT_TRUE(WaitForEnd());
}

// Pages of empty boxes are no print: nothing is written, and a PDF printed before stays as it was, byte for byte. The
// preview of the first page can tell only of its own image.
TEST_F(Printer, APrintInWhichNoImageCanBeDrawnWritesNothing) {
    const QByteArray kept = PrintGoodPdf("keep.pdf");
    PrintDialog& dialog = OpenDialog(JobOf({UnreadableImage("c.heic"), QuadrantImage(400, 300, true, "d.jpg")}));
    // Waits until the preview knows that the first image fails. Print has to be still open to a
    // click then, because the second image is on a page that has not been shown.
    ASSERT_TRUE(WaitUntil([&] { return !dialog.UndrawnImages().empty(); }));
    Click(dialog, "Print");
    AnswerFilePicker(app.Folder / "keep.pdf");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(reports.back().Progress, CustomPrintProgress::Failed);
    EXPECT_EQ(printer.FailureMessage(),
              "These images could not be drawn:\nc.heic: The file is damaged.\nd.jpg: The file is damaged.");
    // Compared inside EXPECT_TRUE, so a difference gives the message and not the bytes of two
    // PDFs.
    EXPECT_TRUE(ReadFile(app.Folder / "keep.pdf") == kept) << "The old PDF was replaced.";
    EXPECT_FALSE(TemporaryPdfsRemain());
}

TEST_F(Printer, AFullDiskFailsThePrintAndKeepsTheOldPdfWhole) {
    // Declared first so that the file system outlasts the prints made on it.
    const SmallFileSystem disk(2 << 20);
    // Where no such file system can be made the test is skipped with the reason, and does not
    // fail.
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    PrintDialog& first = OpenDialog(JobOf({QuadrantImage(40, 30)}));
    Click(first, "Print");
    AnswerFilePicker(disk / "beach.pdf");
    ASSERT_TRUE(WaitForEnd());
    ASSERT_EQ(reports.back().Progress, CustomPrintProgress::Submitted);
    // The bytes are read before the disk is filled and the second print begins, as the measure of
    // what must still be there afterwards.
    const std::string old = ReadFile(disk / "beach.pdf").toStdString();

    // Printed over, with room for the old file many times but not for the new one.
    disk.Fill(200 << 10);
    reports.clear();
    // Noise hardly shrinks when it is stored: as plain RGB the two pictures are 2 * 800 * 600 * 3
    // = 2,880,000 bytes, while the first print held one picture of 40 x 30.
    PrintDialog& second = OpenDialog(JobOf({NoiseImage(800, 600), NoiseImage(800, 600)}));
    Click(second, "Print");
    AnswerFilePicker(disk / "beach.pdf");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(reports.back().Progress, CustomPrintProgress::Failed);
    EXPECT_EQ(printer.FailureMessage(),
              "The file beach.pdf could not be written. " + ExportCommonMessages::DiskFullErrorMessage);
    EXPECT_TRUE(ReadFile(disk / "beach.pdf").toStdString() == old) << "The old PDF was replaced.";
    // No half-written file may lie beside the old PDF. The names are sorted because a directory
    // lists its entries in no fixed order.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(disk.Path()))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    EXPECT_EQ(names, (std::vector<std::string>{".ballast", "beach.pdf"}));
}

// The folder is what refuses a PDF, a new one or one printed over, so the advice is about the folder.
TEST_F(Printer, APrintIntoAReadOnlyFolderSaysWhyInTheProgramsWords) {
    const SmallFileSystem disk;
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    const std::string old = "An earlier print.";
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // before the file system becomes read-only.
    std::ofstream(disk / "old.pdf", std::ios::binary) << old;
    disk.MakeReadOnly();
    // One name that does not exist yet and one that does: both must end with the same advice about
    // the folder, and only the file's name differs.
    for (const char* name : {"beach.pdf", "old.pdf"}) {
        SCOPED_TRACE(name);
        reports.clear();
        PrintDialog& dialog = OpenDialog(JobOf({QuadrantImage(40, 30)}));
        Click(dialog, "Print");
        AnswerFilePicker(disk / name);
        ASSERT_TRUE(WaitForEnd());
        EXPECT_EQ(reports.back().Progress, CustomPrintProgress::Failed);
        EXPECT_EQ(printer.FailureMessage(), QString("The file %1 could not be written. ").arg(name) +
                                                ExportCommonMessages::ReadOnlyFolderErrorMessage);
    }
    // The refused print over old.pdf has not touched it.
    EXPECT_EQ(ReadFile(disk / "old.pdf").toStdString(), old);
}

// A resolution at which most pictures print well leaves a tiny one a speck: the refusal names it with its page, and the
// preview turns to that page.
TEST_F(Printer, ARefusalForAResolutionNamesEachPictureTooSmallToSeeAndShowsItsPage) {
    auto job = std::make_shared<CustomPrintJob>();
    job->Name = "4 images";
    job->Images = {QuadrantImage(300, 400, false, "a.jpg"), QuadrantImage(400, 300, false, "b.jpg"),
                   QuadrantImage(10, 10, false, "tiny.gif"), QuadrantImage(300, 400, false, "d.jpg")};
    // At 300 dots to the inch the 10 pixels of tiny.gif are 0.03 inches, about 0.85 mm, while the
    // 300 pixels of a.jpg are a whole inch. That is why one picture is named and the other three
    // are not.
    job->ImageDpi = Point(300, 300);
    job->DesiredImagesPerPage = 1;
    PrintDialog& dialog = OpenDialog(job);
    const QString says = "At the resolution set, this picture would print too small to be seen:\nPage 3: tiny.gif";
    // Read without waiting: the refusal is there as soon as the dialog is open, and before
    // anything but the first page could have been asked for.
    EXPECT_EQ(dialog.NoRoomReason(), says);
    EXPECT_TRUE(ShowsText(dialog, says));
    EXPECT_TRUE(ShowsText(dialog, "Page 3 of 4"));
    EXPECT_FALSE(Find<QPushButton>(dialog, "Print").isEnabled());
    Click(dialog, "Cancel");
    ASSERT_TRUE(WaitForEnd());
}

// In a short window the options scroll, and a refusal stands above Print, outside them: it is seen as the dialog opens
// at its top and as a choice brings it, while the box that it was chosen in stays in view, and Print stays where it
// stood. 512 x 320 is the room of a window of 1024 x 640 at twice the scale.
TEST_F(Printer, ARefusalIsSeenWithTheChoiceThatBroughtIt) {
    auto job = std::make_shared<CustomPrintJob>();
    job->Images = {QuadrantImage(300, 400)};
    // The left and right margins add up to 9 inches, more than the 8.27 of A4 or the 8.5 of
    // Letter, so a portrait page has no room and a landscape page has. The picture is portrait,
    // and the dialog therefore opens with the refusal already there.
    job->Margin = {4.5, 0, 4.5, 0};
    for (const QSize size : {QSize(1024, 640), QSize(760, 430), QSize(512, 320)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        app.Window.setFixedSize(size);
        PrintDialog& dialog = OpenDialog(job);
        // Whole in the dialog and in the view of each area that scrolls around it.
        const auto inView = [&](const QWidget& widget) {
            Settle();
            if (!widget.isVisible() || !dialog.rect().contains(QRect(widget.mapTo(&dialog, QPoint()), widget.size())))
                return false;
            // Being inside the dialog is not enough, since a scroll area can hide a widget that
            // has a place in it, so each scroll area on the way up is asked as well. The widget
            // must be a descendant of the dialog, for the climb ends only there.
            for (const QWidget* above = widget.parentWidget(); above != &dialog; above = above->parentWidget())
                if (const auto* area = qobject_cast<const QScrollArea*>(above)) {
                    const QWidget& view = *area->viewport();
                    if (!view.rect().contains(QRect(widget.mapTo(&view, QPoint()), widget.size())))
                        return false;
                }
            return true;
        };
        // Finds the label by the reason's own text. An empty reason counts as no note.
        const auto noteInView = [&] {
            const auto* note = TryFind<QLabel>(dialog, dialog.NoRoomReason());
            return !dialog.NoRoomReason().isEmpty() && note && inView(*note);
        };
        EXPECT_TRUE(noteInView());
        EXPECT_TRUE(inView(Find<QLabel>(dialog, "Printer")));
        QComboBox& orientation = Find<QComboBox>(dialog, "Orientation");
        Choose(orientation, "Landscape");
        ASSERT_TRUE(dialog.NoRoomReason().isEmpty());
        QPushButton& print = Find<QPushButton>(dialog, "Print");
        // Measured while no refusal shows, to be compared with the place of Print after the
        // refusal has come.
        const QRect printPlace(print.mapTo(&dialog, QPoint()), print.size());
        // Gives the box the keyboard focus, as for someone who tabbed to it, before the choice is
        // made that brings the refusal back.
        orientation.setFocus(Qt::TabFocusReason);
        Choose(orientation, "Portrait");
        EXPECT_TRUE(noteInView());
        EXPECT_TRUE(inView(orientation));
        EXPECT_EQ(QRect(print.mapTo(&dialog, QPoint()), print.size()), printPlace);
        Click(dialog, "Cancel");
        ASSERT_TRUE(WaitForEnd());
        // The next size opens a new dialog with the same job, and its wait must not see this
        // round's Canceled.
        reports.clear();
    }
}

// A message above Print wraps within the dialog: the preview does not move sideways as it comes and goes.
TEST_F(Printer, TheOptionsKeepTheirWidthWhenAMessageComes) {
    auto job = std::make_shared<CustomPrintJob>();
    job->Images = {QuadrantImage(300, 400)};
    // The same margins of 9 inches in all: Portrait brings the message and Landscape takes it
    // away, so one choice switches it on and off.
    job->Margin = {4.5, 0, 4.5, 0};
    PrintDialog& dialog = OpenDialog(job);
    QWidget& preview = Find<QWidget>(dialog, "Preview of the page");
    // Lets the layout settle before measuring, as a position read straight after a choice could
    // still be the old one.
    const auto place = [&] {
        Settle();
        return preview.mapTo(&dialog, QPoint()).x();
    };
    Choose(Find<QComboBox>(dialog, "Orientation"), "Landscape");
    ASSERT_TRUE(dialog.NoRoomReason().isEmpty());
    const int quiet = place();
    Choose(Find<QComboBox>(dialog, "Orientation"), "Portrait");
    ASSERT_FALSE(dialog.NoRoomReason().isEmpty());
    EXPECT_EQ(place(), quiet);
    Click(dialog, "Cancel");
    ASSERT_TRUE(WaitForEnd());
}

TEST_F(Printer, AChosenOrientationIsKeptForLaterPrints) {
    PrintDialog& first = OpenDialog(JobOf({QuadrantImage(400, 300)}));
    EXPECT_EQ(first.ChosenOptions().Orientation, PrintOrientation::Landscape);
    Choose(Find<QComboBox>(first, "Orientation"), "Portrait");
    EXPECT_EQ(first.ChosenOptions().Orientation, PrintOrientation::Portrait);
    // The dialog is cancelled and nothing is printed, yet the orientation chosen in it has to be
    // kept.
    Click(first, "Cancel");
    ASSERT_TRUE(WaitForEnd());
    reports.clear();

    PrintDialog& second = OpenDialog(JobOf({QuadrantImage(400, 300)}));
    // This landscape picture opened as Landscape the first time, so Portrait can only come from
    // the choice made before.
    EXPECT_EQ(second.ChosenOptions().Orientation, PrintOrientation::Portrait);
    EXPECT_TRUE(printer.CurrentPrintOptions().UserOrientation);
}

TEST_F(Printer, APdfFileOffersOnlyWhatItHas) {
    PrintDialog& dialog = OpenDialog(JobOf({QuadrantImage(40, 30)}));
    // These boxes are still there for a PDF, but with one entry each, so there is nothing to
    // choose.
    for (const char* fixed : {"Paper type", "Quality", "Borderless"}) {
        auto& box = Find<QComboBox>(dialog, fixed);
        EXPECT_EQ(box.count(), 1) << fixed;
        EXPECT_EQ(box.currentText(), "Default") << fixed;
    }
    EXPECT_EQ(Find<QComboBox>(dialog, "Printer").itemText(0), "Print to a PDF file");
    EXPECT_GE(Find<QComboBox>(dialog, "Paper size").count(), 5);
}

TEST_F(Printer, ThePreviewRendersOnlyThePageShownAtItsResolution) {
    // The images are made one by one, so each has its own renderer with its own list of requests.
    // Copies of one image would share the list, and a request for the first page would look like
    // one for the last.
    std::vector<CustomPrintJobImage> images;
    for (int i = 0; i < 3; ++i)
        images.push_back(QuadrantImage(4000, 3000));
    const auto job = JobOf(images, "3 images");
    PrintDialog& dialog = OpenDialog(job);
    ASSERT_TRUE(WaitUntil([&] {
        const auto page = dialog.ShownPageLayout();
        return page && page->Images.at(0).Pixels;
    }));
    // These refer to renderers owned by `job`, which the test holds to its end, so they can be
    // read after the dialog has moved to another page.
    const auto& first = static_cast<const TestRenderer&>(*job->Images[0].Renderer);
    const auto& last = static_cast<const TestRenderer&>(*job->Images[2].Renderer);
    ASSERT_FALSE(first.Requests.empty());
    // The picture is asked for at a width below its own 4000 pixels: the preview does not render
    // more than it shows.
    EXPECT_LT(first.Requests.back().width(), 4000);
    EXPECT_TRUE(last.Requests.empty());
    Click(dialog, "Next page");
    Click(dialog, "Next page");
    // Pages count from 0 here, so two steps from the first page lead to 2, the third and last.
    EXPECT_EQ(dialog.ShownPage(), 2);
    ASSERT_TRUE(WaitUntil([&] { return !last.Requests.empty(); }));
}

/// The share of the picture's pixels in `image` that are of no colour of the picture, but blends of them: neutral
/// pixels (the paper, its edge, the dialog) are no picture's.
double BlendedShare(const QImage& image, const std::vector<QColor>& colours) {
    int picture = 0, blended = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The distance between the strongest and the weakest channel: 0 for any grey, 255 for
            // pure red. Below 24 a pixel counts as neutral and is left out of both counts.
            const int chroma = std::max({pixel.red(), pixel.green(), pixel.blue()}) -
                               std::min({pixel.red(), pixel.green(), pixel.blue()});
            if (chroma < 24)
                continue;
            ++picture;
            // A pixel is a blend if its summed distance from each of the given colours is 40 or
            // more. (250, 5, 5) is 15 away from red and counts as red; (128, 0, 128) is 255 away
            // from red and from blue and counts as blended.
            blended += std::ranges::none_of(colours, [&](const QColor& colour) {
                return std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                           std::abs(pixel.blue() - colour.blue()) <
                       40;
            });
        }
    // With 1000 coloured pixels or fewer the answer is 1.0, the worst share, so an empty or nearly
    // empty image cannot pass for a sharp one.
    return picture > 1000 ? double(blended) / picture : 1.0;
}

// The preview draws the page's own pixels, as the PDF holds them: a crop of one pixel is that pixel alone, with none
// of its neighbours blended in, and a picture made very large shows hard blocks of its pixels, as the PDF prints them.
TEST_F(Printer, ThePreviewIsThePageAsItPrints) {
    // Red and blue alternate from pixel to pixel, so any smoothing between neighbours gives a
    // purple that is neither of the two.
    QImage checker(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < checker.height(); ++y)
        for (int x = 0; x < checker.width(); ++x)
            checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    struct Case {
        const char* Name;
        CustomPrintJobImage Image;
        std::optional<Rect> Crop;
        std::optional<double> Width;
        std::vector<QColor> Colours;
    };
    CustomPrintJobImage blocks;
    blocks.Renderer = std::make_shared<TestRenderer>(checker);
    blocks.ImageSize = Size(400, 300);
    // Pixel (19, 14) of the 40 x 30 picture is the last one before the middle in both directions,
    // so it touches the other quadrants, whose colours would show if they were blended in. At 1000
    // cm across, each of the checker's 400 pixels is 2.5 cm wide, large enough for hard edges to
    // be told from soft ones.
    const std::vector<Case> cases{
        {"a crop of one pixel", QuadrantImage(40, 30), Rect(19, 14, 1, 1), {}, {Qt::red}},
        {"1000 cm wide", blocks, {}, 1000 / 2.54, {Qt::red, Qt::blue}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        reports.clear();
        auto job = std::make_shared<CustomPrintJob>(*JobOf({test.Image}));
        job->Images[0].ImageArea = test.Crop;
        job->PrintWidth = test.Width;
        PrintDialog& dialog = OpenDialog(job);
        // The layout can exist before its pixels do, so both are waited for; a grab taken earlier
        // would show a page without its picture.
        ASSERT_TRUE(
            WaitUntil([&] { return dialog.ShownPageLayout() && dialog.ShownPageLayout()->Images.at(0).Pixels; }));
        Settle();
        const QImage preview = Find<QWidget>(dialog, "Preview of the page").grab().toImage();
        // The share allowed is 5 %, and the same limit is set for the page of the PDF below, so
        // preview and print are held to one measure.
        EXPECT_LT(BlendedShare(preview, test.Colours), 0.05);
        Click(dialog, "Print");
        const auto file = app.Folder / (std::string(test.Name) + ".pdf");
        AnswerFilePicker(file);
        ASSERT_TRUE(WaitForEnd());
        EXPECT_LT(BlendedShare(RasterizePdfPage(file, 1, 30), test.Colours), 0.05);
    }
}

/// Renders only when the test says so.
class HeldRenderer : public IPrintImageRenderer {
public:
    // Leaves a new unfinished task for each call and ignores the size asked for. The caller waits
    // until the test sets a result on the matching entry of Pending.
    Task<RenderedPrintImage> Render(std::optional<std::uint32_t>, std::optional<std::uint32_t>,
                                    CancellationToken) const override {
        return Pending.emplace_back().GetTask();
    }
    // The renders asked for and not yet answered, in the order of the calls. It is mutable because
    // Render is const and has to add to it.
    mutable std::vector<TaskCompletionSource<RenderedPrintImage>> Pending;
};

TEST_F(Printer, ARenderThatEndsAfterItsPageWentIsDiscarded) {
    std::vector<CustomPrintJobImage> images(2);
    std::vector<std::shared_ptr<HeldRenderer>> renderers;
    for (auto& image : images) {
        // A renderer for each image, so the test can end the second page's render or the first's
        // in the order it wants.
        image.Renderer = renderers.emplace_back(std::make_shared<HeldRenderer>());
        image.ImageSize = Size(400, 300);
    }
    PrintDialog& dialog = OpenDialog(JobOf(images, "2 images"));
    ASSERT_TRUE(WaitUntil([&] { return !renderers[0]->Pending.empty(); }));
    Click(dialog, "Next page");
    ASSERT_TRUE(WaitUntil([&] { return !renderers[1]->Pending.empty(); }));

    // The first page's render ends only now: nothing holds it.
    auto late = std::make_shared<const QImage>(QuadrantPicture(40, 30));
    // A weak pointer does not keep the image alive, so it tells afterwards whether anything else
    // still does.
    const std::weak_ptr<const QImage> lateWatch = late;
    // The image is moved into the result, so the test itself no longer holds it.
    renderers[0]->Pending.front().SetResult({std::move(late), {}});
    // The finished source goes as well, so no reference to the late image can remain on the test's
    // side.
    renderers[0]->Pending.clear();
    // The page that is shown gets its picture only after the late one has been delivered, which
    // gives a wrongly kept late result its chance to show.
    renderers[1]->Pending.front().SetResult({std::make_shared<const QImage>(QuadrantPicture(40, 30)), {}});
    ASSERT_TRUE(WaitUntil([&] { return dialog.ShownPageLayout()->Images.at(0).Pixels != nullptr; }));
    Settle();
    EXPECT_TRUE(lateWatch.expired());
    Click(dialog, "Cancel");
    ASSERT_TRUE(WaitForEnd());
}

TEST_F(Printer, CancellingWhileSendingSendsThePagesDone) {
    // The printer is told to cancel from inside the signal that reports the third of five images,
    // so the fourth and fifth must not reach the file.
    PrintToPdfStoppingAfter(5, 3, [this] { printer.CancelPrinting(); }, "part.pdf");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(reports.back().Progress, CustomPrintProgress::SubmittedPartial);
    EXPECT_EQ(ReadPdf(app.Folder / "part.pdf").Pages, 3);
}

// Stopped while only empty boxes were done, the print is cancelled: nothing is written and no failure is told.
TEST_F(Printer, CancellingBeforeAnyImageIsDrawnIsNoFailure) {
    // An image that cannot be drawn counts as processed too. The damaged one comes first, so at a
    // count of 1 a page is done while no picture has been drawn yet.
    PrintToPdfStoppingAfter(
        {QuadrantImage(40, 30, true, "bad.png"), QuadrantImage(40, 30), QuadrantImage(40, 30)}, 1,
        [this] { printer.CancelPrinting(); }, "none.pdf");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(reports.back().Progress, CustomPrintProgress::Canceled);
    EXPECT_TRUE(printer.FailureMessage().isEmpty());
    EXPECT_FALSE(std::filesystem::exists(app.Folder / "none.pdf"));
    EXPECT_FALSE(TemporaryPdfsRemain());
}

// As when the window closes while pages are written: the PDF begun is let go of, and nothing of it is left.
TEST_F(Printer, APrintStoppedWhileWritingLeavesNoFile) {
    // Counts the entries of the test's folder, as the workspace may keep files of its own there. A
    // default-constructed iterator is the end of the range.
    const auto before = std::distance(std::filesystem::directory_iterator(app.Folder.Path()), {});
    PrintToPdfStoppingAfter(3, 1, [this] { printer.Uninitialize(); }, "stopped.pdf");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(reports.back().Progress, CustomPrintProgress::Canceled);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(app.Folder.Path()), {}), before);
    EXPECT_FALSE(TemporaryPdfsRemain());
}

TEST_F(Printer, AnotherPaperWithFewerPagesShowsTheNewLastPage) {
    std::vector<CustomPrintJobImage> images(6, QuadrantImage(400, 400));
    auto job = std::make_shared<CustomPrintJob>();
    job->Images = images;
    // Boxes of 4 x 4 inches with no fixed number per page, so the paper alone decides how many
    // fit.
    job->PrintWidth = job->PrintHeight = 4;
    job->ScaleOption = CustomPrintScaleOption::Fill;
    job->DesiredImagesPerPage.reset();
    PrintDialog& dialog = OpenDialog(job);
    // Four boxes of 4 inches fit on A4 or Letter, and all six on A3.
    ASSERT_EQ(dialog.PageCount(), 2);
    Click(dialog, "Next page");
    ASSERT_EQ(dialog.ShownPage(), 1);
    Choose(Find<QComboBox>(dialog, "Paper size"), "A3");
    EXPECT_EQ(dialog.PageCount(), 1);
    EXPECT_EQ(dialog.ShownPage(), 0);
    // Index 5 is the sixth picture, so the single page left holds them all and has been rendered
    // anew.
    EXPECT_TRUE(WaitUntil([&] { return dialog.ShownPageLayout()->Images.at(5).Pixels != nullptr; }));
}

TEST_F(Printer, AnyNumbersTheSizeSectionReadsGiveAPdfThatOpens) {
    struct Odd {
        const char* Name;
        CustomPrintMargin Margin;
        std::optional<double> Width;
        std::optional<Point> Dpi;
    };
    // Each case sets one value far beyond what an int could hold once it is turned into page
    // units: at 1e-300 dots to the inch, 40 pixels would be 4e301 inches wide.
    const Odd cases[] = {
        {"huge negative margins", CustomPrintMargin(-1e300), {}, {}},
        {"a huge width", {}, 1e300, {}},
        {"a tiny resolution", {}, {}, Point(1e-300, 1e-300)},
    };
    for (const Odd& odd : cases) {
        reports.clear();
        auto job = std::make_shared<CustomPrintJob>();
        job->Name = "odd";
        job->Images = {QuadrantImage(40, 30), QuadrantImage(30, 40)};
        job->Margin = odd.Margin;
        job->PrintWidth = odd.Width;
        job->ImageDpi = odd.Dpi;
        PrintDialog& dialog = OpenDialog(job);
        Click(dialog, "Print");
        const auto file = app.Folder / (std::string(odd.Name) + ".pdf");
        AnswerFilePicker(file);
        ASSERT_TRUE(WaitForEnd()) << odd.Name;
        EXPECT_EQ(reports.back().Progress, CustomPrintProgress::Submitted) << odd.Name;
        // Only the page count is checked, because reading it shows that the file opens; what such
        // a page looks like is left open.
        EXPECT_GE(ReadPdf(file).Pages, 1) << odd.Name;
    }
}

// Margins that meet across the paper, or a printed size of nothing, would print blank pages: the dialog says why beside
// its options and refuses Print until a choice of its own makes room, and a PDF printed before stays byte for byte.
TEST_F(Printer, PagesWithoutRoomForAPictureAreRefusedBeforeAnythingIsWritten) {
    // Printed before the refusals and compared at the very end, so it covers all the cases in
    // between.
    const QByteArray kept = PrintGoodPdf("keep.pdf");

    const QString margins = "The margins leave no room for the pictures.";
    const QString size = "The printed size leaves no room for the pictures.";
    const QString resolution = "At the resolution set, the pictures print too small to be seen.";
    struct Case {
        const char* Name;
        CustomPrintMargin Margin;
        CustomPrintScaleOption Scale = CustomPrintScaleOption::Fit;
        std::optional<double> Width;
        std::optional<Point> Dpi;
        QString Says;
        std::int32_t PerPage = 1;
        int Images = 2;
        const char* Paper = "A4";
    };
    // Margins are in inches, in the order left, top, right, bottom. Two of 10.48 cm on A4's 21 cm
    // leave 0.04 cm, the 0.4 mm of that case; two of 6 inches make 12, more than A4's 8.27 across
    // or its 11.69 down.
    constexpr double cm = 1 / 2.54;
    // Pictures too small to be seen are no room either: they would print as specks.
    const Case cases[] = {
        {"margins wider than the paper", CustomPrintMargin(20), {}, {}, {}, margins},
        {"filling the page between margins that meet", {6, 0, 6, 0}, CustomPrintScaleOption::Fill, {}, {}, margins},
        {"two on a page between margins that meet", {0, 6, 0, 6}, {}, {}, {}, margins, 2},
        {"a width of nothing", {}, {}, 0.0, {}, size},
        {"a huge resolution", {}, {}, {}, Point(1e300, 1e300), resolution},
        {"13 on one page of 4 x 6 in between margins of 2.5 cm",
         CustomPrintMargin(2.5 * cm),
         {},
         {},
         {},
         margins,
         13,
         13,
         "4 × 6 in"},
        {"1000 copies on a page between margins of 1 cm", CustomPrintMargin(1 * cm), {}, {}, {}, margins, 1000, 1},
        {"0.4 mm between the side margins of A4", {10.48 * cm, 0, 10.48 * cm, 0}, {}, {}, {}, margins},
        {"a width of a micrometre", {}, {}, 0.0001 * cm, {}, size},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        reports.clear();
        auto job = std::make_shared<CustomPrintJob>();
        // Portrait and landscape pictures take turns, beginning with portrait.
        for (int i = 0; i < test.Images; ++i)
            job->Images.push_back(i % 2 ? QuadrantImage(400, 300) : QuadrantImage(300, 400));
        job->Margin = test.Margin;
        job->ScaleOption = test.Scale;
        job->PrintWidth = test.Width;
        job->ImageDpi = test.Dpi;
        job->DesiredImagesPerPage = test.PerPage;
        PrintDialog& dialog = OpenDialog(job);
        // The first ring is on Print, or on the first control where Print is greyed from the start.
        auto& print = Find<QPushButton>(dialog, "Print");
        // Keyboard focus is checked before the paper and orientation are chosen, as those choices
        // could change whether Print is enabled.
        EXPECT_EQ(QApplication::focusWidget(),
                  print.isEnabled() ? static_cast<QWidget*>(&print) : &Find<QComboBox>(dialog, "Printer"));
        // Paper and orientation are set by hand, since the sizes in the cases hold only for that
        // paper standing upright, whichever one the dialog opened with.
        Choose(Find<QComboBox>(dialog, "Paper size"), test.Paper);
        Choose(Find<QComboBox>(dialog, "Orientation"), "Portrait");
        EXPECT_EQ(dialog.NoRoomReason(), test.Says);
        EXPECT_TRUE(ShowsText(dialog, test.Says));
        EXPECT_FALSE(Find<QPushButton>(dialog, "Print").isEnabled());
        Click(dialog, "Cancel");
        ASSERT_TRUE(WaitForEnd());
        EXPECT_EQ(reports.back().Progress, CustomPrintProgress::Canceled);
    }

    // Margins of 4.5 inches left and right meet on a portrait page of A4 or Letter, and leave room across it.
    reports.clear();
    // Nine inches of margin exceed the portrait width of both papers; across, A4 leaves 11.69 - 9
    // = 2.69 inches and Letter 2, so the same job can be printed after one choice.
    auto job = std::make_shared<CustomPrintJob>();
    job->Images = {QuadrantImage(300, 400)};
    job->Margin = {4.5, 0, 4.5, 0};
    PrintDialog& dialog = OpenDialog(job);
    Choose(Find<QComboBox>(dialog, "Orientation"), "Portrait");
    EXPECT_TRUE(ShowsText(dialog, margins));
    EXPECT_FALSE(Find<QPushButton>(dialog, "Print").isEnabled());
    Choose(Find<QComboBox>(dialog, "Orientation"), "Landscape");
    EXPECT_TRUE(dialog.NoRoomReason().isEmpty());
    EXPECT_FALSE(ShowsText(dialog, margins));
    ASSERT_TRUE(Find<QPushButton>(dialog, "Print").isEnabled());
    Click(dialog, "Print");
    AnswerFilePicker(app.Folder / "room.pdf");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(reports.back().Progress, CustomPrintProgress::Submitted);
    EXPECT_EQ(ReadPdf(app.Folder / "room.pdf").Images.size(), 1U);

    // A picture of 2 mm is small, but it can be seen.
    reports.clear();
    job = std::make_shared<CustomPrintJob>();
    job->Images = {QuadrantImage(300, 400)};
    // With the 0.4 mm case above that is refused, these 2 mm hold the limit of what can be seen
    // between two known sizes.
    job->PrintWidth = 0.2 * cm;
    PrintDialog& small = OpenDialog(job);
    EXPECT_TRUE(small.NoRoomReason().isEmpty());
    Click(small, "Print");
    AnswerFilePicker(app.Folder / "small.pdf");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(reports.back().Progress, CustomPrintProgress::Submitted);
    EXPECT_EQ(ReadPdf(app.Folder / "small.pdf").Images.size(), 1U);

    EXPECT_TRUE(ReadFile(app.Folder / "keep.pdf") == kept) << "The old PDF was replaced.";
    EXPECT_FALSE(TemporaryPdfsRemain());
}

TEST(PrintDocument, AFullDiskFailsTheSpoolersPdfAndLeavesNoneBehind) {
    const SmallFileSystem disk(1 << 20);
    if (!disk.Unavailable().empty())
        GTEST_SKIP() << disk.Unavailable();
    // The spooler's PDF lies in the program's temporary folder, below the cache folder.
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    // Sends the temporary folder onto the small disk. The guard below is declared after `disk`, so
    // the old value is back before the file system goes.
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(disk.Path()));
    const auto restore = qScopeGuard([&] { qputenv("XDG_CACHE_HOME", cache); });
    CustomPrintJob job;
    job.Images = {NoiseImage(800, 600)};
    std::vector<CustomPrintPage> pages =
        PrintPagination::UpdatePrintPages(job, {{Size(816, 1056), Rect(0, 0, 816, 1056), 0, 0}, false, {}});
    CustomPrintImage& image = pages.at(0).Images.at(0);
    // No dialog renders the page in this test, so its pixels are put in by hand before the writer
    // gets it.
    image.Pixels = Await(job.Images[0].Renderer->Render({}, {}, {})).Pixels;
    // Filled only now, after the picture is rendered, so that what fails for want of room is the
    // writing of the PDF.
    disk.Fill();
    // Stays empty if nothing is thrown, and an empty value does not equal ENOSPC, so a write that
    // went through would fail the test.
    std::optional<int> code;
    try {
        // The empty first argument gives no file of the user's, which makes this the PDF for the
        // spooler. The writer is destroyed as the error leaves the block, so the folder is counted
        // after its clean-up.
        PrintDocumentWriter writer({}, "beach.jpg", false);
        writer.AddPage(pages[0]);
        writer.Finish();
    } catch (const FileError& error) {
        code = error.Code();
    }
    EXPECT_EQ(code, ENOSPC);
    // The folder must exist but be empty: on a missing one the iterator would throw and fail the
    // test.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(AppFolders::Temporary()), {}), 0);
}

TEST(PrintPage, APrinterWithoutPapersStillGetsAPage) {
    // With nothing known of a printer the description must still be that of an upright page, and
    // its whole area counts as printable.
    const PrintPageDescription page = PrintDestinations::DescribePage({}, {});
    EXPECT_GT(page.PageSize.Width, 700);
    EXPECT_GT(page.PageSize.Height, page.PageSize.Width);
    EXPECT_EQ(page.ImageableRect.GetSize(), page.PageSize);
}

TEST(PrinterWindow, ClosingTheWindowWithTheDialogOpenLeavesNothingBehind) {
    // A QPointer becomes null when its object is destroyed, so it can be asked safely after the
    // workspace has gone.
    QPointer<PrintDialog> dialog;
    {
        TestWorkspace app;
        CustomPrinter& printer = CustomPrinter::Of(app.Workspace);
        auto job = std::make_shared<CustomPrintJob>();
        job->Images = {QuadrantImage(400, 300)};
        printer.Print(job);
        ASSERT_TRUE(WaitUntil([&] { return printer.CurrentDialog() && printer.CurrentDialog()->IsShown(); }));
        dialog = printer.CurrentDialog();
    }
    // Lets deletions that were put off to the event loop run before the dialog is looked for.
    Settle();
    EXPECT_FALSE(dialog);
}

TEST(PrinterWindow, ClosingTheWindowMidSendLeavesNoFile) {
    // Stands outside the block, so the folder outlives the workspace and can be inspected after
    // the window is gone.
    TemporaryFolder folder;
    {
        TestWorkspace app;
        CustomPrinter& printer = CustomPrinter::Of(app.Workspace);
        std::vector<CustomPrintJobImage> images;
        for (int i = 0; i < 4; ++i)
            images.push_back(QuadrantImage(400, 300));
        auto job = std::make_shared<CustomPrintJob>();
        job->Images = images;
        bool isSending = false;
        QObject::connect(&printer, &CustomPrinter::PrintProgressChanged, &app.Workspace,
                         [&](auto, CustomPrintProgress progress, int processed, int) {
                             // Becomes true with the first image done and stays so. Four images
                             // leave three to go at that moment, which is what makes the close
                             // come in the middle.
                             isSending = isSending || (progress == CustomPrintProgress::ProcessingFiles && processed);
                         });
        printer.Print(job);
        ASSERT_TRUE(WaitUntil([&] { return printer.CurrentDialog() && printer.CurrentDialog()->IsShown(); }));
        Click(*printer.CurrentDialog(), "Print");
        AnswerFilePicker(folder / "closed.pdf");
        ASSERT_TRUE(WaitUntil([&] { return isSending; }));
    }
    // Waited for rather than checked once, as the file may be removed only after the window has
    // been destroyed.
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::is_empty(folder.Path()); }));
}

} // namespace
} // namespace Vistaloom

namespace Vistaloom {
namespace {

// One appearance to try: Name becomes part of the test's name and of its screenshot's.
struct LookCase {
    const char* Name;
    QSize Window;
    bool IsDark;
};

// Not built on the Printer fixture, because the window's size and theme have to be given when the
// workspace is made.
class PrintDialogLook : public testing::TestWithParam<LookCase> {};

TEST_P(PrintDialogLook, FitsItsWindowWithEveryControlReachable) {
    const LookCase& look = GetParam();
    TestWorkspace app(look.Window, look.IsDark);
    CustomPrinter& printer = CustomPrinter::Of(app.Workspace);
    auto job = std::make_shared<CustomPrintJob>();
    job->Name = "beach.jpg";
    job->Images = {QuadrantImage(4000, 3000), QuadrantImage(3000, 4000)};
    job->ImageBackgroundColor = Color::FromRgb(0x808080);
    // Both pictures share the first page, so one look at the shown page covers a landscape and a
    // portrait box, each with the grey background.
    job->DesiredImagesPerPage = 2;
    printer.Print(job);
    ASSERT_TRUE(WaitUntil([&] { return printer.CurrentDialog() && printer.CurrentDialog()->IsShown(); }));
    PrintDialog& dialog = *printer.CurrentDialog();
    ASSERT_TRUE(WaitUntil([&] {
        const auto page = dialog.ShownPageLayout();
        // Waits for both pictures, or the screenshot could show a box that is still empty.
        return page && std::ranges::all_of(page->Images, [](const auto& image) { return image.Pixels != nullptr; });
    }));
    Settle();
    const QRect window = app.Window.rect();
    const auto& print = Find<QPushButton>(dialog, "Print");
    // The button must lie wholly inside the window, which is hardest in the narrow case of 320 x
    // 250.
    EXPECT_TRUE(window.contains(QRect(print.mapTo(&app.Window, QPoint()), print.size())));
    Screenshot(app.Window, QString("print-dialog-") + look.Name);
}

// The last argument names each case by its Name in place of a number. gtest needs these names to
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Printer, PrintDialogLook,
                         testing::Values(LookCase{"Dark", {1200, 800}, true}, LookCase{"Light", {1200, 800}, false},
                                         LookCase{"Narrow", {320, 250}, true}),
                         [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace Vistaloom
