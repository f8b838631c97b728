#include "CoreComponents/Sliders/CustomSlider.h"
#include "CoreComponents/TextBox.h"
#include "Launch/AppWindowingHelper.h"
#include "MenuWindow.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QClipboard>
#include <QMimeData>

namespace Vistaloom {
namespace {

using namespace Testing;

const SessionSettings& Defaults(const MenuWindow& window) {
    return window.Session().SavedAppSettings().SavedSessionSettings;
}

class EveryMenu : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(, EveryMenu, testing::Values("More", "View", "Zoom", "Tools", "Context"),
                         [](const auto& info) { return info.param; });

TEST_P(EveryMenu, KeepsTheKeysUntilItClosesInAnyWay) {
    MenuWindow window;
    const auto isBlocked = [&] { return window.Workspace().UI().IsBlocked(UIFeature::CoreKeyPressEvents); };
    const std::function<void()> waysToClose[] = {
        [&] { PressKey(window, Qt::Key_Escape); },
        [&] { Click(window, QPoint(2, window.height() - 2)); },
        [&] { PressKey(window, Qt::Key_S, Qt::AltModifier); },
    };
    for (const auto& close : waysToClose) {
        window.OpenMenu(GetParam());
        PressKey(window, Qt::Key_End);
        EXPECT_TRUE(isBlocked());
        EXPECT_EQ(window.Session().CurrentFileFilteredIndex(), 0);
        close();
        EXPECT_FALSE(window.Flyout());
        EXPECT_FALSE(isBlocked());
        EXPECT_EQ(window.Workspace().CurrentViewMode(), UIMediaViewModeOption::Single);
    }
    window.Workspace().TogglePanel(PanelType::None, {});
    window.OpenMenu(GetParam()); // The window may go while it is open.
}

TEST_P(EveryMenu, FitsTheSmallestWindow) {
    MenuWindow window;
    for (const CustomTheme theme : {CustomTheme::Light, CustomTheme::Dark}) {
        window.ChangeSettings([&](SessionSettings& s) { s.Theme = theme; });
        window.OpenMenu(GetParam());
        Screenshot(window, QString(GetParam()) + (theme == CustomTheme::Dark ? "-dark" : "-light"));
        PressKey(window, Qt::Key_Escape);
    }

    window.resize(320, 250);
    Settle();
    WindowLayer& flyout = window.OpenMenu(GetParam());
    Screenshot(window, QString(GetParam()) + "-small");
    for (int stop = 0; stop < 40; ++stop) {
        PressKey(window, Qt::Key_Tab);
        const QWidget& focused = *window.focusWidget();
        EXPECT_TRUE(flyout.CardRect().contains(focused.mapTo(&window, focused.rect().center())))
            << NameOf(focused).toStdString();
    }
    EXPECT_TRUE(window.rect().contains(flyout.CardRect()));
}

TEST(Menus, OfferNothingThatTheProgramLacks) {
    MenuWindow window({1000, 760}, {});
    EXPECT_FALSE(TryFind(window, "Settings"));
    window.OpenMenu("Context");
    for (const char* label : {"File info", "Export", "Effects", "Grid", "Quick access", "Add file"})
        EXPECT_FALSE(TryFind(*window.Flyout(), label)) << label;
    EXPECT_TRUE(TryFind(*window.Flyout(), "Delete"));
}

TEST(ToolsMenu, ActsOnASelectionOfSeveral) {
    MenuWindow window;
    window.Session().FlagFiles({window.Session().CurrentFile()});
    window.Select({0, 1, 2});
    WindowLayer& menu = window.OpenMenu("Tools");
    Screenshot(window, "Tools-selection");
    for (const char* label : {"Delete files", "Remove files", "+ Files", "Flag", "Unflag"})
        EXPECT_TRUE(Find(menu, label).isEnabled()) << label;
    for (const char* label : {"Duplicate", "Open with", "+ Folder"})
        EXPECT_FALSE(Find(menu, label).isEnabled()) << label;

    Click(menu, "Flag");
    EXPECT_TRUE(std::ranges::all_of(window.Session().FilesFiltered(), &CustomFile::IsFlagged));
    EXPECT_FALSE(TryFind(window.OpenMenu("Tools"), "Flag"));
    Click(menu, "Invert");
    EXPECT_TRUE(window.Session().SelectedFiles().empty());
}

TEST(ToolsMenu, CopiesTheCurrentFileButCutsTheSelectedOne) {
    MenuWindow window;
    window.Select({2});
    for (const auto& [command, file] : {std::pair("Copy", "img1.jpg"), {"Cut", "img3.jpg"}}) {
        Click(window.OpenMenu("Tools"), command);
        EXPECT_TRUE(WaitUntil([&] {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            return data && data->urls().value(0).fileName() == file;
        })) << command;
    }
}

TEST(ToolsMenu, OpensNewWindowsWithAndWithoutNeighbors) {
    MenuWindow window;
    AppUnifiedLaunchOptions launch;
    QObject::connect(&AppWindowingHelper::Instance(), &AppWindowingHelper::OpenNewWindowRequested, &window,
                     [&](const AppLaunchOptions& options) { launch = std::get<AppUnifiedLaunchOptions>(options); });
    Click(window.OpenMenu("Tools"), "+ Folder");
    EXPECT_EQ(launch.Neighbors, UnifiedNeighboringFilesLoadOption::FromQuery);
    EXPECT_EQ(launch.NeighboringFilesQuery->Path(), window.Folder.Path());

    window.Select({1, 2});
    Click(window.OpenMenu("Tools"), "+ Files");
    EXPECT_EQ(launch.Neighbors, UnifiedNeighboringFilesLoadOption::DoNotLoad);
    EXPECT_EQ(launch.Inputs.size(), 2);
}

TEST(ContextMenu, FlagsAndFilters) {
    MenuWindow window;
    EXPECT_FALSE(TryFind(window.OpenMenu("Context"), "Flagged"));
    Click(*window.Flyout(), "Flag");
    EXPECT_TRUE(TryFind(window.OpenMenu("Context"), "Unflag"));
    Click(*window.Flyout(), "Flagged");
    EXPECT_TRUE(window.Shows("1 of 1 (3)"));
    Click(window.OpenMenu("Context"), "Show flagged and unflagged");
    EXPECT_TRUE(window.Shows("1 of 3"));
}

TEST(ContextMenu, ListsADuplicateOnceAndShowsIt) {
    MenuWindow window;
    for (const bool isWatching : {false, true}) {
        window.ChangeSettings([&](SessionSettings& s) { s.WatchFolderContents = isWatching; });
        const CustomFilePtr original = window.Session().CurrentFile();
        Click(window.OpenMenu("Context"), "Duplicate");
        ASSERT_TRUE(WaitUntil([&] { return window.Session().CurrentFile() != original && window.IsAtRest(); }));
        EXPECT_EQ(window.Session().FilesFiltered().size(), isWatching ? 5 : 4);
        EXPECT_TRUE(exists(window.Session().CurrentFile()->File()->Path()));
    }
}

TEST(ContextMenu, ReachesASubMenusPickerByKeyboard) {
    MenuWindow window;
    window.OpenMenu("Context");
    for (const char* label : {"Viewport and clip", "Clip ratio", "1 : 1"}) {
        for (int stop = 0; stop < 40 && NameOf(*window.focusWidget()) != label; ++stop)
            PressKey(window, Qt::Key_Down);
        Screenshot(window, "Context-submenu");
        PressKey(window, Qt::Key_Return);
    }
    EXPECT_EQ(window.Workspace().Layout().State().Properties().VisibleAreaClip, Rect(50, 0, 300, 300));
    EXPECT_FALSE(window.Flyout());
}

TEST(MoreMenu, LeavesAnOpenPanelOpen) {
    MenuWindow window;
    window.ChangeSettings([](SessionSettings& s) { s.PanelsAreInitiallyPinnedAll = true; });
    for (int time = 0; time < 2; ++time) {
        Click(window.OpenMenu("More"), "Help");
        EXPECT_TRUE(window.Workspace().IsPanelOpen(PanelType::HelpPanel));
    }
}

TEST(ZoomMenu, ZoomsByButtonsTextAndSliders) {
    MenuWindow window;
    const MediaLayoutState& layout = window.Workspace().Layout().State();
    Click(window.OpenMenu("Zoom"), "100%");
    EXPECT_EQ(layout.ZoomOption(), ImageZoomOption::OneToOne);

    WindowLayer& menu = window.OpenMenu("Zoom");
    auto& box = Find<TextBox>(menu);
    Type(box, "abc");
    PressKey(window, Qt::Key_Tab);
    EXPECT_EQ(box.text(), "100");
    Enter(box, "12.5");
    EXPECT_EQ(layout.Scale(), 0.125);
    EXPECT_FALSE(window.Flyout());

    auto& spring = Find<CustomSlider>(window.OpenMenu("Zoom"));
    Drag(spring, spring.rect().center(), spring.PositionOf(0.5).toPoint());
    EXPECT_NEAR(layout.Scale(), 0.175, 0.005);

    window.ChangeSettings([](SessionSettings& s) {
        s.UseLinearZoomSlider = true;
        s.ZoomSliderStepFrequency = 0.25;
    });
    auto& linear = Find<CustomSlider>(menu);
    EXPECT_EQ(linear.Maximum(), 2.75); // The picture fills the window at 253%.
    Click(linear, linear.PositionOf(1.5).toPoint());
    EXPECT_EQ(box.text(), "150");
}

TEST(ZoomMenu, MakesARatioTheInitialViewportAndThenTheDefault) {
    MenuWindow window;
    WindowLayer& menu = window.OpenMenu("Zoom");
    EXPECT_TRUE(ShowsText(menu, "400 by 300 at (0, 0)"));
    Click(menu, "Ratio\u2026");
    Settle();
    Click(*window.Flyout(), "3 : 2");
    EXPECT_TRUE(ShowsText(menu, "Viewport:") && ShowsText(menu, "3 : 2"));

    Click(menu, "Set as initial viewport");
    EXPECT_EQ(window.Workspace().Settings().InitialViewport, Point(3, 2));
    EXPECT_FALSE(Defaults(window).InitialViewport);
    Screenshot(window, "Zoom-viewport");
    Click(menu, "Set as default initial viewport");
    EXPECT_TRUE(WaitUntil([&] { return Defaults(window).InitialViewport == Point(3, 2); }));
    EXPECT_TRUE(WaitUntil([&] { return !TryFind(menu, "Set as default initial viewport"); }));

    Click(menu, "Clear");
    EXPECT_TRUE(ShowsText(menu, "None"));
    Click(menu, "Reset");
    EXPECT_TRUE(ShowsText(menu, "3 : 2"));
}

TEST(ViewMenu, EditsThisWindowUntilThatIsMadeTheDefault) {
    MenuWindow window;
    WindowLayer& menu = window.OpenMenu("View");
    EXPECT_FALSE(TryFind(menu, "Reset"));
    Choose(Find<QComboBox>(menu), "Name descending");
    EXPECT_TRUE(window.Shows("3 of 3"));
    EXPECT_EQ(Defaults(window).OrderOption, OrderOption::Given);
    Click(menu, "Set as defaults");
    EXPECT_TRUE(WaitUntil([&] { return Defaults(window).OrderOption == OrderOption::NameDescending; }));
    Click(menu, "Reset");
    EXPECT_TRUE(window.Shows("1 of 3"));

    Click(menu, "Side bar");
    EXPECT_EQ(window.Workspace().CurrentViewMode(), UIMediaViewModeOption::Sidebar);
    EXPECT_FALSE(window.Flyout());
}

} // namespace
} // namespace Vistaloom
