/*
 * Exercises the selection overlay at two levels. The first tests call a controller directly and
 * check the geometry: how a rectangle is corrected for a drag direction, a ratio and the outline
 * of a turned image, and how rotation and ratio are kept. The later ones show the overlay over a
 * test window and drive its own controller through mouse, typed boxes and options. All of them
 * share one workspace, whose layout state shows the outcome: Complete writes the selection to it
 * or hands it to a callback, while Hide restores what was there before Show.
 */
#include "CoreComponents/NumberBox.h"
#include "CoreComponents/TextButton.h"
#include "Foundation/MathHelperGeometry.h"
#include "MediaLayout/MediaLayoutHelper.h"
#include "Overlays/AdvancedSelect/AdvancedSelectOverlay.h"
#include "Overlays/AdvancedSelect/AdvancedSelectOverlayMenu.h"
#include "Settings/Model/SessionSettings.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Layout/WorkspaceMediaLayoutManager.h"

#include <QLabel>

#include <algorithm>

#include <gtest/gtest.h>

namespace Vistaloom {

using Direction = CustomAdvancedSelectDirection;

namespace {

/// One photo of 400 × 300, shown.
class AdvancedSelectTest : public testing::Test {
protected:
    // Runs after both members below are built, so the controller exists before the photo is opened
    // and has to pick up the image from the workspace.
    AdvancedSelectTest() { app.OpenPhotos(1, {400, 300}); }

    // Turns the image through the layout and not through the controller, so the controller has to
    // read the angle from the layout state.
    void Rotate(double degrees) { app.Workspace.Layout().Edit()->SetRotation({CustomFlip::None, degrees}, false); }

    Testing::TestWorkspace app;
    // Declared after the workspace it refers to, so it is also destroyed first.
    AdvancedSelectOverlayController controller{app.Workspace};
};

// The sides are compared one by one, so a failure names the side that is off. The tolerance
// absorbs the rounding of the trigonometry and divisions.
void ExpectRect(Rect actual, Rect expected) {
    EXPECT_NEAR(actual.X, expected.X, 1e-3);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-3);
    EXPECT_NEAR(actual.Width, expected.Width, 1e-3);
    EXPECT_NEAR(actual.Height, expected.Height, 1e-3);
}

} // namespace

TEST_F(AdvancedSelectTest, CorrectsForARatioInEachDirection) {
    // WidthLeads says which side is kept while the other follows from the ratio, which is width
    // over height. At ratio 2, a 100 × 100 selection becomes 100 × 50 if the width leads and 200 ×
    // 100 if the height does.
    struct Case {
        Direction Drag;
        bool WidthLeads;
        Rect Expected;
    };
    // A 100 × 100 selection at (50, 50), made twice as wide as high.
    const Rect selection(50, 50, 100, 100);
    // An edge keeps its own dimension and the other one changes around the centre: for Left,
    // height 50 around y = 100 starts at 75. A corner holds the opposite corner still: for TopLeft
    // that is (150, 150), so 100 × 50 starts at (50, 100). Height leading there would need a width
    // of 200, but only 150 fit left of x = 150, hence 150 × 75. Move keeps the centre.
    for (const Case& c : {
             Case{Direction::Left, false, {50, 75, 100, 50}},
             Case{Direction::Right, false, {50, 75, 100, 50}},
             Case{Direction::Top, false, {0, 50, 200, 100}},
             Case{Direction::Bottom, false, {0, 50, 200, 100}},
             Case{Direction::TopLeft, true, {50, 100, 100, 50}},
             // The width that the height asks for does not fit left of the anchor: the largest that does.
             Case{Direction::TopLeft, false, {0, 75, 150, 75}},
             Case{Direction::TopRight, true, {50, 100, 100, 50}},
             Case{Direction::BottomLeft, false, {0, 50, 150, 75}},
             Case{Direction::BottomRight, false, {50, 50, 200, 100}},
             Case{Direction::BottomRight, true, {50, 50, 100, 50}},
             Case{Direction::Move, false, {0, 50, 200, 100}},
         }) {
        // Adds the direction and the leading side to a failure, which would otherwise point into
        // ExpectRect for each case alike.
        SCOPED_TRACE(testing::Message() << int(c.Drag) << " " << c.WidthLeads);
        ExpectRect(controller.CorrectImageAreaRectForRatio(selection, 2, c.Drag, c.WidthLeads), c.Expected);
        // Without a ratio, and upright, nothing changes.
        ExpectRect(controller.CorrectImageAreaRect(selection, std::nullopt, c.Drag, c.WidthLeads), selection);
    }
    // Too large for the image: the largest of the ratio, kept inside it.
    ExpectRect(controller.CorrectImageAreaRectForRatio({300, 100, 100, 100}, 0.25, Direction::Right, false),
               {300, 0, 75, 300});
    // A ratio of 0 describes no shape and leaves the selection as it is.
    ExpectRect(controller.CorrectImageAreaRectForRatio(selection, 0, Direction::Left, false), selection);
}

