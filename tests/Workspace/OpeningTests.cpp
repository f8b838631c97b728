/*
 * Checks the ways into a session, which are the selection dialog, pasting and dropping, and the
 * ways out of it by clearing and by moving cut files. A prompt returns a task that stays open
 * while its dialog waits, so a test starts it, works the dialog and then awaits the task. The
 * outcome is mostly read from the names and order of the session's files. Photos that must not be
 * among them beforehand are written to a second folder.
 */
#include "Platform/AppFolders.h"
#include "Platform/Desktop/DataPackage.h"
#include "Platform/Pool.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Files/WorkspaceClipboardManager.h"
#include "Workspace/Files/WorkspaceSelectFilesManager.h"
#include "Workspace/Window/WorkspaceSessionManager.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

struct Opening : testing::Test, TestWorkspace {
    // Returns while the question is still open. The caller has to answer it, or replace it with
    // another prompt, before awaiting the task.
    Task<> Prompt(const char* name) {
        return Workspace.SelectFiles().PromptSelectFilesAndFolders(
            {StorageFile::FromPath(Elsewhere.Write(name, MakeJpeg()))});
    }

    // Apart from Folder, so a file moved here has left the place that the session knows.
    TemporaryFolder Elsewhere;
    QClipboard& Clipboard = *QGuiApplication::clipboard();
};

TEST_F(Opening, OneDialogOffersWhatFitsTheSessionAsItIsEachTime) {
    Folder.Write("one/a.jpg", MakeJpeg());
    Folder.Write("two/b.jpg", MakeJpeg());
    Task<> opening = Workspace.SelectFiles().PromptSelectFilesAndFolders({StorageFolder::FromPath(Folder.Path())});
    ASSERT_TRUE(WaitUntil([&] { return TryFind(Window, "Include subfolders"); }));
    // Nothing is open yet, so there is nothing to add to.
    EXPECT_FALSE(TryFind(Window, "Add to the open files"));
    Click(Window, "Include subfolders");
    AnswerDialog("Select folder", "OK");
    Await(opening);
    ASSERT_EQ(Names(), QStringList({"a.jpg", "b.jpg"}));

    // The second prompt takes the place of the first, whose task then completes without an answer
    // and without adding its file.
    const Task<> withdrawn = Prompt("never.jpg");
    opening = Prompt("c.jpg");
    Await(withdrawn);
    Click(Window, "Insert after the current file");
    Screenshot(Window, "select-files");
    AnswerDialog("Select files", "OK");
    Await(opening);
    // The current file is a.jpg, so the new one goes between the two that were open.
    EXPECT_EQ(Names(), QStringList({"a.jpg", "c.jpg", "b.jpg"}));

    // After the last file there is nowhere to insert, so the remembered choice becomes adding.
    Show("b.jpg");
    opening = Prompt("d.jpg");
    EXPECT_TRUE(Find(Window, "Add to the open files").isChecked());
    AnswerDialog("Select files", "Cancel");
    Await(opening);
    EXPECT_EQ(Names().size(), 3);
}

