/*
 * Opens the mask editor over a photo's exposure effect and checks how its tools menu lays out and
 * reacts: button sizes, tab order, width limits, held zooming, stray presses and steady positions.
 * The fixture shows the overlay and then finds the menu inside it. The tests steer through the
 * tools view model and read the result back from the widgets. Layout may follow a change of tool
 * later, so the tests wait for it before they measure.
 */
#include "Commands/FeatureRegistry.h"
#include "CoreComponents/BarButton.h"
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Imaging/Effects/Masks/EffectMaskData.h"
#include "Overlays/EffectMask/EffectMaskOverlay.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayTools.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayToolsMenu.h"
#include "Overlays/EffectMask/ViewModels/EffectMaskOverlayViewModel.h"
#include "Support/Wait.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

/// The window's mask editor with its tools, open on an exposure effect of a shown photo.
class ToolsMenuTest : public testing::Test {
protected:
    // The menu is looked up last, so that it is found whichever of the steps before made it.
    // findChild gives null if there is no such child, which the first test checks.
    ToolsMenuTest() {
        app.OpenPhotos(1, {64, 48});
        overlay.resize(900, 640);
        EffectMaskOverlayOptions options;
        options.EffectData = effect;
        options.CloseCallback = [](bool) {};
        overlay.SetOptions(options);
        overlay.Show();
        menu = overlay.findChild<EffectMaskOverlayToolsMenu*>();
    }

    EffectMaskOverlayToolsViewModel& Tools() { return overlay.Controller().ViewModel().Tools(); }

    TestWorkspace app;
    FeatureRegistry features;
    // Built from the workspace and the registry, so it must stay declared below them: members are
    // made in this order and destroyed in reverse.
    EffectMaskOverlay overlay{WindowContext{app.Workspace, features}, RegisterEffectMaskOverlayTools};
    std::shared_ptr<ExposureEffectData> effect = std::make_shared<ExposureEffectData>();
    EffectMaskOverlayToolsMenu* menu = nullptr;
};

TEST_F(ToolsMenuTest, ShowsTheSubToolsOfTheToolInUse) {
    ASSERT_NE(menu, nullptr);
    Tools().SetSelectedTool(EffectMaskOverlayTool::DrawSelect);
    // A bar still growing to its size hint would report buttons that are too narrow, so its width
    // is awaited before they are measured.
    EXPECT_TRUE(WaitUntil([&] { return menu->width() >= menu->sizeHint().width(); }, std::chrono::seconds(2)));
    std::vector<BarButton*> shown;
    for (auto* button : menu->findChildren<BarButton*>())
        if (button->isVisibleTo(menu))
            shown.push_back(button);
    ASSERT_GE(shown.size(), 9U) << "four sub-tools, settings, two zooms, cancel and done";
    for (auto* button : shown)
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
}

// Tab goes through the bar's buttons from left to right, those of the tool in use too, which are made anew with it.
TEST_F(ToolsMenuTest, TabGoesThroughTheBarFromLeftToRight) {
    Tools().SetSelectedTool(EffectMaskOverlayTool::DrawSelect);
    ASSERT_TRUE(WaitUntil([&] { return menu->isVisibleTo(&overlay); }));
    Settle();
    std::vector<QWidget*> buttons;
    // Disabled buttons are left out because Tab skips them. findChildren gives the order of the
    // widget tree, not that on screen, hence the sort below.
    for (auto* button : menu->findChildren<BarButton*>())
        if (button->isVisibleTo(menu) && button->isEnabled())
            buttons.push_back(button);
    // Buttons may have different parents, so their x positions compare only after mapping to one
    // common widget.
    const auto left = [&](const QWidget* widget) { return widget->mapTo(&overlay, QPoint()).x(); };
    std::ranges::sort(buttons, {}, left);
    ASSERT_GE(buttons.size(), 5U);
    buttons.front()->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> visited;
    // Ends when the focus leaves the menu; the limit of 20 stops a Tab chain that circles inside
    // it.
    while (menu->isAncestorOf(overlay.focusWidget()) && visited.size() < 20) {
        visited.push_back(overlay.focusWidget());
        QTest::keyClick(overlay.focusWidget(), Qt::Key_Tab);
    }
    std::vector<QString> names;
    // Other widgets of the menu that take the focus are dropped, so the comparison covers the
    // buttons alone.
    for (const QWidget* widget : visited)
        if (std::ranges::find(buttons, widget) != buttons.end())
            names.push_back(widget->accessibleName());
    std::vector<QString> expected;
    for (const QWidget* widget : buttons)
        expected.push_back(widget->accessibleName());
    EXPECT_EQ(names, expected);
}

