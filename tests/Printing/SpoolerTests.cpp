/*
 * Prints through the print dialog to a private spooler and checks what its queues received. The
 * fixture collects the progress values that the printer signals, opens the dialog on a named queue
 * and waits for the final value. Sending and spooling go on in the background, so a test waits for
 * the print to end, then for the queue to be idle, before it reads the output. The last test does
 * without the fixture, because it destroys the workspace in the middle of a job.
 */
#include "Platform/AppFolders.h"
#include "Printing/CustomPrinter.h"
#include "Printing/PrintDestinations.h"
#include "Printing/PrintDialog.h"
#include "Support/Printing/TestPrintJobs.h"
#include "Support/Spooler/PrivateSpooler.h"
#include "Support/Workspace/TestWorkspace.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace Testing;

class Spooler : public testing::Test {
protected:
    Spooler() {
        // Values are kept in order of arrival, since WaitForEnd goes by the last one. The
        // workspace is the context object, so the connection ends with it.
        QObject::connect(&printer, &CustomPrinter::PrintProgressChanged, &app.Workspace,
                         [this](auto, CustomPrintProgress progress, int, int) { progresses.push_back(progress); });
    }

    // Starts a print and returns its dialog with the queue chosen and answered. It throws on a
    // timeout because ASSERT macros cannot be used in a function that returns a value.
    PrintDialog& OpenDialogOn(const QString& queue, int images = 2) {
        auto job = std::make_shared<CustomPrintJob>();
        job->Name = QString::number(images) + " images";
        for (int i = 0; i < images; ++i)
            job->Images.push_back(QuadrantImage(400, 300));
        printer.Print(job);
        if (!WaitUntil([&] { return printer.PrinterStatus() == CustomPrinterStatus::Previewing; }))
            throw std::runtime_error("The dialog did not open.");
        PrintDialog& dialog = *printer.CurrentDialog();
        // The two queues, Pdf and Photo, and the PDF file.
        if (!WaitUntil([&] { return dialog.Destinations().size() == 3; }))
            throw std::runtime_error("The printers were not listed.");
        Choose(Find<QComboBox>(dialog, "Printer"), queue + " printer");
        if (!WaitUntil([&] { return Find<QComboBox>(dialog, "Printer").isEnabled(); }))
            throw std::runtime_error("The printer did not answer.");
        return dialog;
    }

    // Nothing clears the list, so after a second print in the same test this could return at once
    // on the end of the first.
    bool WaitForEnd() {
        return WaitUntil([&] { return !progresses.empty() && IsFinalPrintProgress(progresses.back()); });
    }

    // Declared before the workspace, so that it is there when the workspace is built and outlives
    // it.
    PrivateSpooler spooler;
    TestWorkspace app;
    CustomPrinter& printer = CustomPrinter::Of(app.Workspace);
    std::vector<CustomPrintProgress> progresses;
};

TEST_F(Spooler, ListsItsQueuesBesideAPdfFile) {
    const auto printers = PrintDestinations::ListPrinters();
    ASSERT_EQ(printers.size(), 2);
    const auto photo = PrintDestinations::QueryPrinter("Photo");
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->MediaTypes.size(), 2);
    EXPECT_EQ(photo->Qualities.size(), 3);
    EXPECT_GT(photo->DpiX, 0);
    const auto a4 = std::ranges::find(photo->Papers, QString("iso_a4_210x297mm"), &PrintPaper::Name);
    ASSERT_NE(a4, photo->Papers.end());
    // 210 mm at 96 units to the inch: 210 / 25.4 * 96 = 793.7.
    EXPECT_NEAR(a4->PageSize.Width, 793.7, 0.5);
    EXPECT_TRUE(a4->CanBeBorderless);
}

