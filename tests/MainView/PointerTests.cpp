/*
 * Sends mouse, wheel, touchpad and touch input to a page showing four photos, then checks the
 * workspace's layout, the current file and the selected tool. The expected numbers follow from one
 * fixed geometry: at half size a view point (x, y) lies on image point (2x, 2(y - 95)). At
 * one-to-one the picture is twice as wide as the view, so it can be panned 450 to either side.
 * Some input takes effect within the call and is checked at once, while flings and colour picking
 * are awaited.
 */
#include "CoreComponents/ViewModels/MainShellUICommonViewModel.h"
#include "MainView/Input/ChangeImagePreviewGraphic.h"
#include "MainView/Input/SwipeTracker.h"
#include "Overlays/QuickSelect/QuickSelectOverlay.h"
#include "Support/Page/TestMainPage.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"
#include "Workspace/Tools/WorkspaceToolsManager.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

namespace Vistaloom::Testing {
namespace {

/// Fitted, the picture is 900 x 450 at half its size, from y = 95 on.
class PagePointer : public testing::Test, public TestMainPage {
protected:
    // The overlay's factory is registered before the photos open. The SelectVisibleArea tests need
    // it, and one of them looks the overlay up in the window.
    PagePointer() {
        Features.Overlays[OverlayType::QuickSelect] = Make<QuickSelectOverlay>;
        OpenPhotos(4, {1800, 900});
    }

