/*
 * Checks how a print job is split into pages and how its images are sized and placed, without
 * painting or writing a file. Most tests build a job with JobOf, change a few settings, call
 * UpdatePrintPages for a Letter page and inspect the boxes, transforms and resolutions that come
 * back. Others call the helper functions for margins, scale, room and orientation directly. Job
 * sizes and margins are in inches, while pages and boxes are in units of 1/96 inch, so many
 * expected values are inches times 96.
 */
#include "Printing/PrintPagination.h"
#include "Support/Printing/TestPrintJobs.h"

#include <chrono>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace PrintPagination;
using Testing::QuadrantImage;

/// Letter in portrait, printable to its edges.
PrintPageDescription Letter(double border = 0) {
    // The rectangle takes a width and a height, so the border comes off twice. The zeros leave the
    // resolution unset, as for a PDF file.
    return {Size(816, 1056), Rect(border, border, 816 - 2 * border, 1056 - 2 * border), 0, 0};
}

// Each image comes from its own QuadrantImage call, because Order tells images apart by their
// Renderer.
CustomPrintJob JobOf(int count, int width = 400, int height = 300) {
    CustomPrintJob job;
    for (int i = 0; i < count; ++i)
        job.Images.push_back(QuadrantImage(width, height));
    return job;
}

std::vector<int> CountsPerPage(const std::vector<CustomPrintPage>& pages) {
    std::vector<int> counts;
    for (const auto& page : pages)
        counts.push_back(static_cast<int>(page.Images.size()));
    return counts;
}

/// The job image that each box shows, by its index in the job.
std::vector<int> Order(const CustomPrintJob& job, const CustomPrintPage& page) {
    // Images are matched by Renderer, not by size or name; two job images with one Renderer would
    // both be listed for a single box.
    std::vector<int> order;
    for (const auto& image : page.Images)
        for (std::size_t i = 0; i < job.Images.size(); ++i)
            if (image.Data->JobImage.Renderer == job.Images[i].Renderer)
                order.push_back(static_cast<int>(i));
    return order;
}

struct PerPageCase {
    const char* Name;
    int Images;
    // Empty asks for as many images as fit; 0 asks for none.
    std::optional<int> Desired;
    // When set, an image is not repeated to fill up the page.
    bool Distinct;
    std::vector<int> Pages;
    // Indices into the job's images, in the order of the boxes.
    std::vector<int> FirstPageOrder;
};

class PagesOfImages : public testing::TestWithParam<PerPageCase> {};

// Images repeat only as whole sets. Two images at four per page give 0, 1, 0, 1, but three stay at
// three, since a second set would need six places. Ten images run on over three pages, and the
// last one is left short.
TEST_P(PagesOfImages, FillsPagesInCompleteSets) {
    const PerPageCase& test = GetParam();
    CustomPrintJob job = JobOf(test.Images);
    job.DesiredImagesPerPage = test.Desired;
    job.DistinctImagesPerPage = test.Distinct;
    const auto pages = UpdatePrintPages(job, {Letter(), false, {}});
    EXPECT_EQ(CountsPerPage(pages), test.Pages);
    EXPECT_EQ(Order(job, pages.front()), test.FirstPageOrder);
    // One scale for all: images of one size get one box.
    for (const auto& page : pages)
        for (const auto& image : page.Images)
            EXPECT_EQ(image.Box.GetSize(), pages.front().Images.front().Box.GetSize());
}

// NoneWanted still yields one page, with no images on it. The size comparison reads the first
// page's first image, but its loop body does not run for that case.
INSTANTIATE_TEST_SUITE_P(Pagination, PagesOfImages,
                         testing::Values(PerPageCase{"ThreeOfFour", 3, 4, false, {3}, {0, 1, 2}},
                                         PerPageCase{"TwoOfFourRepeat", 2, 4, false, {4}, {0, 1, 0, 1}},
                                         PerPageCase{"TenByFour", 10, 4, false, {4, 4, 2}, {0, 1, 2, 3}},
                                         PerPageCase{"MaxDistinct", 3, std::nullopt, true, {3}, {0, 1, 2}},
                                         PerPageCase{"NoneWanted", 2, 0, false, {0}, {}}),
                         [](const auto& info) { return info.param.Name; });

