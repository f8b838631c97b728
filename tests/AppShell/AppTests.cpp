#include "AppShell/App.h"
#include "AppShell/MainWindow.h"
#include "ColorPickers/CurrentCoordinateGraphic.h"
#include "ColorPickers/EyeDropperControl.h"
#include "CoreComponents/Flyouts/CustomFlyout.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/Flyouts/MenuRow.h"
#include "CoreDialogs/DialogBase.h"
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "ExportPanelComponents/ExportModifyComponent.h"
#include "Imaging/Effects/BuiltIn/TintEffectData.h"
#include "Imaging/Effects/BuiltInEffects.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Imaging/Effects/EffectDescriptor.h"
#include "Launch/AppWindowingHelper.h"
#include "MainView/MainPage.h"
#include "Panels/Effects/AddEffectMenu.h"
#include "Panels/Effects/EffectComponentBase.h"
#include "Panels/Effects/EffectsPanel.h"
#include "Panels/Effects/StandardEffectComponentOuter.h"
#include "Panels/Export/ExportPanel.h"
#include "Platform/AppFolders.h"
#include "Platform/File.h"
#include "Platform/FileCommit.h"
#include "Platform/Guid.h"
#include "Platform/PathText.h"
#include "QuickAccessItemsComponents/QuickAccessItemRow.h"
#include "Session/PhotoSession.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Stores/AppStoredDataManager.h"
#include "Storage/Effects/EffectManager.h"
#include "Storage/SavedEffects/SavedEffectFixtures.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"
#include "Support/KillAtRename.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Program/VirtualDisplay.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Theme/ProgramIcon.h"
#include "Theme/Theme.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Media/WorkspacePlaybackManager.h"
#include "Workspace/Tools/WorkspaceToolsManager.h"
#include "Workspace/Window/WorkspaceViewManager.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QSignalSpy>

#include <csignal>
#include <cstring>
#include <fstream>

#include <gmock/gmock.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>

namespace Vistaloom::Testing {
namespace {

void ChangeSettings(const std::function<void(AppSettings&)>& change) {
    auto& manager = AppSettingsManager::AppManager();
    Await(manager.EnsureLoaded());
    auto settings = manager.Settings();
    change(settings);
    ASSERT_TRUE(Await(manager.UpdateSettings(settings)));
}

/// The program reads each of its stores once a process. A test of what a start finds in the data folder needs a
/// process in which no earlier test has read them, as each test has when it runs on its own.
bool AreTheStoresUnread() {
    const std::initializer_list<const JsonStore*> stores{
        &ExportProfilesManager::AppManager(), &SavedEffectsManager::AppManager(), &AppStoredDataManager::AppManager()};
    return std::ranges::none_of(stores,
                                [](const JsonStore* store) { return store->HasLoaded() || store->IsSavingBlocked(); });
}

class AppTest : public testing::Test {
protected:
    AppTest() {
        // The programs that a test starts read the same settings file, so each test starts from the defaults.
        Await(AppSettingsManager::AppManager().ResetSettings());
        folder.Write("img1.jpg", MakeJpeg({.Color = Qt::red}));
        folder.Write("img2.jpg", MakeJpeg({.Color = Qt::green}));
        folder.Write("img10.JPG", MakeJpeg({.Color = Qt::blue}));
        folder.Write("a.txt");
    }

    QString PathOf(const char* name) const { return QString::fromStdString(folder / name); }
    void Launch(App& app, const std::vector<std::string>& arguments) const {
        Await(app.DoLaunch(CreateLaunchOptions(arguments, folder.Path())));
    }

    static bool Shows(const MainWindow& window, const QString& name) {
        return WaitUntil([&] {
            const auto file = window.Page().Workspace().Session().CurrentFile();
            return file && file->File()->Name() == name;
        });
    }

    /// The green picture, in a window with room for a panel beside it.
    MainWindow& LaunchGreen(App& app) const {
        Launch(app, {"img2.jpg"});
        MainWindow& window = *app.Windows().front();
        window.resize(1100, 800);
        return window;
    }

    /// Through the effects panel, opened with its key as a user does.
    static EffectDataPtr AddTint(MainWindow& window) {
        PressKey(window, Qt::Key_A, Qt::AltModifier);
        if (!WaitUntil([&] { return TryFind<EffectsPanel>(window); }))
            return nullptr;
        Click(window, "Add effect");
        for (const char* row : {"Color", "Tint"}) {
            if (!WaitUntil([&] { return TryFind(window, row); }))
                return nullptr;
            Click(window, row);
        }
        const EffectManager& effects = window.Page().Workspace().Effects().EffectManager();
        if (!WaitUntil([&] { return effects.Data() && effects.Data()->Root()->EffectList().size() == 1; }))
            return nullptr;
        Settle();
        return effects.Data()->Root()->EffectList()[0];
    }

    TemporaryFolder folder;
};

TEST_F(AppTest, AWindowSaysWhereItIsStepsAndPlays) {
    ChangeSettings([](AppSettings& settings) { settings.SavedSessionSettings.SlideshowInterval = 0.1; });
    App app;
    Launch(app, {"img2.jpg"});
    MainWindow& window = *app.Windows().front();
    window.resize(1000, 600);
    const auto reads = [&](const char* text) { return WaitUntil([&] { return ShowsText(window, text); }); };
    // The position is estimated before the list is ready for a step.
    ASSERT_TRUE(WaitUntil([&] {
        const QWidget* last = TryFind(window, "Last");
        return window.isActiveWindow() && last && last->isEnabled();
    }));
    EXPECT_TRUE(reads("2 of 3"));
    PressKey(window, Qt::Key_Right);
    EXPECT_TRUE(reads("img10.JPG") && reads("3 of 3"));

    PressKey(window, Qt::Key_Home);
    PressKey(window, Qt::Key_F5);
    EXPECT_TRUE(Shows(window, "img10.JPG"));

    Launch(app, {"--Neighbors", "1", "img2.jpg"});
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(*app.Windows().back(), "1 of 1"); }));
}

