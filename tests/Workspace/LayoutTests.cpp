/*
 * Checks how container, image size, zoom and rotation become a scale, margins and a visible area.
 * The first fixture drives a bare MediaLayoutState, so each result follows directly from the
 * numbers given to it. The second runs the state inside a whole test workspace, where changes go
 * through the manager and are read back through a reference to its state. That adds remembered
 * zooms, animated steps, deferred container updates and the zoom dialog, some of which finish
 * later and have to be awaited.
 */
#include "Storage/CustomFileSavedProperties.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

struct LayoutState : testing::Test {
    LayoutState() {
        State.SetContainer({800, 800}, {});
        // The width is the tighter side: 800 / 4000 gives the starting fit of 0.2, while 800 /
        // 3000 would give about 0.27.
        Show({4000, 3000});
    }
    void Show(Size size, const CustomFileSavedProperties* saved = nullptr) {
        State.HandleCurrentlyVisibleMediaSourceChanged(true, saved, size, true, true);
    }
    Point ImagePointAt(Point view) const {
        return MediaLayoutHelper::ViewCoordinatesToImageCoordinates(view, State.Geometry(), false);
    }

    // Must stay above State, which is constructed with it. The tests change it in place, and the
    // state goes by the new values.
    SessionSettings Settings;
    MediaLayoutState State{Settings};
};

void ExpectNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.X, expected.X, 0.01);
    EXPECT_NEAR(actual.Y, expected.Y, 0.01);
}

// The scale counts raw pixels: a width of 400 gives 400 / 4000 = 0.1, and 1.5 raw pixels per view
// pixel make it 0.15. Text is read as a percentage, so "150" is 1.5, and "abc" leaves that alone.
TEST_F(LayoutState, FitFollowsTheContainerAndTheScreenAndACustomZoomDoesNot) {
    EXPECT_NEAR(State.Scale(), 0.2, 1e-6);
    State.SetContainer({400, 800}, {});
    State.SetRawPixelsPerViewPixel(1.5);
    EXPECT_NEAR(State.Scale(), 0.15, 1e-6);
    State.UpdateZoomFromText("150");
    State.UpdateZoomFromText("abc");
    // Margins of 600 and 300 do not fit into 601. They shrink in their ratio of 2 to 1 until one
    // pixel is left for the image: 400 + 200 + 1.
    State.SetContainer({601, 500}, QMarginsF(600, 0, 300, 0));
    EXPECT_EQ(State.Scale(), 1.5);
    EXPECT_EQ(State.MainImageGivenMargin(), QMarginsF(400, 0, 200, 0));
    EXPECT_EQ(State.MainImageContainerInnerSize(), Size(1, 500));
}

TEST_F(LayoutState, HeldZoomHaltsAtAStopThatANewPressPasses) {
    Settings.ZoomStopOneToOne = true;
    // Thirty steps are more than it takes to get from 0.2 to 1, so the held key has to be what
    // stops there.
    for (int repeat = 0; repeat < 30; ++repeat)
        State.ZoomByStep(true, true);
    EXPECT_EQ(State.Scale(), 1);
    EXPECT_EQ(State.ZoomOption(), ImageZoomOption::OneToOne);
    State.ZoomByStep(true, false);
    EXPECT_DOUBLE_EQ(State.Scale(), 32.0 / 27);
}

TEST_F(LayoutState, ZoomStaysWithinItsLimits) {
    State.SetScale(1e9);
    EXPECT_EQ(State.Scale(), MediaLayoutState::MaxScale);
    Settings.AdditiveZoom = true;
    Settings.AdditiveZoomIncrease = 0.25;
    State.SetScale(0.1);
    // A step of 0.25 down from 0.1 would end below zero, so the scale stays where it is.
    State.ZoomByStep(false);
    EXPECT_EQ(State.Scale(), 0.1);
    // The copy has to be taken before the change, as the handler is given the settings from before
    // it.
    const SessionSettings previous = Settings;
    Settings.MinZoom = MinZoomOption::MinOfOneToOneFit;
    State.HandleSettingsChanged(&previous);
    // The smaller of one to one and fit is 0.2 here, which lifts the 0.1.
    EXPECT_NEAR(State.Scale(), 0.2, 1e-6);
}

TEST_F(LayoutState, ZoomKeepsItsCenterAndRotationTheMiddleOfTheView) {
    State.SetScale(1);
    const Point under = ImagePointAt({100, 200});
    State.SetScale(2, Point(100, 200));
    ExpectNear(ImagePointAt({100, 200}), under);
    EXPECT_FALSE(State.ImageAlign());

    const Point middle = ImagePointAt({400, 400});
    State.SetRotation({.Rotation = 90}, true);
    // A quarter turn takes image point (x, y) to (3000 - y, x), 3000 being the height before the
    // turn.
    ExpectNear(ImagePointAt({400, 400}), {3000 - middle.Y, middle.X});
}

