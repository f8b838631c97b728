/*
 * Opens each menu of a whole window and works it with real keys, clicks and drags, then checks the
 * session, the layout or the saved settings behind it. MenuPage holds the window with its files,
 * and OpenMenu returns the layer that the labels are searched in. Some tests keep that reference
 * across closing and opening again, so they count on a menu being the same object each time.
 * Effects that may arrive later are awaited instead of checked at once.
 */
#include "CoreComponents/FocusKeyBlock.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "CoreComponents/TextBox.h"
#include "Launch/AppWindowingHelper.h"
#include "MenuPage.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QClipboard>
#include <QMimeData>

namespace Vistaloom {
namespace {

using namespace Testing;

// These are the saved defaults for new windows, as opposed to Workspace().Settings(), which belong
// to the open window.
const SessionSettings& Defaults(const MenuPage& app) {
    return app.Session().SavedAppSettings().SavedSessionSettings;
}

class EveryMenu : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(, EveryMenu, testing::Values("More", "View", "Zoom", "Tools", "Context"),
                         [](const auto& info) { return info.param; });

TEST_P(EveryMenu, KeepsTheKeysUntilItClosesInAnyWay) {
    MenuPage app;
    const auto isBlocked = [&] { return app.Workspace().UI().IsBlocked(UIFeature::CoreKeyPressEvents); };
    // The second way clicks near the lower left corner, which has to lie outside the card of every
    // menu.
    const std::function<void()> waysToClose[] = {
        [&] { PressKey(app.Window, Qt::Key_Escape); },
        [&] { Click(app.Window, QPoint(2, app.Window.height() - 2)); },
    };
    for (const auto& close : waysToClose) {
        app.OpenMenu(GetParam());
        // In the viewer End would go to the last file, so an index that stays 0 shows that the key
        // did not get through.
        PressKey(app.Window, Qt::Key_End);
        EXPECT_TRUE(isBlocked());
        EXPECT_EQ(app.Session().CurrentFileFilteredIndex(), 0);
        // Nor do Alt and the function keys act behind it.
        PressKey(app.Window, Qt::Key_S, Qt::AltModifier);
        PressKey(app.Window, Qt::Key_F11);
        EXPECT_TRUE(app.Flyout());
        EXPECT_FALSE(app.Workspace().IsPanelOpen(PanelType::SettingsPanel));
        EXPECT_FALSE(app.Window.isFullScreen());
        close();
        EXPECT_FALSE(app.Flyout());
        EXPECT_FALSE(isBlocked());
        // The key or click that closes a menu must not act on the viewer as well.
        EXPECT_EQ(app.Workspace().CurrentViewMode(), UIMediaViewModeOption::Single);
    }
    app.Workspace().TogglePanel(PanelType::None, {});
    app.OpenMenu(GetParam()); // The window may go while it is open.
}

// The context menu is left out, as it has no button in the bar that could be focused and pressed.
class EveryBarMenu : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(, EveryBarMenu, testing::Values("More", "View", "Zoom", "Tools"),
                         [](const auto& info) { return info.param; });

// Opened with the keys from its button that Tab reached, a menu gives them to the window at Escape, as the button's
// own Escape would next: Right steps at once, and Space opens no menu again.
TEST_P(EveryBarMenu, OpenedWithTheKeysGivesThemToTheWindowAtEscape) {
    MenuPage app;
    auto& button = Find<QAbstractButton>(app.Window, GetParam());
    button.setFocus(Qt::TabFocusReason);
    PressKey(app.Window, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return app.Flyout() != nullptr; }));
    // The menu may exist a moment before it takes the focus, so pending events have to run first.
    Settle();
    ASSERT_TRUE(IsWithin(app.Window.focusWidget(), *app.Flyout())) << "The menu did not take the keys";
    PressKey(app.Window, Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return app.Flyout() == nullptr; }));
    EXPECT_EQ(FocusKeyBlock::WhoHasTheKeys(app.Window), KeysHolder::Viewer);
    PressKey(app.Window, Qt::Key_Right);
    EXPECT_TRUE(WaitUntil([&] { return app.Session().CurrentFileFilteredIndex() == 1; })) << "Right did not step";
}

