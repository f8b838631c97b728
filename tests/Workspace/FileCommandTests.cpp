/*
 * Runs the commands that delete, remove, duplicate, open and show files or set the wallpaper, and
 * checks the messages, the disk and the session after them. A command that asks something returns
 * a task, so a test starts it, answers the dialog and only then awaits the task; awaiting it first
 * would leave the question unanswered. The desktop is replaced by a private bus or a private set
 * of programs, whose recorded calls show what was asked of it. The tests about permissions build
 * their workspace themselves, because rights must be dropped before it exists.
 */
#include "CoreComponents/Label.h"
#include "CoreComponents/PlainText.h"
#include "Foundation/FileHelper.h"
#include "Platform/AppFolders.h"
#include "Support/Bus/PrivateSessionBus.h"
#include "Support/PrivateApplications.h"
#include "Support/WithoutPrivileges.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Files/WorkspaceFileManager.h"
#include "Workspace/Files/WorkspaceSelectFilesManager.h"
#include "Workspace/Files/WorkspaceShellUserProfileManager.h"

#include <QRadioButton>
#include <QTextLayout>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;

struct FileCommands : testing::Test, TestWorkspace {
    WorkspaceFileManager& Files = Workspace.Files();

    // The path as text, in the form in which messages and file addresses contain it.
    QString PathOf(const char* name) const { return QString::fromStdString(Folder / name); }
};

TEST_F(FileCommands, DeleteAsksAndThenTrashesTheFileAndShowsTheNext) {
    OpenPhotos(2);
    const Task<> both = Files.ConfirmDeleteFiles(Session.FilesFiltered());
    // Refusing the question for both files leaves both in place, which the first check in the loop
    // relies on.
    AnswerDialog("Are you sure you want to delete these 2 files? They go to the trash.", "No");
    Await(both);
    // The existence check opens each round, so in the second one it proves that the No of the
    // first left the file alone.
    for (const QString answer : {"No", "Yes"}) {
        EXPECT_TRUE(fs::exists(Folder / "img1.jpg"));
        const Task<> deleting = Files.ConfirmDeleteFiles({Session.CurrentFile()});
        AnswerDialog("Are you sure you want to delete the file " + WithWholeName(PathOf("img1.jpg")) +
                         "? It goes to the trash.",
                     answer);
        Await(deleting);
    }
    EXPECT_TRUE(WaitUntilShown("img2.jpg"));
    EXPECT_FALSE(fs::exists(Folder / "img1.jpg"));
    EXPECT_TRUE(fs::exists(AppFolders::UserData() / "Trash/files/img1.jpg"));

    // Without the confirmation no dialog is answered, and after the last file is gone the visible
    // name is empty.
    ChangeSettings([](SessionSettings& settings) { settings.DeleteConfirmation = false; });
    Await(Files.ConfirmDeleteFiles({Session.CurrentFile()}));
    EXPECT_TRUE(WaitUntilShown(""));
}

// The question is titled for what it asks, and a narrow dialog breaks the path within its folders, never within the
// name, nor between the name and its folder, where the folder would read as the whole path.
TEST_F(FileCommands, TheDeleteQuestionKeepsTheNameWhole) {
    // Spaces and Devanagari signs both offer a plain line breaker places to split the name, so it
    // tests the rule harder than a simple name would.
    const QString name = QString::fromUtf8("00339 प्रक्षेपण of the launch.jpg");
    Folder.Write(name.toStdString(), MakeJpeg());
    OpenFolder();
    // Narrow enough that the message needs more than one line; a check below makes sure of that.
    Window.resize(460, 500);
    const Task<> deleting = Files.ConfirmDeleteFiles({Session.CurrentFile()});
    ASSERT_TRUE(WaitUntil([&] { return Workspace.CurrentlyOpenDialog(); }));
    QWidget& dialog = *Workspace.CurrentlyOpenDialog();
    // The label's width is used below to repeat its line breaks, so the dialog must have its final
    // layout first.
    Settle();
    EXPECT_TRUE(ShowsText(dialog, "Delete file"));
    Label* message = nullptr;
    for (Label* label : dialog.findChildren<Label*>())
        if (label->isVisible() && label->text().startsWith("Are you sure"))
            message = label;
    ASSERT_TRUE(message);
    // Broken into lines as the label breaks it.
    QTextLayout layout(message->text(), message->font());
    // Allows breaks at words and, where a word is too long, anywhere, so only the text itself can
    // keep the name together.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Once the text is used up, createLine returns an invalid line and the loop ends.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(message->width());
    layout.endLayout();
    // On a single line the checks below would hold for any text, so they would prove nothing.
    ASSERT_GT(layout.lineCount(), 1);
    const auto lineOf = [&](qsizetype at) { return layout.lineForTextPosition(static_cast<int>(at)).lineNumber(); };
    // The last slash ends the folder's part of the path; what follows it belongs to the file name.
    const qsizetype slash = message->text().lastIndexOf(u'/');
    EXPECT_EQ(lineOf(slash), lineOf(slash + 2)) << "the name stays with its folder";
    EXPECT_EQ(lineOf(slash + 2), lineOf(message->text().size() - 1)) << "the name is whole";
    Click(dialog, "No");
    Await(deleting);
}

