/*
 * Starts the page with arguments, links or startup settings and checks which file is shown, how
 * many are listed and what the message says. The tests share a folder of small files made by the
 * fixture, and some add special, broken or locked ones. A case with a message waits for it and for
 * the list, compares both, and closes the message before the next launch, as a dialog left open
 * could be taken for the next one's.
 */
#include "PanelCommonComponents/PanelBase.h"
#include "Support/Page/TestMainPage.h"
#include "Support/WithoutPrivileges.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"

#include <QLabel>
#include <QScopeGuard>
#include <QUrl>

#include <sys/stat.h>

namespace Vistaloom::Testing {
namespace {

class PageLaunch : public testing::Test, public TestMainPage {
protected:
    PageLaunch() {
        // The names are chosen for the tests: 10 sorts after 2 only when numbers are compared as
        // numbers, one extension is in capitals, the dot in Trip.2024 could pass for an extension,
        // and the two photos in nested folders share a name.
        for (const char* name : {"img1.jpg", "img2.jpg", "img10.JPG", "Trip.2024/a.jpg", "Trip.2024/day/a.jpg"})
            Folder.Write(name, MakeJpeg());
        Folder.Write("a.txt", "text");
    }

    bool WaitForDialogSaying(const QString& text) {
        // The dialog is looked up anew at each poll, and each label is searched by itself, so a
        // text spread over two labels is not found.
        return WaitUntil([&] {
            const QWidget* dialog = Workspace().CurrentlyOpenDialog();
            return dialog && std::ranges::any_of(dialog->findChildren<QLabel*>(),
                                                 [&](const QLabel* label) { return label->text().contains(text); });
        });
    }

    /// A launch whose message says each of `Says`, and that shows `Shown` then, or nothing.
    struct Told {
        std::vector<std::string> Arguments;
        std::vector<QString> Says;
        const char* Shown;
    };

    /// Launches, and leaves the message open once it and what is listed are as told.
    void LaunchAndExpect(const Told& told) {
        // A failed ASSERT in here ends this helper and not the test that called it, so the caller
        // still goes on to close the message.
        Launch(told.Arguments);
        for (const QString& text : told.Says)
            EXPECT_TRUE(WaitForDialogSaying(text)) << text.toStdString();
        ASSERT_TRUE(WaitUntilListed());
        if (told.Shown)
            EXPECT_EQ(CurrentName(), told.Shown);
        else
            EXPECT_TRUE(Session().FilesFiltered().empty());
    }