TEST(Pagination, MaxFillsThePageWithCompleteSetsOfAllImages) {
    CustomPrintJob job = JobOf(3);
    // An empty wish means the maximum. The exact count depends on the scale chosen, so the checks
    // ask just for one or more full sets of three.
    job.DesiredImagesPerPage.reset();
    const auto pages = UpdatePrintPages(job, {Letter(), false, {}});
    ASSERT_EQ(pages.size(), 1);
    EXPECT_GE(pages[0].Images.size(), 3);
    EXPECT_EQ(pages[0].Images.size() % 3, 0);
}

TEST(Pagination, AutoRotationTurnsALandscapeImageOnAPortraitPageButNeverASquare) {
    // The first entry spells out its type, and the braced entries after it are converted to that
    // type.
    for (const auto& [width, height, turns] :
         {std::tuple{4000, 3000, true}, {3000, 3000, false}, {3000, 4000, false}}) {
        CustomPrintJob job = JobOf(1, width, height);
        const auto pages = UpdatePrintPages(job, {Letter(), false, {}});
        ASSERT_EQ(pages.size(), 1);
        const CustomPrintImage& image = pages[0].Images.at(0);
        EXPECT_EQ(image.Data->ExtraRotation.Rotation, turns ? 90 : 0) << width << " x " << height;
        // The height is the limit here: 1056 x 3/4 is 792, which fits in 816, while the full width
        // of 816 would need a height of 1088.
        if (turns) {
            // Turned to 3:4 and fitted to the page's height.
            EXPECT_FLOAT_EQ(image.Box.Width, 792);
            EXPECT_FLOAT_EQ(image.Box.Height, 1056);
        }
    }
}

TEST(Pagination, AFixedHeightGivesTheWidthByTheRatio) {
    CustomPrintJob job = JobOf(1, 400, 200);
    // Five inches are 480 units, and the 2:1 ratio makes the width 960. That is wider than the 816
    // of the paper: a size that the job fixes is not shrunk to fit.
    job.PrintHeight = 5;
    job.AutoRotateImages = false;
    const auto pages = UpdatePrintPages(job, {Letter(), false, {}});
    EXPECT_EQ(pages[0].Images.at(0).Box.GetSize(), Size(960, 480));
}

TEST(Pagination, JobMarginsAreTheLeastPageMarginAndTheGapBetweenImages) {
    CustomPrintJob job = JobOf(2, 100, 100);
    // The order is left, top, right, bottom, as the margins checked below show.
    job.Margin = CustomPrintMargin(0.5, 0, 0.25, 0);
    job.PrintWidth = job.PrintHeight = 1;
    job.DesiredImagesPerPage = 2;
    job.DistinctImagesPerPage = true;
    // A border of 0.2 inch, or 19.2 units, that the printer cannot reach.
    const PrintPageDescription page = Letter(0.2 * 96);
    // On each side the larger of the printer's border and the job's margin wins: 48 over 19.2 on
    // the left, 24 over 19.2 on the right, and 19.2 over 0 at the top.
    const PrintPageMargin margin = GetPrintMargin(page, job.Margin);
    EXPECT_DOUBLE_EQ(margin.Left, 48);
    EXPECT_DOUBLE_EQ(margin.Right, 24);
    EXPECT_NEAR(margin.Top, 19.2, 1e-4);
    const auto pages = UpdatePrintPages(job, {page, false, {}});
    ASSERT_GE(pages[0].Images.size(), 2);
    // The gap is 48, the left margin, and not the sum of 72 that left and right would make.
    EXPECT_FLOAT_EQ(pages[0].Images[1].Box.X - pages[0].Images[0].Box.Right(), 48);
}

TEST(Pagination, ARowTakesImagesThatOverflowByNoMoreThanTheTolerance) {
    // The overflow is in 1/96 inch: 0.05 is put down to rounding and keeps one row, while 0.5
    // sends the second image to a new one.
    for (const auto& [overflow, rows] : {std::pair{0.05, 1}, {0.5, 2}}) {
        CustomPrintJob job = JobOf(2, 100, 100);
        job.DesiredImagesPerPage = 2;
        job.DistinctImagesPerPage = true;
        job.Margin = CustomPrintMargin(0.1);
        // Two boxes of (content - gap) / 2, plus the overflow; the margin also narrows the content area.
        const double box = (816 - 3 * 9.6 + overflow) / 2;
        // Without overflow a box is (816 - 28.8) / 2 = 393.6 units wide; the job wants it in
        // inches.
        job.PrintWidth = job.PrintHeight = box / 96;
        job.ScaleOption = CustomPrintScaleOption::Stretch;
        const auto pages = UpdatePrintPages(job, {Letter(), false, {}});
        const auto& images = pages.at(0).Images;
        ASSERT_EQ(images.size(), 2);
        // A second box that lies lower than the first has gone to a second row.
        EXPECT_EQ(images[1].Box.Y > images[0].Box.Y ? 2 : 1, rows) << overflow;
    }
}

