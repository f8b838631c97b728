/*
 * Opens panels over or beside the media and checks when they are made, where they lie, how tall
 * they are and what closes them. The fixture registers a factory for each panel type used, and
 * each factory records its panel in a map, from which the tests take it for measuring. Layout can
 * follow later than the change that causes it, so many checks settle or wait before they measure.
 * The sizes rest on a window of 900 x 640 unless a test resizes it.
 */
#include "CoreComponents/Label.h"
#include "CoreComponents/Layout/ScrollArea.h"
#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "MainImageComponent/MediaLoadErrorMessageElement.h"
#include "MediaPlayback/Bars/TransportBar.h"
#include "PanelCommonComponents/PanelBase.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Page/TestMainPage.h"
#include "Theme/Theme.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Tools/WorkspaceToolsManager.h"
#include "Workspace/Window/WorkspaceSettingsManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace Vistaloom::Testing {
namespace {

class PagePanels : public testing::Test, public TestMainPage {
protected:
    PagePanels() {
        using enum SettingsWorkspacePanelType;
        for (const PanelType type :
             {WelcomePanel, HelpPanel, SettingsPanel, EffectsPanel, RotationPanel, ImageInspectorPanel}) {
            // The factory keeps the fixture's address to fill the map. It is set before
            // OpenPhotos, so that the page has it from the start.
            Features.Panels[type] = [this, type](const WindowContext& context) {
                auto* panel = new PanelBase(type, "Panel", context.Workspace, context.Workspace.SettingsManager());
                panel->Body().addWidget(new Label("Some content"));
                return made[type] = panel;
            };
        }
        OpenPhotos(2, {1800, 600});
    }

    const MediaLayoutState& Layout() const { return Workspace().Layout().State(); }

