/*
 * Checks the size and the tones of the checkerboard's tile.
 */
#include "Theme/Checkerboard.h"

using namespace Vistaloom;

TEST(Checkerboard, SquaresAreWholePixelsInTwoTonesOfTheBase) {
    // A tile is two squares wide, each 5 pixels at scale 1: 6.25 becomes 6 and 7.5 becomes 8,
    // hence 12 and 16.
    for (const auto& [scale, side] : {std::pair{1.0, 10}, {1.25, 12}, {1.5, 16}})
        EXPECT_EQ(CheckerboardTile(Qt::black, scale).width(), side);

    const QImage dark = CheckerboardTile(QColor(127, 127, 127), 1);
    EXPECT_EQ(dark.pixel(0, 0), qRgb(102, 102, 102));
    EXPECT_EQ(dark.pixel(5, 0), qRgb(153, 153, 153));
    EXPECT_EQ(dark.pixel(5, 5), dark.pixel(0, 0));
    EXPECT_NEAR(CheckerboardTile(QColor(128, 128, 128), 1).pixelColor(0, 0).lightnessF(), 0.7, 0.01);
}
