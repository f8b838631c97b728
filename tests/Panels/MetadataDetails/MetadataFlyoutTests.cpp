// The value flyout's pages and the one save routine of the panel, through a real window, picker and dialog.
#include "CoreDialogs/CustomMessageDialog.h"
#include "ExportEngine/ExportCommonMessages.h"
#include "Panels/MetadataDetails/MetadataCsv.h"
#include "Panels/MetadataDetails/MetadataValueFlyout.h"
#include "Platform/File.h"
#include "Support/SmallFileSystem.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Support/Window/TestWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace Vistaloom::Testing {
namespace {

using ByteFormat = MetadataValueToStringByteFormat;

// One object is used throughout, so each step starts from the page and value that the step before
// left. The text splits into 2,048 + 2,048 + 904 characters, which makes page 2 the last.
TEST(MetadataValuePagesTest, PagesLongTextsAndPalettesAndKeepsComputedPages) {
    MetadataValuePages pages;
    pages.SetValue(CustomMetadataSubBlockFormat::UnknownImage, {}, QString(5000, u'x'), true);
    EXPECT_EQ(pages.SizeText(), "5,000 characters");
    EXPECT_EQ(pages.CurrentPage(), 0);
    EXPECT_TRUE(pages.CanGoToNextPage());
    QString whole = pages.PageText();
    pages.GoToNextPage();
    whole += pages.PageText();
    pages.GoToNextPage();
    EXPECT_EQ(pages.CurrentPage(), 2);
    EXPECT_FALSE(pages.CanGoToNextPage()) << "three pages of at most 2,048 characters";
    whole += pages.PageText();
    // Counting the x characters instead of taking the length shows that no page loses or repeats
    // part of the value, whatever else the page text may contain.
    EXPECT_EQ(whole.count(u'x'), 5000);
    pages.GoToPreviousPage();
    EXPECT_EQ(pages.CurrentPage(), 1);
    pages.GoToFirstPage();
    EXPECT_EQ(pages.CurrentPage(), 0);
    // The same value again keeps the page.
    pages.GoToNextPage();
    // The string is built anew, so the value must be compared by content. False reports that
    // nothing changed.
    EXPECT_FALSE(pages.SetValue(CustomMetadataSubBlockFormat::UnknownImage, {}, QString(5000, u'x'), true));
    EXPECT_EQ(pages.CurrentPage(), 1);

    // The cast wraps at 256, so later entries repeat earlier colors; only the number of entries
    // matters here.
    std::vector<MetadataColor> colors(300);
    for (std::size_t i = 0; i < colors.size(); ++i)
        colors[i] = {255, std::uint8_t(i), 0, 0};
    pages.SetValue(CustomMetadataSubBlockFormat::UnknownImage, {}, colors, false);
    EXPECT_EQ(pages.SizeText(), "300 entries");
    // The range is half open, with its end one past the last entry. It starts at 0 although the
    // text before was on page 1, because a different value resets the page. The second page holds
    // the remaining 44 entries.
    EXPECT_EQ(pages.PageColorRange(), (std::pair<std::size_t, std::size_t>(0, 256)));
    pages.GoToNextPage();
    EXPECT_EQ(pages.PageColorRange(), (std::pair<std::size_t, std::size_t>(256, 300)));
    EXPECT_FALSE(pages.CanGoToNextPage());

    // A byte format change goes back to the first page.
    pages.SetValue(CustomMetadataSubBlockFormat::UnknownImage, {}, QByteArray(5000, 'A'), true);
    EXPECT_EQ(pages.SizeText(), "5,000 bytes");
    pages.GoToNextPage();
    pages.SetByteFormat(ByteFormat::Hex);
    EXPECT_EQ(pages.CurrentPage(), 0);
    // The letter A is byte 0x41, so its digits appear only once the page is rendered again in the
    // new format.
    EXPECT_TRUE(pages.PageText().contains("41")) << pages.PageText().left(40).toStdString();

    // A number has no size and one page.
    pages.SetValue(CustomMetadataSubBlockFormat::UnknownImage, {}, std::uint32_t(7), false);
    EXPECT_EQ(pages.SizeText(), "");
    EXPECT_FALSE(pages.CanGoToNextPage());
}

// The flag of ValueFileContents chooses between the value as text and its raw bytes. Raw bytes
// exist only for a byte array that is not empty; otherwise the result is empty, and there is
// nothing to save.
TEST(MetadataValuePagesTest, SavesTheWholeValueOrItsBytes) {
    MetadataValuePages pages;
    pages.SetValue(CustomMetadataSubBlockFormat::UnknownImage, {}, QString(5000, u'y'), true);
    // All 5,000 characters are expected although a page shows at most 2,048, so the file must come
    // from the value and not from the current page.
    EXPECT_EQ(MetadataDetailsExpandFlyoutContent::ValueFileContents(pages, false)->count('y'), 5000);
    EXPECT_FALSE(MetadataDetailsExpandFlyoutContent::ValueFileContents(pages, true)) << "not bytes";
    pages.SetValue(CustomMetadataSubBlockFormat::UnknownImage, {}, QByteArray("\x01\x02", 2), true);
    EXPECT_EQ(*MetadataDetailsExpandFlyoutContent::ValueFileContents(pages, true), QByteArray("\x01\x02", 2));
    pages.SetValue(CustomMetadataSubBlockFormat::UnknownImage, {}, QByteArray(), true);
    EXPECT_FALSE(MetadataDetailsExpandFlyoutContent::ValueFileContents(pages, true)) << "no empty file";
}

// The save is taken by value, so it lives in the coroutine while that is suspended. The result is
// a reference and must outlive the coroutine; it stays empty until the save ends, which tells a
// running save from one that returned false.
Task<> SaveInto(IUIManager* ui, QWidget* parent, MetadataSave save, std::optional<bool>& result) {
    result = co_await SaveMetadataToPickedFile(ui, parent, std::move(save));
}

// Each case starts a save in its own window, answers the picker, dismisses the error dialog if one
// is due, and then checks the result and the files on disk.
TEST(MetadataSaveRoutineTest, WritesOnlyThePickedFileAndShowsFailures) {
    const TemporaryFolder folder;
    const auto shown = folder.Write("photo.jpg", "the photo");
    // An existing file is replaced only after the picker asked; MetadataSaveTest covers what a failure leaves of it.
    folder.Write("locked/kept.csv", "kept");
    // The folder loses its write permission just before the loop, so the file in it has to be
    // written first.
    const auto locked = folder / "locked" / "new.csv";
    const SmallFileSystem disk(64 << 10);
    if (disk.Unavailable().empty())
        disk.Fill();
    // Of a read-only disk, the advice is about the file where one is replaced, and about the folder for a new one.
    const SmallFileSystem readOnly(64 << 10);
    // The temporary stream closes at the end of its statement, so the file is complete before the
    // disk turns read-only.
    if (readOnly.Unavailable().empty()) {
        std::ofstream(readOnly / "kept.csv") << "kept";
        readOnly.MakeReadOnly();
    }
    // Error is matched as a part of the dialog's message, so a case may give just the telling
    // words. Bytes without a value make Produce yield nothing, which has to be reported as a
    // failure, whereas cancelling ends in false without a dialog.
    struct Case {
        const char* Name;
        std::filesystem::path Picked; // Empty cancels.
        std::optional<QByteArray> Bytes;
        bool Written;
        QString Error; // Empty for none.
    };
    const std::vector<Case> cases{
        {"cancelled", {}, "new", false, {}},
        {"a new file", folder / "new.csv", "new", true, {}},
        {"an older file replaced", folder.Write("old.csv", "old"), "new", true, {}},
        {"nothing to write", folder / "empty.bin", std::nullopt, false, "Failed to save the metadata."},
        {"the shown file", shown, "new", false, "cannot be replaced"},
        {"a folder that cannot be written", locked, "new", false, "Failed to save the metadata."},
        {"a full disk", disk / "new.csv", "new", false,
         "Failed to save the metadata. " + ExportCommonMessages::DiskFullErrorMessage},
        {"a new file on a read-only disk", readOnly / "new.csv", "new", false,
         "Failed to save the metadata. " + ExportCommonMessages::ReadOnlyFolderErrorMessage},
        {"a file on a read-only disk replaced", readOnly / "kept.csv", "new", false,
         "Failed to save the metadata. " + ExportCommonMessages::ReadOnlyFileErrorMessage},
    };
    ::chmod((folder / "locked").c_str(), 0500);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Root is not bound by permission bits and would write into the locked folder, so that
        // case is skipped for it. The disk cases are skipped where the small file system could not
        // be set up.
        if ((c.Picked == locked && ::geteuid() == 0) ||
            (c.Picked.parent_path() == disk.Path() && !disk.Unavailable().empty()) ||
            (c.Picked.parent_path() == readOnly.Path() && !readOnly.Unavailable().empty()))
            continue;
        TestWindow window;
        std::optional<bool> result;
        // The returned task is not awaited; the test follows the save through result while the
        // event loop runs.
        SaveInto(&window.UI, &window,
                 {.FileTypes = {{"CSV", {".csv"}}},
                  .SuggestedFileName = "metadata.csv",
                  .Shown = shown,
                  .FailureMessage = "Failed to save the metadata.",
                  .Produce = [bytes = c.Bytes] { return bytes; }},
                 result);
        // The picker asks before it names a file that exists; the user agrees.
        QTimer agree;
        // When the question will appear is not known, so the timer looks for it again and again.
        // The cast leaves other modal widgets, and moments without one, alone.
        QObject::connect(&agree, &QTimer::timeout, [] {
            if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                question->button(QMessageBox::Yes)->click();
        });
        agree.start(20);
        AnswerFilePicker(c.Picked);
        if (!c.Error.isEmpty()) {
            DialogBase* dialog = nullptr;
            // The dialog opens some time after the picker is answered. The lambda captures the
            // pointer by reference, so the dialog that ended the wait is the one examined below.
            ASSERT_TRUE(WaitUntil([&] {
                dialog = qobject_cast<DialogBase*>(window.UI.CurrentlyOpenDialog());
                return dialog && dialog->Title() == "Error";
            }));
            EXPECT_TRUE(dialog->Message().contains(c.Error)) << dialog->Message().toStdString();
            // It is hidden before the later check that no dialog is left open.
            dialog->Hide();
        }
        ASSERT_TRUE(WaitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, c.Written);
        EXPECT_FALSE(window.UI.CurrentlyOpenDialog()) << "no notice left behind";
        // The shown photo must be unchanged after every case, not only after the one that picks
        // it.
        EXPECT_EQ(folder.Read("photo.jpg"), "the photo");
        if (c.Written)
            EXPECT_EQ(folder.Read(c.Picked.filename()), "new");
        else if (c.Picked == readOnly / "kept.csv")
            EXPECT_EQ(ReadFile(c.Picked, 16), "kept");
        else if (!c.Picked.empty() && c.Picked != shown && c.Picked != locked)
            EXPECT_FALSE(std::filesystem::exists(c.Picked)) << "no file for a failed save";
    }
    ::chmod((folder / "locked").c_str(), 0700);
    // The failed save beside this file must not have touched it.
    EXPECT_EQ(folder.Read("locked/kept.csv"), "kept");
}

} // namespace
} // namespace Vistaloom::Testing