TEST_F(ToolsMenuTest, LabelsGoBelow600AndOptionsWrapBelow800) {
    struct Case {
        int Width;
        bool HideLabels, Wrapped;
    };
    // The rows sit on both sides of each limit: 599 hides labels and 600 does not, 799 wraps and
    // 800 does not. Width 0 is below both limits, yet must count as neither.
    for (const auto& [width, hide, wrapped] : std::initializer_list<Case>{
             {0, false, false}, {599, true, true}, {600, false, true}, {799, false, true}, {800, false, false}}) {
        menu->SetContainerSize({width, 400});
        EXPECT_EQ(Tools().HideNonEssentialLabels(), hide) << width;
        EXPECT_EQ(menu->AreOptionsWrapped(), wrapped) << width;
    }
}

TEST_F(ToolsMenuTest, AHeldZoomButtonStepsUntilItsRelease) {
    Tools().SetSelectedTool(EffectMaskOverlayTool::DrawSelect);
    QToolButton& zoomIn = menu->ZoomInButton();
    // Repeats that start after 50 ms and follow every 30 ms make the third due about 110 ms after
    // the press, far inside the five seconds allowed.
    zoomIn.setAutoRepeatDelay(50);
    zoomIn.setAutoRepeatInterval(30);
    const double before = app.Workspace.Layout().State().Scale();
    int steps = 0;
    // Each step raises the scale; count them through the layout.
    QObject::connect(&app.Workspace.Layout(), &WorkspaceMediaLayoutManager::LayoutUpdated, &zoomIn, [&] { ++steps; });
    zoomIn.setDown(false);
    QTest::mousePress(&zoomIn, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return steps >= 3; }, std::chrono::seconds(5)));
    QTest::mouseRelease(&zoomIn, Qt::LeftButton);
    // Read after the release, so a step the release itself makes directly is already counted.
    // RunQueuedWork may then bring one more that was still waiting.
    const int held = steps;
    RunQueuedWork();
    EXPECT_GT(app.Workspace.Layout().State().Scale(), before);
    // Its repeat steps only while it is down.
    EXPECT_FALSE(zoomIn.isDown());
    EXPECT_LE(steps, held + 1) << "no steps after the release";
}

TEST_F(ToolsMenuTest, APressBetweenItsButtonsStaysInTheMenu) {
    Tools().SetSelectedTool(EffectMaskOverlayTool::DrawSelect);
    ASSERT_TRUE(WaitUntil([&] { return menu->isVisibleTo(&overlay); }));
    // Without a selected layer the clicks could draw nothing anyway, and the check at the end
    // would prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return overlay.Controller().ViewModel().SelectedLayer() != nullptr; }));
    // Two clicks on the image would give the first segment of a Bezier path.
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(2, menu->height() / 2));
    QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(menu->width() - 2, menu->height() / 2));
    EXPECT_FALSE(Tools().DrawingViewModel().HasSelection());
}

// A sub-tool with options of its own, such as Freehand's smoothing, makes the menu wider, but the buttons stay where
// they were, so that a second click lands where the first did: at 1920 x 1080 and at twice the scale.
TEST_F(ToolsMenuTest, TheButtonsStayInPlaceAsASubToolBringsItsOptions) {
    // Maps each visible button's accessible name to its left edge in the overlay. Comparing two
    // such maps also catches a button that appeared or went, but buttons sharing a name would
    // overwrite one another.
    const auto buttonsAt = [&] {
        Settle();
        std::map<QString, int> at;
        for (auto* button : menu->findChildren<BarButton*>())
            if (button->isVisibleTo(menu))
                at[button->accessibleName()] = button->mapTo(&overlay, QPoint()).x();
        return at;
    };
    for (const QSize size : {QSize(1920, 1040), QSize(960, 520)}) {
        SCOPED_TRACE(size.width());
        overlay.resize(size);
        Tools().SetSelectedTool(EffectMaskOverlayTool::DrawSelect);
        ASSERT_TRUE(WaitUntil([&] { return menu->isVisibleTo(&overlay); }));
        auto& drawing = Tools().DrawingViewModel();
        drawing.SetSelectedSubTool(EffectMaskOverlayDrawSubTool::Rectangle);
        // Taken anew for each overlay size, as positions need to agree only within one size.
        const auto start = buttonsAt();
        for (const auto tool : {EffectMaskOverlayDrawSubTool::Freehand, EffectMaskOverlayDrawSubTool::BezierCurve,
                                EffectMaskOverlayDrawSubTool::Freehand}) {
            drawing.SetSelectedSubTool(tool);
            EXPECT_EQ(buttonsAt(), start) << static_cast<int>(tool);
            // QRect::right() is the last column inside, left + width - 1, so a menu that ends
            // flush with the overlay gives width - 1.
            EXPECT_LE(menu->geometry().right(), overlay.width() - 1) << "within the overlay";
        }
        // Puts the tool away, so that the next size starts by choosing it afresh.
        Tools().SetSelectedTool(EffectMaskOverlayTool::None);
    }
}

} // namespace
} // namespace Vistaloom::Testing
