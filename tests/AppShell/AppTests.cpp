#include "AppShell/App.h"
#include "AppShell/MainWindow.h"
#include "Launch/AppWindowingHelper.h"
#include "MainView/MainPage.h"
#include "Platform/AppFolders.h"
#include "Platform/FileCommit.h"
#include "Platform/Guid.h"
#include "Session/PhotoSession.h"
#include "Settings/Stores/AppSettingsManager.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Program/VirtualDisplay.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Workspace/CombinedWorkspace.h"

#include <QSignalSpy>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

void ChangeSettings(const std::function<void(AppSettings&)>& change) {
    auto& manager = AppSettingsManager::AppManager();
    Await(manager.EnsureLoaded());
    auto settings = manager.Settings();
    change(settings);
    ASSERT_TRUE(Await(manager.UpdateSettings(settings)));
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
    EXPECT_EQ(first->exitCode(), 0);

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
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);

    ASSERT_TRUE(shows(Qt::black));
    first = display.Start({});
    EXPECT_TRUE(shows(Qt::blue));
}

} // namespace
} // namespace Vistaloom::Testing