TEST_F(Spooler, PrintsToAQueueWhichSpoolsThePdf) {
    PrintDialog& dialog = OpenDialogOn("Pdf");
    EXPECT_EQ(Find<QComboBox>(dialog, "Paper type").count(), 1);
    Click(dialog, "Print");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(progresses.back(), CustomPrintProgress::Submitted) << printer.FailureMessage().toStdString();
    // Submitted does not mean that the queue has written its output, so the PDF is read after this
    // wait.
    ASSERT_TRUE(spooler.WaitUntilIdle("Pdf"));
    EXPECT_EQ(spooler.JobTitles("Pdf"), QStringList{"2 images"});
    EXPECT_EQ(spooler.LastJobAttribute("Pdf", "print-scaling"), "none");
    const PdfReading spooled = ReadPdf(spooler.OutputOf("Pdf"));
    EXPECT_EQ(spooled.Pages, 2);
    EXPECT_EQ(spooled.Images.size(), 2);
    // The temporary PDF is gone.
    EXPECT_TRUE(!std::filesystem::exists(AppFolders::Temporary()) ||
                std::filesystem::is_empty(AppFolders::Temporary()));
}

TEST_F(Spooler, PrintsOnThePaperChosen) {
    PrintDialog& dialog = OpenDialogOn("Pdf", 1);
    Choose(Find<QComboBox>(dialog, "Paper size"), "A5");
    Click(dialog, "Print");
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(spooler.WaitUntilIdle("Pdf"));
    const PdfReading spooled = ReadPdf(spooler.OutputOf("Pdf"));
    // The size is in points, 72 to the inch. A5 is 148 by 210 mm: 148 / 25.4 * 72 = 419.5 and 210
    // / 25.4 * 72 = 595.3.
    EXPECT_NEAR(spooled.PageSize.width(), 420, 1);
    EXPECT_NEAR(spooled.PageSize.height(), 595, 1);
}

TEST_F(Spooler, TurnsALandscapePageOntoThePaper) {
    PrintDialog& dialog = OpenDialogOn("Pdf", 1);
    // The test has not chosen this: the dialog picked it for a photo of 400 by 300.
    ASSERT_EQ(dialog.ChosenOptions().Orientation, PrintOrientation::Landscape);
    Click(dialog, "Print");
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(spooler.WaitUntilIdle("Pdf"));
    const PdfReading spooled = ReadPdf(spooler.OutputOf("Pdf"));
    EXPECT_LT(spooled.PageSize.width(), spooled.PageSize.height());
    // The photo, wider than tall on the landscape page, runs along the paper's long side.
    const QImage printed = RasterizePdfPage(spooler.OutputOf("Pdf"), 1, 24);
    // Grows into the bounding box of all pixels darker than near-white.
    QRect inked;
    for (int y = 0; y < printed.height(); ++y)
        for (int x = 0; x < printed.width(); ++x)
            if (qGray(printed.pixel(x, y)) < 240)
                inked |= QRect(x, y, 1, 1);
    // Printed whole and turned, the photo is 400 / 300 = 1.33 times as tall as wide; unturned it
    // would be 0.75.
    EXPECT_GT(inked.height(), inked.width() * 1.2);
}

TEST_F(Spooler, OffersAPrintersMediaTypesAndQualities) {
    PrintDialog& dialog = OpenDialogOn("Photo", 1);
    // Both boxes have one entry more than the printer reports: 2 media types give 3, and 3
    // qualities give 4.
    EXPECT_EQ(Find<QComboBox>(dialog, "Paper type").count(), 3);
    EXPECT_EQ(Find<QComboBox>(dialog, "Quality").count(), 4);
    Choose(Find<QComboBox>(dialog, "Quality"), "High");
    Click(dialog, "Print");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(progresses.back(), CustomPrintProgress::Submitted);
    EXPECT_EQ(printer.CurrentPrintOptions().Quality, PrintQuality::High);
    ASSERT_TRUE(spooler.WaitUntilIdle("Photo"));
    EXPECT_EQ(spooler.LastJobAttribute("Photo", "print-quality"), "high");
}