TEST_P(EveryMenu, FitsTheSmallestWindow) {
    MenuPage app;
    for (const CustomTheme theme : {CustomTheme::Light, CustomTheme::Dark}) {
        app.ChangeSettings([&](SessionSettings& s) { s.Theme = theme; });
        app.OpenMenu(GetParam());
        Screenshot(app.Window, QString(GetParam()) + (theme == CustomTheme::Dark ? "-dark" : "-light"));
        PressKey(app.Window, Qt::Key_Escape);
    }

    // The window shrinks while no menu is open, so the next one is laid out for the small size
    // from the start.
    app.Window.resize(320, 250);
    Settle();
    WindowLayer& flyout = app.OpenMenu(GetParam());
    Screenshot(app.Window, QString(GetParam()) + "-small");
    // Controls that do not fit have to scroll into view when Tab reaches them. The centre of each
    // is mapped to the window, the same coordinates as the card, and 40 stops are meant to cover
    // the longest menu.
    for (int stop = 0; stop < 40; ++stop) {
        PressKey(app.Window, Qt::Key_Tab);
        const QWidget& focused = *app.Window.focusWidget();
        EXPECT_TRUE(flyout.CardRect().contains(focused.mapTo(&app.Window, focused.rect().center())))
            << NameOf(focused).toStdString();
    }
    EXPECT_TRUE(app.Window.rect().contains(flyout.CardRect()));
}

TEST(Menus, OfferNothingThatTheProgramLacks) {
    // With the empty second argument the window has no Settings button, and the menus must leave
    // out the entries below altogether, not just disable them.
    MenuPage app({1000, 760}, {});
    EXPECT_FALSE(TryFind(app.Window, "Settings"));
    app.OpenMenu("Context");
    for (const char* label : {"File info", "Export", "Effects", "Grid", "Quick access", "Add file"})
        EXPECT_FALSE(TryFind(*app.Flyout(), label)) << label;
    // An entry that must be there shows that the menu was really filled, as an empty one would
    // pass all the checks above.
    EXPECT_TRUE(TryFind(*app.Flyout(), "Delete"));
    PressKey(app.Window, Qt::Key_Escape);
    WindowLayer& zoom = app.OpenMenu("Zoom");
    for (const char* label : {"Select", "Fine select"})
        EXPECT_FALSE(TryFind(zoom, label)) << label;
    EXPECT_TRUE(TryFind(zoom, "Ratio\u2026"));
}

TEST_P(EveryMenu, LooksHoveredOnlyUnderThePointer) {
    MenuPage app;
    // The context menu belongs to the window itself, the others to the button of their name. The
    // std::string makes this a comparison of text and not of pointers.
    const QWidget& opener = GetParam() == std::string("Context") ? app.Window : Find(app.Window, GetParam());
    // The pointer rests on the opener first, so the menu appears while the mouse is close by. A
    // button may count as hovered only if the pointer really lies inside it.
    QCursor::setPos(opener.mapToGlobal(opener.rect().center()));
    for (const QAbstractButton* button : app.OpenMenu(GetParam()).findChildren<QAbstractButton*>())
        EXPECT_FALSE(button->underMouse() && !button->rect().contains(button->mapFromGlobal(QCursor::pos())))
            << NameOf(*button).toStdString();
}

TEST(ToolsMenu, ActsOnASelectionOfSeveral) {
    MenuPage app;
    // One of the three is flagged beforehand, so the selection is mixed and both Flag and Unflag
    // have something to do.
    app.Session().FlagFiles({app.Session().CurrentFile()});
    app.Select({0, 1, 2});
    WindowLayer& menu = app.OpenMenu("Tools");
    Screenshot(app.Window, "Tools-selection");
    for (const char* label : {"Delete files", "Remove files", "+ Files", "Flag", "Unflag"})
        EXPECT_TRUE(Find(menu, label).isEnabled()) << label;
    // Commands for a single file stay in the menu but are disabled; Find needs them to be present.
    for (const char* label : {"Duplicate", "Open with", "+ Folder"})
        EXPECT_FALSE(Find(menu, label).isEnabled()) << label;

    Click(menu, "Flag");
    EXPECT_TRUE(std::ranges::all_of(app.Session().FilesFiltered(), &CustomFile::IsFlagged));
    // With all three flagged there is nothing left to flag, so the entry goes.
    EXPECT_FALSE(TryFind(app.OpenMenu("Tools"), "Flag"));
    // All files are selected, so inverting leaves none.
    Click(menu, "Invert");
    EXPECT_TRUE(app.Session().SelectedFiles().empty());
}