TEST_F(AdvancedSelectTest, FitsIntoAnImageTurnedBy30Degrees) {
    // The bounding box grows to about 496 × 460, from 400·cos 30° + 300·sin 30° and 400·sin 30° +
    // 300·cos 30°. Its four corners lie outside the picture, which is what makes fitting
    // necessary.
    Rotate(30);
    ASSERT_TRUE(controller.FitsToRotatedImage());
    const MediaLayoutState& state = app.Workspace.Layout().State();
    const auto polygon = MediaLayoutHelper::GetRotatedImageAsPolygon(state.OriginalImageSize(), state.FlipRotation());
    // Partly outside the turned picture, whose corners are (150, 0), (496, 200), (346, 460) and (0, 260).
    const Rect across(120, 120, 260, 200);
    // The selection used most sticks out at its top right corner, (380, 120): the upper edge of
    // the picture is at about y = 133 there, since 230 · tan 30° ≈ 133. The one that is moved,
    // from 300 to 450 across, sticks out at the same corner.
    struct Case {
        Direction Drag;
        std::optional<double> Ratio;
        Rect Given;
    };
    for (const Case& c :
         {Case{Direction::Left, {}, across}, Case{Direction::Right, {}, across}, Case{Direction::Top, {}, across},
          Case{Direction::Bottom, {}, across}, Case{Direction::TopLeft, {}, across},
          Case{Direction::BottomRight, {}, across}, Case{Direction::TopLeft, 1.5, across},
          Case{Direction::BottomRight, 1.5, across}, Case{Direction::Move, {}, {300, 150, 150, 120}}}) {
        SCOPED_TRACE(testing::Message() << int(c.Drag) << " " << c.Ratio.value_or(0));
        const Rect fitted = controller.CorrectImageAreaRect(c.Given, c.Ratio, c.Drag, false);
        // Guards against a fit that shrinks the selection to almost nothing, which would pass the
        // checks for lying inside.
        EXPECT_GT(fitted.Width, 10);
        EXPECT_GT(fitted.Height, 10);
        const bool isEdge = c.Drag == Direction::Left || c.Drag == Direction::Right || c.Drag == Direction::Top ||
                            c.Drag == Direction::Bottom;
        // An edge moves only itself, so the corners of the edge that stays may still stick out.
        if (isEdge)
            EXPECT_LE(fitted.Width * fitted.Height, c.Given.Width * c.Given.Height);
        else
            EXPECT_TRUE(MathHelperGeometry::IsRectInsideConvexPolygon(fitted, polygon, -1e-3));
        // Shrinking to fit must not bend the shape: width and height go down together.
        if (c.Ratio)
            EXPECT_NEAR(fitted.Width / fitted.Height, *c.Ratio, 0.01);
        // The edges that the drag does not move stay.
        if (c.Drag == Direction::Left || c.Drag == Direction::TopLeft)
            EXPECT_NEAR(fitted.Right(), c.Given.Right(), 0.01);
        // A drag at the bottom right holds the top left corner, so the left side must not shift.
        if (c.Drag == Direction::BottomRight)
            EXPECT_NEAR(fitted.Left(), c.Given.Left(), 0.01);
        // A move may shift the selection back into the picture but must keep its size.
        if (c.Drag == Direction::Move) {
            EXPECT_FLOAT_EQ(fitted.Width, c.Given.Width);
            EXPECT_FLOAT_EQ(fitted.Height, c.Given.Height);
        }
    }
    // What cannot be fitted at all is left as it was.
    const Rect image = controller.ImageRect();
    // The whole bounding box cannot lie inside the turned picture at any position, and a move may
    // not shrink it, so it comes back unchanged.
    ExpectRect(controller.CorrectImageAreaRect(image, std::nullopt, Direction::Move, false), image);

    // Without the restriction the bounding box is allowed.
    app.ChangeSettings([](SessionSettings& s) { s.AdvancedSelectSettings.RestrictToImage = false; });
    EXPECT_FALSE(controller.FitsToRotatedImage());
    // The same rectangle that had to shrink above now passes through as it is.
    ExpectRect(controller.CorrectImageAreaRect(across, std::nullopt, Direction::Left, false), across);
}