TEST_F(AppTest, ASlideshowGivesBackTheViewModeChosenBeforeIt) {
    using enum UIMediaViewModeOption;
    App app;
    Launch(app, {"img2.jpg"});
    MainWindow& window = *app.Windows().front();
    CombinedWorkspace& workspace = window.Page().Workspace();
    ASSERT_TRUE(WaitUntil([&] {
        const QWidget* last = TryFind(window, "Last");
        return window.isActiveWindow() && last && last->isEnabled();
    }));
    for (const UIMediaViewModeOption mode : {Sidebar, BottomBar, Grid}) {
        // As the View menu chooses it.
        workspace.View().SetCurrentViewMode(mode, true);
        PressKey(window, Qt::Key_P);
        EXPECT_TRUE(WaitUntil([&] { return workspace.IsPlayingSlideshow(); }));
        EXPECT_EQ(workspace.CurrentViewMode(), Single);
        PressKey(window, Qt::Key_P);
        EXPECT_TRUE(WaitUntil([&] { return !workspace.IsPlayingSlideshow(); }));
        PressKey(window, Qt::Key_F);
        EXPECT_EQ(workspace.CurrentViewMode(), mode);
        PressKey(window, Qt::Key_F);
    }
    // One chosen during the show stays.
    PressKey(window, Qt::Key_P);
    EXPECT_TRUE(WaitUntil([&] { return workspace.IsPlayingSlideshow(); }));
    workspace.View().SetCurrentViewMode(BottomBar, true);
    PressKey(window, Qt::Key_P);
    EXPECT_TRUE(WaitUntil([&] { return !workspace.IsPlayingSlideshow(); }));
    EXPECT_EQ(workspace.CurrentViewMode(), BottomBar);
}

TEST_F(AppTest, TheSettingDecidesWhichLaunchesGetANewWindow) {
    App app;
    Launch(app, {"img1.jpg"});
    Launch(app, {});
    ASSERT_EQ(app.Windows().size(), 2u);

    ChangeSettings(
        [](AppSettings& settings) { settings.StartupNewWindowOption = StartupNewWindowOption::FileActivated; });
    Launch(app, {});
    EXPECT_EQ(app.Windows().size(), 2u);
    Launch(app, {"img2.jpg"});
    ASSERT_EQ(app.Windows().size(), 3u);
    const MainWindow& third = *app.Windows().back();
    ASSERT_TRUE(Shows(third, "img2.jpg"));
    ASSERT_TRUE(WaitUntil([&] { return third.isActiveWindow(); }));

    ChangeSettings([](AppSettings& settings) { settings.StartupNewWindowOption = StartupNewWindowOption::Never; });
    Launch(app, {"--Subfolders"});
    EXPECT_TRUE(Shows(third, "img2.jpg"));
    Launch(app, {"img10.JPG"});
    EXPECT_TRUE(Shows(third, "img10.JPG"));
    Launch(app, {"--ConfigObject", "{nonsense"});
    EXPECT_TRUE(WaitUntil([&] { return third.Page().Workspace().CurrentlyOpenDialog(); }));
    EXPECT_EQ(app.Windows().size(), 3u);
}