TEST(FileCommandsInAnUnwritableFolder, FailWithAMessageAndLoseNothing) {
    // Comes before the workspace, because the superuser may write whatever the permission bits say
    // and the commands would then succeed.
    const WithoutPrivileges user;
    TestWorkspace app;
    app.OpenPhotos(2);
    // Deleting a file or adding one beside it changes the folder's entries, so taking the write
    // bit from the folder is enough; the file keeps its own.
    fs::permissions(app.Folder.Path(), fs::perms::owner_write, fs::perm_options::remove);
    app.ChangeSettings([](SessionSettings& settings) { settings.DeleteConfirmation = false; });

    app.Workspace.Files().ConfirmDeleteFiles({app.Session.CurrentFile()});
    app.AnswerDialog(
        "Failed to delete the file img1.jpg. It cannot be changed: its folder or file system is read-only.", "OK");
    // The task ends with an empty result before its message is answered, so here it can be awaited
    // first.
    EXPECT_FALSE(Await(app.Workspace.Files().DuplicateFile(app.Session.CurrentFile(), false)));
    app.AnswerDialog("Failed to duplicate the file.", "OK");

    EXPECT_EQ(app.Folder.Read("img1.jpg"), MakeJpeg());
    EXPECT_EQ(app.Names(), QStringList({"img1.jpg", "img2.jpg"}));
    // Gives the write bit back, since removing the folder's content when the test ends needs it
    // too.
    fs::permissions(app.Folder.Path(), fs::perms::owner_write, fs::perm_options::add);
}

/// Gives a folder to another user, with mode 755, and takes it back at the end from a process that keeps the rights
/// that the test drops.
class GivenToAnotherOwner {
public:
    // Has to run while the process still has its full rights. Without them chown fails, no pipe or
    // process is made, and IsGiven stays false.
    explicit GivenToAnotherOwner(const fs::path& folder) {
        isGiven = chown(folder.c_str(), 65534, 65534) == 0 && pipe(ends) == 0;
        if (!isGiven)
            return;
        // Forked before the caller drops its rights, so the child keeps them and can give the
        // folder back later.
        taker = fork();
        if (taker == 0) {
            char done = 0;
            // Blocks until the destructor sends a byte. The child holds its own copy of the write
            // end, so merely closing the parent's end would not wake it.
            [[maybe_unused]] const auto read = ::read(ends[0], &done, 1);
            // The ids are the child's own, which did not change when the parent dropped its
            // rights. _exit ends the child without running the cleanup and exit handlers copied
            // from the test process.
            _exit(chown(folder.c_str(), getuid(), getgid()) == 0 ? 0 : 1);
        }
    }
    ~GivenToAnotherOwner() {
        if (!isGiven)
            return;
        [[maybe_unused]] const auto written = write(ends[1], "x", 1);
        // Waits until the child has ended, so the folder has its old owner again before whatever
        // was declared earlier, such as the temporary folder, is destroyed.
        waitpid(taker, nullptr, 0);
        close(ends[0]);
        close(ends[1]);
    }
    bool IsGiven() const { return isGiven; }

private:
    bool isGiven = false;
    // The child reads from the first and the destructor writes to the second.
    int ends[2]{};
    pid_t taker = -1;
};

