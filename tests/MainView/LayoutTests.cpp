/*
 * Measures where thumbnails, a side panel, the menu and the clock go, and how much room the
 * picture keeps, in a window that gives it 900 x 640 when nothing else takes space. Plain widgets
 * serve as grid and clock, so positions can be compared exactly; the fixture puts them into
 * Features before it opens the photos. The last test sends drag events and checks what the page
 * accepts.
 */
#include "CoreComponents/Contracts/IBaseOverlay.h"
#include "Overlays/QuickSelect/QuickSelectOverlay.h"
#include "PanelCommonComponents/PanelBase.h"
#include "Support/Page/TestMainPage.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Tools/WorkspaceToolsManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"
#include "Workspace/Window/WorkspaceViewManager.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWindow>

namespace Vistaloom::Testing {
namespace {

struct Thumbnails : QWidget {
    explicit Thumbnails(const WindowContext&) {}
    // The height of 1000 is more than the window has, so the limit of half the room is reached
    // when the thumbnails lie at the bottom.
    QSize sizeHint() const override { return {200, 1000}; }
};

struct Clock : IBaseOverlay {
    explicit Clock(const WindowContext&) {}
    // isHidden tells whether this widget itself was hidden; isVisible would also be false while a
    // parent is not shown.
    bool IsShown() const override { return !isHidden(); }
    void Show() override { show(); }
    void Hide() override { hide(); }
    void SetOptions(const std::any&) override {}
};

class PageLayout : public testing::Test, public TestMainPage {
protected:
    PageLayout() {
        Features.ThumbnailGrid = Make<Thumbnails>;
        Features.Overlays = {{OverlayType::Clock, Make<Clock>}, {OverlayType::QuickSelect, Make<QuickSelectOverlay>}};
        Features.Panels[PanelType::QuickAccessListPanel] = [](const WindowContext& context) {
            return new PanelBase(PanelType::QuickAccessListPanel, "Quick access", context.Workspace,
                                 context.Workspace.SettingsManager());
        };
        OpenPhotos(2);
    }

    Size ImageArea() const { return Workspace().Layout().State().Properties().ContainerSize; }
};

TEST_F(PageLayout, ThumbnailsTakeAtMostHalfFromTheImage) {
    using enum UIMediaViewModeOption;
    Workspace().View().SetCurrentViewMode(Sidebar);
    // The menu takes 43 at the top, which leaves 640 - 43 = 597 for the thumbnails. The picture
    // gives up 200 of its 900 in width but keeps its full height.
    EXPECT_EQ(Find<Thumbnails>(Window).geometry(), QRect(0, 43, 200, 597));
    EXPECT_EQ(ImageArea(), Size(700, 640));

    Click(Window, QPoint(450, 300));
    EXPECT_FALSE(Workspace().IsMainMenuOpen());
    Workspace().View().SetCurrentViewMode(BottomBar);
    // Half of 640 is 320, for the thumbnails and the picture alike.
    EXPECT_EQ(Find<Thumbnails>(Window).geometry(), QRect(0, 320, 900, 320));
    EXPECT_EQ(ImageArea(), Size(900, 320));

    PressKey(Window, Qt::Key_G);
    EXPECT_EQ(Find<Thumbnails>(Window).geometry(), Page->rect());
    PressKey(Window, Qt::Key_T);
    EXPECT_FALSE(TryFind<Thumbnails>(Window));
    EXPECT_EQ(ImageArea(), Size(900, 640));
}

// A tile under a side panel could be neither seen nor clicked.
TEST_F(PageLayout, TheGridIsLaidOutBesideASidePanel) {
    PressKey(Window, Qt::Key_G);
    const QWidget& grid = Find<Thumbnails>(Window);
    Workspace().TogglePanel(PanelType::QuickAccessListPanel, {.ShowOrHide = true});
    const PanelBase& panel = Find<PanelBase>(Window);
    ASSERT_TRUE(WaitUntil([&] { return panel.isVisible(); }));
    Settle();
    // QRect::right() is the last column inside, so the next one is where the panel starts.
    EXPECT_EQ(grid.geometry().right() + 1, panel.x());
    EXPECT_EQ(ImageArea(), Size(900, 640)) << "the picture behind the grid keeps its size";

    Workspace().TogglePanel(PanelType::QuickAccessListPanel, {.ShowOrHide = false});
    Settle();
    EXPECT_EQ(grid.width(), Page->width());
}

TEST_F(PageLayout, AMenuThatDoesNotOverlapTakesItsRoom) {
    ChangeSettings([](SessionSettings& settings) { settings.MainMenuOverlap = false; });
    // The menu's 43 now come off the picture: 640 - 43 = 597.
    EXPECT_EQ(ImageArea(), Size(900, 597));
    PressKey(Window, Qt::Key_Space);
    EXPECT_EQ(ImageArea(), Size(900, 640));
}

TEST_F(PageLayout, TheClockFollowsItsSettingAndGivesWayToATool) {
    ChangeSettings([](SessionSettings& settings) { settings.ShowClock = ShowClockOption::DuringSlideshow; });
    EXPECT_FALSE(TryFind<Clock>(Window));
    PressKey(Window, Qt::Key_F5);
    Workspace().UI().ToggleOverlay(OverlayType::Clock);
    EXPECT_TRUE(TryFind<Clock>(Window));
    // The setting and the slideshow stay as they are, so the tool alone sends the clock away and
    // brings it back.
    Workspace().Tools().SelectTool(WorkspaceTool::SelectVisibleArea);
    EXPECT_FALSE(TryFind<Clock>(Window));
    Workspace().Tools().SelectTool({});
    EXPECT_TRUE(TryFind<Clock>(Window));
}

TEST_F(PageLayout, TakesDroppedFilesAsACopyAndRefusesText) {
    Launch();
    // Plays both steps of a drag, entering and dropping, and sends them to the native window so
    // that Qt itself finds the widget under the point. Shift, which commonly asks for a move, is
    // held throughout; a refused entry ends it with IgnoreAction.
    const auto drop = [&](const QMimeData& data, Qt::DropActions offered = Qt::MoveAction | Qt::CopyAction) {
        QDragEnterEvent enter({400, 300}, offered, &data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(Window.windowHandle(), &enter);
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent event({400, 300}, enter.possibleActions(), &data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(Window.windowHandle(), &event);
        return event.dropAction();
    };
    QMimeData data;
    data.setText("img2.jpg");
    EXPECT_EQ(drop(data), Qt::IgnoreAction);
    data.setUrls({QUrl::fromLocalFile((Folder / "img2.jpg").c_str())});
    // Offered a move alone the page must refuse, since after a move the source may delete its
    // file.
    EXPECT_EQ(drop(data, Qt::MoveAction), Qt::IgnoreAction);
    EXPECT_EQ(drop(data), Qt::CopyAction);
    EXPECT_TRUE(WaitUntilShown("img2.jpg"));
}

} // namespace
} // namespace Vistaloom::Testing