TEST(Pagination, MarginsWiderThanThePaperGiveEmptyFiniteBoxes) {
    // Twenty inches on each side is more than the paper has, and 1e300 is beyond the range of a
    // float as well.
    for (const double margin : {20.0, 1e300}) {
        CustomPrintJob job = JobOf(3);
        job.Margin = CustomPrintMargin(margin);
        // One per page, as many as fit, and four per page, as each takes its own way to a scale.
        for (const auto desired : {std::optional<int>(1), std::optional<int>(), std::optional<int>(4)}) {
            job.DesiredImagesPerPage = desired;
            const auto pages = UpdatePrintPages(job, {Letter(), false, {}});
            ASSERT_FALSE(pages.empty());
            for (const auto& page : pages) {
                // The content area stops at zero and does not turn negative.
                EXPECT_EQ(page.ContentSize, Size(0, 0));
                for (const auto& image : page.Images) {
                    EXPECT_TRUE(std::isfinite(image.Box.X) && std::isfinite(image.Box.Width));
                    // A transform that cannot be inverted is accepted only for a box without
                    // width.
                    EXPECT_TRUE(image.Transform.isInvertible() || image.Box.Width == 0);
                }
            }
        }
    }
}

// A picture must show a millimetre of itself on each side, and 3 of the printer's dots; a PDF file has a photo print's
// 300 dots to the inch.
TEST(Pagination, APictureTooSmallToBeSeenLeavesThePageNoRoom) {
    struct Case {
        const char* Name;
        double Millimetres;
        // Zero stands for a PDF file, which counts as 300 dots to the inch.
        std::uint32_t Dpi;
        bool HasRoom;
    };
    // Three dots at 50 to the inch are 0.06 inch, or 1.524 mm, so 1.2 mm is too small and 1.6 mm
    // is enough. At 1200 dots to the inch three dots are far less than a millimetre, and the
    // millimetre decides.
    const Case cases[] = {
        {"a millimetre in a PDF file", 1.01, 0, true},
        {"under a millimetre", 0.9, 1200, false},
        {"a millimetre, under 3 of 50 dots", 1.2, 50, false},
        {"3 of 50 dots", 1.6, 50, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        CustomPrintJob job = JobOf(1, 400, 400);
        // The image is square, so its height follows the width and both sides meet the limit
        // together.
        job.PrintWidth = test.Millimetres / MillimetresPerInch;
        PrintPageDescription page = Letter();
        page.DpiX = page.DpiY = test.Dpi;
        const auto pages = UpdatePrintPages(job, {page, false, {}});
        ASSERT_EQ(pages.size(), 1U);
        EXPECT_EQ(HasRoomForImages(pages[0]), test.HasRoom);
        EXPECT_EQ(NoRoomReason(job, pages),
                  test.HasRoom ? QString() : QStringLiteral("The printed size leaves no room for the pictures."));
    }

    // Where other pages have room, the refusal names each speck with its page, the first few of many.
    CustomPrintJob specks = JobOf(1, 400, 400);
    for (int i = 0; i < 10; ++i)
        specks.Images.push_back(QuadrantImage(10, 10, false, QString("tiny %1.gif").arg(i)));
    // At 300 dots to the inch a 10-pixel image is 0.85 mm wide, under the limit, while the
    // 400-pixel one is 1.33 inches. One image per page then leaves page 1 with room and the other
    // ten without.
    specks.ImageDpi = Point(300, 300);
    specks.DesiredImagesPerPage = 1;
    const auto speckPages = UpdatePrintPages(specks, {Letter(), false, {}});
    ASSERT_EQ(speckPages.size(), 11U);
    // This index counts from zero, while the message counts pages from 1.
    EXPECT_EQ(FirstPageWithoutRoom(speckPages), 1U);
    // Eight of the ten pages are named and the rest are counted.
    EXPECT_EQ(NoRoomReason(specks, speckPages),
              "At the resolution set, these pictures would print too small to be seen:\n"
              "Page 2: tiny 0.gif\nPage 3: tiny 1.gif\nPage 4: tiny 2.gif\nPage 5: tiny 3.gif\nPage 6: tiny 4.gif\n"
              "Page 7: tiny 5.gif\nPage 8: tiny 6.gif\nPage 9: tiny 7.gif\nand 2 more");

    // A small photo beside a large one, at the scale that they share, is a speck beside a picture: the page prints.
    CustomPrintJob mixed;
    mixed.Images = {QuadrantImage(4000, 3000), QuadrantImage(4, 3)};
    mixed.DesiredImagesPerPage = 2;
    const auto pages = UpdatePrintPages(mixed, {Letter(), false, {}});
    ASSERT_EQ(pages.size(), 1U);
    // At the shared scale the small photo is a thousandth of the large one's width. This proves
    // that it really is below the limit, so the next check shows that one visible picture is
    // enough for the page.
    EXPECT_LT(ShownPart(pages[0].Images[1], pages[0].ContentSize).width(), LeastShownSize(Letter()).Width);
    EXPECT_TRUE(HasRoomForImages(pages[0]));
}

TEST(Pagination, ExtremeSizesAndResolutionsStayFinite) {
    // Zero leaves that setting untouched. A resolution of 1e-300 makes the printed size enormous,
    // and the other values push the sizes to both ends of what a double can hold.
    for (const auto& [width, dpi] : {std::pair{1e300, 0.0}, {0.0, 1e-300}, {1e-300, 1e300}}) {
        CustomPrintJob job = JobOf(2);
        if (width > 0)
            job.PrintWidth = width;
        if (dpi > 0)
            job.ImageDpi = Point(dpi, dpi);
        for (const auto& page : UpdatePrintPages(job, {Letter(), false, {}}))
            for (const auto& image : page.Images) {
                EXPECT_TRUE(std::isfinite(image.Box.Width) && std::isfinite(image.Box.Height));
                EXPECT_TRUE(std::isfinite(image.Transform.m11()) && std::isfinite(image.Transform.dx()));
            }
    }
}

TEST(Pagination, PreviewResolutionIsWhatTheWindowShowsAndNoMoreThanThePrinter) {
    CustomPrintJob job = JobOf(1);
    PrintPageDescription page = Letter();
    // The window of 408 x 528 shows the page at half size, so 96 / 2 = 48 dots to the inch are
    // enough.
    EXPECT_DOUBLE_EQ(*UpdatePrintPages(job, {page, true, Size(408, 528)})[0].Images[0].Dpi, 48);
    // A PDF file, without a resolution, prints a photo print's.
    EXPECT_DOUBLE_EQ(*UpdatePrintPages(job, {page, false, {}})[0].Images[0].Dpi, DefaultPrintDpi);
    // The printer's 30 now caps the 48 that the window could show.
    page.DpiX = 30;
    EXPECT_DOUBLE_EQ(*UpdatePrintPages(job, {page, true, Size(408, 528)})[0].Images[0].Dpi, 30);
    // For a real print the resolution stays empty unless the job asks to match the printer, as it
    // does next.
    EXPECT_FALSE(UpdatePrintPages(job, {page, false, {}})[0].Images[0].Dpi);
    job.MatchPrinterDpi = true;
    EXPECT_DOUBLE_EQ(*UpdatePrintPages(job, {page, false, {}})[0].Images[0].Dpi, 30);
}

TEST(Pagination, ResolutionFromTheImagesOwnOrTheJobs) {
    CustomPrintJobImage image = QuadrantImage(300, 600);
    // The missing vertical resolution is taken from the horizontal one: 300 / 150 is 2 inches and
    // 600 / 150 is 4.
    image.ImageDpi = Point(150, 0);
    CustomPrintJob job;
    // A job resolution of zero on both axes leaves the choice to the image's own.
    job.ImageDpi = Point(0, 0);
    auto d = GetComputedPrintDimensions(job, image);
    EXPECT_DOUBLE_EQ(*d.Width, 2);
    EXPECT_DOUBLE_EQ(*d.Height, 4);
    // One axis is enough for the job's resolution to override the image's, and it serves for both:
    // 300 / 300 and 600 / 300.
    job.ImageDpi = Point(0, 300);
    d = GetComputedPrintDimensions(job, image);
    EXPECT_DOUBLE_EQ(*d.Width, 1);
    EXPECT_DOUBLE_EQ(*d.Height, 2);
}

TEST(Pagination, TheScaleSearchShrinksATallImageUntilItFits) {
    CustomPrintJob job = JobOf(2, 100, 5000);
    const CustomPrintJobImage images[] = {job.Images[0], job.Images[1]};
    // The height forces the scale down to about 1056 / 5000 = 0.211; the width alone would allow
    // far more.
    const double scale = GetImageScaleFactor(job, images, Size(816, 1056), 2);
    // Counting again at the scale found shows that the search and the counting agree.
    EXPECT_GE(CountImagesPerPageUsingScale(job, images, Size(816, 1056), scale), 2);
    // The 0.05 is the same small overflow that a row is allowed.
    EXPECT_LE(5000 * scale, 1056.05);
}

TEST(Pagination, ProposesLandscapeWhenAnImagePrintsWiderThanTall) {
    CustomPrintJob job = JobOf(2, 300, 400);
    EXPECT_EQ(ProposeOrientation(job), PrintOrientation::Portrait);
    // A single image wider than tall is enough, although the portrait ones outnumber it.
    job.Images.push_back(QuadrantImage(400, 300));
    EXPECT_EQ(ProposeOrientation(job), PrintOrientation::Landscape);
}

} // namespace
} // namespace Vistaloom