TEST_F(AdvancedSelectTest, RotatesFromTheLastSelectionMadeByHand) {
    controller.SetCurrentAreaSelected({100, 50, 200, 200}, true, true);
    // Each angle is worked out from the selection made by hand, not from the result of the angle
    // before. Otherwise each step could shrink the area a little more, and 10, 20, 30 would end
    // smaller than 30 at once.
    for (const double step : {10.0, 20.0, 30.0})
        controller.SetRotation(step);
    // A copy, so the steps that follow do not change what is compared.
    const Rect stepped = controller.CurrentAreaSelected();
    controller.SetRotation(0);
    // Set again after turning back, so the single step starts from the same selection as the three
    // steps did.
    controller.SetCurrentAreaSelected({100, 50, 200, 200}, true, true);
    controller.SetRotation(30);
    ExpectRect(controller.CurrentAreaSelected(), stepped);

    struct Case {
        double Given, Expected;
    };
    // Angles are brought into the range from 0 up to but not including 360: -30 becomes 330, 370
    // becomes 10 and two full turns become 0.
    for (const Case& c : {Case{-30, 330}, Case{720, 0}, Case{370, 10}, Case{90, 90}}) {
        controller.SetRotation(c.Given);
        EXPECT_DOUBLE_EQ(app.Workspace.Layout().State().FlipRotation().Rotation, c.Expected) << c.Given;
    }
    controller.SetRotation(270);
    // 270 + 90 = 360 must wrap to 0 as well.
    controller.Rotate90Degrees();
    EXPECT_DOUBLE_EQ(app.Workspace.Layout().State().FlipRotation().Rotation, 0);
    controller.SetRotation(93);
    // 93 is 3 degrees past one quarter turn and 87 short of the next, so it goes back to 90.
    controller.ResetRotationToNearest90();
    EXPECT_DOUBLE_EQ(app.Workspace.Layout().State().FlipRotation().Rotation, 90);
}

TEST_F(AdvancedSelectTest, KeepsTheRatioOfASelectionAsAPair) {
    int changes = 0;
    QObject::connect(&controller, &AdvancedSelectOverlayController::CurrentAreaSelectedChanged, [&] { ++changes; });
    controller.SetCurrentAreaSelected({0, 0, 160, 90}, true, true);
    // The same area again must not notify, so that a listener which sets the area in response does
    // not loop.
    controller.SetCurrentAreaSelected({0, 0, 160, 90}, true, true);
    EXPECT_EQ(changes, 1);
    // The ratio is kept as a pair in lowest terms: 160 and 90 divided by 10. As a quotient,
    // 1.777…, it could not be shown in two boxes.
    EXPECT_EQ(controller.CurrentAreaSelectedRatio(), Point(16, 9));
    // A selection without an area leaves the ratio alone.
    controller.SetCurrentAreaSelected({0, 0, 0, 90}, true, true);
    EXPECT_EQ(controller.CurrentAreaSelectedRatio(), Point(16, 9));
    controller.UpdateAreaSelectedFromRatio({1, 1}, true);
    EXPECT_EQ(controller.CurrentAreaSelectedRatio(), Point(1, 1));
    controller.SetCurrentAreaSelected({50, 50, 200, 100}, true, true);
    controller.CenterSelectionBoth();
    // The size stays and the margins are shared out: (400 - 200) / 2 = 100 across and (300 - 100)
    // / 2 = 100 down.
    ExpectRect(controller.CurrentAreaSelected(), {100, 100, 200, 100});
}