TEST_F(LayoutState, VisibleAreaIsAViewportOrAClip) {
    EXPECT_FALSE(State.SetVisibleArea({0, 0, 0.5, 100}));
    ASSERT_TRUE(State.SetVisibleArea({1000, 500, 200, 100}));
    // 800 / 200 is 4 and 800 / 100 is 8; the smaller shows the whole area, with its center (1100,
    // 550) in the middle.
    EXPECT_EQ(State.Scale(), 4);
    ExpectNear(ImagePointAt({400, 400}), {1100, 550});

    State.SetVisibleAreaOption(VisibleAreaOption::Clip);
    EXPECT_EQ(State.Properties().VisibleAreaClip, Rect(1000, 500, 200, 100));
    State.SetRotation({.Rotation = 90}, true);
    // The clip turns with the image: its left edge becomes 3000 - (500 + 100) = 2400, its top the
    // old 1000, and its sides swap.
    EXPECT_EQ(State.Properties().VisibleAreaClip, Rect(2400, 1000, 100, 200));
    State.SetRotation({}, true);
    State.SetVisibleAreaFromRatio(1);
    // The largest square in 4000 by 3000 has sides of 3000 and is centered, which leaves 500 on
    // the left.
    EXPECT_EQ(State.Properties().VisibleAreaClip, Rect(500, 0, 3000, 3000));

    Settings.KeepVisibleArea = true;
    Show({1000, 4000});
    // The new image is 1000 wide, so the kept square loses width and moves to the left edge, but
    // keeps its height of 3000.
    EXPECT_EQ(State.Properties().VisibleAreaClip, Rect(0, 0, 1000, 3000));
}

TEST_F(LayoutState, NextFileKeepsTheUsersZoomOnlyWhenAsked) {
    State.SetScale(2);
    Show({1600, 1600});
    EXPECT_EQ(State.Scale(), 0.5);
    Settings.KeepZoom = true;
    State.SetScale(2);
    Show({4000, 3000});
    EXPECT_EQ(State.Scale(), 2);
    State.SetZoomOption(ImageZoomOption::Fill);
    Show({1600, 400});
    // What is kept is the option, not the number. Fill takes the larger ratio: 800 / 400 = 2 here,
    // and 800 / 800 = 1 for the next image.
    EXPECT_EQ(State.Scale(), 2);
    Show({1600, 800});
    EXPECT_EQ(State.Scale(), 1);
}

struct Layout : testing::Test, TestWorkspace {
    WorkspaceMediaLayoutManager& Manager = Workspace.Layout();
    const MediaLayoutState& State = Manager.State();
};

TEST_F(Layout, RememberedZoomComesBackAsPredictedAndSetsTheDecodeSize) {
    ChangeSettings([](SessionSettings& settings) { settings.RememberZoom = true; });
    OpenPhotos(2, {1800, 1200});
    Manager.Edit()->SetScale(3, Point(10, 10));
    const MediaLayoutProperties left = State.Properties();
    Show("img2.jpg");
    EXPECT_EQ(State.ZoomOption(), ImageZoomOption::Fit);
    EXPECT_EQ(Manager.GetMediaLoadSizeForFile(*File("img2.jpg"), true), Size(900, 600));
    // At its remembered zoom of 3 the photo would need more pixels than it has, so its full size
    // is the limit. The other photo fits at 0.5 and needs 900 by 600.
    EXPECT_EQ(Manager.GetMediaLoadSizeForFile(*File("img1.jpg"), false), Size(1800, 1200));
    EXPECT_EQ(Manager.GetMediaLayoutPropertiesIfLoaded(*File("img1.jpg")), left);
    Show("img1.jpg");
    EXPECT_EQ(State.Properties(), left);
}

TEST_F(Layout, SmoothStepsAddUp) {
    ChangeSettings([](SessionSettings& settings) {
        settings.SmoothZoom = true;
        settings.ZoomIncreaseFactor = {2, 1};
    });
    OpenPhotos(1, {1800, 1200});
    Manager.Edit()->ZoomByStep(true);
    Manager.Edit()->ZoomByStep(true);
    // Nothing has moved yet. The second step doubles the target of the first, 0.5 to 1 to 2;
    // counted from the visible scale it would end at 1.
    EXPECT_EQ(State.Scale(), 0.5);
    ASSERT_TRUE(WaitUntil([&] { return !State.PendingSmoothZoom(); }));
    EXPECT_EQ(State.Scale(), 2);
}

TEST_F(Layout, DeferredContainerChangesAreAppliedTogether) {
    int updates = 0;
    // Declared after the counter, so it goes first and takes the connection with it.
    const QObject listener;
    QObject::connect(&Manager, &WorkspaceMediaLayoutManager::LayoutUpdated, &listener, [&] { ++updates; });
    const Task<> tick = Manager.DeferMainImageContainerOuterSizeUpdateUntilNextTick();
    Manager.SetMainImageContainerOuterSize({500, 500});
    Manager.SetMainImageMargin(QMarginsF(100, 0, 0, 0));
    Await(tick);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(State.MainImageContainerInnerSize(), Size(400, 500));
}

TEST_F(Layout, OnlyOkAppliesAZoomToSize) {
    OpenPhotos(1, {1800, 1200});
    Task<> asked = Manager.ShowZoomToSizeDialog();
    Type(Find<QLineEdit>(Window, "Width"), "450");
    Screenshot(Window, "zoom-to-size");
    AnswerDialog("Zoom to size", "Cancel");
    Await(asked);
    // The typed 450 would have meant 450 / 1800 = 0.25.
    EXPECT_EQ(State.Scale(), 0.5);

    asked = Manager.ShowZoomToSizeDialog();
    Enter(Find<QLineEdit>(Window, "Height"), "1200");
    Await(asked);
    EXPECT_EQ(State.Scale(), 0.25);

    // Text that is no length goes back to what the box had as it loses the keys, and OK takes that.
    asked = Manager.ShowZoomToSizeDialog();
    auto& width = Find<QLineEdit>(Window, "Width");
    Type(width, "9.0.0");
    Enter(Find<QLineEdit>(Window, "Height"), "2400");
    Await(asked);
    EXPECT_EQ(width.text(), "450");
    // The tighter side decides: 450 / 1800 is 0.25, while 2400 / 1200 would be 2.
    EXPECT_EQ(State.Scale(), 0.25);
}

} // namespace
} // namespace Vistaloom::Testing
