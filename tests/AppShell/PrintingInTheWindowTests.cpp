#include "AssembledPage.h"
#include "Panels/PrintSetup/PrintSetupPanel.h"
#include "Platform/File.h"
#include "Printing/CustomPrinter.h"
#include "Printing/PrintDialog.h"
#include "Settings/Model/SessionSettings.h"
#include "Support/Printing/TestPrintJobs.h"
#include "Theme/Theme.h"

#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace Testing;

class PrintingInTheWindow : public testing::Test {
protected:
    PrintingInTheWindow() {
        app.Folder.Write("bogus.mp4", "A text file, whatever its name says.");
        app.OpenPhotos(3, {400, 300});
    }

    /// The print panel opened as its command does, unless it is open, the files chosen and Next: the print dialog.
    PrintDialog& OpenPrintDialog(const char* files) {
        PrintSetupPanel* panel = TryFind<PrintSetupPanel>(app.Window);
        if (!panel || !panel->IsOpen())
            panel = &app.OpenPanel<PrintSetupPanel>(PanelType::PrintSetupPanel);
        Click(*panel, files);
        Click(panel->OkButton());
        Require(WaitUntil([&] { return Printer().PrinterStatus() == CustomPrinterStatus::Previewing; }),
                "The print dialog did not open.");
        return *Printer().CurrentDialog();
    }

    /// The same, then Print into `pdf`.
    PrintSetupPanel& PrintInto(const char* files, const std::filesystem::path& pdf) {
        Click(OpenPrintDialog(files), "Print");
        AnswerFilePicker(pdf);
        return Find<PrintSetupPanel>(app.Window);
    }

    void AnswerMessage(const QString& text) {
        Require(WaitUntil([&] { return app.Workspace().CurrentlyOpenDialog() && ShowsText(app.Window, text); }),
                "No dialog says: " + text);
        Click(*app.Workspace().CurrentlyOpenDialog(), "OK");
    }

    static void Require(bool condition, const QString& failure) {
        if (!condition)
            throw std::runtime_error(failure.toStdString());
    }

    /// The window's, once it is launched.
    CustomPrinter& Printer() const { return CustomPrinter::Of(app.Workspace()); }

    AssembledPage app;
};

// Every file that the dialog counts has its page; the text file's stays an empty box, named with its reason, and the
// panel stays open for another try. Then the shown photo is deleted: the dialog names it with why and refuses Print,
// before any file is asked for, and the good PDF stays as it was.
TEST_F(PrintingInTheWindow, APictureThatCannotBeDrawnIsNamedAndNeverBlanksAGoodPdf) {
    const auto pdf = app.Folder / "all.pdf";
    PrintSetupPanel& panel = PrintInto("All files", pdf);
    AnswerMessage("The print was made. Its pages show an empty box in place of each image that could not be "
                  "drawn.\n\nThe image bogus.mp4 could not be drawn. The file's format is not recognized.");
    EXPECT_TRUE(panel.IsOpen());
    const PdfReading printed = ReadPdf(pdf);
    EXPECT_EQ(printed.Pages, 4);
    EXPECT_EQ(printed.Images.size(), 3U);
    const QByteArray good = ReadFile(pdf);

    const QString shown = app.CurrentName();
    std::filesystem::remove(app.Folder / shown.toStdString());
    PrintDialog& dialog = OpenPrintDialog("Current file");
    const QString says = QString("The image %1 could not be drawn. The file or folder could not be found.").arg(shown);
    ASSERT_TRUE(WaitUntil([&] { return ShowsText(dialog, says); }));
    EXPECT_FALSE(Find<QPushButton>(dialog, "Print").isEnabled());
    Click(dialog, "Cancel");
    ASSERT_TRUE(WaitUntil([&] { return Printer().PrinterStatus() == CustomPrinterStatus::Ready; }));
    EXPECT_TRUE(ReadFile(pdf) == good) << "The good PDF was replaced.";
    EXPECT_TRUE(panel.IsOpen());
    EXPECT_EQ(panel.OkButton().text(), "Next");
}

// The print dialog takes the window's theme, as the delete question and the file picker do, also after a switch.
TEST_F(PrintingInTheWindow, ThePrintDialogIsInTheThemeOfItsWindow) {
    for (const CustomTheme theme : {CustomTheme::Light, CustomTheme::Dark, CustomTheme::Light}) {
        app.ChangeSettings([&](SessionSettings& settings) { settings.Theme = theme; });
        const bool isDark = theme == CustomTheme::Dark;
        PrintDialog& dialog = OpenPrintDialog("Current file");
        Settle();
        EXPECT_EQ(Theme::IsDark(dialog.palette()), isDark);
        // The card beside its title, as the screen shows it.
        const QPoint corner = dialog.mapTo(&app.Window, QPoint(6, dialog.height() / 2));
        const QColor shown = app.Window.screen()
                                 ->grabWindow(app.Window.winId(), corner.x(), corner.y(), 1, 1)
                                 .toImage()
                                 .pixelColor(0, 0);
        EXPECT_EQ(shown, Theme::Colors(isDark).Card) << (isDark ? "dark" : "light");
        Click(dialog, "Cancel");
        Require(WaitUntil([&] { return Printer().PrinterStatus() == CustomPrinterStatus::Ready; }),
                "The print did not end.");
    }
}

} // namespace
} // namespace Vistaloom