namespace {

// Adds the real overlay. It has a controller of its own, so these tests go through
// overlay.Controller() and not through the inherited member.
class AdvancedSelectOverlayTest : public AdvancedSelectTest {
protected:
    AdvancedSelectOverlayTest() {
        // The overlay is a member and also a child of the window. It is destroyed before the
        // inherited workspace and takes itself off its parent then, so the window does not delete
        // it a second time.
        overlay.setParent(&app.Window);
        overlay.setGeometry(app.Window.rect());
    }

    // Mouse positions are whole pixels. The rounding is why the results of a drag are compared
    // with a wide tolerance.
    QPoint At(double x, double y) const { return QPointF(x, y).toPoint(); }

    FeatureRegistry features;
    AdvancedSelectOverlay overlay{{app.Workspace, features}};
};

} // namespace

TEST_F(AdvancedSelectOverlayTest, DragsAnEdgeAcrossTheOther) {
    overlay.Show();
    AdvancedSelectOverlayController& selection = overlay.Controller();
    selection.SetCurrentAreaSelected({100, 100, 100, 100}, true, true);
    // The rectangle on screen is read next, so the view has to catch up with the new selection
    // first.
    Testing::Settle();
    const QRectF view = overlay.SelectionRect();
    // The selection is 100 image pixels wide, so this is the zoom of the view, and distances in
    // the image can be turned into distances for the mouse.
    const double perImagePixel = view.width() / 100;
    // The left edge dragged 150 image pixels to the right becomes the right edge of a 50 pixel wide selection.
    Testing::Drag(overlay, At(view.left(), view.center().y()),
                  At(view.left() + 150 * perImagePixel, view.center().y()));
    // The left edge goes from 100 to 250 and passes the right edge at 200, which stays. The
    // selection now spans 200 to 250.
    const Rect after = selection.CurrentAreaSelected();
    EXPECT_NEAR(after.X, 200, 1.5);
    EXPECT_NEAR(after.Width, 50, 1.5);
    // Dragging a side edge leaves the height alone, so no rounding from the mouse gets in and the
    // tolerance can be tight.
    EXPECT_NEAR(after.Height, 100, 1e-3);
}

TEST_F(AdvancedSelectOverlayTest, CompletesTypedAreasAndCancelsBackToTheViewOfBefore) {
    // A copy of the whole state, taken before Show, since showing the overlay may itself change
    // the view.
    MediaLayoutState before = app.Workspace.Layout().State();
    overlay.Show();
    ASSERT_TRUE(overlay.IsShown());
    // The boxes are left, top, width and height, numbered from 0. With just the width and then the
    // left side typed, the rest is filled in from the image: top 0 and the full height of 300.
    Testing::Enter(overlay.Menu().AreaBox(2), "120");
    Testing::Enter(overlay.Menu().AreaBox(0), "30");
    ExpectRect(overlay.Controller().CurrentAreaSelected(), {30, 0, 120, 300});
    // Hiding without Complete cancels, so the properties and the zoom option must be those from
    // before Show.
    overlay.Hide();
    EXPECT_EQ(app.Workspace.Layout().State().Properties(), before.Properties());
    EXPECT_EQ(app.Workspace.Layout().State().ZoomOption(), before.ZoomOption());

    app.Workspace.Layout().Edit()->SetVisibleAreaOption(VisibleAreaOption::Clip);
    overlay.Show();
    // The height alone is typed here; left, top and the full width of 400 are filled in.
    Testing::Enter(overlay.Menu().AreaBox(3), "150");
    overlay.Complete();
    EXPECT_FALSE(overlay.IsShown());
    // The clip is an optional and is dereferenced next, so a missing one ends the test.
    ASSERT_TRUE(app.Workspace.Layout().State().Properties().VisibleAreaClip);
    ExpectRect(*app.Workspace.Layout().State().Properties().VisibleAreaClip, {0, 0, 400, 150});
}

