/*
 * Checks the geometry of an image export from the size of the picture and the options alone, with
 * no file or pixel involved. A table pairs each set of options with the area, scale factors and
 * crop expected from it, and one loop puts every row through the three functions. A second test
 * covers a quarter turn and null options, which give the unturned size, a scale of 1 and no area.
 */
#include "ExportEngine/ExportGeometry.h"

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace ExportImageCoreHelper;
using namespace ExportImageHelper;
using enum ExportResizeScaleOption;

struct Case {
    const char* Name;
    Size Image;
    ExportImageOptions Options;
    // An empty optional means that no area applies, whereas a present Rect() is an area with
    // nothing in it, as when the requested one misses the picture.
    std::optional<Rect> Area;
    // Factors for width and height, not pixels: the rounded output side over the source side. Half
    // of 333 is 166.5, rounded to 166, so the factor is 166 / 333 and not 0.5.
    Size Scale;
    std::optional<Rect> Crop;
};

// The callable must take the options by reference, or its changes would be lost with its copy.
ExportImageOptions With(auto change) {
    ExportImageOptions options;
    change(options);
    return options;
}

TEST(ExportGeometry, FollowsTheExamples) {
    const Size photo(4000, 3000);
    const std::vector<Case> cases{
        {"nothing asked", photo, {}, {}, {1, 1}, {}},
        {"square ratio",
         photo,
         With([](auto& o) { o.ExportAreaRatio = 1; }),
         Rect(500, 0, 3000, 3000),
         {1, 1},
         Rect(500, 0, 3000, 3000)},
        {"wide ratio",
         photo,
         With([](auto& o) { o.ExportAreaRatio = 2; }),
         Rect(0, 500, 4000, 2000),
         {1, 1},
         Rect(0, 500, 4000, 2000)},
        {"area partly outside",
         photo,
         With([](auto& o) { o.ExportArea = Rect(3000, -100, 2000, 600); }),
         Rect(3000, 0, 1000, 500),
         {1, 1},
         Rect(3000, 0, 1000, 500)},
        {"area wholly outside",
         photo,
         With([](auto& o) { o.ExportArea = Rect(5000, 0, 100, 100); }),
         Rect(),
         {1, 1},
         Rect()},
        {"scale wins over width",
         photo,
         With([](auto& o) { o.OutputScale = 0.5, o.OutputWidth = 100; }),
         {},
         {0.5, 0.5},
         {}},
        {"fit", photo, With([](auto& o) { o.OutputWidth = 1000, o.OutputHeight = 1000; }), {}, {0.25, 0.25}, {}},
        {"fill",
         photo,
         With([](auto& o) {
             // Height decides: 1000 / 3000 makes the width 1333.33, rounded to 1333, so the two
             // factors differ slightly.
             o.OutputWidth = 1000, o.OutputHeight = 1000, o.OutputDimensionsScaleOption = FillIncludeOverflow;
         }),
         {},
         {1333 / 4000.0, 1000 / 3000.0},
         {}},
        {"stretch",
         photo,
         With([](auto& o) { o.OutputWidth = 1000, o.OutputHeight = 1000, o.OutputDimensionsScaleOption = Stretch; }),
         {},
         {0.25, 1000 / 3000.0},
         {}},
        {"never enlarged",
         photo,
         With([](auto& o) { o.OutputWidth = 8000, o.OutputDimensionsScaleOption = MinOfOneToOneFit; }),
         {},
         {1, 1},
         {}},
        {"rounds half to even",
         {333, 333},
         With([](auto& o) { o.OutputScale = 0.5; }),
         {},
         {166 / 333.0, 166 / 333.0},
         {}},
        {"exact size",
         photo,
         With([](auto& o) {
             // Scaled as for the fill above to 1333 x 1000, then cropped in scaled pixels: the 333
             // spare columns leave 166.5 on the left, expected as 166.
             o.OutputWidth = 1000, o.OutputHeight = 1000, o.OutputDimensionsScaleOption = FillExcludeOverflow;
         }),
         {},
         {1333 / 4000.0, 1000 / 3000.0},
         Rect(166, 0, 1000, 1000)},
        {"a side never rounds to nothing",
         {3000, 2},
         With([](auto& o) { o.OutputWidth = 100; }),
         {},
         {100 / 3000.0, 0.5},
         {}},
        {"not finite counts as absent",
         photo,
         With([](auto& o) { o.OutputScale = std::nan(""), o.OutputWidth = INFINITY, o.ExportAreaRatio = NAN; }),
         {},
         {1, 1},
         {}},
    };
    for (const Case& test : cases) {
        // Names the row in a failure, since the EXPECT checks let the loop go on.
        SCOPED_TRACE(test.Name);
        EXPECT_EQ(GetExportArea(test.Image, &test.Options), test.Area);
        EXPECT_EQ(GetScale(test.Image, &test.Options, true), test.Scale);
        EXPECT_EQ(GetCropRect(test.Image, &test.Options), test.Crop);
    }
}

TEST(ExportGeometry, TurnsTheSizeWithTheOptions) {
    ExportImageOptions options;
    options.FlipRotation.Rotation = 90;
    EXPECT_EQ(GetRotatedImageSize({400, 300}, &options), Size(300, 400));
    EXPECT_EQ(GetRotatedImageSize({400, 300}, nullptr), Size(400, 300));
    EXPECT_EQ(GetScale({400, 300}, nullptr, true), Size(1, 1));
    EXPECT_FALSE(GetExportArea({400, 300}, nullptr));
}

} // namespace
} // namespace Vistaloom