namespace Vistaloom {
namespace {

// An image whose size could not be read keeps a box on its page, as large as a square on the largest side of its
// peers, in every way of sizing; alone, it still has a box.
TEST(Pagination, AnImageOfUnknownSizeKeepsABoxOfItsPeersSize) {
    struct Case {
        const char* Name;
        // Applied after the common setup, so a case changes just its own way of sizing.
        std::function<void(CustomPrintJob&)> Change;
    };
    const std::vector<Case> cases{
        {"one per page", [](CustomPrintJob&) {}},
        {"shared scale", [](CustomPrintJob& job) { job.DesiredImagesPerPage = 3; }},
        {"by resolution", [](CustomPrintJob& job) { job.ImageDpi = Point(100, 100); }},
        {"by width", [](CustomPrintJob& job) { job.PrintWidth = 2; }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Name);
        CustomPrintJob job;
        job.Images = {Testing::QuadrantImage(400, 300), Testing::QuadrantImage(300, 200),
                      Testing::QuadrantImage(40, 30)};
        // An empty size stands for an image that could not be measured; the two before it are the
        // peers that lend it a size.
        job.Images[2].ImageSize = Size();
        job.AutoRotateImages = false;
        test.Change(job);
        std::vector<Rect> boxes;
        for (const auto& page : PrintPagination::UpdatePrintPages(job, {Letter(), false, {}}))
            for (const auto& image : page.Images)
                boxes.push_back(image.Box);
        // Nothing is dropped or repeated: three images give three boxes, and the last belongs to
        // the image without a size.
        ASSERT_EQ(boxes.size(), 3U);
        EXPECT_GT(boxes[2].Width, 0);
        EXPECT_FLOAT_EQ(boxes[2].Width, boxes[2].Height);
        // With a width of 2 inches, for example, the first box is 192 x 144, so the unknown one
        // must be at least 142.56 wide. The factor leaves room for rounding.
        EXPECT_GE(boxes[2].Width, std::min(boxes[0].Width, boxes[0].Height) * 0.99);
        // Its own job image goes with the box: it needs no pixels, which could not be placed.
        EXPECT_EQ(job.Images[2].ImageSize, Size());
    }
    // Without peers there is no size to borrow, yet the box must still have a width.
    CustomPrintJob alone;
    alone.Images = {Testing::QuadrantImage(40, 30)};
    alone.Images[0].ImageSize = Size();
    EXPECT_GT(PrintPagination::UpdatePrintPages(alone, {Letter(), false, {}}).at(0).Images.at(0).Box.Width, 0);
}

} // namespace
} // namespace Vistaloom