    void CloseTheMessage() {
        PressKey(Window, Qt::Key_Escape);
        EXPECT_EQ(Workspace().CurrentlyOpenDialog(), nullptr);
    }
};

TEST_F(PageLaunch, ShowsTheFileAndStepsThroughItsFolder) {
    Open("img2.jpg");
    // The order is img1, img2, img10, which puts img2.jpg at index 1; sorted as plain text, img10
    // would come before it and the index would be 2. The text file and the photos in subfolders
    // are not counted.
    EXPECT_EQ(Session().CurrentFileFilteredIndex(), 1);
    EXPECT_EQ(Session().FilesFiltered().size(), 3U);
    EXPECT_GT(ColorAt({300, 200}).red(), 200);
    EXPECT_EQ(ColorAt({5, 300}), QColor(Qt::black));

    PressKey(Window, Qt::Key_Right);
    EXPECT_TRUE(WaitUntilShown("img10.JPG"));
}

TEST_F(PageLaunch, ListsWhatTheArgumentsAskFor) {
    // With --Neighbors 1 the file is listed alone, with 2 its folder is listed too. Trip.2024
    // gives 1 photo by itself and 2 with --Subfolders; the count tells these apart, as both photos
    // are called a.jpg. In the last case the missing path drops out, and the first path stays the
    // one shown, ahead of img1.jpg.
    const struct {
        std::vector<std::string> Arguments;
        const char* Shown;
        std::size_t Count;
    } cases[] = {
        {{"--Input", "img2.jpg", "--Neighbors", "1"}, "img2.jpg", 1},
        {{"--Input", "img2.jpg", "--Neighbors", "2"}, "img2.jpg", 3},
        {{"Trip.2024"}, "a.jpg", 1},
        {{"--Input", "Trip.2024", "--Subfolders"}, "a.jpg", 2},
        {{"img10.JPG", "gone.jpg", "img1.jpg"}, "img10.JPG", 2},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::PrintToString(each.Arguments));
        Launch(each.Arguments);
        ASSERT_TRUE(WaitUntilListed());
        ASSERT_EQ(CurrentName(), each.Shown);
        EXPECT_TRUE(WaitUntilShown(each.Shown));
        EXPECT_EQ(Session().FilesFiltered().size(), each.Count);
    }
}

TEST_F(PageLaunch, ReportsOptionsThatCannotBeReadAndStartsEmpty) {
    // The text is ten characters long and stops where a value is due, so the error is placed just
    // past its end, at column 11.
    Folder.Write("broken.json", "{\"Input\": ");
    const QString file = QString::fromStdString(Folder / "broken.json");
    for (const auto& [arguments, says, why] :
         {std::tuple{std::vector<std::string>{"--Config", "broken.json"}, file,
                     "The JSON text ends before it is complete, at line 1, column 11."},
          {{"--ConfigObject", "{nonsense"}, "", "The text is not valid JSON near line 1, column 3."}}) {
        Launch(arguments);
        EXPECT_TRUE(WaitForDialogSaying("The launch options could not be read."));
        // The user is told which file to mend, and where, in the program's words.
        EXPECT_TRUE(WaitForDialogSaying(says));
        EXPECT_TRUE(WaitForDialogSaying(why));
        // A launch that failed must not leave the session waiting for files.
        EXPECT_FALSE(Session().IsLoadingSession());
        PressKey(Window, Qt::Key_Escape);
        EXPECT_EQ(Workspace().CurrentlyOpenDialog(), nullptr);
    }
}

// Given as a file or through an option, a path that leads to no file or folder, or to a file of a type that is not
// opened, says what it is instead of opening another file of its folder.
TEST_F(PageLaunch, SaysWhenThePathIsNoFileOrFolderThatOpens) {
    // Opening a pipe for reading normally waits until something opens it for writing, so a launch
    // that opened this one to look inside could hang.
    ASSERT_EQ(mkfifo((Folder / "pipe").c_str(), 0600), 0);
    // The link has a photo's name but leads to a device that can be read without end, so the
    // target's kind must be found before its content is read.
    std::filesystem::create_symlink("/dev/zero", Folder / "zero.jpg");
    // A real JPEG under this name: the refusal rests on the extension and not on the content.
    Folder.Write("star.avifs", MakeJpeg());
    for (const auto& [path, says] : {std::pair{"img3.jpg", "The file or folder could not be found."},
                                     {"pipe", "Only files and folders can be opened, and this is a pipe."},
                                     {"zero.jpg", "Only files and folders can be opened, and this is a device."},
                                     {"a.txt", "The file type is not supported."},
                                     {"star.avifs", "The file type is not supported."}}) {
        for (const bool asOption : {false, true}) {
            SCOPED_TRACE(std::string(path) + (asOption ? " after --Input" : ""));
            Launch(asOption ? std::vector<std::string>{"--Input", path} : std::vector<std::string>{path});
            EXPECT_TRUE(WaitForDialogSaying(says));
            EXPECT_TRUE(WaitForDialogSaying(QString::fromStdString(Folder / path)));
            EXPECT_TRUE(Session().FilesFiltered().empty());
            PressKey(Window, Qt::Key_Escape);
            EXPECT_EQ(Workspace().CurrentlyOpenDialog(), nullptr);
        }
    }
}

// A file of a type that the settings do not show, by the file types to show or with video off, is told so in place of
// another file of its folder, which would be shown; the rest of the paths open.
TEST_F(PageLaunch, SaysWhenTheSettingsShowNoFilesOfTheType) {
    Folder.Write("b.png", MakePng());
    Folder.Write("clip.mp4", "Not read.");
    // Two grounds for refusal are kept apart: jpg is missing from the list, while mp4 is in it and
    // is ruled out by the video setting alone.
    ChangeSettings([](SessionSettings& settings) {
        settings.FileTypeFilterOption = FileTypeFilterOption::Custom;
        settings.FileTypeFilterString = "png, mp4";
        settings.IsVideoEnabled = false;
    });
    // A path refused on its own is told with the reason first and the path below a blank line;
    // among several paths the path comes first, then its reason.
    const auto alone = [&](const char* name) {
        return "The settings show no files of this type.\n\n" + QString::fromStdString(Folder / name);
    };
    const Told cases[] = {
        {{"img2.jpg"}, {alone("img2.jpg")}, nullptr},
        {{"--Input", "img2.jpg", "--Neighbors", "2"}, {alone("img2.jpg")}, nullptr},
        {{"clip.mp4"}, {alone("clip.mp4")}, nullptr},
        {{"img2.jpg", "b.png"},
         {"One of the files and folders could not be opened:",
          QString::fromStdString(Folder / "img2.jpg") + "\nThe settings show no files of this type."},
         "b.png"},
    };
    for (const Told& each : cases) {
        SCOPED_TRACE(testing::PrintToString(each.Arguments));
        LaunchAndExpect(each);
        EXPECT_EQ(CurrentName(), each.Shown ? each.Shown : "");
        EXPECT_EQ(Session().FilesFiltered().size(), each.Shown ? 1U : 0U);
        CloseTheMessage();
    }
}

// Of several paths, every one that cannot be opened is told in one message, each with its reason, and the rest open.
TEST_F(PageLaunch, TellsEachPathThatCannotBeOpenedAndOpensTheRest) {
    ASSERT_EQ(mkfifo((Folder / "pipe").c_str(), 0600), 0);
    // Plain words under a video's name still count as opened here, which leaves 2 of 3 that
    // failed.
    Folder.Write("words.mp4", "Only words.");
    const QString pipe =
        QString::fromStdString(Folder / "pipe") + "\nOnly files and folders can be opened, and this is a pipe.";
    const QString gone = QString::fromStdString(Folder / "gone.jpg") + "\nThe file or folder could not be found.";
    // The heading depends on the count: 2 failures of 3 are given in numbers, a single one as "One
    // of", and when nothing opens it is "None of".
    const struct {
        std::vector<std::string> Arguments;
        const char* Says;
        std::vector<QString> Reasons;
        const char* Shown;
    } cases[] = {
        {{"pipe", "gone.jpg", "words.mp4"},
         "2 of the 3 files and folders could not be opened:",
         {pipe, gone},
         "words.mp4"},
        {{"gone.jpg", "img2.jpg"}, "One of the files and folders could not be opened:", {gone}, "img2.jpg"},
        {{"pipe", "gone.jpg"}, "None of the files and folders could be opened:", {pipe, gone}, nullptr},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::PrintToString(each.Arguments));
        Launch(each.Arguments);
        EXPECT_TRUE(WaitForDialogSaying(each.Says));
        for (const QString& reason : each.Reasons)
            EXPECT_TRUE(WaitForDialogSaying(reason)) << reason.toStdString();
        ASSERT_TRUE(WaitUntilListed());
        if (each.Shown) {
            EXPECT_EQ(CurrentName(), each.Shown);
            EXPECT_EQ(Session().FilesFiltered().size(), 1U);
        } else {
            EXPECT_TRUE(Session().FilesFiltered().empty());
        }
        PressKey(Window, Qt::Key_Escape);
        EXPECT_EQ(Workspace().CurrentlyOpenDialog(), nullptr);
    }
}

