/*
 * Drives the menu bar of a real page with clicks, keys and typed text, and checks the result in
 * the texts on screen, the window title and the state of the workspace. Each test builds its own
 * MenuPage, which opens img1.jpg as the first of three files, so positions start at "1 of 3".
 * Shows waits for a text to appear, while TryFind looks at once. Many steps start from the
 * position or the menu state that the step before left behind, so their order matters.
 */
#include "CoreComponents/IconButton.h"
#include "CoreComponents/PlainText.h"
#include "CoreComponents/TextBox.h"
#include "MainFlyouts/Bar/MediaInfoLine.h"
#include "MenuPage.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

namespace Vistaloom {
namespace {

using namespace Testing;
using testing::MatchesRegex;

TEST(MenuBar, StepsThroughTheFilesAndSaysWhereItIs) {
    MenuPage app;
    EXPECT_FALSE(Find(app.Window, "Previous").isEnabled());
    Click(app.Window, "Next");
    EXPECT_TRUE(app.Shows("img2.jpg") && app.Shows("2 of 3"));
    // Each part of the title keeps its own direction, as a right-to-left name must.
    EXPECT_EQ(app.Window.windowTitle(), Isolated("img2.jpg") + " \u2014 Vistaloom");
    Click(app.Window, "Last");
    EXPECT_TRUE(app.Shows("3 of 3"));
    EXPECT_FALSE(Find(app.Window, "Next").isEnabled());

    // Playing closes the main menu, and the bar's buttons go with it. The menu must be opened
    // again before Pause, which has taken the place of Play, can be clicked.
    Click(app.Window, "First");
    Click(app.Window, "Play");
    EXPECT_FALSE(app.Workspace().IsMainMenuOpen());
    app.Workspace().ToggleMainMenu(true);
    EXPECT_FALSE(TryFind(app.Window, "Play"));
    Click(app.Window, "Pause");
    EXPECT_FALSE(app.Workspace().IsPlayingSlideshow());

    // Both files are picked from the list before the removal starts, so the indexes 1 and 2 refer
    // to the same three files. With a single file left there is nowhere to step, and Next is gone
    // rather than disabled.
    Await(app.Session().RemoveFiles({app.Session().FilesFiltered()[1], app.Session().FilesFiltered()[2]}, true));
    EXPECT_TRUE(app.Shows("1 of 1"));
    EXPECT_FALSE(TryFind(app.Window, "Next"));
}

// A button of the bar that has the keys is not what the keys on the list are aimed at: they step nothing, and the
// focus stays. From the picture they step.
TEST(MenuBar, KeepsItsFocusAndTheListWhileTheArrowKeysArePressed) {
    MenuPage app;
    QWidget& button = Find(app.Window, "More");
    button.setFocus(Qt::TabFocusReason);
    PressKey(app.Window, Qt::Key_Right);
    EXPECT_TRUE(app.Shows("1 of 3"));
    EXPECT_TRUE(button.hasFocus());
    // The focus moves from the button to the window itself, and the same key now steps from 1 to
    // 2.
    app.Window.setFocus();
    PressKey(app.Window, Qt::Key_Right);
    EXPECT_TRUE(app.Shows("2 of 3"));
}

TEST(MenuBar, GoesToATypedPosition) {
    MenuPage app;
    // The cases build on each other: "abc" must leave the position at the 2 that the first case
    // reached. Numbers out of range go to the nearest end, so 99 gives 3. The last one is the
    // lowest 32-bit integer, from which not even 1 can be taken without an overflow.
    for (const auto& [typed, expected] :
         {std::pair("2", "2 of 3"), {"abc", "2 of 3"}, {"99", "3 of 3"}, {"-2147483648", "1 of 3"}}) {
        app.Workspace().ToggleMainMenu(true);
        // The button is named by the position it shows, so its name is made from the current
        // index, which counts from 0.
        Click(app.Window, QString("%1 of 3").arg(app.Session().CurrentFileFilteredIndex() + 1));
        Enter(Find<TextBox>(app.Window), typed);
        EXPECT_FALSE(app.Workspace().IsMainMenuOpen());
        // Entering a position closes the menu, so it has to be open again before its text can be
        // found.
        app.Workspace().ToggleMainMenu(true);
        EXPECT_TRUE(app.Shows(expected)) << typed;
        // The bar is laid out again once the picture is in, which may move the button under the next click.
        ASSERT_TRUE(app.WaitUntilShown(QString("img%1.jpg").arg(QChar(expected[0])))) << typed;
    }

    Click(app.Window, "1 of 3");
    Type(Find<TextBox>(app.Window), "3");
    // Escape drops the typed 3. The block on the key events must end with the text box, or the
    // arrow keys would stay dead.
    PressKey(app.Window, Qt::Key_Escape);
    EXPECT_TRUE(app.Shows("1 of 3"));
    EXPECT_FALSE(app.Workspace().UI().IsBlocked(UIFeature::CoreKeyPressEvents));
}

TEST(MenuBar, HidesUnlessTheSettingsOrABlockKeepIt) {
    MenuPage app;
    CombinedWorkspace& workspace = app.Workspace();
    Click(app.Window, "Settings");
    EXPECT_TRUE(Find<IconButton>(app.Window, "Settings").IsActive());
    Click(app.Window, "Hide");
    EXPECT_FALSE(workspace.IsPanelOpen(PanelType::SettingsPanel));
    EXPECT_FALSE(TryFind(app.Window, "Tools"));
    {
        // The block lasts as long as this object, so the braces end it before the next toggle.
        const CustomDeferral block = workspace.UI().Block(UIFeature::MainMenuToggle);
        workspace.ToggleMainMenu(true);
        EXPECT_FALSE(workspace.IsMainMenuOpen());
    }

    // Without a value the call flips the state, which opens the closed menu.
    workspace.ToggleMainMenu({});
    EXPECT_FALSE(Find<IconButton>(app.Window, "Settings").IsActive());
    app.ChangeSettings([](SessionSettings& s) { s.HideMenuOption = HideMenuOption::Never; });
    EXPECT_FALSE(TryFind(app.Window, "Hide"));
    // Under Never a plain request to close is ignored. The second argument forces it.
    workspace.ToggleMainMenu(false);
    EXPECT_TRUE(workspace.IsMainMenuOpen());
    workspace.ToggleMainMenu(false, true);
    EXPECT_FALSE(workspace.IsMainMenuOpen());
}

TEST(MenuBar, MovesItsControlsToTheBottomOfANarrowWindow) {
    // 794 is the narrowest width that keeps the controls at the top; one pixel less moves them.
    MenuPage app({794, 600});
    const auto topOf = [&](const QString& name) { return Find(app.Window, name).mapTo(&app.Window, QPoint()).y(); };
    EXPECT_EQ(topOf("Next"), 0);
    app.Window.resize(793, 600);
    Settle();
    EXPECT_GT(topOf("Next"), 550);
    EXPECT_EQ(topOf("View"), 0);
    // From the bottom edge the menu has to open upwards, so its card ends above its button.
    EXPECT_LT(app.OpenMenu("Tools").CardRect().bottom(), topOf("Tools"));
}

TEST(MenuBar, ShowsTheChosenFactsInTheBarAndInTheTitle) {
    MenuPage app({1400, 600}, EmptyFeatures(),
                 {.Size = {400, 300}, .DateTaken = "2024:05:06 07:08:09", .Rating = 4, .Title = "Dawn"});
    app.ChangeSettings([](SessionSettings& s) {
        s.ImageInfoInTitleBar = ImageInfoOption::TitleOrName;
        s.ImageInfoRatingInTitleBar = s.ImageInfoCurrentZoomInTitleBar = true;
        s.ImageInfoInMainMenu = ImageInfoOption::BasicInfo;
    });
    app.Workspace().Layout().Edit()->SetScale(2.0 / 3);
    EXPECT_TRUE(WaitUntil([&] {
        return app.Window.windowTitle() ==
               QStringList{Isolated("Dawn"), Isolated("4/5"), Isolated("66.7%")}.join("    ") + " \u2014 Vistaloom";
    })) << app.Window.windowTitle().toStdString();
    // The pattern asks only for "24" in the date and a "B" at the end of the file size, which
    // leaves the exact form of both open.
    EXPECT_THAT(NameOf(Find<MediaInfoLine>(app.Window)).toStdString(), MatchesRegex(".*24.*    400 × 300    .*B"));
    Screenshot(app.Window, "bar-info");

    // With two files selected the title names the first and counts the rest. Rating and zoom are
    // left out, and the info line is empty.
    app.Select({1, 2});
    EXPECT_TRUE(app.Shows("img2.jpg + 1 other"));
    EXPECT_EQ(app.Window.windowTitle(), Isolated("img2.jpg + 1 other") + " \u2014 Vistaloom");
    EXPECT_EQ(NameOf(Find<MediaInfoLine>(app.Window)), "");
}

TEST(MenuBar, CountsTheHoursOfAVideoPastADay) {
    MenuPage app;
    app.ChangeSettings([](SessionSettings& s) { s.ImageInfoInTitleBar = ImageInfoOption::BasicInfo; });
    const auto video = MakeVideo(app.Folder.Path() / "short.mp4", {.Seconds = 2, .FramesPerSecond = 1});
    const auto slow = app.Folder.Path() / "long.mkv";
    // The scale multiplies the timestamps: the second frame moves from 1 s to 90000 s, which is 25
    // hours. The streams are copied, so a day of video costs two frames.
    RunTool("ffmpeg", {"-v", "error", "-itsscale", "90000", "-i", video.c_str(), "-c", "copy", slow.c_str()});
    const auto file = std::make_shared<CustomFile>(StorageFile::FromPath(slow));
    Await(app.Session().AddFiles({file}));
    app.Session().SetCurrentFile(file);
    EXPECT_TRUE(WaitUntil([&] { return app.Window.windowTitle().contains("25:00:0"); }))
        << app.Window.windowTitle().toStdString();
}

} // namespace
} // namespace Vistaloom