    // The pointers are not owned here. An entry appears when its panel is first made, so at()
    // throws for a panel that was not made yet, and a later one of the same type replaces it.
    std::map<PanelType, PanelBase*> made;
};

TEST_F(PagePanels, AreMadeWhenOpenedAndCloseOnAClickOutsideUnlessPinned) {
    // Hiding a panel that was never opened must not make one just to hide it.
    Workspace().TogglePanel(PanelType::HelpPanel, {.ShowOrHide = false});
    EXPECT_TRUE(made.empty());

    PressKey(Window, Qt::Key_F1);
    PressKey(Window, Qt::Key_S, Qt::AltModifier);
    EXPECT_FALSE(Workspace().IsPanelOpen(PanelType::HelpPanel));
    // The reference is used again after the panel is closed and reopened, so the same panel has to
    // come back.
    PanelBase& settings = *made.at(PanelType::SettingsPanel);
    // The panel starts at the middle of the 900, so the click at 200 is outside it.
    EXPECT_EQ(settings.x(), 450);
    Click(Window, QPoint(200, 300));
    EXPECT_FALSE(settings.IsOpen());

    PressKey(Window, Qt::Key_S, Qt::AltModifier);
    settings.SetIsPinned(true, true);
    Click(Window, QPoint(200, 300));
    EXPECT_TRUE(settings.IsOpen());
    // A pin holds against clicks outside, not against the panel's own button.
    Click(settings, "Close panel");
    EXPECT_FALSE(Workspace().IsPanelOpen(PanelType::SettingsPanel));
}

TEST_F(PagePanels, LeaveTheKeysToTheWindowAndComeFirstForTab) {
    PressKey(Window, Qt::Key_F1);
    PressKey(Window, Qt::Key_Right);
    EXPECT_EQ(CurrentName(), "img2.jpg");
    PressKey(Window, Qt::Key_Tab);
    const PanelBase* help = made.at(PanelType::HelpPanel);
    // The panel itself is ruled out, as the focus should be on a control inside it.
    EXPECT_TRUE(Window.focusWidget() != help && help->isAncestorOf(Window.focusWidget()));
}

TEST_F(PagePanels, TakeTheHeightOfTheirContentOrTheMiddleOfTheWindow) {
    PressKey(Window, Qt::Key_R, Qt::AltModifier);
    Screenshot(Window, "short-panel");
    EXPECT_GT(made.at(PanelType::RotationPanel)->height(), 60);
    EXPECT_LT(made.at(PanelType::RotationPanel)->height(), 200);

    Launch();
    ASSERT_TRUE(Workspace().IsPanelOpen(PanelType::WelcomePanel));
    // 60 + 780 + 60 = 900, so the panel stands in the middle.
    EXPECT_EQ(made.at(PanelType::WelcomePanel)->x(), 60);
    EXPECT_EQ(made.at(PanelType::WelcomePanel)->width(), 780);
}

// A centred panel whose rows miss its room by a little takes the margins above and below, and shows them all without a
// scroll bar; one with many more rows keeps a small margin and scrolls.
TEST_F(PagePanels, ACentredPanelTakesItsMarginsBeforeItScrolls) {
    Workspace().TogglePanel(PanelType::WelcomePanel, {.ShowOrHide = true});
    PanelBase& panel = *made.at(PanelType::WelcomePanel);
    ASSERT_TRUE(WaitUntil([&] { return panel.isVisible(); }));
    auto* block = new QWidget;
    panel.Body().addWidget(block);
    const auto setHeight = [&](int height) {
        block->setFixedHeight(height);
        Settle();
    };
    // A block far taller than the window brings the panel to its greatest height, which ends one
    // Theme::Spacing above the bottom.
    setHeight(5000);
    const QRect capped = panel.geometry();
    EXPECT_EQ(panel.parentWidget()->height() - capped.y() - capped.height(), Theme::Spacing);
    EXPECT_GT(panel.BodyScrollArea().verticalScrollBar()->maximum(), 0);

    // Takes from the block what the panel wants beyond that greatest height, and 30 more. With
    // 5100 wanted and 600 allowed, the block becomes 5000 - 4500 - 30 = 470, and the panel, with
    // its other 100, wants 570, which is 600 - 30.
    setHeight(5000 - (panel.heightForWidth(panel.width()) - capped.height()) - 30);
    ASSERT_EQ(panel.heightForWidth(panel.width()), capped.height() - 30);
    EXPECT_EQ(panel.height(), capped.height() - 30);
    EXPECT_EQ(panel.BodyScrollArea().verticalScrollBar()->maximum(), 0);
    // The 30 to spare are shared evenly, 15 above and 15 below.
    EXPECT_EQ(panel.y(), capped.y() + 15);
}

// A panel centred by the side keeps its top edge while rows come and go under the pointer, so that its buttons stay
// there: with more rows than fit below it, it reaches down to the bottom and scrolls. It is centred again when it
// opens anew.
TEST_F(PagePanels, ACentredPanelKeepsItsTopWhileItsRowsChange) {
    Workspace().TogglePanel(PanelType::ImageInspectorPanel, {.ShowOrHide = true});
    PanelBase& panel = *made.at(PanelType::ImageInspectorPanel);
    ASSERT_TRUE(WaitUntil([&] { return panel.isVisible(); }));
    Settle();
    const int top = panel.y();
    // The pointer is put on the panel before any row changes, as the rule is about rows that
    // change under it.
    Hover(panel);
    ASSERT_TRUE(WaitUntil([&] { return panel.underMouse(); }));
    const int bottom = panel.geometry().bottom();
    std::vector<Label*> rows;
    const auto setRows = [&](int count) {
        while (int(rows.size()) < count)
            panel.Body().addWidget(rows.emplace_back(new Label("Another row")));
        while (int(rows.size()) > count) {
            // A deleted widget takes itself out of its parent and its layout, so the panel needs
            // no further call.
            delete rows.back();
            rows.pop_back();
        }
        Settle();
    };
    setRows(4);
    EXPECT_GT(panel.geometry().bottom(), bottom);
    EXPECT_EQ(panel.y(), top);
    // Centred anew, a shorter panel would start lower.
    setRows(1);
    EXPECT_EQ(panel.y(), top);
    setRows(40);
    EXPECT_EQ(panel.y(), top) << "it grows downward";
    EXPECT_LT(panel.geometry().bottom(), panel.parentWidget()->height());
    EXPECT_GT(panel.BodyScrollArea().verticalScrollBar()->maximum(), 0);

    setRows(0);
    Workspace().TogglePanel(PanelType::ImageInspectorPanel, {.ShowOrHide = false});
    Settle();
    // The rows are added while the panel is closed. It is then centred with them, and being taller
    // than when top was measured, it has to start higher.
    setRows(4);
    Workspace().TogglePanel(PanelType::ImageInspectorPanel, {.ShowOrHide = true});
    Settle();
    EXPECT_LT(panel.y(), top) << "centred for what it holds now";
}

// The room left to it changes with the file, as a video's controls take the bottom of the window: it keeps its top,
// moving up over the controls only while it must.
TEST_F(PagePanels, ACentredPanelKeepsItsTopFromAPhotoToAVideo) {
    // The video is written before the launch, so that it is listed as the one after img2.jpg.
    MakeVideo(Folder / "img3.mp4", {.Seconds = 2});
    Open("img2.jpg");
    Workspace().TogglePanel(PanelType::ImageInspectorPanel, {.ShowOrHide = true});
    PanelBase& panel = *made.at(PanelType::ImageInspectorPanel);
    ASSERT_TRUE(WaitUntil([&] { return panel.isVisible(); }));
    Settle();
    const auto controls = [&] {
        const QList<TransportBar*> bars = Window.findChildren<TransportBar*>();
        // More than one bar may exist, so a visible one is taken, or null when there is none.
        const auto shown = std::ranges::find_if(bars, &QWidget::isVisible);
        return shown == bars.end() ? nullptr : *shown;
    };
    const auto show = [&](const QString& name, Qt::Key key) {
        PressKey(Window, key);
        ASSERT_TRUE(WaitUntilShown(name));
        // Controls are expected exactly when the name ends in .mp4; without this wait the panel
        // could be measured before they come or go.
        ASSERT_TRUE(WaitUntil([&] { return (controls() != nullptr) == name.endsWith(".mp4"); }));
        Settle();
    };
    const int top = panel.y();
    show("img3.mp4", Qt::Key_Right);
    EXPECT_EQ(panel.y(), top);
    show("img2.jpg", Qt::Key_Left);
    EXPECT_EQ(panel.y(), top);

    // Rows until it reaches the bottom of the photo's room, where the video's controls would cover it.
    std::vector<Label*> rows;
    // The panel grows downward from its top until the room is used up, and a row after that pushes
    // the top up, which ends the loop. The limit of 100 ends it if the top does not move.
    while (panel.y() == top && rows.size() < 100) {
        panel.Body().addWidget(rows.emplace_back(new Label("Another row")));
        Settle();
    }
    const int lowest = panel.y();
    show("img3.mp4", Qt::Key_Right);
    EXPECT_LT(panel.y(), lowest);
    // Both edges are mapped to the window before they are compared, since y() counts from a
    // widget's own parent.
    EXPECT_LE(panel.mapTo(&Window, QPoint(0, panel.height())).y(), controls()->mapTo(&Window, QPoint()).y());
    show("img2.jpg", Qt::Key_Left);
    EXPECT_EQ(panel.y(), lowest) << "back where it was";
}

TEST_F(PagePanels, OneBesideTheImageGivesItsRoomAndThePanBack) {
    Workspace().Layout().Edit()->SetZoomOption(ImageZoomOption::Fill);
    // Filling 900 x 640, a photo of 1800 x 600 is scaled by 640 / 600 to a width of 1920, which
    // leaves (1920 - 900) / 2 = 510 to pan on each side, so 200 is within reach.
    Workspace().Layout().Edit()->SetTranslation({200, 0});
    PressKey(Window, Qt::Key_A, Qt::AltModifier);
    // The panel takes 350 of the 900.
    EXPECT_EQ(Layout().Properties().ContainerSize.Width, 550);
    Click(*made.at(PanelType::EffectsPanel), "Close panel");
    EXPECT_EQ(Layout().Properties().ContainerSize.Width, 900);
    EXPECT_EQ(Layout().Translation(), Point(200, 0));

    PressKey(Window, Qt::Key_A, Qt::AltModifier);
    Window.resize(599, 640);
    // In this narrower window the panel no longer takes room, so the picture has the whole 599.
    EXPECT_TRUE(WaitUntil([&] { return Layout().Properties().ContainerSize.Width == 599; }));
}

TEST_F(PagePanels, EndAboveTheTransportBarOfAVideo) {
    MakeVideo(Folder / "a.mp4", {.Seconds = 30});
    Open("a.mp4");
    ASSERT_TRUE(WaitUntil([&] { return Window.findChild<TransportBar*>(); }));
    const auto inWindow = [&](const QWidget& widget) { return QRect(widget.mapTo(&Window, QPoint()), widget.size()); };
    const auto endsAboveTheBar = [&](PanelType type) {
        return WaitUntil([&] {
            const auto* bar = Window.findChild<TransportBar*>();
            return bar->isVisible() && inWindow(*made.at(type)).bottom() < inWindow(*bar).top();
        });
    };
    // A short window among them, and the effects panel first beside the image, then over it in a narrow window.
    PressKey(Window, Qt::Key_S, Qt::AltModifier);
    for (const QSize size : {QSize(900, 640), QSize(900, 300)}) {
        Window.resize(size);
        EXPECT_TRUE(endsAboveTheBar(PanelType::SettingsPanel)) << size.width() << " x " << size.height();
    }
    PressKey(Window, Qt::Key_A, Qt::AltModifier);
    Window.resize(900, 640);
    // Settling lets the panel be laid out at the wide size before the narrow one comes; two
    // resizes in a row could skip that.
    Settle();
    Window.resize(500, 640);
    EXPECT_TRUE(endsAboveTheBar(PanelType::EffectsPanel));
}

// The page bar of a file of many pages is on screen only at times, and takes a strip in the middle of the image: a
// panel keeps clear of it while it shows and lies above it, and otherwise takes the window's room, as for a photo.
TEST_F(PagePanels, KeepClearOfTheBarOfAManyPageFileOnlyWhileItShowsBelowThem) {
    Folder.Write("img3.tif", MakeTiff(std::vector(5, TestCardPage({64, 48}))));
    Open("img2.jpg");
    Workspace().TogglePanel(PanelType::ImageInspectorPanel, {.ShowOrHide = true});
    PanelBase& panel = *made.at(PanelType::ImageInspectorPanel);
    // A hundred rows want more height than there is, so the panel's bottom edge shows how much
    // room it was given.
    for (int row = 0; row < 100; ++row)
        panel.Body().addWidget(new Label("Another row"));
    ASSERT_TRUE(WaitUntil([&] { return panel.isVisible(); }));
    PressKey(Window, Qt::Key_Right);
    ASSERT_TRUE(WaitUntilShown("img3.tif"));
    ASSERT_TRUE(WaitUntil([&] { return Window.findChild<TransportBar*>(); }));
    const auto* bar = Window.findChild<TransportBar*>();
    const auto inWindow = [&](const QWidget& widget) { return QRect(widget.mapTo(&Window, QPoint()), widget.size()); };

    // The bar is in the middle and the panel at the side: at 1200 they miss each other, at 500
    // they overlap.
    for (const int width : {1200, 500}) {
        SCOPED_TRACE(width);
        Window.resize(width, 640);
        Workspace().UI().ToggleMediaControls(false);
        ASSERT_TRUE(WaitUntil([&] { return !bar->IsShown(); }));
        Settle();
        // Measured with the bar hidden, as the place to which the panel has to return.
        const int bottom = panel.geometry().bottom();

        Workspace().UI().ToggleMediaControls(true);
        ASSERT_TRUE(WaitUntil([&] { return bar->isVisible(); }));
        Settle();
        const QRect barPlace = inWindow(*bar), panelPlace = inWindow(panel);
        // Two ranges overlap when each starts no later than the other ends, and right() is the
        // last column inside. With 100 to 400 and 400 to 490 they share column 400, so equality
        // counts.
        const bool isOver = panelPlace.left() <= barPlace.right() && barPlace.left() <= panelPlace.right();
        EXPECT_EQ(isOver, width == 500) << "the bar lies at " << barPlace.left() << " to " << barPlace.right();
        if (isOver)
            EXPECT_LT(panelPlace.bottom(), barPlace.top());
        else
            EXPECT_EQ(panel.geometry().bottom(), bottom) << "the bar is not under it";

        Workspace().UI().ToggleMediaControls(false);
        EXPECT_TRUE(WaitUntil([&] { return panel.geometry().bottom() == bottom; })) << panel.geometry().bottom();
    }
}

// The card of a file that failed to load lies beside a side panel over the image, where it can be read, while the rest
// of the image leaves it room enough: whether the panel was opened before or after the file, and whatever decoder
// failed, in the program's process or in a worker.
TEST_F(PagePanels, AFailedLoadsCardLiesBesideASidePanel) {
    std::string cutHeif = MakeHeif(MakePng(TestCard({256, 256})), ".heic");
    // Cut to half, the file keeps its beginning but lacks the rest of its data.
    cutHeif.resize(cutHeif.size() / 2);
    struct Case {
        const char* Name;
        std::string Content;
        bool IsPanelOpenFirst;
    };
    const std::vector<Case> cases{{"not a picture.jpg", "not a picture", false},
                                  {"not a picture.jpg", "not a picture", true},
                                  {"unsupported.heic", UnsupportedKindOfHeif(), true},
                                  {"cut.heic", cutHeif, true}};
    Window.resize(1024, 640);
    // Going through global coordinates works for any two widgets, while mapTo needs one to be an
    // ancestor of the other.
    const auto inWindow = [&](const QWidget& widget) {
        return QRect(Window.mapFromGlobal(widget.mapToGlobal(QPoint())), widget.size());
    };
    // The card is made anew as the load settles.
    const auto card = [&] {
        for (auto* shown : Window.findChildren<MediaLoadErrorMessageElement*>())
            if (shown->isVisible())
                return std::optional(inWindow(*shown));
        return std::optional<QRect>();
    };
    const auto setPanelOpen = [&](bool isOpen) {
        Workspace().TogglePanel(PanelType::RotationPanel, {.ShowOrHide = isOpen});
        ASSERT_TRUE(WaitUntil([&] {
            // contains comes first because at() would throw while the panel has not been made.
            return made.contains(PanelType::RotationPanel) && made.at(PanelType::RotationPanel)->isVisible() == isOpen;
        }));
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.Name) + (test.IsPanelOpenFirst ? ", panel first" : ", file first"));
        // A good photo first takes the card of the case before away.
        Open("img1.jpg");
        Folder.Write(test.Name, test.Content);
        if (test.IsPanelOpenFirst)
            setPanelOpen(true);
        Open(test.Name);
        // ShowOrHide gives the wanted state and does not switch it, so this changes nothing where
        // the panel was opened first.
        setPanelOpen(true);
        const PanelBase& panel = *made.at(PanelType::RotationPanel);
        EXPECT_TRUE(WaitUntil([&] { return card() && card()->right() < inWindow(panel).left(); }))
            << (card() ? card()->right() : -1) << " beside " << inWindow(panel).left();