// A folder that cannot be read would list nothing: it is told with its reason like any other path, alone (then the
// window starts as it does without inputs, on its welcome page) or among others, given as an argument or by a link.
class UnprivilegedPageLaunch : private WithoutPrivileges, public PageLaunch {
protected:
    // The superuser can read a folder whatever its permissions say, and would not meet the
    // refusal. WithoutPrivileges is the first base, so it is constructed before the page's fixture
    // and destroyed after it.
    UnprivilegedPageLaunch() {
        Features.Panels[PanelType::WelcomePanel] = [](const WindowContext& context) {
            return new PanelBase(PanelType::WelcomePanel, "Welcome", context.Workspace,
                                 context.Workspace.SettingsManager());
        };
    }
};

TEST_F(UnprivilegedPageLaunch, TellsAFolderThatCannotBeRead) {
    Folder.Write("locked/a.jpg", MakeJpeg());
    std::filesystem::permissions(Folder / "locked", std::filesystem::perms::none);
    // The guard gives the rights back on each way out of the test, a failed ASSERT included,
    // before the fixture is destroyed; without them the folder could not be emptied.
    const auto unlock =
        qScopeGuard([&] { std::filesystem::permissions(Folder / "locked", std::filesystem::perms::owner_all); });
    const QString locked = QString::fromStdString(Folder / "locked");
    const QString alone = "Permission denied.\n\n" + locked;
    // In the link the path is percent-encoded, so its slashes travel as %2F. In the last case
    // gone.jpg fails too, which makes 2 of 3.
    const Told cases[] = {
        {{"locked"}, {alone}, nullptr},
        {{"vistaloom:?Input=" + QUrl::toPercentEncoding(locked).toStdString()}, {alone}, nullptr},
        {{"img2.jpg", "locked", "gone.jpg"},
         {"2 of the 3 files and folders could not be opened:", locked + "\nPermission denied."},
         "img2.jpg"},
    };
    for (const Told& each : cases) {
        SCOPED_TRACE(testing::PrintToString(each.Arguments));
        LaunchAndExpect(each);
        // The page is waited for while the message is still open, so it must come up without the
        // message being closed first.
        if (!each.Shown)
            EXPECT_TRUE(WaitUntil([&] { return Workspace().IsPanelOpen(PanelType::WelcomePanel); }));
        CloseTheMessage();
    }
}