TEST(ToolsMenu, CopiesTheCurrentFileButCutsTheSelectedOne) {
    MenuPage app;
    // This selects img3.jpg while img1.jpg stays the current file, so the two commands have to
    // give different names.
    app.Select({2});
    for (const auto& [command, file] : {std::pair("Copy", "img1.jpg"), {"Cut", "img3.jpg"}}) {
        Click(app.OpenMenu("Tools"), command);
        // The clipboard may fill late and may have no data at first, hence the null check.
        // value(0) gives an empty link if there is none, so that case simply waits on.
        EXPECT_TRUE(WaitUntil([&] {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            return data && data->urls().value(0).fileName() == file;
        })) << command;
    }
}

TEST(ToolsMenu, OpensNewWindowsWithAndWithoutNeighbors) {
    MenuPage app;
    AppUnifiedLaunchOptions launch;
    // The request is caught here and its options kept. std::get throws if a request carries
    // another kind of options.
    QObject::connect(&AppWindowingHelper::Instance(), &AppWindowingHelper::OpenNewWindowRequested, &app.Window,
                     [&](const AppLaunchOptions& options) { launch = std::get<AppUnifiedLaunchOptions>(options); });
    // Without a selection the command passes on the folder as a query, so the new window can list
    // the neighbors.
    Click(app.OpenMenu("Tools"), "+ Folder");
    EXPECT_EQ(launch.Neighbors, UnifiedNeighboringFilesLoadOption::FromQuery);
    EXPECT_EQ(launch.NeighboringFilesQuery->Path(), app.Folder.Path());

    // Two selected files are passed on as they are, and nothing else is loaded beside them.
    app.Select({1, 2});
    Click(app.OpenMenu("Tools"), "+ Files");
    EXPECT_EQ(launch.Neighbors, UnifiedNeighboringFilesLoadOption::DoNotLoad);
    EXPECT_EQ(launch.Inputs.size(), 2);
}

TEST(ContextMenu, FlagsAndFilters) {
    MenuPage app;
    // The filter is offered only once some file is flagged.
    EXPECT_FALSE(TryFind(app.OpenMenu("Context"), "Flagged"));
    Click(*app.Flyout(), "Flag");
    EXPECT_TRUE(TryFind(app.OpenMenu("Context"), "Unflag"));
    Click(*app.Flyout(), "Flagged");
    // The text gives the position, the number of files that pass the filter and, in brackets, the
    // number of all files.
    EXPECT_TRUE(app.Shows("1 of 1 (3)"));
    Click(app.OpenMenu("Context"), "Show flagged and unflagged");
    EXPECT_TRUE(app.Shows("1 of 3"));
}

TEST(ContextMenu, LeavesOutTheStepsWhereThereIsNowhereToGo) {
    MenuPage app;
    const WindowLayer& steps = app.OpenMenu("Context");
    for (const char* label : {"Settings", "Next", "Last"})
        EXPECT_TRUE(TryFind(steps, label)) << label;
    PressKey(app.Window, Qt::Key_Escape);

    app.Session().FlagFiles({app.Session().CurrentFile()});
    // The options are copied and set as a whole, so the other filters stay as they were.
    SessionFileFilterOptions flagged = app.Session().FilterOptions();
    flagged.FlaggedFilter = FlaggedFilterOption::Flagged;
    app.Session().SetFilterOptions(flagged);
    ASSERT_TRUE(app.Shows("1 of 1 (3)"));
    WindowLayer& menu = app.OpenMenu("Context");
    // One file of three passes the filter, so there is no other to step to. The way out of the
    // filter has to stay.
    for (const char* label : {"Settings", "Next", "Last", "Play slideshow"})
        EXPECT_FALSE(TryFind(menu, label)) << label;
    EXPECT_TRUE(TryFind(menu, "Show flagged and unflagged"));
}

