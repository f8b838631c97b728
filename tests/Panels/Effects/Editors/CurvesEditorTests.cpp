// The curves editor's points, edited by mouse and keys as a user does.
#include "CoreComponents/IconButton.h"
#include "CoreComponents/Label.h"
#include "Panels/Effects/Editors/Curves/CurveArea.h"
#include "Panels/Effects/Editors/Curves/CurvesEffectEditor.h"
#include "Panels/Effects/Editors/EditorFixture.h"
#include "Panels/Effects/Editors/ToneChannelRow.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Vistaloom;
using namespace Vistaloom::Testing;

namespace {

using Channel = CurvesEffectSelectedChannel;

// Opens the curves editor in a window and gives the tests short ways to its area, its selected
// curve and pixel positions on it.
struct CurvesEditor : TypedEditor<CurvesEffectEditor> {
    CurveArea& Area() const { return *Get().Area(); }
    const EffectCurve& Curve() const { return Get().Model().SelectedCurve(); }
    // Rounds to whole pixels, so a point made by a press is only near the requested one and is
    // compared with a tolerance.
    QPoint At(Vector2 point) const { return CurveArea::NormalizedToCanvas(point, Area().size(), false).toPoint(); }

    // Sends the press to the native window with Ctrl held, so the position has to be mapped from
    // the area to the window. The move before it brings the pointer over the area.
    void CtrlPress(QPoint position) {
        MoveTo(Area(), position);
        QTest::mouseEvent(QTest::MousePress, window.windowHandle(), Qt::LeftButton, Qt::ControlModifier,
                          Area().mapTo(&window, position));
        Release(Area(), position);
    }
};

TEST(CurveArea, HitTestTakesTheNearestPointWithinTheRadiusAndTheEarlierOnATie) {
    const QSizeF size(200, 200);
    // On this area the points are drawn at x = 100, 110 and 90, all at y = 100.
    const EffectCurve curve{{0.5f, 0.5f}, {0.55f, 0.5f}, {0.45f, 0.5f}};
    // (100, 100) is the first point; (105, 100) lies between it and the second, as near to both.
    EXPECT_EQ(CurveArea::ClosestPointIndex(curve, {100, 100}, size), 0);
    EXPECT_EQ(CurveArea::ClosestPointIndex(curve, {105, 100}, size), 0);
    // This is 2 pixels from the second point and 12 from the first.
    EXPECT_EQ(CurveArea::ClosestPointIndex(curve, {112, 100}, size), 1);
    EXPECT_EQ(CurveArea::ClosestPointIndex(curve, {100, 130}, size), -1);
    // The first point is 30 pixels away, beyond the default radius; passing no radius lifts the
    // limit.
    EXPECT_EQ(CurveArea::ClosestPointIndex(curve, {100, 130}, size, std::nullopt), 0);
    EXPECT_EQ(CurveArea::ClosestPointIndex({}, {100, 100}, size), -1);
    // Points beyond the area are found where they are drawn, on its edge.
    EXPECT_EQ(CurveArea::ClosestPointIndex({{1.5f, -0.2f}}, {200, 200}, size), 0);
}

TEST(CurvesEditorInput, APressAddsAPointUnderThePointerAndADragMovesItLive) {
    CurvesEditor test;
    const QPoint place = test.At({0.25f, 0.75f});
    Press(test.Area(), place);
    // The curve starts with two points. The new one is appended at index 2, not sorted in by its
    // X, which is why the tests find it with back().
    ASSERT_EQ(test.Curve().size(), 3u);
    EXPECT_NEAR(test.Curve().back().X, 0.25, 0.01);
    EXPECT_NEAR(test.Curve().back().Y, 0.75, 0.01);
    EXPECT_EQ(test.Area().SelectedPointIndex(), 2);
    EXPECT_EQ(test.Get().CoordinatesText()->text(), test.Area().SelectedPointText());
    EXPECT_EQ(test.updates, 1);

    const QPoint moved = test.At({0.4f, 0.5f});
    // Two moves make two edits. With the one from the press that is 3, so the release adds none.
    MoveTo(test.Area(), (place + moved) / 2);
    MoveTo(test.Area(), moved);
    Release(test.Area(), moved);
    EXPECT_EQ(test.updates, 3) << "each step of the drag is an edit";
    EXPECT_NEAR(test.Curve().back().X, 0.4, 0.01);
    EXPECT_NEAR(test.Curve().back().Y, 0.5, 0.01);
    EXPECT_EQ(test.Effect().ValueCurve, test.Curve()) << "the effect follows the drag";

    // Beyond the area a point stays on its edge, and may pass its neighbours without the list being sorted.
    Drag(test.Area(), moved, {test.Area().width() + 40, -30});
    // The pointer ends right of and above the area, which is the largest X and the largest Y, as Y
    // grows upwards.
    EXPECT_EQ(test.Curve().back(), (Vector2{1, 1}));
    EXPECT_EQ(test.Curve().size(), 3u);
}

TEST(CurvesEditorInput, CtrlPressAndDeleteRemovePointsAndNeverReachTheWindowsShortcuts) {
    CurvesEditor test;
    test.Get().Model().SetCurve(Channel::Value, {{0, 0}, {0.5f, 0.3f}, {0.7f, 0.8f}, {1, 1}});
    // Starts the count after the setup, so that only the user's edits are counted.
    test.updates = 0;
    int keysReachingWindow = 0;
    // Sees the Delete presses that arrive at the window itself. It returns false, so it counts
    // them without stopping them.
    struct Counter : QObject {
        int& count;
        explicit Counter(int& count) : count(count) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
                ++count;
            return false;
        }
    } counter(keysReachingWindow);
    test.window.installEventFilter(&counter);