TEST(FileCommandsInAFolderOfAnotherOwner, SayThatPermissionIsDenied) {
    const TemporaryFolder theirs;
    theirs.Write("img1.jpg", MakeJpeg());
    fs::permissions(theirs.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    // No write bit for anyone, while the folder keeps the one of its owner. The two checks on
    // WhyNotWritable need this difference: the folder is writable but not for this user, and the
    // file is read-only by its mode.
    fs::permissions(theirs.Path() / "img1.jpg", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The order of these objects matters: the folder is filled, then given away, then the rights
    // are dropped. They are destroyed in reverse, so the folder is taken back before it is
    // removed.
    const GivenToAnotherOwner given(theirs.Path());
    if (!given.IsGiven())
        GTEST_SKIP() << "Giving a folder to another user takes the superuser.";
    const WithoutPrivileges user;
    EXPECT_EQ(FileHelper::WhyNotWritable(theirs.Path()), FileHelper::WriteBar::PermissionDenied);
    EXPECT_EQ(FileHelper::WhyNotWritable(theirs.Path() / "img1.jpg"), FileHelper::WriteBar::ReadOnlyMode);

    TestWorkspace app;
    Await(app.Workspace.SelectFiles().SelectFilesAndFolders({StorageFolder::FromPath(theirs.Path())}));
    ASSERT_TRUE(app.WaitUntilShown("img1.jpg"));
    app.ChangeSettings([](SessionSettings& settings) { settings.DeleteConfirmation = false; });
    app.Workspace.Files().ConfirmDeleteFiles({app.Session.CurrentFile()});
    // The message must give the folder's reason, denied permission, and not call it read-only as
    // in the test above, because deleting depends on the folder.
    app.AnswerDialog("Failed to delete the file img1.jpg. It cannot be changed: permission to write to its folder is "
                     "denied.",
                     "OK");
    EXPECT_TRUE(fs::exists(theirs.Path() / "img1.jpg"));
}

TEST_F(FileCommands, RemovedFilesStayOnTheDisk) {
    OpenPhotos(3);
    // The null entry is passed over: the question speaks of 2 files although the list has three
    // entries.
    Files.ConfirmRemoveFiles({File("img1.jpg"), nullptr, File("img2.jpg")});
    AnswerDialog("Are you sure you want to remove these 2 files from the current session?", "Yes");
    EXPECT_TRUE(WaitUntilShown("img3.jpg"));
    EXPECT_TRUE(fs::exists(Folder / "img1.jpg"));
}

TEST_F(FileCommands, DuplicateNeverReplacesAFile) {
    OpenPhotos(1);
    // The first two names for a copy are taken: one by a file and one by a link whose target does
    // not exist. Asking only whether the linked file exists would call the second name free, and
    // writing to it would create the target.
    Folder.Write("img1 (2).jpg", "mine");
    fs::create_symlink("nowhere", Folder / "img1 (3).jpg");
    // Both are started before either is awaited, so they look for a free name at the same time.
    // They must end with different ones, here 4 and 5.
    const auto first = Files.DuplicateFile(Session.CurrentFile());
    const auto second = Files.DuplicateFile(Session.CurrentFile());
    EXPECT_NE(Await(first)->Name(), Await(second)->Name());
    EXPECT_EQ(Folder.Read("img1 (2).jpg"), "mine");
    EXPECT_FALSE(fs::exists(Folder / "nowhere"));
    EXPECT_EQ(Folder.Read("img1 (4).jpg"), MakeJpeg());
    EXPECT_EQ(Folder.Read("img1 (5).jpg"), MakeJpeg());

    // With true the user picks the name, so the picker has to be answered before the result can be
    // awaited.
    const auto picked = Files.DuplicateFile(Session.CurrentFile(), true);
    AnswerFilePicker(Folder / "picked.jpg");
    EXPECT_EQ(Await(picked)->Name(), "picked.jpg");
    EXPECT_EQ(Folder.Read("picked.jpg"), MakeJpeg());
}

TEST_F(FileCommands, DesktopIsAskedToOpenAndToShowFilesOfOneFolder) {
    PrivateSessionBus bus;
    const auto record = [&](const char* name) {
        return std::make_shared<CustomFile>(StorageFile::FromPath(Folder.Write(name, "x")));
    };
    const CustomFilePtr main = record("photos/a.jpg");
    EXPECT_TRUE(Await(Files.OpenFileWith(main)));
    // The call carries an open file descriptor instead of a path, so the test asks which file it
    // refers to.
    EXPECT_EQ(bus.PathOfDescriptor(bus.TakeCall("OpenFile").arguments().value(1)), Folder / "photos/a.jpg");

    // Only files in the folder of the main file are passed on. The name photos2 begins with
    // photos, so b.jpg would slip in if folders were compared by how their paths begin.
    EXPECT_TRUE(Await(Files.OpenFilesInFileExplorer(main, {record("photos2/b.jpg"), record("photos/c.jpg")})));
    EXPECT_EQ(bus.TakeCall("ShowItems").arguments().value(0).toStringList(),
              QStringList({"file://" + PathOf("photos/a.jpg"), "file://" + PathOf("photos/c.jpg")}));
}

TEST_F(FileCommands, WallpaperIsCopiedBeforeEarlierCopiesGoAndItsSourceIsSpared) {
    PrivateSessionBus bus;
    ChangeSettings([](SessionSettings& settings) { settings.OtherConfirmation = false; });
    const auto set = [&](const fs::path& source) {
        return Await(
            Workspace.ShellUserProfile().SetAsWallpaper(std::make_shared<CustomFile>(StorageFile::FromPath(source))));
    };
    // Fetches the recorded call and tells which file was handed to the desktop, which is the copy
    // and not the source.
    const auto given = [&] { return bus.PathOfDescriptor(bus.TakeCall("SetWallpaperFile").arguments().value(1)); };

    ASSERT_TRUE(set(Folder.Write("a.JPG", "picture")));
    const fs::path first = given();
    EXPECT_EQ(first.parent_path(), AppFolders::LocalData() / "wallpapers");
    // The source ends in .JPG, so the extension of the copy is put in lower case.
    EXPECT_EQ(first.extension(), ".jpg");
    EXPECT_FALSE(set(Folder / "missing.jpg"));
    // Makes the desktop decline. The command then returns false, although a copy under a new name
    // was already handed over.
    bus.PortalResponse = 1;
    EXPECT_FALSE(set(Folder.Write("declined.jpg")));
    EXPECT_NE(given(), first);
    bus.PortalResponse = 0;
    // The source is now itself an earlier copy. It must be read before old copies are cleared and
    // must not be cleared with them: the new file has the 7 bytes of "picture" and the source
    // still exists.
    ASSERT_TRUE(set(first));
    EXPECT_EQ(fs::file_size(given()), 7U);
    EXPECT_TRUE(fs::exists(first));
    ASSERT_TRUE(set(Folder / "a.JPG"));
    // With a source from elsewhere no earlier copy is spared, so only the newest remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(first.parent_path()), {}), 1);
}

// Without a bus, and without a program for the file or the folder, Open with and Show in folder say so.
TEST_F(FileCommands, WithoutABusOrAProgramTheDesktopsCommandsSaySo) {
    // No programs are added to it, so neither a chooser nor a program for the type can be found.
    const PrivateApplications desktop;
    OpenPhotos(1);
    EXPECT_FALSE(Await(Workspace.ShellUserProfile().SetAsLockScreen(Session.CurrentFile())));
    const Task<bool> opening = Files.OpenFileWith(Session.CurrentFile());
    AnswerDialog("No program to open this file was found.", "OK");
    EXPECT_FALSE(Await(opening));
    const Task<bool> showing = Files.OpenFilesInFileExplorer(Session.CurrentFile());
    AnswerDialog("No program to show the folder was found.", "OK");
    EXPECT_FALSE(Await(showing));
}

// Without the desktop's chooser, Open with offers the programs of the file's type, the default first and picked, and
// starts the one chosen with the file; one that cannot start, or that ends at once with an error, says so. Without a
// file manager on the bus, the folder opens in the program for folders.
TEST_F(FileCommands, WithoutTheDesktopsChooserOpenWithOffersTheProgramsOfTheType) {
    const PrivateApplications desktop;
    OpenPhotos(1);
    const CustomFilePtr photo = Session.CurrentFile();
    const fs::path viewer = desktop.AddRecorder("viewer");
    const fs::path editor = desktop.AddRecorder("editor");
    desktop.AddEntry("viewer.desktop", "Viewer", "image/jpeg;", viewer.native() + " %U");
    desktop.AddEntry("editor.desktop", "Editor", "image/jpeg;", editor.native() + " --edit %f");
    desktop.AddEntry("folders.desktop", "Folders", "inode/directory;", viewer.native() + " %f");
    desktop.SetAssociations("[Default Applications]\nimage/jpeg=viewer.desktop\n");
    // Lists the programs in the order of the dialog and marks the checked one, so order and choice
    // are compared together.
    const auto offered = [&] {
        QStringList names;
        for (const QRadioButton* choice : Workspace.CurrentlyOpenDialog()->findChildren<QRadioButton*>())
            names << choice->text() + (choice->isChecked() ? " picked" : "");
        return names;
    };

    // Cancelling starts nothing and gives false without a further message.
    Task<bool> opening = Files.OpenFileWith(photo);
    AnswerDialog("Choose the program to open \"img1.jpg\" with.", "Cancel");
    EXPECT_FALSE(Await(opening));
    opening = Files.OpenFileWith(photo);
    // Picking a program only checks its button; the dialog stays open, so its choices can be read
    // before Open is clicked.
    AnswerDialog("Choose the program to open \"img1.jpg\" with.", "Editor");
    EXPECT_EQ(offered(), QStringList({"Viewer (default)", "Editor picked"}));
    Click(*Workspace.CurrentlyOpenDialog(), "Open");
    EXPECT_TRUE(Await(opening));
    // The recorder adds its working directory after the arguments, so the last entry is the
    // current directory of the test.
    EXPECT_EQ(desktop.RecordedArguments(editor),
              std::vector<std::string>({"--edit", (Folder / "img1.jpg").native(), fs::current_path().native()}));

    opening = Files.OpenFileWith(photo);
    // Opened without picking anything, so the default is used. Choosing Editor the time before has
    // not changed that.
    AnswerDialog("Choose the program to open \"img1.jpg\" with.", "Open");
    EXPECT_TRUE(Await(opening));
    EXPECT_EQ(desktop.RecordedArguments(viewer),
              std::vector<std::string>({"file://" + (Folder / "img1.jpg").native(), fs::current_path().native()}));

    opening = Files.OpenFileWith(photo);
    AnswerDialog("Choose the program to open \"img1.jpg\" with.", "Editor");
    // Removed only after the dialog has offered it, so the failure comes from starting the program
    // and not from an incomplete list.
    fs::remove(editor);
    Click(*Workspace.CurrentlyOpenDialog(), "Open");
    AnswerDialog("Failed to start Editor.", "OK");
    EXPECT_FALSE(Await(opening));

    // One that ends at once with an error has not opened the file, and that is told in words.
    desktop.AddEntry("failing.desktop", "Failing", "image/jpeg;", "false %f");
    opening = Files.OpenFileWith(photo);
    AnswerDialog("Choose the program to open \"img1.jpg\" with.", "Failing");
    Click(*Workspace.CurrentlyOpenDialog(), "Open");
    AnswerDialog("Failing did not open img1.jpg: it ended at once, with exit status 1.", "OK");
    EXPECT_FALSE(Await(opening));

    // Nothing answers as a file manager here, so the entry for folders is used. It starts the
    // viewer with %f, which gives the folder's path and not that of the photo.
    EXPECT_TRUE(Await(Files.OpenFilesInFileExplorer(photo)));
    EXPECT_EQ(desktop.RecordedArguments(viewer),
              std::vector<std::string>({Folder.Path().native(), fs::current_path().native()}));
}

} // namespace
} // namespace Vistaloom::Testing