TEST(ContextMenu, ListsADuplicateOnceAndShowsIt) {
    MenuPage app;
    // Both rounds share one window: the first goes from 3 files to 4, the second from 4 to 5.
    // While the folder is watched, the new file could be reported by the command and by the
    // watcher, and 6 would mean that it was listed twice.
    for (const bool isWatching : {false, true}) {
        app.ChangeSettings([&](SessionSettings& s) { s.WatchFolderContents = isWatching; });
        const CustomFilePtr original = app.Session().CurrentFile();
        Click(app.OpenMenu("Context"), "Duplicate");
        ASSERT_TRUE(WaitUntil([&] { return app.Session().CurrentFile() != original; }) && app.WaitUntilListed());
        EXPECT_EQ(app.Session().FilesFiltered().size(), isWatching ? 5 : 4);
        EXPECT_TRUE(exists(app.Session().CurrentFile()->File()->Path()));
    }
}

TEST(ContextMenu, ReachesASubMenusPickerByKeyboard) {
    MenuPage app;
    app.OpenMenu("Context");
    // Each label lies one menu deeper. Down moves until the entry has the focus, at most 40 times
    // so that a missing entry cannot hang the test, and Return goes in.
    for (const char* label : {"Viewport and clip", "Clip ratio", "1 : 1"}) {
        for (int stop = 0; stop < 40 && NameOf(*app.Window.focusWidget()) != label; ++stop)
            PressKey(app.Window, Qt::Key_Down);
        Screenshot(app.Window, "Context-submenu");
        PressKey(app.Window, Qt::Key_Return);
    }
    // The picture is 400 by 300, so a square clip is 300 wide and centred at (400 - 300) / 2 = 50.
    EXPECT_EQ(app.Workspace().Layout().State().Properties().VisibleAreaClip, Rect(50, 0, 300, 300));
    EXPECT_FALSE(app.Flyout());
}

TEST(MoreMenu, LeavesAnOpenPanelOpen) {
    MenuPage app;
    // A pinned panel stays open while the menu is used, so the second round finds it open. Help
    // must then not toggle it shut.
    app.ChangeSettings([](SessionSettings& s) { s.PanelsAreInitiallyPinnedAll = true; });
    for (int time = 0; time < 2; ++time) {
        Click(app.OpenMenu("More"), "Help");
        EXPECT_TRUE(app.Workspace().IsPanelOpen(PanelType::HelpPanel));
    }
}

TEST(ZoomMenu, ZoomsByButtonsTextAndSliders) {
    MenuPage app;
    // This is a live reference, so each check below reads the state after the latest action.
    const MediaLayoutState& layout = app.Workspace().Layout().State();
    Click(app.OpenMenu("Zoom"), "100%");
    EXPECT_EQ(layout.ZoomOption(), ImageZoomOption::OneToOne);

    WindowLayer& menu = app.OpenMenu("Zoom");
    auto& box = Find<TextBox>(menu);
    // Text that is no number is dropped when Tab leaves the box, and the current 100 comes back.
    Type(box, "abc");
    PressKey(app.Window, Qt::Key_Tab);
    EXPECT_EQ(box.text(), "100");
    Enter(box, "12.5");
    // 12.5 percent is 0.125, which a double holds exactly, so no tolerance is needed.
    EXPECT_EQ(layout.Scale(), 0.125);
    EXPECT_FALSE(app.Flyout());

    auto& spring = Find<CustomSlider>(app.OpenMenu("Zoom"));
    // The drag starts from the middle, where this slider rests, and multiplies the scale: 0.125 *
    // 1.4 = 0.175.
    Drag(spring, spring.rect().center(), spring.PositionOf(0.5).toPoint());
    EXPECT_NEAR(layout.Scale(), 0.175, 0.005);

    app.ChangeSettings([](SessionSettings& s) {
        s.UseLinearZoomSlider = true;
        s.ZoomSliderStepFrequency = 0.25;
    });
    // The setting changes the slider while the menu is open, so it has to be looked up again.
    auto& linear = Find<CustomSlider>(menu);
    // The maximum is rounded up to a whole step: 2.53 / 0.25 is a little over 10, so 11 steps make
    // 2.75.
    EXPECT_EQ(linear.Maximum(), 2.75); // The picture fills the window at 253%.
    Click(linear, linear.PositionOf(1.5).toPoint());
    EXPECT_EQ(box.text(), "150");
}

