#include "CoreComponents/IconButton.h"
#include "CoreComponents/TextBox.h"
#include "MainFlyouts/Bar/MediaInfoLine.h"
#include "MenuWindow.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

namespace Vistaloom {
namespace {

using namespace Testing;
using testing::MatchesRegex;

TEST(MenuBar, StepsThroughTheFilesAndSaysWhereItIs) {
    MenuWindow window;
    EXPECT_FALSE(Find(window, "Previous").isEnabled());
    Click(window, "Next");
    EXPECT_TRUE(window.Shows("img2.jpg") && window.Shows("2 of 3"));
    EXPECT_EQ(window.windowTitle(), "img2.jpg \u2014 Vistaloom");
    Click(window, "Last");
    EXPECT_TRUE(window.Shows("3 of 3"));
    EXPECT_FALSE(Find(window, "Next").isEnabled());

    Click(window, "First");
    Click(window, "Play");
    EXPECT_FALSE(window.Workspace().IsMainMenuOpen());
    window.Workspace().ToggleMainMenu(true);
    EXPECT_FALSE(TryFind(window, "Play"));
    Click(window, "Pause");
    EXPECT_FALSE(window.Workspace().IsPlayingSlideshow());

    Await(
        window.Session().RemoveFiles({window.Session().FilesFiltered()[1], window.Session().FilesFiltered()[2]}, true));
    EXPECT_TRUE(window.Shows("1 of 1"));
    EXPECT_FALSE(TryFind(window, "Next"));
}

TEST(MenuBar, GoesToATypedPosition) {
    MenuWindow window;
    for (const auto& [typed, expected] :
         {std::pair("2", "2 of 3"), {"abc", "2 of 3"}, {"99", "3 of 3"}, {"-2147483648", "1 of 3"}}) {
        window.Workspace().ToggleMainMenu(true);
        Click(window, QString("%1 of 3").arg(window.Session().CurrentFileFilteredIndex() + 1));
        Enter(Find<TextBox>(window), typed);
        EXPECT_FALSE(window.Workspace().IsMainMenuOpen());
        window.Workspace().ToggleMainMenu(true);
        EXPECT_TRUE(window.Shows(expected)) << typed;
    }

    Click(window, "1 of 3");
    Type(Find<TextBox>(window), "3");
    PressKey(window, Qt::Key_Escape);
    EXPECT_TRUE(window.Shows("1 of 3"));
    EXPECT_FALSE(window.Workspace().UI().IsBlocked(UIFeature::CoreKeyPressEvents));
}

TEST(MenuBar, HidesUnlessTheSettingsOrABlockKeepIt) {
    MenuWindow window;
    CombinedWorkspace& workspace = window.Workspace();
    Click(window, "Settings");
    EXPECT_TRUE(Find<IconButton>(window, "Settings").IsActive());
    Click(window, "Hide");
    EXPECT_FALSE(workspace.IsPanelOpen(PanelType::SettingsPanel));
    EXPECT_FALSE(TryFind(window, "Tools"));
    {
        const CustomDeferral block = workspace.UI().Block(UIFeature::MainMenuToggle);
        workspace.ToggleMainMenu(true);
        EXPECT_FALSE(workspace.IsMainMenuOpen());
    }

    workspace.ToggleMainMenu({});
    EXPECT_FALSE(Find<IconButton>(window, "Settings").IsActive());
    window.ChangeSettings([](SessionSettings& s) { s.HideMenuOption = HideMenuOption::Never; });
    EXPECT_FALSE(TryFind(window, "Hide"));
    workspace.ToggleMainMenu(false);
    EXPECT_TRUE(workspace.IsMainMenuOpen());
    workspace.ToggleMainMenu(false, true);
    EXPECT_FALSE(workspace.IsMainMenuOpen());
}

TEST(MenuBar, MovesItsControlsToTheBottomOfANarrowWindow) {
    MenuWindow window({794, 600});
    const auto topOf = [&](const QString& name) { return Find(window, name).mapTo(&window, QPoint()).y(); };
    EXPECT_EQ(topOf("Next"), 0);
    window.resize(793, 600);
    Settle();
    EXPECT_GT(topOf("Next"), 550);
    EXPECT_EQ(topOf("View"), 0);
    EXPECT_LT(window.OpenMenu("Tools").CardRect().bottom(), topOf("Tools"));
}

TEST(MenuBar, ShowsTheChosenFactsInTheBarAndInTheTitle) {
    MenuWindow window({1400, 600}, EveryFeature(),
                      {.Size = {400, 300}, .DateTaken = "2024:05:06 07:08:09", .Rating = 4, .Title = "Dawn"});
    window.ChangeSettings([](SessionSettings& s) {
        s.ImageInfoInTitleBar = ImageInfoOption::TitleOrName;
        s.ImageInfoRatingInTitleBar = s.ImageInfoCurrentZoomInTitleBar = true;
        s.ImageInfoInMainMenu = ImageInfoOption::BasicInfo;
    });
    window.Workspace().Layout().Edit()->SetScale(2.0 / 3);
    EXPECT_TRUE(WaitUntil([&] { return window.windowTitle() == "Dawn    4/5    66.7% \u2014 Vistaloom"; }))
        << window.windowTitle().toStdString();
    EXPECT_THAT(NameOf(Find<MediaInfoLine>(window)).toStdString(), MatchesRegex(".*24.*    400\\*300    .*B"));
    Screenshot(window, "bar-info");

    window.Select({1, 2});
    EXPECT_TRUE(window.Shows("img2.jpg + 1 other"));
    EXPECT_EQ(window.windowTitle(), "img2.jpg + 1 other \u2014 Vistaloom");
    EXPECT_EQ(NameOf(Find<MediaInfoLine>(window)), "");
}

TEST(MenuBar, CountsTheHoursOfAVideoPastADay) {
    MenuWindow window;
    window.ChangeSettings([](SessionSettings& s) { s.ImageInfoInTitleBar = ImageInfoOption::BasicInfo; });
    const auto video = MakeVideo(window.Folder.Path() / "short.mp4", {.Seconds = 2, .FramesPerSecond = 1});
    const auto slow = window.Folder.Path() / "long.mkv";
    RunTool("ffmpeg", {"-v", "error", "-itsscale", "90000", "-i", video.c_str(), "-c", "copy", slow.c_str()});
    const auto file = std::make_shared<CustomFile>(StorageFile::FromPath(slow));
    Await(window.Session().AddFiles({file}));
    window.Session().SetCurrentFile(file);
    EXPECT_TRUE(WaitUntil([&] { return window.windowTitle().contains("    25:00:0"); }))
        << window.windowTitle().toStdString();
}

} // namespace
} // namespace Vistaloom