TEST_F(PageLaunch, AsksBeforeALinkTouchesTheNetwork) {
    // %3A%2F%2F stands for a colon and two slashes, so both values point to a network share, one
    // as the input and one as the options.
    for (const char* link :
         {"vistaloom:?Input=smb%3A%2F%2Fhost%2Fa.jpg", "vistaloom:?Config=smb%3A%2F%2Fhost%2Fa.json"}) {
        SCOPED_TRACE(link);
        Launch({link});
        ASSERT_TRUE(WaitForDialogSaying("The input provided may be on a network drive."));
        // After the refusal the launch still has to finish, with an empty list and no second
        // message.
        Click(*Workspace().CurrentlyOpenDialog(), "No");
        ASSERT_TRUE(WaitUntilListed());
        EXPECT_TRUE(Session().FilesFiltered().empty());
        EXPECT_EQ(Workspace().CurrentlyOpenDialog(), nullptr);
    }
}

TEST_F(PageLaunch, FollowsTheStartupSettings) {
    // img2.jpg is not the first of its folder, so showing it proves that the chosen file is
    // followed and not just the folder.
    ChangeAppSettings([&](AppSettings& settings) {
        settings.StartupOption = StartupOption::ShowSpecifiedFileInSpecifiedFolder;
        settings.StartupFolder.Choose(StorageFolder::FromPath(Folder.Path()));
        settings.StartupFile.Choose(StorageFile::FromPath(Folder / "img2.jpg"));
        settings.AutoPlayOnStartup = true;
        settings.SavedSessionSettings.SlideshowInterval = 1000;
    });
    Launch();
    EXPECT_TRUE(WaitUntilShown("img2.jpg"));
    EXPECT_TRUE(WaitUntil([&] { return Workspace().IsPlayingSlideshow(); }));

    Open("img1.jpg");
    EXPECT_TRUE(WaitUntil([&] { return Workspace().IsPlayingSlideshow(); }));
}

TEST_F(PageLaunch, CanBeClosedAtAnyMoment) {
    // Each round destroys the page one step of queued work later, from none to five, so that work
    // still queued finds its page gone. The page is built directly to let nothing else run in
    // between.
    for (int turns = 0; turns < 6; ++turns) {
        Page = std::make_unique<MainPage>(Features, CreateLaunchOptions({"img1.jpg"}, Folder.Path()), Window);
        for (int turn = 0; turn < turns; ++turn)
            RunQueuedWork();
        Page.reset();
    }
    Open("img1.jpg");
}

} // namespace
} // namespace Vistaloom::Testing
