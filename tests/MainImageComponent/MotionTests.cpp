/*
 * Checks the arithmetic of motion without drawing anything: the easing curves, then the zooming
 * and panning of a picture while it is on show, then the player that runs such a motion by the
 * clock. InBetweenMotion is moved by hand with Advance, so its results are exact, while the player
 * test has to wait for real time to pass.
 */
#include "MainImageComponent/Transitions/Easing.h"
#include "MainImageComponent/Transitions/InBetweenTransitionPlayer.h"
#include "Platform/EnumNames.h"
#include "Support/Wait.h"

#include <gtest/gtest.h>

namespace Vistaloom::Testing {
namespace {

TEST(Easing, EveryCurveRunsFromZeroToOneInItsOwnShape) {
    using enum TransitionEasingFunction;
    for (const auto& function : EnumNames(None)) {
        for (const auto& mode : EnumNames(TransitionEasingMode())) {
            const Easing easing{function.Value, mode.Value};
            EXPECT_NEAR(easing.Ease(0), 0, 1e-9) << function.Name << mode.Name;
            EXPECT_NEAR(easing.Ease(1), 1, 1e-9) << function.Name << mode.Name;
        }
    }
    constexpr auto in = TransitionEasingMode::In;
    // The curve first pulls back, so halfway through it is below zero. Callers cannot count on
    // values between 0 and 1.
    EXPECT_NEAR((Easing{Back, in}.Ease(0.5)), -0.375, 1e-9);
    EXPECT_NEAR((Easing{Bounce, in}.Ease(5.0 / 11)), 0.5, 1e-9);
    EXPECT_NEAR((Easing{Elastic, in}.Ease(0.5)), -0.129, 1e-3);
    // The square reaches a half at about 0.707; the answer expected here is 0.7 exactly.
    EXPECT_DOUBLE_EQ((Easing{Quadratic, in}.HalfTime()), 0.7);
}

// The container is 400 × 400 and the motion lasts 5 seconds, on which the numbers in the tests
// below rest.
InBetweenMotion::Inputs InputsFor(InBetweenTransitionSettings settings, Size imageSize) {
    return {settings, {.Screen = {1, 1, 96}}, {.OriginalImageSize = imageSize, .ContainerSize = {400, 400}}, 5};
}

TEST(InBetweenMotion, ZoomsByOneRatioASecondUpToItsLimits) {
    auto inputs =
        InputsFor({.Effect = InBetweenTransitionEffect::ZoomInOrOut, .EndExtraZoomFactor = 2, .MaxZoomFactorSpeed = {}},
                  {400, 400});
    auto motion = InBetweenMotion::FromStart(inputs);
    motion.Advance(1);
    // The zoom multiplies by the same ratio each second: a factor of 2 over 5 seconds is 2 to the
    // power of 1/5 after one. Past the end it stays at 2.
    EXPECT_NEAR(motion.Scale, std::pow(2, 0.2), 1e-9);
    motion.Advance(10);
    EXPECT_EQ(motion.Scale, 2);

    // Unlimited, the zoom would grow by about 1.149 a second. The limit of 1.1 is lower and takes
    // over, so after 5 seconds the scale is 1.61 and not 2.
    inputs.Settings.MaxZoomFactorSpeed = 1.1;
    motion = InBetweenMotion::FromStart(inputs);
    motion.Advance(5);
    EXPECT_NEAR(motion.Scale, std::pow(1.1, 5), 1e-9);
}

TEST(InBetweenMotion, PansAlongTheLongSideWithinTheSpeedLimit) {
    InBetweenTransitionSettings settings{.Effect = InBetweenTransitionEffect::PanZoomedImage,
                                         .PanZoomBaseOption = InitialImageZoomOption::Fill,
                                         .PanExtraZoomFactor = 1,
                                         .PanDirection = InBetweenTransitionPanDirection::LeftToRightOrTopToBottom};
    auto motion = InBetweenMotion::FromStart(InputsFor(settings, {400, 1400}));
    // Filling the container, the picture is 1000 longer than it, so it moves from 500 to -500
    // about the centre.
    EXPECT_EQ(motion.Translation, Point(0, 500));
    motion.Advance(10);
    EXPECT_EQ(motion.Translation, Point(0, -500));

    settings.MaxPanSpeed = 100;
    motion = InBetweenMotion::FromStart(InputsFor(settings, {1400, 400}));
    // At 100 a second, 5 seconds allow a way of 500. The picture is therefore shrunk to a width of
    // 400 + 500 = 900.
    EXPECT_NEAR(motion.Scale, 900.0 / 1400, 1e-6);
    EXPECT_NEAR(motion.Velocity.X, -100, 0.01);

    settings.UseMaxPanSpeedToLimitZoom = false;
    motion = InBetweenMotion::FromStart(InputsFor(settings, {1400, 400}));
    // Now the picture keeps its size, and the way is shortened instead: 500 about the centre,
    // starting at 250.
    EXPECT_EQ(motion.Translation, Point(250, 0));
    EXPECT_EQ(motion.Velocity, Point(-100, 0));
}

TEST(InBetweenTransitionPlayer, PlaysToItsEndAndStopsThere) {
    InBetweenTransitionPlayer player;
    player.LoadSettings(
        {.Effect = InBetweenTransitionEffect::ZoomInOrOut, .EndExtraZoomFactor = 1.1, .MaxZoomFactorSpeed = {}}, {},
        0.1);
    player.Play(true);
    EXPECT_EQ(player.CurrentScale(), 1);
    ASSERT_TRUE(WaitUntil([&] { return !player.IsPlaying(); }));
    EXPECT_NEAR(player.CurrentScale(), 1.1, 1e-3);
}

} // namespace
} // namespace Vistaloom::Testing