    test.CtrlPress(test.At({0.5f, 0.3f}));
    EXPECT_EQ(test.Curve().size(), 3u);
    EXPECT_EQ(test.updates, 1);

    Click(test.Area(), test.At({0.7f, 0.8f}));
    // The point was at index 2 and moved to 1 when the Ctrl press removed the one before it.
    ASSERT_EQ(test.Area().SelectedPointIndex(), 1);
    PressKey(test.window, Qt::Key_Delete);
    EXPECT_EQ(test.Curve(), (EffectCurve{{0, 0}, {1, 1}}));
    // One edit from the Ctrl press and one from Delete; selecting a point is not an edit.
    EXPECT_EQ(test.updates, 2);
    EXPECT_EQ(keysReachingWindow, 0);

    // Without a selection Delete does nothing.
    PressKey(test.window, Qt::Key_Delete);
    EXPECT_EQ(test.updates, 2);
}

TEST(CurvesEditorInput, TheRemoveButtonRemovesThePointSelectedWhenItIsPressed) {
    CurvesEditor test;
    Press(test.Area(), test.At({0.3f, 0.6f}));
    Release(test.Area(), test.At({0.3f, 0.6f}));
    ASSERT_TRUE(test.Get().RemovePointButton()->isEnabled());
    // The click must not clear the selection before the button acts on it, or there would be no
    // point to remove.
    Click(*test.Get().RemovePointButton());
    EXPECT_EQ(test.Curve().size(), 2u);
    EXPECT_FALSE(test.Area().SelectedPointIndex());
    EXPECT_FALSE(test.Get().RemovePointButton()->isEnabled());
}

TEST(CurvesEditorInput, AFullCurveTakesNoMorePointsAndAPressBesideItsPointsClearsTheSelection) {
    CurvesEditor test;
    EffectCurve full;
    // Makes one point fewer than MaxCurveSize, which already counts as full. They are spread
    // evenly from X = 0 to X = 1 at a height of 0.1, so the press at 0.9 below is far from all of
    // them.
    for (std::uint32_t i = 0; i < CurvesEffectViewModel::MaxCurveSize - 1; ++i)
        full.push_back({float(i) / (CurvesEffectViewModel::MaxCurveSize - 2), 0.1f});
    test.Get().Model().SetCurve(Channel::Value, full);
    Click(test.Area(), test.At(full[3]));
    ASSERT_EQ(test.Area().SelectedPointIndex(), 3);
    Click(test.Area(), test.At({0.5f, 0.9f}));
    EXPECT_EQ(test.Curve().size(), full.size());
    EXPECT_FALSE(test.Area().SelectedPointIndex());
}

TEST(CurvesEditorInput, ArrowKeysNudgeTheSelectedPointAndChangingTheChannelClearsIt) {
    CurvesEditor test;
    Click(test.Area(), test.At({0.5f, 0.5f}));
    // Read back from the curve, because the click was rounded to a pixel and need not lie at
    // exactly 0.5.
    const Vector2 before = test.Curve().back();
    PressKey(test.window, Qt::Key_Up);
    PressKey(test.window, Qt::Key_Right, Qt::ShiftModifier);
    // An arrow key moves the point by 1/255, and with Shift by 10/255.
    EXPECT_NEAR(test.Curve().back().Y, before.Y + 1 / 255.0, 1e-5);
    EXPECT_NEAR(test.Curve().back().X, before.X + 10 / 255.0, 1e-5);
    test.Get().Model().SetSelectedChannel(Channel::Red);
    EXPECT_FALSE(test.Area().SelectedPointIndex());
    EXPECT_TRUE(test.Get().CoordinatesText()->isHidden());
}

TEST(CurvesEditorDrawing, TheBarsRunFromBlackToTheChannelInLinearLight) {
    const QGradientStops red = ToneChannelGradient(Channel::Red);
    EXPECT_EQ(red.front().second, QColor(0, 0, 0));
    EXPECT_EQ(red.back().second, QColor(255, 0, 0));
    // Half the light is about 188 in sRGB, not 128.
    EXPECT_NEAR(red[red.size() / 2].second.red(), 188, 1);
    // The alpha bar differs from the red one: it runs from fully transparent to opaque white.
    const QGradientStops alpha = ToneChannelGradient(Channel::Alpha);
    EXPECT_EQ(alpha.front().second.alpha(), 0);
    EXPECT_EQ(alpha.back().second, QColor(255, 255, 255));
}

} // namespace
