/*
 * Checks the controls that start a pick on screen, with fake tools whose signals the tests emit by
 * hand in place of a real pick. A click on a control asks its tool for a pick, and the colour or
 * point that the tool then emits must reach that control alone, adjusted to what it allows. The
 * last test covers the label that shows the coordinate beside the pointer.
 */
#include "ColorPickers/CoordinatePickerControl.h"
#include "ColorPickers/CurrentCoordinateGraphic.h"
#include "ColorPickers/EyeDropperControl.h"
#include "ColorPickers/WrappingColorPickerEyeDropperProvider.h"
#include "Support/Printers.h"
#include "Support/Window/FakePickTools.h"
#include "Support/Window/Input.h"
#include "Support/Window/TestWindow.h"

#include <QSignalSpy>

using namespace Vistaloom;
using namespace Vistaloom::Testing;
using enum ColorPickerEyeDropperAlphaMode;

namespace {

using EyeDropper = FakeEyeDropper;
using PointPicker = FakeCoordinatePicker;

} // namespace

TEST(EyeDropperControl, APickReachesOnlyTheControlThatAskedLast) {
    EyeDropper tool;
    WrappingColorPickerEyeDropperProvider wrapper;
    TestWindow window;
    auto& direct = window.Add(new EyeDropperControl);
    auto& wrapped = window.Add(new EyeDropperControl);
    direct.SetEyeDropperProvider(&tool);
    wrapped.SetEyeDropperProvider(&wrapper);
    // A wrapper with no provider of its own has nothing to pick with, so the control stays
    // disabled until the wrapper is given one.
    EXPECT_FALSE(wrapped.isEnabled());
    wrapper.SetEyeDropperProvider(&tool);

    Click(wrapped);
    Q_EMIT tool.EyeDropperColorPicked({.Color = {1, 0, 0, 1}});
    // Both controls listen to the same tool, one of them through the wrapper. Asking from the
    // second takes the tool over from the first, so green must not overwrite the red that the
    // first has received.
    Click(direct);
    Q_EMIT tool.EyeDropperColorPicked({.Color = {0, 1, 0, 1}});
    EXPECT_EQ(wrapped.ColorHdr, (Vector4{1, 0, 0, 1}));
    EXPECT_EQ(direct.ColorHdr, (Vector4{0, 1, 0, 1}));
    EXPECT_FALSE(wrapped.IsActive());

    // A control that loses its provider or is destroyed has to let go of the tool; otherwise the
    // tool would go on naming an owner that no longer waits for it or no longer exists.
    direct.SetEyeDropperProvider(nullptr);
    EXPECT_EQ(tool.Owner, nullptr);
    Click(wrapped);
    delete &wrapped;
    EXPECT_EQ(tool.Owner, nullptr);
}

TEST(EyeDropperControl, APickIsMadeStraightAndKeptWithinWhatTheControlAllows) {
    // Premultiplied colours are divided by their alpha: 0.25 / 0.5 = 0.5. Where alpha is not
    // allowed it becomes 1, but only after that division. Without HDR, 1.5 is cut to 1 and -0.25
    // raised to 0; with it both pass unchanged.
    const struct {
        bool CanPickAlpha, CanPickHdr;
        ColorPickerEyeDropperAlphaMode Mode;
        Vector4 Picked, Expected;
    } cases[] = {
        {true, false, Premultiplied, {0.25, 0.25, 0.25, 0.5}, {0.5, 0.5, 0.5, 0.5}},
        {false, false, Premultiplied, {0.25, 0.25, 0.25, 0.5}, {0.5, 0.5, 0.5, 1}},
        {true, false, Straight, {1.5, -0.25, 0.25, 0.5}, {1, 0, 0.25, 0.5}},
        {true, true, Straight, {1.5, -0.25, 0.25, 0.5}, {1.5, -0.25, 0.25, 0.5}},
    };
    for (const auto& [canPickAlpha, canPickHdr, mode, picked, expected] : cases) {
        // The tool is declared before the control so that it outlives it, as the control holds a
        // pointer to it.
        EyeDropper tool;
        EyeDropperControl control;
        control.SetEyeDropperProvider(&tool);
        control.CanPickAlpha = canPickAlpha;
        control.CanPickHdr = canPickHdr;
        control.click();
        Q_EMIT tool.EyeDropperColorPicked({.Color = picked, .AlphaMode = mode});
        EXPECT_EQ(control.ColorHdr, expected);
    }
}

TEST(CoordinatePickerControl, ASecondClickEndsThePick) {
    PointPicker tool;
    CoordinatePickerControl control;
    control.SetCoordinatePickerProvider(&tool);
    const QSignalSpy picks(&control, &CoordinatePickerControl::CoordinatePicked);
    // The first click starts a pick that a reported point does not end, so the second click stops
    // it and the second point is ignored. Had the first point ended it, the second click would
    // start another and two would be counted.
    for (int click = 0; click < 2; ++click) {
        control.click();
        Q_EMIT tool.CoordinatePicked({});
    }
    EXPECT_EQ(picks.size(), 1);
}

TEST(CurrentCoordinateGraphic, TurnsAwayFromTheEdges) {
    TestWindow window({400, 300});
    CurrentCoordinateGraphic label(window);
    // The text rounds to whole numbers, 12.4 to 12 and 7.6 to 8, and the label sits 5 pixels right
    // of and below the pointer.
    label.SetCurrentCoordinate(Point(12.4, 7.6), Point(100, 100));
    EXPECT_EQ(label.text(), "(12, 8)");
    EXPECT_EQ(label.pos(), QPoint(105, 105));
    label.SetCurrentCoordinate(Point(12.4, 7.6), Point(395, 295));
    // Near the corner the label flips to the other side of the pointer. QRect's bottom right is
    // the last pixel inside, so 389 means an edge at 390, again 5 pixels from 395.
    EXPECT_EQ(label.geometry().bottomRight(), QPoint(389, 289));
    label.Reset();
    EXPECT_FALSE(label.isVisible());
}