// A long session: whole videos played in the first window with frame steps, skips and switches of their subtitle
// tracks, and then cut videos, H.264 in MKV and VP9 in WebM, each opened by a further start in a window of its own,
// played and closed. Each cut one says that it failed to decode, as it does in a program just started, while the first
// window's video, which stays open, is not told of their damage.
TEST_F(AppTest, CutVideosInFurtherWindowsOfALongSessionSayThatTheyFailed) {
    const auto subtitles = [&](const char* name, const char* words) {
        QString text;
        for (int second = 0; second < 6; ++second)
            text += QString("%1\n00:00:%2,000 --> 00:00:%2,900\n%3 %1\n\n")
                        .arg(second + 1)
                        .arg(second, 2, 10, QChar('0'))
                        .arg(words);
        return QString::fromStdString(folder.Write(name, text.toStdString()));
    };
    MakeVideo(folder / "plain.mkv", {.Size = {320, 240}, .Seconds = 6, .FramesPerSecond = 25, .HasSound = true});
    RunTool("ffmpeg",
            {"-v", "error", "-i", PathOf("plain.mkv"), "-i", subtitles("one.srt", "One"), "-i",
             subtitles("two.srt", "Two"), "-map", "0", "-map", "1", "-map", "2", "-c", "copy", PathOf("whole.mkv")});
    std::vector<std::string> cuts;
    for (const auto& [type, hasSound] :
         {std::pair{"mkv", true}, std::pair{"webm", false}, std::pair{"mkv", false}, std::pair{"webm", true}}) {
        const std::string whole = std::string("whole-") + (hasSound ? "sound." : "silent.") + type;
        MakeVideo(folder / whole, {.Size = {320, 240}, .Seconds = 4, .FramesPerSecond = 25, .HasSound = hasSound});
        const std::string bytes = folder.Read(whole);
        for (const double fraction : {0.3, 0.8}) {
            const std::string name = std::to_string(std::lround(fraction * 100)) + '-' + whole;
            folder.Write(name, std::string_view(bytes).substr(0, static_cast<std::size_t>(fraction * bytes.size())));
            cuts.push_back(name);
        }
    }

    // The bar stays while the video plays, for its menu of tracks.
    ChangeSettings([](AppSettings& settings) {
        settings.SavedSessionSettings.VideoSettings.ShowControls = ShowMediaControlsOption::Always;
    });
    App app;
    Launch(app, {"whole.mkv"});
    MainWindow& first = *app.Windows().front();
    first.resize(800, 600);
    WorkspacePlaybackManager& playback = first.Page().Workspace().Playback();
    ASSERT_TRUE(Shows(first, "whole.mkv"));
    ASSERT_TRUE(WaitUntil([&] { return playback.CurrentlyVisibleMediaIsVideo(); }));
    Settle();
    using enum MediaKnownSeekPosition;
    for (int round = 0; round < 3; ++round) {
        for (const auto position : {NextFrame, NextFrame, PreviousFrame, SkipForward, SkipBackward, NextFrame})
            playback.MediaGoToKnownSeekPosition(position);
        PressKey(first, Qt::Key_O);
        for (const char* track : {"Subtitle track 2", "Subtitle track 1", "Subtitle track 2"}) {
            ASSERT_TRUE(WaitUntil([&] { return TryFind(first, "Subtitles and audio tracks"); }))
                << ShownTexts(first).toStdString();
            Click(first, "Subtitles and audio tracks");
            ASSERT_TRUE(WaitUntil([&] { return TryFind(first, track); }));
            Click(first, track);
        }
        PressKey(first, Qt::Key_O);
        playback.MediaGoToKnownSeekPosition(Start);
    }
    Settle();

    for (const std::string& name : cuts) {
        SCOPED_TRACE(name);
        Launch(app, {name});
        ASSERT_EQ(app.Windows().size(), 2U);
        MainWindow& window = *app.Windows().back();
        window.resize(800, 600);
        ASSERT_TRUE(Shows(window, QString::fromStdString(name)));
        ASSERT_TRUE(WaitUntil([&] { return window.Page().Workspace().Playback().CurrentlyVisibleMediaIsVideo(); }));
        PressKey(window, Qt::Key_O);
        EXPECT_TRUE(WaitUntil([&] { return ShowsText(window, "Failed to decode the video."); }))
            << ShownTexts(window).toStdString();
        const QPointer closed = &window;
        window.close();
        ASSERT_TRUE(WaitUntil([&] { return !closed; }));
    }
    EXPECT_FALSE(ShowsText(first, "Failed to decode the video."));
}

TEST_F(AppTest, ClosingTheLastWindowEndsTheProgram) {
    App app;
    const QSignalSpy exited(&app, &App::Exited);
    Launch(app, {"img1.jpg"});
    AppWindowingHelper::OpenNewWindow(CreateLaunchOptions({"img2.jpg"}, folder.Path()));
    ASSERT_TRUE(WaitUntil([&] { return app.Windows().size() == 2; }));

    const QPointer first = app.Windows().front().get();
    AppWindowingHelper::CloseCurrentWindow(&first->Page());
    ASSERT_TRUE(WaitUntil([&] { return !first; }));
    EXPECT_TRUE(exited.isEmpty());

    app.Windows().front()->close();
    EXPECT_TRUE(WaitUntil([&] { return exited.size() == 1; }));
    EXPECT_TRUE(app.Windows().empty());
}

TEST_F(AppTest, StartingRemovesTheLeftoversOfKilledWritesInItsOwnFolders) {
    const auto leftover = [](const std::filesystem::path& in) {
        CreatePrivateFolder(in);
        const auto path = in / (".vistaloom-" + Guid::NewGuid().ToString().toStdString() + ".tmp");
        CommitFile(path, "a store whose rename was killed", NameCollisionOption::FailIfExists);
        return path;
    };
    const std::vector<std::filesystem::path> leftovers{leftover(AppFolders::LocalData()),
                                                       leftover(AppFolders::LocalData() / "logs"),
                                                       leftover(AppFolders::Temporary())};
    const App app;
    const auto gone = [](const std::filesystem::path& path) { return !exists(path); };
    EXPECT_TRUE(WaitUntil([&] { return std::ranges::all_of(leftovers, gone); }));
}

TEST_F(AppTest, StartingRemovesWhatAWriteKilledInItsRenameLeftInAPhotosFolder) {
    const auto photo = folder / "img1.jpg";
    const QByteArray old = ReadFile(photo);
    const auto hiddenFiles = [&] {
        return std::ranges::count_if(std::filesystem::directory_iterator(folder.Path()),
                                     [](const auto& entry) { return entry.path().filename().native()[0] == '.'; });
    };
    const auto dieInTheRename = [&] {
        const App app;
        KillAtNextRename();
        CommitFile(photo, MakeJpeg({.Color = Qt::cyan}), NameCollisionOption::ReplaceExisting);
    };
    EXPECT_EXIT(dieInTheRename(), testing::KilledBySignal(SIGSYS), "");
    ASSERT_EQ(hiddenFiles(), 1);

    const App app;
    EXPECT_TRUE(WaitUntil([&] { return hiddenFiles() == 0; }));
    EXPECT_EQ(ReadFile(photo), old);
}