    const MediaLayoutState& Layout() const { return Workspace().Layout().State(); }
    void ZoomToOneToOne() { Workspace().Layout().Edit()->SetZoomOption(ImageZoomOption::OneToOne); }
    Point ImagePointAt(Point view) const {
        return MediaLayoutHelper::ViewCoordinatesToImageCoordinates(view, Layout().Geometry(), false);
    }
    // The pointer rests left of the middle on purpose: a zoom about the pointer keeps image x =
    // 600 there, while one about the view's centre would not. An angle of 120 is one notch of an
    // ordinary wheel.
    void Turn(QPoint angle, Qt::KeyboardModifiers modifiers = {}) {
        const QPointF at(300, 300);
        QWheelEvent event(at, Window.mapToGlobal(at), {}, angle, {}, modifiers, Qt::NoScrollPhase, false);
        // Qt hands only real turns on to the parents of the widget under the pointer.
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(Window.windowHandle(), &event);
    }
};

TEST_F(PagePointer, EdgesAndSideButtonsStep) {
    // Neither the left edge, with img1 already open, nor the middle of the picture may change the
    // file.
    Click(Window, QPoint(5, 300));
    Click(Window, QPoint(450, 300));
    EXPECT_EQ(CurrentName(), "img1.jpg");
    MoveTo(Window, {895, 300});
    EXPECT_EQ(Window.cursor().shape(), Qt::PointingHandCursor);
    // The right edge steps to img2. The side buttons then work in the middle too, where a left
    // click does nothing.
    Click(Window, QPoint(895, 300));
    Click(Window, QPoint(450, 300), Qt::ForwardButton);
    EXPECT_EQ(CurrentName(), "img3.jpg");
    Click(Window, QPoint(450, 300), Qt::BackButton);
    EXPECT_EQ(CurrentName(), "img2.jpg");
}

TEST_F(PagePointer, ADoubleClickZoomsToThePoint) {
    ChangeSettings([](SessionSettings& all) { all.DoubleClickBehavior = DoubleClickBehavior::ToggleZoomOneToOne; });
    QTest::mouseDClick(Window.windowHandle(), Qt::LeftButton, {}, {300, 320});
    EXPECT_EQ(Layout().Scale(), 1);
    // At half size x = 300 shows image x = 600. A zoom about the view's centre would bring 900 -
    // 150 = 750 there instead.
    EXPECT_NEAR(ImagePointAt({300, 320}).X, 600, 1);
}

TEST_F(PagePointer, WheelsZoomAndStep) {
    Turn({0, 120});
    EXPECT_NEAR(Layout().Scale(), 0.5 * 32 / 27, 1e-6);
    EXPECT_NEAR(ImagePointAt({300, 300}).X, 600, 1);

    ChangeSettings([](SessionSettings& settings) { settings.MinHorizontalWheelInterval = 60; });
    // The second turn falls within the interval of the first and is dropped, so two turns make one
    // step.
    Turn({-120, 0});
    Turn({-120, 0});
    EXPECT_EQ(CurrentName(), "img2.jpg");
    // As X11 reports a turn towards the user.
    Turn({-120, 0}, Qt::AltModifier);
    // The Alt turn steps although the interval has not run out, so it is not held back as the
    // sideways turns are.
    EXPECT_EQ(CurrentName(), "img3.jpg");
}

TEST_F(PagePointer, WheelsPanWhenSetTo) {
    ChangeSettings([](SessionSettings& settings) { settings.VerticalWheelBehavior = VerticalWheelBehavior::Pan; });
    ZoomToOneToOne();
    Turn({0, -120});
    Turn({0, 240}, Qt::ShiftModifier);
    // Half a view pixel is panned per unit of angle: -120 gives y = -60, and 240 with Shift goes
    // sideways as x = 120. Both stay inside the pan limits of 450 and 130.
    EXPECT_EQ(Layout().Translation(), Point(120, -60));
}

TEST_F(PagePointer, ATouchpadPinchZoomsAboutThePointer) {
    ChangeSettings([](SessionSettings& settings) { settings.MainMenuOverlap = false; });
    ZoomToOneToOne();
    const QPointF at(300, 300);
    // Without overlap the menu takes its height from the top of the window, so the same pointer
    // lies that much higher in the view's own coordinates. Y is compared below because it is the
    // axis this shifts.
    const Point inView(300, 300 - Workspace().Shell().MainMenuHeight());
    const Point before = ImagePointAt(inView);
    // The gesture's value is the relative change, so 1 adds the whole scale once more and takes it
    // from 1 to 2.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at,
                              Window.mapToGlobal(at), 1, {});
    qApp->notify(Window.windowHandle(), &pinch);
    EXPECT_EQ(Layout().Scale(), 2);
    EXPECT_NEAR(ImagePointAt(inView).Y, before.Y, 1);
}

TEST_F(PagePointer, AFlungImageGlidesOnToItsEdge) {
    ZoomToOneToOne();
    // On a busy machine the release may come too late to count as a fling.
    EXPECT_TRUE(WaitUntil([&] {
        // The drag itself accounts for 100 pixels at most. A translation beyond -100 means the
        // glide has begun, and from then on the loop just waits; otherwise it resets the picture
        // and flings again.
        if (Layout().Translation().X >= -100) {
            Workspace().Layout().Edit()->SetTranslation({});
            QTest::mousePress(Window.windowHandle(), Qt::LeftButton, {}, {500, 300});
            QTest::mouseMove(Window.windowHandle(), {400, 300}, 10);
            QTest::mouseRelease(Window.windowHandle(), Qt::LeftButton, {}, {400, 300});
            QTest::qWait(50);
        }
        // The glide has to stop at the edge: (1800 - 900) / 2 = 450.
        return Layout().Translation() == Point(-450, 0);
    }));
    EXPECT_EQ(CurrentName(), "img1.jpg");
}

TEST_F(PagePointer, ADragPansAZoomedImageAndTurnsAFittedOne) {
    ZoomToOneToOne();
    Press(Window, {800, 300});
    MoveTo(Window, {500, 280});
    EXPECT_EQ(Layout().Translation(), Point(-300, -20));
    // The drag now covers 600 pixels, more than the 450 that can be panned, and still must not
    // turn to the next picture.
    MoveTo(Window, {200, 280});
    Release(Window, {200, 280});
    EXPECT_EQ(CurrentName(), "img1.jpg");

    Workspace().Layout().Edit()->SetZoomOption(ImageZoomOption::Fit);
    Press(Window, {800, 300});
    MoveTo(Window, {200, 300});
    // The preview is there while the button is held and must be gone once the release has changed
    // the picture.
    EXPECT_TRUE(TryFind<ChangeImagePreviewGraphic>(Window, "Next"));
    Screenshot(Window, "swipe");
    Release(Window, {200, 300});
    EXPECT_EQ(CurrentName(), "img2.jpg");
    EXPECT_FALSE(TryFind<ChangeImagePreviewGraphic>(Window));
}

TEST(Swipe, NeedsTheDistanceOrTheSpeedAndAStraightPath) {
    using enum SwipeTracker::Direction;
    // Moving 60 is enough with speed, but not once that speed is 100 old. Moving 40 is too little
    // at any speed tried here, and 500 is enough with none. Turning back after 30, or straying 30
    // vertically, rules out even a move of 600.
    const struct {
        std::vector<Point> Moves;
        Point Velocity;
        double Age;
        SwipeTracker::Direction Expected;
    } cases[] = {
        {{{-60, 0}}, {}, 0, None},      {{{-60, 0}}, {-1.6, 0}, 0, Left}, {{{-60, 0}}, {-1.6, 0}, 100, None},
        {{{-40, 0}}, {-9, 0}, 0, None}, {{{500, 0}}, {}, 0, Right},       {{{30, 0}, {-600, 0}}, {}, 0, None},
        {{{-600, 30}}, {}, 0, None},
    };
    for (const auto& each : cases) {
        SwipeTracker swipe(true, true);
        // The second argument repeats the vertical part of the move, which is zero in all cases
        // but the last.
        for (const Point move : each.Moves)
            swipe.AddMove(move, {0, move.Y});
        EXPECT_EQ(swipe.Decide(each.Velocity, each.Age, 1000), each.Expected) << &each - cases;
    }
}

TEST_F(PagePointer, TheRightButtonAndTwoFingersZoom) {
    Press(Window, {450, 400}, Qt::RightButton);
    MoveTo(Window, {450, 300});
    Release(Window, {450, 300}, Qt::RightButton);
    const double dragged = Layout().Scale();
    // Each of the 100 pixels dragged upwards multiplies the scale by 1.005, which makes it about
    // 1.65 times as large.
    EXPECT_NEAR(dragged, 0.5 * std::pow(1.005, 100), 1e-6);

    // The device has to outlive the events sent through it, so the test keeps it to its end.
    const std::unique_ptr<QPointingDevice> device(QTest::createTouchDevice());
    QPointingDevice* screen = device.get();
    QWindow* handle = Window.windowHandle();
    // Each sequence is sent when its temporary is destroyed at the end of the statement, so the
    // four lines are four separate events. The fingers go from 100 to 200 pixels apart, which
    // doubles the scale.
    QTest::touchEvent(handle, screen).press(0, {400, 300});
    QTest::touchEvent(handle, screen).move(0, {400, 300}).press(1, {500, 300});
    QTest::touchEvent(handle, screen).move(0, {350, 300}).move(1, {550, 300});
    QTest::touchEvent(handle, screen).release(0, {350, 300}).release(1, {550, 300});
    EXPECT_NEAR(Layout().Scale(), dragged * 2, 1e-3);
    EXPECT_EQ(CurrentName(), "img1.jpg");
}

TEST_F(PagePointer, ScrollBarsComeWithTheZoomAndPan) {
    ChangeSettings([](SessionSettings& settings) {
        settings.ShowImageScrollBars = ShowImageScrollBarsOption::Always;
        settings.ImageScrollBarType = ImageScrollBarType::VisibleIfCanScroll;
    });
    // Even with Always chosen, the type asks for something to scroll, and a fitted picture has
    // nothing.
    EXPECT_FALSE(TryFind<QScrollBar>(Window));
    ZoomToOneToOne();
    auto& bar = Find<QScrollBar>(Window, "Pan sideways");
    // The bars take their room from the picture's container, so the width is read here and not
    // assumed to be 900. One single step pans a twentieth of it.
    const float width = Layout().Properties().ContainerSize.Width;
    EXPECT_LT(width, 900);
    bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_NEAR(Layout().Translation().X, -width / 20, 0.01);
    ASSERT_TRUE(WaitUntilShown("img1.jpg"));
    Screenshot(Window, "scroll-bars");

    Workspace().Layout().Edit()->SetZoomOption(ImageZoomOption::Fit);
    EXPECT_FALSE(TryFind<QScrollBar>(Window));
    EXPECT_EQ(Layout().Properties().ContainerSize, Size(900, 640));
}

TEST_F(PagePointer, PicksAColorAndAPoint) {
    WorkspaceToolsManager& tools = Workspace().Tools();
    std::optional<Vector4> color;
    std::optional<Point> point;
    QObject::connect(&tools, &WorkspaceToolsManager::ImageColorPicked,
                     [&](const auto& result) { color = result.Color; });
    QObject::connect(&tools, &WorkspaceToolsManager::ImageCoordinatePicked, [&](Point picked) { point = picked; });

    ASSERT_TRUE(tools.SelectTool(WorkspaceTool::EyeDropper));
    Click(Window, QPoint(100, 500));
    // The colour comes some time after the click, so both it and the end of the tool are awaited.
    // The coordinate further down is already there when Click returns.
    ASSERT_TRUE(WaitUntil([&] { return color && !tools.SelectedTool(); }));
    EXPECT_GT(color->Z, 0.9);
    EXPECT_LT(color->X, 0.1);

    ASSERT_TRUE(tools.SelectTool(WorkspaceTool::CoordinatePicker));
    // (100, 195) is 100 pixels below the picture's top edge, and at half size that is image point
    // (200, 200).
    MoveTo(Window, {100, 195});
    EXPECT_TRUE(ShowsText(Window, "(200, 200)"));
    Click(Window, QPoint(100, 195));
    EXPECT_EQ(point, Point(200, 200));
    EXPECT_FALSE(tools.SelectedTool());
}

TEST_F(PagePointer, ZoomsToADraggedRectangleButNotToAClick) {
    WorkspaceToolsManager& tools = Workspace().Tools();
    tools.SelectTool(WorkspaceTool::SelectVisibleArea);
    // Press and release on one spot span no area, so the zoom stays as it was, yet the tool is
    // used up and must be selected again.
    Click(Window, QPoint(300, 300));
    EXPECT_EQ(Layout().Scale(), 0.5);
    EXPECT_FALSE(tools.SelectedTool());

    tools.SelectTool(WorkspaceTool::SelectVisibleArea);
    PressKey(Window, Qt::Key_Escape);
    EXPECT_FALSE(tools.SelectedTool());

    tools.SelectTool(WorkspaceTool::SelectVisibleArea);
    // Dragged from the bottom right to the top left, so the corners have to be put in order. They
    // are image points (1400, 700) and (200, 200), hence an area of 1200 x 500.
    Press(Window, {700, 445});
    MoveTo(Window, {100, 195});
    Screenshot(Window, "quick-select");
    Release(Window, {100, 195});
    const Rect area = Layout().GetVisibleArea().value();
    EXPECT_NEAR(area.X, 200, 1);
    EXPECT_NEAR(area.Y, 200, 1);
    EXPECT_NEAR(area.Width, 1200, 1);
    EXPECT_NEAR(area.Height, 500, 1);
    EXPECT_FALSE(tools.SelectedTool());
    EXPECT_TRUE(Workspace().UI().OpenOverlays.empty());
    EXPECT_EQ(CurrentName(), "img1.jpg");
}

TEST_F(PagePointer, ADragWhoseReleaseGoesElsewhereEndsWhereItWasLastSeen) {
    WorkspaceToolsManager& tools = Workspace().Tools();
    tools.SelectTool(WorkspaceTool::SelectVisibleArea);
    Press(Window, {700, 445});
    MoveTo(Window, {100, 195});
    // A move with no button held tells the overlay that the release was missed. Its own position
    // must not count: ending at x = 300 would give a width of 800, not 1200.
    QMouseEvent unpressed(QEvent::MouseMove, QPointF(300, 300), Window.mapToGlobal(QPointF(300, 300)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&Find<QuickSelectOverlay>(Window), &unpressed);
    EXPECT_NEAR(Layout().GetVisibleArea().value().Width, 1200, 1);
    // Unlike after an ordinary release, the tool stays selected.
    EXPECT_EQ(tools.SelectedTool(), WorkspaceTool::SelectVisibleArea);
}

} // namespace
} // namespace Vistaloom::Testing
