/*
 * Drives the sliders, the dial and the star rating with simulated mouse, key and wheel input and
 * compares the values they end on. The slider tests aim by value: At asks the slider itself for
 * the pixel, so they need not know its margins. The dial and the stars are aimed at by pixel.
 * Several tests go on from the state that earlier steps left, so the order of steps matters.
 */
#include "CoreComponents/CustomRatingControl.h"
#include "CoreComponents/Sliders/CustomAnglePicker.h"
#include "CoreComponents/Sliders/CustomSlider.h"
#include "CoreComponents/Sliders/MultivalueSlider.h"
#include "CoreComponents/Sliders/VariableSlider.h"
#include "Support/Wait.h"
#include "Support/Window/Input.h"
#include "Support/Window/TestWindow.h"

#include <QSignalSpy>

using namespace Vistaloom;
using namespace Vistaloom::Testing;
using testing::ElementsAre;

namespace {

QPoint At(const SliderBase& slider, double value) {
    return slider.PositionOf(value).toPoint();
}

} // namespace

TEST(CustomSlider, RoundsWhatTheUserPicksButNotWhatItIsGiven) {
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        TestWindow window;
        auto& slider = window.Add(new CustomSlider);
        slider.SetOrientation(orientation);
        slider.SetStepFrequency(0.1);
        RunQueuedWork();
        const QSignalSpy edited(&slider, &CustomSlider::ValueEdited);

        slider.SetValue(0.123);
        // Four pixels off the middle of the thumb, a click must neither move the value nor round
        // it to 0.1, and no edit is reported.
        Click(slider, At(slider, 0.123) + QPoint(4, 4));
        EXPECT_EQ(slider.Value(), 0.123);
        EXPECT_EQ(edited.size(), 0);
        // On the track the click is rounded to the nearest step, 0.78 to 0.8. That result comes
        // from arithmetic on doubles, hence the comparison with a tolerance.
        Click(slider, At(slider, 0.78));
        EXPECT_DOUBLE_EQ(slider.Value(), 0.8);
        // The offset overshoots to the right and upwards, so one drag serves both orientations;
        // the value stops at 1.
        Drag(slider, At(slider, 0.8), At(slider, 1) + QPoint(12, -12));
        EXPECT_EQ(slider.Value(), 1);

        // The key and the wheel together leave the value one step below 1, in either orientation.
        slider.setFocus();
        PressKey(window, Qt::Key_Left);
        Wheel(slider, 1);
        EXPECT_DOUBLE_EQ(slider.Value(), 0.9);
    }
}

// A strip of colours, such as the hues of a hue slider, is as long as the plain tracks of the sliders beside it.
TEST(CustomSlider, AStripOfColoursIsAsLongAsAPlainTrack) {
    // Gives the rightmost column that differs from the background, not a count of columns. The
    // corner pixel stands for the background, so the slider must not paint there.
    const auto paintedColumns = [](bool isStrip) {
        TestWindow window;
        auto& slider = window.Add(new CustomSlider);
        slider.setFixedSize(200, 30);
        slider.SetValue(0);
        if (isStrip)
            slider.SetTrackGradient({{0, Qt::red}, {1, Qt::blue}});
        RunQueuedWork();
        const QImage painted = slider.grab().toImage();
        const QRgb background = painted.pixel(0, 0);
        // The thumb sits at the left end: the right end tells.
        int right = 0;
        for (int x = 0; x < painted.width(); ++x)
            for (int y = 0; y < painted.height(); ++y)
                if (painted.pixel(x, y) != background)
                    right = std::max(right, x);
        return right;
    };
    EXPECT_NEAR(paintedColumns(true), paintedColumns(false), 1);
}