TEST_F(AppTest, TheProgramStepsThroughAFolderServesASecondStartAndSavesWhenTerminated) {
    ChangeSettings(
        [](AppSettings& settings) { settings.StartupOption = StartupOption::ShowLastOpenedFileInLastOpenedFolder; });
    const VirtualDisplay display({800, 600});
    const auto shows = [&](QColor expected) {
        return WaitUntil([&] {
            const QColor color = display.PixelAt({320, 240});
            return std::abs(color.green() - expected.green()) + std::abs(color.blue() - expected.blue()) < 10;
        });
    };

    auto first = display.Start({PathOf("img2.jpg")});
    ASSERT_TRUE(shows(Qt::green));
    const auto second = display.Start({"--Neighbors", "1", PathOf("img1.jpg")});
    ASSERT_TRUE(second->waitForFinished());
    EXPECT_EQ(second->exitCode(), 0);
    ASSERT_TRUE(WaitUntil([&] { return display.WindowTitles().size() == 2; }));
    first->terminate();
    ASSERT_TRUE(first->waitForFinished());
    ExpectEndedAsBy(*first, SIGTERM);

    first = display.Start({PathOf("img2.jpg")});
    ASSERT_TRUE(shows(Qt::green));
    display.FocusWindow();
    // The key does nothing until the folder has been listed, and nothing more at its end.
    ASSERT_TRUE(WaitUntil([&] {
        display.PressKey("End");
        return display.PixelAt({320, 240}).blue() > 200;
    }));
    first->terminate();
    ASSERT_TRUE(first->waitForFinished());
    ExpectEndedAsBy(*first, SIGTERM);
    // A clean end leaves neither its socket nor its lock behind.
    for (const auto& entry : std::filesystem::directory_iterator(qgetenv("XDG_RUNTIME_DIR").toStdString()))
        EXPECT_FALSE(entry.path().filename().native().starts_with("vistaloom-")) << entry.path();

    ASSERT_TRUE(shows(Qt::black));
    first = display.Start({});
    EXPECT_TRUE(shows(Qt::blue));
}