// The boxes of the area read as a sentence: "At [left] [top] size [width] × [height]".
TEST_F(AdvancedSelectOverlayTest, TheAreaBoxesReadInOrderWithTheSignBetweenWidthAndHeight) {
    overlay.Show();
    Testing::Settle();
    QWidget* group = overlay.Menu().AreaBox(0).parentWidget();
    std::vector<std::pair<int, QString>> shown;
    // Direct children only, because a number box may be made of widgets of its own that are not
    // part of the sentence.
    for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Asks whether the child would be seen if the group were, so the answer does not depend on
        // the state of the windows around it.
        if (!child->isVisibleTo(group))
            continue;
        const auto* label = qobject_cast<QLabel*>(child);
        // A label is read by its text and a box by its accessible name, each paired with its
        // horizontal position so that sorting gives the order on screen and not the order of
        // creation.
        shown.emplace_back(child->x(), label ? label->text() : child->accessibleName());
    }
    std::ranges::sort(shown);
    QStringList read;
    for (const auto& [x, text] : shown)
        read << text;
    EXPECT_EQ(read.join(' '), "At Left Top size Width × Height");
}

TEST_F(AdvancedSelectOverlayTest, HandsATemporarySelectionBackAndChangesNothing) {
    const MediaLayoutProperties before = app.Workspace.Layout().State().Properties();
    // Collects each answer, so a callback that is called twice or not at all shows in the count.
    std::vector<std::optional<Rect>> answers;
    AdvancedSelectOverlayOptions options{.CloseCallback = [&](std::optional<Rect> area) { answers.push_back(area); },
                                         .TemporarySelectMode = true,
                                         .InitialSelectedArea = Rect(10, 20, 30, 40),
                                         .AllowRotate = true};
    // std::any takes a copy, so the same options can be handed over again for the second round.
    overlay.SetOptions(std::any(options));
    overlay.Show();
    // The options ask for rotation, but a temporary selection overrides that, since it must leave
    // the layout as it is.
    EXPECT_FALSE(overlay.Controller().AllowRotate());
    overlay.Complete();
    // The second round ends with Hide in place of Complete. The requester still gets an answer,
    // but one without an area.
    overlay.SetOptions(std::any(options));
    overlay.Show();
    overlay.Hide();
    ASSERT_EQ(answers.size(), 2U);
    ASSERT_TRUE(answers[0]);
    ExpectRect(*answers[0], {10, 20, 30, 40});
    EXPECT_FALSE(answers[1]);
    EXPECT_EQ(app.Workspace.Layout().State().Properties(), before);
}

TEST_F(AdvancedSelectOverlayTest, ARequesterMayAllowRotation) {
    // The same flag without the temporary mode does allow rotation, and the requested toolbar is
    // the one selected.
    overlay.SetOptions(
        std::any(AdvancedSelectOverlayOptions{.SelectedToolbar = AdvancedSelectToolbar::Rotate, .AllowRotate = true}));
    overlay.Show();
    EXPECT_EQ(overlay.Controller().SelectedToolbar(), AdvancedSelectToolbar::Rotate);
    overlay.Controller().SetRotation(12);
    overlay.Complete();
    EXPECT_DOUBLE_EQ(app.Workspace.Layout().State().FlipRotation().Rotation, 12);
    // Completing writes the angle to the saved properties of the file as well as to the layout.
    const auto& saved = app.File("img1.jpg")->SavedProperties().FlipRotation;
    ASSERT_TRUE(saved);
    EXPECT_DOUBLE_EQ(saved->Rotation, 12);
}