        setPanelOpen(false);
        // One pixel is allowed because the centre of the card and half the window are rounded to
        // whole numbers.
        EXPECT_TRUE(WaitUntil([&] { return card() && std::abs(card()->center().x() - Window.width() / 2) <= 1; }))
            << "centred again in the whole image";
    }
}

TEST_F(PagePanels, AreBlockedWhileAPickerIsSelected) {
    PressKey(Window, Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(Workspace().Tools().SelectTool(WorkspaceTool::EyeDropper));
    // The click ends the picker and goes no further, so the panel stays open and no tool is
    // selected.
    Click(*made.at(PanelType::EffectsPanel), "Close panel");
    EXPECT_TRUE(Workspace().IsPanelOpen(PanelType::EffectsPanel));
    EXPECT_FALSE(Workspace().Tools().SelectedTool());
}

TEST_F(PagePanels, TheMenuSplitsByWidthAndByItsButtons) {
    const auto isSplitAt = [&](int width) {
        Window.resize(width, 640);
        EXPECT_TRUE(WaitUntil([&] { return Page->width() == width; }));
        return Workspace().Shell().IsMainMenuSplit();
    };
    // The limit lies between these two widths: at 793 the menu is split, at 794 it fits.
    EXPECT_TRUE(isSplitAt(793));
    EXPECT_FALSE(isSplitAt(794));
    ChangeSettings([](SessionSettings& settings) { settings.DeleteButtonOption = DeleteButtonOption::ShowInMainMenu; });
    // The window is still 794 wide. The extra button moves the limit up, by no more than 40, as
    // 794 + 40 = 834 is enough again.
    EXPECT_TRUE(Workspace().Shell().IsMainMenuSplit());
    EXPECT_FALSE(isSplitAt(834));
}

} // namespace
} // namespace Vistaloom::Testing
