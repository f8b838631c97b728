#include "Commands/FeatureRegistry.h"
#include "CoreComponents/TextBox.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "ExportPrintCommonComponents/OutputImageProcessingSettingsComponent.h"
#include "Panels/PrintSetup/PrintAdvancedOptionsComponent.h"
#include "Panels/PrintSetup/PrintOtherOptionsComponent.h"
#include "Panels/PrintSetup/PrintSetupPanel.h"
#include "Panels/PrintSetup/PrintSizeComponent.h"
#include "Printing/CustomPrinter.h"
#include "Printing/PrintDialog.h"
#include "Support/Printers.h"
#include "Support/Printing/TestPrintJobs.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>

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

TEST_F(PrintSetup, AFailedPrintSaysWhy) {
    Click(panel.OkButton());
    ASSERT_TRUE(WaitUntil([&] { return printer.PrinterStatus() == CustomPrinterStatus::Previewing; }));
    Click(*printer.CurrentDialog(), "Print");
    // A folder that is not there cannot take the file.
    AnswerFilePicker(Folder.Path() / "gone" / "beach.pdf");
    ASSERT_TRUE(WaitUntil([&] { return !printer.FailureMessage().isEmpty(); }));
    AnswerDialog("Failed to print the image.\n\n" + printer.FailureMessage(), "OK");
    EXPECT_FALSE(panel.IsPrintJobInProgress());
    // The print is over: an unpinned panel has closed, and opens ready for the next.
    EXPECT_FALSE(panel.IsOpen());
    panel.Open();
    EXPECT_EQ(panel.OkButton().text(), "Next");
}

/// Job creation as a test wants it to end.
TEST_F(PrintSetup, AFileThatCannotBeDecodedPrintsTheRestAndFails) {
    // A PDF under a photo's name, which the viewer cannot show either.
    Folder.Write("img2.jpg", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n");
    OpenFolder();
    Click(panel, "All files");
    Click(panel.OkButton());
    ASSERT_TRUE(WaitUntil([&] { return printer.PrinterStatus() == CustomPrinterStatus::Previewing; }));
    Click(*printer.CurrentDialog(), "Print");
    AnswerFilePicker(Folder.Path() / "3 images.pdf");
    AnswerDialog("Failed to print the image.", "OK");
    EXPECT_EQ(printer.FailureMessage(), "Failed to print the image.");
    const PdfReading pdf = ReadPdf(Folder.Path() / "3 images.pdf");
    EXPECT_EQ(pdf.Pages, 3);
    EXPECT_EQ(pdf.Images.size(), 2U);
}

// A file whose size was read for the pages, but which is gone once the dialog is open.
TEST_F(PrintSetup, AFileRemovedBeforeItsPagePrintsTheRestAndFails) {
    Click(panel, "All files");
    Click(panel.OkButton());
    ASSERT_TRUE(WaitUntil([&] { return printer.PrinterStatus() == CustomPrinterStatus::Previewing; }));
    std::filesystem::remove(Folder / "img2.jpg");
    Click(*printer.CurrentDialog(), "Print");
    AnswerFilePicker(Folder.Path() / "3 images.pdf");
    AnswerDialog("Failed to print the image.", "OK");
    EXPECT_EQ(printer.FailureMessage(), "Failed to print the image.");
    const PdfReading pdf = ReadPdf(Folder.Path() / "3 images.pdf");
    EXPECT_EQ(pdf.Pages, 3);
    EXPECT_EQ(pdf.Images.size(), 2U);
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