TEST_F(Spooler, APrinterChosenAgainGetsTheOptionsOfTheLastPrint) {
    PrintDialog& first = OpenDialogOn("Photo", 1);
    auto& types = Find<QComboBox>(first, "Paper type");
    const QString glossy = types.itemText(types.count() - 1);
    Choose(types, glossy);
    Choose(Find<QComboBox>(first, "Quality"), "High");
    // Cancelling is enough for the options to be remembered.
    Click(first, "Cancel");
    ASSERT_TRUE(WaitForEnd());

    // The new dialog starts on a PDF file, which has neither, then the printer is chosen again.
    PrintDialog& second = OpenDialogOn("Photo", 1);
    EXPECT_EQ(Find<QComboBox>(second, "Paper type").currentText(), glossy);
    EXPECT_EQ(Find<QComboBox>(second, "Quality").currentText(), "High");
    EXPECT_EQ(second.ChosenOptions().Quality, PrintQuality::High);
}

TEST_F(Spooler, AQueueThatRefusesJobsFailsThePrint) {
    spooler.Reject("Pdf");
    PrintDialog& dialog = OpenDialogOn("Pdf");
    Click(dialog, "Print");
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(progresses.back(), CustomPrintProgress::Failed);
    EXPECT_FALSE(printer.FailureMessage().isEmpty());
    // A failed print has to remove its temporary PDF too. The folder's existence is checked first
    // because is_empty throws on a missing path.
    EXPECT_TRUE(!std::filesystem::exists(AppFolders::Temporary()) ||
                std::filesystem::is_empty(AppFolders::Temporary()));
}

TEST(SpoolerWindow, ClosingTheWindowMidSendSendsNothingAndLeavesNoPdf) {
    PrivateSpooler spooler;
    std::filesystem::path temporary;
    {
        TestWorkspace app;
        temporary = AppFolders::Temporary();
        CustomPrinter& printer = CustomPrinter::Of(app.Workspace);
        auto job = std::make_shared<CustomPrintJob>();
        job->Name = "6 images";
        for (int i = 0; i < 6; ++i)
            job->Images.push_back(QuadrantImage(400, 300));
        bool isSending = false;
        QObject::connect(&printer, &CustomPrinter::PrintProgressChanged, &app.Workspace,
                         [&](auto, CustomPrintProgress progress, int processed, int) {
                             // Stays true once set, and needs at least one processed file, so the
                             // window closes with the job partly done.
                             isSending = isSending || (progress == CustomPrintProgress::ProcessingFiles && processed);
                         });
        printer.Print(job);
        ASSERT_TRUE(WaitUntil([&] { return printer.CurrentDialog() && printer.CurrentDialog()->IsShown(); }));
        PrintDialog& dialog = *printer.CurrentDialog();
        ASSERT_TRUE(WaitUntil([&] { return dialog.Destinations().size() == 3; }));
        Choose(Find<QComboBox>(dialog, "Printer"), "Pdf printer");
        ASSERT_TRUE(WaitUntil([&] { return Find<QComboBox>(dialog, "Printer").isEnabled(); }));
        Click(dialog, "Print");
        // Leaving the block next destroys the workspace in the middle of the job.
        ASSERT_TRUE(WaitUntil([&] { return isSending; }));
    }
    // Polled, because the PDF may go a little later than the window. A missing folder passes, and
    // files of other kinds are ignored.
    const auto noPdfLeft = [&] {
        if (!std::filesystem::exists(temporary))
            return true;
        for (const auto& entry : std::filesystem::directory_iterator(temporary))
            if (entry.path().extension() == ".pdf")
                return false;
        return true;
    };
    ASSERT_TRUE(WaitUntil(noPdfLeft));
    EXPECT_TRUE(spooler.WaitUntilIdle("Pdf"));
    EXPECT_TRUE(spooler.JobTitles("Pdf").isEmpty());
}

} // namespace
} // namespace Vistaloom