TEST(MultivalueSlider, ThumbsLeaveAStackOutwardsAndStopAtTheirNeighbours) {
    TestWindow window;
    auto& slider = window.Add(new MultivalueSlider(3));
    slider.SetStepFrequency(1);
    slider.SetStopSelectionIsEnabled(true);
    const struct {
        std::vector<double> Before;
        double From, To;
        std::vector<double> After;
        // Pressing a thumb selects it, even without a move. Pressing the bare track moves a thumb
        // but leaves the selection: at 60 the thumb at index 2 moves while stop 0 stays selected.
        int Selected;
    } cases[] = {
        {{20, 20, 20}, 60, 60, {20, 20, 60}, 0}, {{20, 20, 20}, 5, 5, {5, 20, 20}, 0},
        {{20, 20, 20}, 20, 70, {20, 20, 70}, 2}, {{10, 50, 90}, 10, 70, {50, 50, 90}, 0},
        {{10, 50, 90}, 50, 5, {10, 10, 90}, 1},  {{10, 50, 90}, 90, 90, {10, 50, 90}, 2},
    };
    // From a stack, the thumb that moves is the one on the side of the pointer: the last for 60,
    // the first for 5. A thumb dragged past its neighbour stops at the neighbour's value, so 10
    // pulled to 70 ends at 50.
    for (const auto& [before, from, to, after, selected] : cases) {
        slider.SetValues(before);
        slider.SetSelectedStop(0);
        Press(slider, At(slider, from));
        if (to != from)
            MoveTo(slider, At(slider, to));
        Release(slider, At(slider, to));
        EXPECT_EQ(slider.Values(), after) << from << " to " << to;
        EXPECT_EQ(slider.SelectedStop(), selected) << from << " to " << to;
    }

    // The last case left stop 2 selected, which no longer exists among two, so the selection falls
    // back to 1.
    slider.SetValueCount(2);
    EXPECT_EQ(slider.SelectedStop(), 1);
    // The third value is dropped. The others stay unrounded until the new step is set: 0.125 is
    // half a step and goes to 0, 0.375 is one and a half and goes to 0.5, so halves go to the even
    // step.
    slider.SetValues({0.125, 0.375, 7});
    slider.SetStepFrequency(0.25);
    EXPECT_THAT(slider.Values(), ElementsAre(0, 0.5));
}

TEST(VariableSlider, PullsRelativeToTheStartGoesOnAtTheEndAndSpringsBack) {
    TestWindow window;
    auto& slider = window.Add(new VariableSlider);
    auto& track = Find<CustomSlider>(slider);
    const QSignalSpy stopped(&slider, &VariableSlider::UpdateFromSliderStopped);

    slider.SetCurrentValue(2);
    // The click changes the value by an amount that depends on where it started; the track returns
    // to 0 while the value stays.
    Click(track, At(track, 0.5));
    EXPECT_NEAR(slider.GetCurrentValue(), 2.8, 0.01);
    EXPECT_EQ(track.Value(), 0);

    slider.SetAdditive(45);
    slider.SetCurrentValue(10);
    // A full pull to the left takes off the additive at once, 10 - 45 = -35. Held there, the value
    // goes on falling with no further movement.
    Press(track, At(track, -1) - QPoint(2, 0));
    EXPECT_LE(slider.GetCurrentValue(), -35);
    ASSERT_TRUE(WaitUntil([&] { return slider.GetCurrentValue() < -40; }));
    slider.hide(); // As when its flyout closes in the midst of the drag.
    // One stop from the click and one from hiding, which has to end the drag before the button is
    // released.
    EXPECT_EQ(stopped.size(), 2);
    Release(window, QPoint(5, 5));
}

TEST(CustomAnglePicker, MeasuresCounterclockwiseFromTheRight) {
    TestWindow window;
    auto& dial = window.Add(new CustomAnglePicker);
    // Angles wrap round to the negative side below the horizontal, so 270 reads as -90, while the
    // left end reads 180 and not -180.
    dial.SetValue(270);
    dial.SetStepFrequency(15);
    EXPECT_EQ(dial.Value(), -90);
    for (const auto& [point, degrees] : {std::pair{QPoint(28, 2), 90}, {{2, 27}, 180}, {{46, 48}, -45}}) {
        Click(dial, point);
        EXPECT_EQ(dial.Value(), degrees);
    }
}

TEST(CustomRatingControl, AClickOnThePresentRatingClearsIt) {
    TestWindow window;
    auto& stars = window.Add(new CustomRatingControl);
    // Star n of five has its middle at (2n - 1) / 10 of the width. A rating of 2.5 is not yet 3,
    // so the click sets 3; 7 is held to 5, so a click on the fifth star clears it.
    for (const auto& [before, star, after] : {std::tuple{3.0, 3, 0}, {3, 4, 4}, {2.5, 3, 3}, {7, 5, 0}}) {
        stars.SetRating(before);
        Click(stars, QPoint(stars.width() * (2 * star - 1) / 10, 10));
        EXPECT_EQ(stars.Rating(), after);
    }
    // The last case left 0. Left must not go below it, or Up would not reach 1.
    PressKey(window, Qt::Key_Left);
    PressKey(window, Qt::Key_Up);
    EXPECT_EQ(stars.Rating(), 1);
}