TEST(ZoomMenu, ShowsTheWholePercentageUpToTheLargestScale) {
    MenuPage app;
    // Small values keep two decimals, large ones lose them to fit the box, and anything too large
    // stops at 1000000 percent, a scale of 10000.
    for (const auto& [typed, shown] : {std::pair{"12.345", "12.35"}, {"304449.31", "304449"}, {"9999999", "1000000"}}) {
        auto& box = Find<TextBox>(app.OpenMenu("Zoom"));
        Enter(box, typed);
        // Enter closed the menu, so the text is read after opening it again, when it comes from
        // the scale and not from the typing.
        auto& shownBox = Find<TextBox>(app.OpenMenu("Zoom"));
        EXPECT_EQ(shownBox.text(), shown);
        // The frame and the line edit's own margins take about 12 pixels.
        EXPECT_LE(shownBox.fontMetrics().horizontalAdvance(shownBox.text()) + 12, shownBox.width()) << shown;
        PressKey(app.Window, Qt::Key_Escape);
    }
}

TEST(ZoomMenu, MakesARatioTheInitialViewportAndThenTheDefault) {
    MenuPage app;
    WindowLayer& menu = app.OpenMenu("Zoom");
    // At first the viewport is the whole picture.
    EXPECT_TRUE(ShowsText(menu, "400 by 300 at (0, 0)"));
    Click(menu, "Ratio\u2026");
    Settle();
    // The ratios open in a flyout of their own, so the click goes to the current flyout and not to
    // the zoom menu.
    Click(*app.Flyout(), "3 : 2");
    EXPECT_TRUE(ShowsText(menu, "Viewport:") && ShowsText(menu, "3 : 2"));

    Click(menu, "Set as initial viewport");
    // The ratio itself is stored, not a rectangle in pixels, and for now only in this window.
    EXPECT_EQ(app.Workspace().Settings().InitialViewport, Point(3, 2));
    EXPECT_FALSE(Defaults(app).InitialViewport);
    Screenshot(app.Window, "Zoom-viewport");
    Click(menu, "Set as default initial viewport");
    EXPECT_TRUE(WaitUntil([&] { return Defaults(app).InitialViewport == Point(3, 2); }));
    // Once the window and the default agree, there is nothing left to save and the entry goes.
    EXPECT_TRUE(WaitUntil([&] { return !TryFind(menu, "Set as default initial viewport"); }));

    Click(menu, "Clear");
    EXPECT_TRUE(ShowsText(menu, "None"));
    // After Clear the window has no initial viewport, and Reset takes it from the saved default.
    Click(menu, "Reset");
    EXPECT_TRUE(ShowsText(menu, "3 : 2"));
}

TEST(ViewMenu, EditsThisWindowUntilThatIsMadeTheDefault) {
    MenuPage app;
    WindowLayer& menu = app.OpenMenu("View");
    // Nothing differs from the defaults yet, so there is nothing to reset.
    EXPECT_FALSE(TryFind(menu, "Reset"));
    Choose(Find<QComboBox>(menu), "Name descending");
    // The current file stays the same when the order is reversed, so the first of three becomes
    // the third.
    EXPECT_TRUE(app.Shows("3 of 3"));
    // The new order must not reach the saved settings before the next click asks for it.
    EXPECT_EQ(Defaults(app).OrderOption, OrderOption::Given);
    Click(menu, "Set as defaults");
    EXPECT_TRUE(WaitUntil([&] { return Defaults(app).OrderOption == OrderOption::NameDescending; }));
    Click(menu, "Reset");
    EXPECT_TRUE(app.Shows("1 of 3"));

    Click(menu, "Side bar");
    EXPECT_EQ(app.Workspace().CurrentViewMode(), UIMediaViewModeOption::Sidebar);
    // Changing the order and the defaults left the menu open, but choosing a view closes it.
    EXPECT_FALSE(app.Flyout());
}

} // namespace
} // namespace Vistaloom