TEST_F(AdvancedSelectOverlayTest, CancelPutsBackWhetherTheUserHadZoomedAndPanned) {
    // Both flags must start out false, or finding them false at the end would prove nothing.
    ASSERT_FALSE(app.Workspace.Layout().State().HasUserChangedZoom());
    ASSERT_FALSE(app.Workspace.Layout().State().HasUserChangedTranslation());
    overlay.Show();
    {
        // The edit lives in a block of its own, so it has ended before the state is read and the
        // overlay is hidden.
        const auto edit = app.Workspace.Layout().Edit();
        edit->SetScale(edit->Scale() * 2, Point(10, 10));
    }
    // Confirms that the zoom really set the flag, so that Hide has something to put back.
    ASSERT_TRUE(app.Workspace.Layout().State().HasUserChangedZoom());
    overlay.Hide();
    EXPECT_FALSE(app.Workspace.Layout().State().HasUserChangedZoom());
    EXPECT_FALSE(app.Workspace.Layout().State().HasUserChangedTranslation());
}

TEST_F(AdvancedSelectOverlayTest, TakesTheTwoRatioBoxesAsOnePair) {
    overlay.Show();
    AdvancedSelectOverlayMenu& menu = overlay.Menu();
    AdvancedSelectOverlayController& selection = overlay.Controller();
    // 400 × 300 gives the pair 4 and 3, which has to survive the typing until the focus leaves
    // both boxes.
    selection.SetCurrentAreaSelected({0, 0, 400, 300}, true, true);
    const Point before = selection.CurrentAreaSelectedRatio();
    Testing::Type(menu.RatioBox(0), "16");
    Testing::Type(menu.RatioBox(1), "9"); // The focus went on to the other box: nothing yet.
    Testing::Settle();
    EXPECT_EQ(selection.CurrentAreaSelectedRatio(), before);
    Testing::Click(menu.AreaBox(0)); // Leaving the pair applies it.
    Testing::Settle();
    EXPECT_EQ(selection.CurrentAreaSelectedRatio(), Point(16, 9));
    // The full width of 400 stays, 400 · 9 / 16 = 225 is the new height, and (300 - 225) / 2 =
    // 37.5 centres it.
    ExpectRect(selection.CurrentAreaSelected(), {0, 37.5, 400, 225});

    Testing::Click(menu.RatioBox(1)); // Leaving a box unchanged applies nothing.
    Testing::Click(menu.AreaBox(0));
    Testing::Settle();
    EXPECT_EQ(selection.CurrentAreaSelectedRatio(), Point(16, 9));
    Testing::Enter(menu.RatioBox(0), "1"); // Enter applies at once.
    // The pair is taken as typed from both boxes, the new 1 and the 9 that was already there.
    EXPECT_EQ(selection.CurrentAreaSelectedRatio(), Point(1, 9));
}

TEST_F(AdvancedSelectOverlayTest, OffersTheWholeImageWithoutARequester) {
    {
        const auto edit = app.Workspace.Layout().Edit();
        edit->SetVisibleAreaOption(VisibleAreaOption::Clip);
        // Starts with a clip in place, so that the test can show it being removed.
        ASSERT_TRUE(edit->SetVisibleArea({20, 20, 200, 100}));
    }
    overlay.Show();
    EXPECT_FALSE(overlay.Controller().AllowRotate());
    ASSERT_TRUE(overlay.Menu().WholeImageButton().isVisibleTo(&overlay.Menu()));
    overlay.Controller().SetCurrentAreaSelected({10, 10, 100, 100}, true, true);
    // The button drops the selection made just before and with it the wish for a clip, so
    // completing clears the old clip instead of replacing it.
    Testing::Click(overlay.Menu().WholeImageButton());
    EXPECT_FALSE(overlay.Controller().AddViewportClip());
    overlay.Complete();
    EXPECT_FALSE(app.Workspace.Layout().State().Properties().VisibleAreaClip);
    EXPECT_FALSE(app.Workspace.Layout().State().Properties().VisibleAreaRatio);
}

} // namespace Vistaloom