// A start that the running program does not answer, as a stopped one does not, gives up soon and says why, in the
// theme of its windows, and starts no second program over its data: the first takes the next start once it goes on.
TEST_F(AppTest, AStartThatTheStoppedProgramCannotTakeSaysSoAndLeavesItsDataToIt) {
    ChangeSettings([](AppSettings& settings) { settings.SavedSessionSettings.Theme = CustomTheme::Light; });
    const VirtualDisplay display({800, 600});
    const auto first = display.Start({PathOf("img2.jpg")});
    ASSERT_TRUE(WaitUntil([&] { return display.WindowTitles().size() == 1; }));
    const auto stopped = static_cast<pid_t>(first->processId());
    ASSERT_EQ(kill(stopped, SIGSTOP), 0);
    const auto goOn = qScopeGuard([&] { kill(stopped, SIGCONT); });

    const auto second = display.Start({PathOf("img1.jpg")});
    // Its message, in a window of its own.
    ASSERT_TRUE(WaitUntil([&] {
        const QStringList titles = display.WindowTitles();
        return titles.size() == 2 && titles.back() == "Vistaloom";
    })) << display.WindowTitles().join(", ").toStdString();
    // Its margin, beside the text.
    const QPoint margin = display.NewestWindow().topLeft() + QPoint(4, 4);
    EXPECT_TRUE(WaitUntil([&] { return display.PixelAt(margin) == QColor(Theme::Colors(false).Panel); }))
        << display.PixelAt(margin).name().toStdString();
    // The program's own icon, not the generic one of a window that names none.
    const QImage icon = display.NewestWindowIcon();
    ASSERT_FALSE(icon.isNull());
    const QImage expected = CreateProgramIcon().pixmap(icon.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    const QPoint middle(icon.width() / 2, icon.height() / 2);
    EXPECT_EQ(icon.pixelColor(middle).name(), expected.pixelColor(middle).name());
    display.FocusWindow();
    display.PressKey("Escape");
    ASSERT_TRUE(second->waitForFinished());
    EXPECT_EQ(second->exitCode(), EXIT_FAILURE);

    ASSERT_EQ(kill(stopped, SIGCONT), 0);
    const auto third = display.Start({"--Neighbors", "1", PathOf("img1.jpg")});
    ASSERT_TRUE(third->waitForFinished());
    EXPECT_EQ(third->exitCode(), 0);
    EXPECT_TRUE(WaitUntil([&] { return display.WindowTitles().size() == 2; }));
    first->terminate();
    ASSERT_TRUE(first->waitForFinished());
    ExpectEndedAsBy(*first, SIGTERM);
}

/// The starts that a stopped program holds up: each says why it waits in one window, the first start's.
struct HeldUpStarts {
    std::unique_ptr<QProcess> Program;
    pid_t Stopped = 0;
    std::unique_ptr<QProcess> Waiting;
};

/// Stops the program that shows img2.jpg, and makes two starts that it cannot take, of img1.jpg and img10.JPG: the
/// second hands itself to the first, which waits in its window. Stopped is 0 where that does not come about. The
/// program, stopped or not, is killed as the result goes.
HeldUpStarts HoldUpTwoStarts(const VirtualDisplay& display, const std::function<QString(const char*)>& pathOf) {
    HeldUpStarts held{display.Start({pathOf("img2.jpg")})};
    if (!WaitUntil([&] { return display.WindowTitles().size() == 1; }))
        return held;
    const auto stopped = static_cast<pid_t>(held.Program->processId());
    if (kill(stopped, SIGSTOP) != 0)
        return held;
    held.Stopped = stopped;
    held.Waiting = display.Start({pathOf("img1.jpg")});
    const auto oneWindowWaits = [&] {
        const QStringList titles = display.WindowTitles();
        return titles.size() == 2 && titles.back() == "Vistaloom";
    };
    if (!WaitUntil(oneWindowWaits))
        held.Stopped = 0;
    const auto second = display.Start({pathOf("img10.JPG")});
    if (!second->waitForFinished() || second->exitCode() != 0 || !oneWindowWaits())
        held.Stopped = 0;
    return held;
}

/// The files that the display's windows show, by their titles, in order.
QStringList ShownFiles(const VirtualDisplay& display) {
    QStringList files;
    for (const QString& title : display.WindowTitles())
        files << title.section(" \u2014 ", 0, 0).remove(QChar(0x2068)).remove(QChar(0x2069));
    files.sort();
    return files;
}

// A start that the running program does not take waits in a window that says why and tries again: once the program
// answers, the start hands over and ends, with the start that shared its window, whose files open in the program.
TEST_F(AppTest, AStartThatWasNotTakenHandsOverOnceTheProgramAnswers) {
    const VirtualDisplay display({800, 600});
    HeldUpStarts held = HoldUpTwoStarts(display, [&](const char* name) { return PathOf(name); });
    ASSERT_NE(held.Stopped, 0) << display.WindowTitles().join(", ").toStdString();

    ASSERT_EQ(kill(held.Stopped, SIGCONT), 0);
    ASSERT_TRUE(held.Waiting->waitForFinished());
    EXPECT_EQ(held.Waiting->exitCode(), 0);
    EXPECT_TRUE(WaitUntil([&] { return ShownFiles(display) == QStringList{"img1.jpg", "img10.JPG", "img2.jpg"}; }))
        << display.WindowTitles().join(", ").toStdString();
    held.Program->terminate();
    ASSERT_TRUE(held.Program->waitForFinished());
    ExpectEndedAsBy(*held.Program, SIGTERM);
}

// Once the program that held the data folder has ended, however it ended, the start that waited for it becomes the
// program, and opens its files and those of the start that shared its window.
TEST_F(AppTest, AStartThatWasNotTakenBecomesTheProgramOnceItsHolderHasEnded) {
    const VirtualDisplay display({800, 600});
    HeldUpStarts held = HoldUpTwoStarts(display, [&](const char* name) { return PathOf(name); });
    ASSERT_NE(held.Stopped, 0) << display.WindowTitles().join(", ").toStdString();

    ASSERT_EQ(kill(held.Stopped, SIGKILL), 0);
    ASSERT_TRUE(held.Program->waitForFinished());
    EXPECT_TRUE(WaitUntil([&] { return ShownFiles(display) == QStringList{"img1.jpg", "img10.JPG"}; }))
        << display.WindowTitles().join(", ").toStdString();
    EXPECT_EQ(held.Waiting->state(), QProcess::Running);
    held.Waiting->terminate();
    ASSERT_TRUE(held.Waiting->waitForFinished());
    ExpectEndedAsBy(*held.Waiting, SIGTERM);
}

// Starts that wait meet also where no folder may be written for their socket, as with a data folder of mode 555, or one
// mounted read-only as here, and no runtime folder: while another program holds the data folder, three starts at once
// show one window and two of them end; once the holder lets go, the one that waited opens the files of all three.
TEST_F(AppTest, StartsThatWaitWithNoFolderToWriteMeetInOneWindow) {
    const VirtualDisplay display({800, 600});
    const std::filesystem::path data = AppFolders::LocalData();
    CreatePrivateFolder(data);
    const TemporaryFolder view, home;
    if (mount(data.c_str(), view.Path().c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "A bind mount cannot be made here: " << std::strerror(errno);
    const auto unmount = qScopeGuard([&] { umount2(view.Path().c_str(), MNT_DETACH); });
    ASSERT_EQ(mount(nullptr, view.Path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    std::filesystem::create_directory_symlink(view.Path(), home / "vistaloom");
    const int holder = open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    auto letGo = qScopeGuard([&] { close(holder); });

    const auto environment = [&](QProcessEnvironment& environment) {
        environment.insert("XDG_DATA_HOME", home.Path().c_str());
        environment.remove("XDG_RUNTIME_DIR");
    };
    std::vector<std::unique_ptr<QProcess>> starts;
    for (const char* name : {"img1.jpg", "img2.jpg", "img10.JPG"})
        starts.push_back(display.Start({PathOf(name)}, "vistaloom", environment));
    const auto running = [&] {
        return std::ranges::count_if(starts, [](const auto& start) { return start->state() != QProcess::NotRunning; });
    };
    ASSERT_TRUE(WaitUntil([&] { return running() == 1 && display.WindowTitles() == QStringList{"Vistaloom"}; }))
        << display.WindowTitles().join(", ").toStdString();
    for (const auto& start : starts)
        if (start->state() == QProcess::NotRunning)
            EXPECT_EQ(start->exitCode(), 0);

    close(holder);
    letGo.dismiss();
    EXPECT_TRUE(WaitUntil([&] { return ShownFiles(display) == QStringList{"img1.jpg", "img10.JPG", "img2.jpg"}; }))
        << display.WindowTitles().join(", ").toStdString();
    const auto program =
        std::ranges::find_if(starts, [](const auto& start) { return start->state() == QProcess::Running; });
    ASSERT_NE(program, starts.end());
    // It can save nothing on the read-only folder, and would ask about that as it ends.
    (*program)->kill();
    ASSERT_TRUE((*program)->waitForFinished());
}

/// In a child before it runs the program: every flock fails, as on a network share whose lock manager does not answer.
void FailLocks() {
    static sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_flock, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOLCK),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    static sock_fprog program{std::size(filter), filter};
    prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
    prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program);
}

// Over one data folder there is one program, whatever environment a start comes from: one from the desktop's, one
// without a runtime folder (as from ssh, su or cron) and one whose runtime folder may not be written all open in it.
// A start that cannot lock the data folder says why, and opens nothing beside it.
TEST_F(AppTest, OneProgramStartsFromAnyEnvironmentOverOneDataFolder) {
    const VirtualDisplay display({800, 600});
    const auto first = display.Start({PathOf("img2.jpg")});
    ASSERT_TRUE(WaitUntil([&] { return display.WindowTitles().size() == 1; }));

    const TemporaryFolder unwritable;
    ASSERT_EQ(chmod(unwritable.Path().c_str(), 0555), 0);
    const auto writable = qScopeGuard([&] { chmod(unwritable.Path().c_str(), 0700); });
    const std::vector<std::function<void(QProcessEnvironment&)>> environments = {
        [](QProcessEnvironment& environment) { environment.remove("XDG_RUNTIME_DIR"); },
        [&](QProcessEnvironment& environment) { environment.insert("XDG_RUNTIME_DIR", unwritable.Path().c_str()); },
    };
    for (qsizetype windows = 2; const auto& environment : environments) {
        SCOPED_TRACE(windows);
        const auto start = display.Start({PathOf("img1.jpg")}, "vistaloom", environment);
        ASSERT_TRUE(start->waitForFinished());
        EXPECT_EQ(start->exitCode(), 0);
        EXPECT_TRUE(WaitUntil([&] { return display.WindowTitles().size() == windows; }));
        ++windows;
    }

    const auto unlocked = display.Start({PathOf("img1.jpg")}, "vistaloom", {}, FailLocks);
    ASSERT_TRUE(WaitUntil([&] {
        const QStringList titles = display.WindowTitles();
        return titles.size() == 4 && titles.back() == "Vistaloom";
    })) << display.WindowTitles().join(", ").toStdString();
    display.FocusWindow();
    display.PressKey("Escape");
    ASSERT_TRUE(unlocked->waitForFinished());
    EXPECT_EQ(unlocked->exitCode(), EXIT_FAILURE);
    EXPECT_EQ(display.WindowTitles().size(), 3);

    first->terminate();
    ASSERT_TRUE(first->waitForFinished());
    ExpectEndedAsBy(*first, SIGTERM);
}

/// The decoding workers that `program` started, which are its children.
std::vector<pid_t> WorkersOf(pid_t program) {
    std::vector<pid_t> workers;
    for (const std::filesystem::path& process : std::filesystem::directory_iterator("/proc")) {
        pid_t id = 0, parent = 0;
        std::string name, state;
        if (std::ifstream(process / "stat") >> id >> name >> state >> parent && parent == program &&
            name == "(vistaloom-codec)")
            workers.push_back(id);
    }
    return workers;
}

/// What the process is doing, by the letter of /proc: "S" while it waits, "Z" when it is dead and not yet reaped. Empty
/// once it is gone.
std::string StateOf(pid_t process) {
    std::string name, state;
    pid_t id = 0;
    return std::ifstream("/proc/" + std::to_string(process) + "/stat") >> id >> name >> state ? state : "";
}

bool HasEnded(pid_t process) {
    const std::string state = StateOf(process);
    return state.empty() || state == "Z";
}

/// Copies of every socket that `process` holds, so that none of them closes when it ends.
std::vector<FileDescriptor> HoldSocketsOf(pid_t process) {
    std::vector<FileDescriptor> held;
    const FileDescriptor handle(int(syscall(SYS_pidfd_open, process, 0)));
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(process) + "/fd", ignored))
        if (std::filesystem::read_symlink(entry, ignored).native().starts_with("socket:"))
            held.emplace_back(int(syscall(SYS_pidfd_getfd, handle.Get(), std::stoi(entry.path().filename()), 0)));
    return held;
}

// A decoding worker ends with the program however the program ends, also one that cannot see its socket close, as one
// held up in a library cannot.
TEST_F(AppTest, DecodingWorkersEndWithAKilledProgram) {
    // A TIFF is read by a worker.
    const VirtualDisplay display({800, 600});
    const auto program =
        display.Start({QString::fromStdString(folder.Write("page.tif", MakeTiff({TestCardPage({64, 48})})))});
    const auto id = static_cast<pid_t>(program->processId());
    std::vector<pid_t> workers;
    // Waiting for a request, and so well past its start.
    ASSERT_TRUE(WaitUntil([&] {
        workers = WorkersOf(id);
        return !workers.empty() && std::ranges::all_of(workers, [](pid_t worker) { return StateOf(worker) == "S"; });
    }));
    const auto killed = qScopeGuard([&] {
        for (const pid_t worker : workers)
            kill(worker, SIGKILL);
    });
    const std::vector<FileDescriptor> held = HoldSocketsOf(id);
    if (std::ranges::any_of(held, [](const FileDescriptor& socket) { return !socket; }))
        GTEST_SKIP() << "The program's sockets cannot be copied here.";
    ASSERT_EQ(kill(id, SIGKILL), 0);
    ASSERT_TRUE(program->waitForFinished());
    EXPECT_TRUE(WaitUntil([&] { return std::ranges::all_of(workers, HasEnded); }));
}

TEST_F(AppTest, AnEffectEditorPicksItsColorFromThePictureWithoutItself) {
    App app;
    MainWindow& window = LaunchGreen(app);
    ASSERT_TRUE(Shows(window, "img2.jpg"));
    CombinedWorkspace& workspace = window.Page().Workspace();
    const auto tint = std::dynamic_pointer_cast<TintEffectData>(AddTint(window));
    ASSERT_TRUE(tint);

    auto& dropper = Find(Find<EffectsPanel>(window), "Pick a color from the image");
    ASSERT_TRUE(WaitUntil([&] { return dropper.isEnabled(); }));
    Click(dropper);
    ASSERT_EQ(workspace.Tools().SelectedTool(), WorkspaceTool::EyeDropper);
    // The tint is off while it is picked for, so that the colour is the picture's own.
    EXPECT_FALSE(tint->IsEnabled);
    Click(window, QPoint(200, 400));
    ASSERT_TRUE(WaitUntil([&] { return !workspace.Tools().SelectedTool() && tint->Color.Y > 0.5F; }));
    EXPECT_GT(tint->Color.Y, 0.97F);
    EXPECT_LT(tint->Color.X, 0.1F);
    EXPECT_LT(tint->Color.Z, 0.1F);
    EXPECT_TRUE(tint->IsEnabled);
    EXPECT_TRUE(workspace.Effects().AreEffectsVisible());

    // Every editor's dropper can pick: one card of each kind.
    auto& panel = Find<EffectsPanel>(window);
    for (const EffectDescriptor* kind : BuiltInEffects())
        panel.AddEffect(kind->Create(), nullptr, SavedEffectSourceNone, false, nullptr, true);
    Settle();
    // The two rows that show only in a mode: saturation towards a colour, and hue-saturation on one range.
    Choose(Find<QComboBox>(panel, "Saturate"), "From color");
    Choose(Find<QComboBox>(panel, "Colors to change"), "Reds");
    const auto droppers = panel.findChildren<EyeDropperControl*>();
    EXPECT_GE(droppers.size(), 9);
    for (EyeDropperControl* each : droppers) {
        const auto* card = qobject_cast<const EffectComponentBase*>(each->parentWidget());
        for (QWidget* above = each; !card && above; above = above->parentWidget())
            card = qobject_cast<const EffectComponentBase*>(above);
        ASSERT_TRUE(card);
        const EffectDataPtr effect = card->EffectData();
        SCOPED_TRACE(std::string(effect->Descriptor().Kind));
        if (!each->isVisible())
            Click(qobject_cast<const StandardEffectComponentOuter*>(card)->CollapseButton());
        QSignalSpy picked(each, &EyeDropperControl::ColorPicked);
        Click(*each);
        ASSERT_EQ(workspace.Tools().SelectedTool(), WorkspaceTool::EyeDropper);
        EXPECT_FALSE(effect->IsEnabled);
        Click(window, QPoint(200, 400));
        EXPECT_TRUE(WaitUntil([&] { return !workspace.Tools().SelectedTool() && picked.size() == 1; }));
        EXPECT_TRUE(effect->IsEnabled);
    }
}

TEST_F(AppTest, TheEffectSettingsOfThePanelTickWithTheMouseBesideAnEffect) {
    App app;
    MainWindow& window = LaunchGreen(app);
    ASSERT_TRUE(Shows(window, "img2.jpg"));
    ASSERT_TRUE(AddTint(window));
    auto& panel = Find<EffectsPanel>(window);
    Click(panel, "Effect settings");
    const auto& settings = window.Page().Workspace().Settings().EffectsSettings;
    auto& keep = Find(panel, "Carry the effects over to a file that has none of its own");
    for (const bool ticked : {true, false, true}) {
        Click(keep);
        EXPECT_TRUE(WaitUntil([&] { return settings.KeepEffects == ticked && keep.isChecked() == ticked; }));
    }
}

TEST_F(AppTest, EscapeOrAnotherPanelEndsTheInspectorsPick) {
    App app;
    MainWindow& window = LaunchGreen(app);
    ASSERT_TRUE(Shows(window, "img2.jpg"));
    const WorkspaceToolsManager& tools = window.Page().Workspace().Tools();
    const auto startPick = [&] {
        PressKey(window, Qt::Key_K, Qt::AltModifier);
        // The panel fills in as it opens; the button is there to click once it shows.
        if (!WaitUntil([&] { return TryFind(window, "Pick a point on the image"); }))
            return false;
        Click(window, "Pick a point on the image");
        MoveTo(window, {200, 400});
        return WaitUntil([&] {
            return tools.SelectedTool() == WorkspaceTool::CoordinatePicker &&
                   TryFind<CurrentCoordinateGraphic>(window) && !TryFind(window, "Settings");
        });
    };
    const auto ended = [&] {
        return WaitUntil([&] {
            return !tools.SelectedTool() && !TryFind<CurrentCoordinateGraphic>(window) && TryFind(window, "Settings");
        });
    };

    ASSERT_TRUE(startPick());
    PressKey(window, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(ended());
    EXPECT_TRUE(TryFind<EffectsPanel>(window));

    ASSERT_TRUE(startPick());
    PressKey(window, Qt::Key_Escape);
    EXPECT_TRUE(ended());
    EXPECT_TRUE(TryFind(window, "Pick a point on the image"));
}

// A folder in the settings file's place is moved aside by the start's own write, before the user hears of it: the
// notice says where it went, and it is there whole.
TEST(AppStart, AFolderInTheSettingsPlaceIsToldOfWhereTheStartMovedIt) {
    AppSettingsManager& settings = AppSettingsManager::AppManager();
    if (settings.HasLoaded() || settings.IsSavingBlocked())
        GTEST_SKIP() << "An earlier test in this process has read the settings.";
    CreatePrivateFolder(AppFolders::LocalData());
    const std::filesystem::path file = AppFolders::LocalData() / "settings.json";
    create_directories(file / "keep");
    CommitFile(file / "keep" / "notes.txt", "mine", NameCollisionOption::FailIfExists);
    const TemporaryFolder folder;
    folder.Write("img1.jpg", MakeJpeg({.Color = Qt::red}));

    App app;
    Await(app.DoLaunch(CreateLaunchOptions({"img1.jpg"}, folder.Path())));
    const CombinedWorkspace& workspace = app.Windows().front()->Page().Workspace();
    const auto notice = [&] { return qobject_cast<DialogBase*>(workspace.CurrentlyOpenDialog()); };
    ASSERT_TRUE(WaitUntil([&] { return notice() && notice()->Title() == "Settings"; }));
    ASSERT_TRUE(settings.FileReadFailure());
    const std::filesystem::path aside = settings.FileReadFailure()->Backup;
    EXPECT_EQ(notice()->Message(),
              "Your settings could not be read, so the defaults are in use. " + ToDisplayText(file) +
                  ": Is a directory. It has been moved aside, as it was, to " + ToDisplayText(aside) + ".");
    EXPECT_EQ(ReadFile(aside / "keep" / "notes.txt"), "mine");
    EXPECT_TRUE(is_regular_file(file));
}

TEST_F(AppTest, AfterARestartEveryListShowsWhatItsStoreHolds) {
    if (!AreTheStoresUnread())
        GTEST_SKIP() << "An earlier test in this process has read the program's stores.";
    // What an earlier run left in the data folder, written by stores of their own.
    {
        SavedEffectsManager library;
        ASSERT_EQ(Await(library.AddSavedEffect(SavedGroup("Warm look"))).Change, SavedEffectsChange::Saved);
        ExportProfilesManager profiles;
        Await(profiles.EnsureLoaded());
        auto profile = std::make_shared<ExportProfile>();
        profile->Name = "Seaside web";
        ASSERT_TRUE(profiles.AddExportProfile(profile));
        ASSERT_TRUE(Await(profiles.SaveIfNeeded()));
        AppStoredDataManager lists("app-stored-data.json");
        Await(lists.EnsureLoaded());
        std::filesystem::create_directory(folder / "Holidays");
        lists.QuickAccessItems().AddItem(
            {.ItemType = QuickAccessItemType::Folder, .Folder = StorageFolder::FromPath(folder / "Holidays")});
        ASSERT_TRUE(Await(lists.SaveIfNeeded()));
    }

    App app;
    Launch(app, {"img1.jpg"});
    MainWindow& window = *app.Windows().front();
    window.resize(1200, 800);
    ASSERT_TRUE(Shows(window, "img1.jpg"));

    PressKey(window, Qt::Key_Q);
    EXPECT_TRUE(WaitUntil([&] { return TryFind<QuickAccessItemRow>(window, "Holidays"); }));
    PressKey(window, Qt::Key_Q);

    PressKey(window, Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(WaitUntil([&] { return TryFind<EffectsPanel>(window); }));
    EffectsPanel& effects = Find<EffectsPanel>(window);
    ASSERT_TRUE(WaitUntil([&] { return TryFind(effects, "Add effect"); }));
    Click(effects, "Add effect");
    // The menu opens as its lists come in.
    ASSERT_TRUE(WaitUntil([&] {
        const CustomFlyout* flyout = effects.AddMenu().Flyout();
        return flyout && TryFind(*flyout->Content(), "My effect groups");
    }));
    Click(*effects.AddMenu().Flyout()->Content(), "My effect groups");
    FlyoutMenu& groups = effects.AddMenu().SavedEffectsMenu();
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(groups, "Warm look"); }));
    EXPECT_FALSE(ShowsText(groups, "Groups that you save appear here."));
    EXPECT_TRUE(Find<MenuRow>(groups, "Export list...").isEnabled());
    EXPECT_TRUE(Find<MenuRow>(groups, "Clear list...").isEnabled());
    effects.AddMenu().Hide();

    PressKey(window, Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(WaitUntil([&] { return TryFind<ExportPanel>(window) && TryFind(window, "Profiles"); }));
    Click(window, "Profiles");
    Click(window, "Load");
    EXPECT_TRUE(WaitUntil([&] { return ShowsText(window, "Seaside web"); }));
}

TEST_F(AppTest, RightAfterAStartTheDefaultProfileLoadsFromTheStoredList) {
    if (!AreTheStoresUnread())
        GTEST_SKIP() << "An earlier test in this process has read the program's stores.";
    // A long list takes the store a while to read, long enough for a user to ask for the default before it is in.
    {
        ExportProfilesManager profiles;
        Await(profiles.EnsureLoaded());
        for (int i = 0; i < 3000; ++i) {
            auto filler = std::make_shared<ExportProfile>();
            filler->Name = QStringLiteral("Print %1").arg(i);
            ASSERT_TRUE(profiles.AddExportProfile(filler));
        }
        auto profile = std::make_shared<ExportProfile>();
        profile->Name = "Seaside web";
        profile->ExportFormat = CustomExportImageFormat::Png;
        ASSERT_TRUE(profiles.AddExportProfile(profile));
        ASSERT_TRUE(Await(profiles.SaveIfNeeded()));
    }
    ChangeSettings([](AppSettings& settings) { settings.DefaultExportProfile = "Seaside web"; });

    App app;
    Launch(app, {"img1.jpg"});
    MainWindow& window = *app.Windows().front();
    window.resize(1200, 800);
    // The export key needs a current file; the profiles are still being read when it has one.
    ASSERT_TRUE(Shows(window, "img1.jpg"));
    PressKey(window, Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(WaitUntil([&] { return TryFind<ExportPanel>(window) && TryFind(window, "Profiles"); }));
    Click(window, "Profiles");
    Click(window, "Load the default profile, Seaside web");
    const ExportModifyComponent& modify = Find<ExportPanel>(window).Modify();
    EXPECT_TRUE(WaitUntil(
        [&] { return modify.AssociatedExportProfile() && modify.AssociatedExportProfile()->Name == "Seaside web"; }));
    Settle();
    ASSERT_TRUE(modify.AssociatedExportProfile());
    EXPECT_EQ(modify.AssociatedExportProfile()->Name, "Seaside web");
    EXPECT_EQ(modify.CreateExportProfileFromCurrentOptions(false).ExportFormat, CustomExportImageFormat::Png);
}

} // namespace
} // namespace Vistaloom::Testing