TEST_F(Opening, TheKeysAnswerTheQuestionWithTheChoiceThatTheyMoved) {
    OpenPhotos(2);
    Task<> opening = Prompt("c.jpg");
    auto& replace = Find(Window, "Replace the open files");
    ASSERT_TRUE(WaitUntil([&] { return Window.focusWidget() == &replace; })) << "It opens on its checked choice";
    ASSERT_TRUE(replace.isChecked());

    // The arrows move the choice and stop at the ends of the group, never leaving it for the close button.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
        PressKey(Window, key);
    auto& before = Find(Window, "Insert before the current file");
    EXPECT_EQ(Window.focusWidget(), &before);
    EXPECT_TRUE(before.isChecked());

    // Tab leaves the group, and comes back in at its checked choice, also after a click moved the choice.
    PressKey(Window, Qt::Key_Tab);
    EXPECT_EQ(NameOf(*Window.focusWidget()), "Cancel");
    PressKey(Window, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(Window.focusWidget(), &before);
    auto& add = Find(Window, "Add to the open files");
    Click(add);
    PressKey(Window, Qt::Key_Tab);
    ASSERT_EQ(NameOf(*Window.focusWidget()), "Close");
    PressKey(Window, Qt::Key_Tab);
    // The click had moved the check from inserting to adding, and the focus follows the check, not
    // the place it was last in.
    EXPECT_EQ(Window.focusWidget(), &add);

    // One step down from adding is inserting before the current file, img1.jpg, and Return accepts
    // the dialog without a visit to its button.
    PressKey(Window, Qt::Key_Down);
    PressKey(Window, Qt::Key_Return);
    Await(opening);
    EXPECT_EQ(Names(), QStringList({"c.jpg", "img1.jpg", "img2.jpg"}));
}

TEST_F(Opening, ClearedSessionShowsNothingAndAsksNothing) {
    OpenPhotos(2);
    const Task<> clearing = Workspace.SessionManager().ConfirmClearSession();
    AnswerDialog("Warning", "Yes");
    Await(clearing);
    EXPECT_EQ(VisibleName(), "");
    // Awaited with no answer given: the session is empty and the folder has no subfolders, so no
    // choice is left to offer.
    Await(Workspace.SelectFiles().PromptSelectFilesAndFolders({StorageFolder::FromPath(Folder.Path())}));
    EXPECT_TRUE(WaitUntilShown("img1.jpg"));
}

TEST_F(Opening, CopiedPhotoIsAFileAndAPictureAndCutFilesLeaveOnceMoved) {
    OpenPhotos(3);
    Workspace.Clipboard().CopyFileToClipboard(Session.CurrentFile());
    EXPECT_EQ(DataPackage::Files(*Clipboard.mimeData()), std::vector{Folder / "img1.jpg"});
    // By the time of the paste there is nothing left to read.
    ASSERT_TRUE(WaitUntil([] { return WaitForPool({}); }));
    Folder.Write("img1.jpg", "overwritten");
    EXPECT_EQ(Clipboard.mimeData()->data("image/jpeg").toStdString(), MakeJpeg());
    // A PNG of the same picture is offered as well, for a target that does not take JPEG.
    EXPECT_EQ(QImage::fromData(Clipboard.mimeData()->data("image/png"), "png").size(), QSize(64, 48));

    Workspace.Clipboard().CopyFilesToClipboard({File("img2.jpg"), File("img3.jpg")}, true);
    // One goes before the folders are watched, the other while they are.
    std::filesystem::rename(Folder / "img3.jpg", Elsewhere / "img3.jpg");
    // Waiting for the first file to go also leaves time for the watch to start, so the second
    // rename happens under it.
    EXPECT_TRUE(WaitUntil([&] { return Names() == QStringList({"img1.jpg", "img2.jpg"}); }));
    std::filesystem::rename(Folder / "img2.jpg", Elsewhere / "img2.jpg");
    EXPECT_TRUE(WaitUntil([&] { return Names() == QStringList({"img1.jpg"}); }));
}

TEST_F(Opening, PastingCutFilesOpensThemAndClearsTheClipboard) {
    EXPECT_FALSE(Workspace.Clipboard().CanPaste());
    const auto photo = Folder.Write("a.jpg", MakeJpeg());
    // The clipboard takes ownership of the data, hence the release. One of the two paths does not
    // exist, and pasting has to pass over it.
    Clipboard.setMimeData(DataPackage::FromFiles({photo, Folder / "gone.jpg"}, DataPackage::Operation::Cut).release());
    EXPECT_TRUE(Workspace.Clipboard().CanPaste());
    Await(Workspace.Clipboard().PasteFromClipboard());
    EXPECT_EQ(Names(), QStringList{"a.jpg"});
    // The files were cut, so they can be pasted once; a second paste would look for files already
    // taken.
    EXPECT_FALSE(Workspace.Clipboard().CanPaste());
}

TEST_F(Opening, DroppedPictureBecomesAFileAndAnUnreadableOneChangesNothing) {
    // Without this each drop would wait for an answer in the dialog.
    ChangeAppSettings(
        [](AppSettings& settings) { settings.SelectFilesDefaults.SkipDialog = SkipSelectFilesDialogOption::Always; });
    QBuffer bmp;
    TestCard({8, 8}).save(&bmp, "bmp");
    // The order matters. A bitmap is stored as PNG and a JPEG stays JPEG; the unreadable third
    // case must leave the file of the second in place, which is why it expects .jpg for data
    // called BMP.
    const std::tuple<QString, QByteArray, QString> cases[] = {
        {"image/bmp", bmp.data(), ".png"},
        {"image/jpeg", QByteArray::fromStdString(MakeJpeg()), ".jpg"},
        {"image/bmp", "rubbish", ".jpg"}};
    for (const auto& [type, bytes, extension] : cases) {
        QMimeData data;
        data.setData(type, bytes);
        Await(Workspace.Clipboard().AddFilesFromDataPackageView(data));
        // Each drop replaces the one before it, so the count stays at one.
        ASSERT_EQ(Names().size(), 1);
        EXPECT_TRUE(Names()[0].startsWith("copied-data-") && Names()[0].endsWith(extension))
            << Names()[0].toStdString();
        EXPECT_TRUE(WaitUntilShown(Names()[0]));
        EXPECT_EQ(Workspace.CurrentlyVisibleMediaSourceType(), CurrentlyVisibleMediaSourceType::CanvasBitmap);
    }
}

TEST_F(Opening, PastingSparesAReopenedPictureOfAnEarlierRun) {
    // Lies in the app's own temporary folder under a name like those given to pasted pictures, so
    // making room for a new one could take it away.
    const auto earlier = Folder.Write(AppFolders::Temporary() / "temp" / "copied-data.jpg", MakeJpeg());
    Await(Workspace.SelectFiles().SelectFilesAndFolders({StorageFile::FromPath(earlier)}));
    QMimeData data;
    data.setData("image/png", QByteArray::fromStdString(MakePng()));
    // Runs up to the dialog and waits there, so it can be awaited only after the answer.
    const Task<> pasting = Workspace.Clipboard().AddFilesFromDataPackageView(data);
    Click(Window, "Add to the open files");
    AnswerDialog("Select files", "OK");
    Await(pasting);
    EXPECT_EQ(Names().size(), 2);
    EXPECT_TRUE(exists(earlier));
}

} // namespace
} // namespace Vistaloom::Testing
