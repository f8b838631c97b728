/*
 * Checks where a print job's pictures land on the page, mostly by printing to a PDF and looking at
 * the result. UpdatePrintPages lays out the job, the test hangs the pixels on the page's image,
 * and PrintDocumentWriter writes the file. The file is then read back for its page size and
 * embedded images, and rasterized to compare colours at known points. The last test stops at the
 * layout and checks the box and the transform.
 */
#include "Printing/PrintDocumentWriter.h"
#include "Printing/PrintPagination.h"
#include "Support/Printing/TestPrintJobs.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace Vistaloom {
namespace {

using namespace Testing;

// An upright test picture has red, green, blue and yellow quadrants, clockwise from the top left;
// white is bare paper.
constexpr QRgb red = 0xffff0000, green = 0xff00ff00, blue = 0xff0000ff, yellow = 0xffffff00, white = 0xffffffff;

/// A 4 x 3 inch page, printable to its edges, one image of 400 x 300 on it.
struct LayoutCase {
    const char* Name;
    // The flip comes before the clockwise turn. Mirrored, the corners run green, red, yellow,
    // blue; turned by 90 after that they run blue, green, red, yellow, as MirroredAndTurned
    // expects.
    CustomFlipRotation FlipRotation;
    // In pixels of the picture as turned; empty means the whole picture.
    std::optional<Rect> Crop;
    CustomPrintScaleOption Scale;
    /// At a quarter and three quarters of the box, from its top left corner clockwise.
    std::array<QRgb, 4> Corners;
    /// The pixels that the PDF holds: only what the page shows of the source.
    QSize Embedded;
};

// Rasterizing may shift a colour a little, so a channel may be off by up to 39. The known colours
// differ by 255 in at least one channel, so no more than one can match. A colour that matches none
// comes back as it is and shows up in the failure message.
QRgb Nearest(QRgb colour) {
    for (const QRgb known : {red, green, blue, yellow, white}) {
        if (std::abs(qRed(colour) - qRed(known)) < 40 && std::abs(qGreen(colour) - qGreen(known)) < 40 &&
            std::abs(qBlue(colour) - qBlue(known)) < 40)
            return known;
    }
    return colour;
}

class PageLayout : public testing::TestWithParam<LayoutCase> {
protected:
    // GoogleTest builds a fresh fixture for each case, so the cases do not share a page.pdf.
    TemporaryFolder Folder;
};

TEST_P(PageLayout, PlacesMirrorsTurnsAndCropsAsPrinted) {
    const LayoutCase& test = GetParam();
    CustomPrintJob job;
    job.Images.push_back(QuadrantImage(400, 300));
    job.Images[0].FlipRotation = test.FlipRotation;
    job.Images[0].ImageArea = test.Crop;
    job.ScaleOption = test.Scale;
    // Otherwise the layout could add a turn of its own, and the expected corners would no longer
    // follow from FlipRotation alone.
    job.AutoRotateImages = false;
    // Sizes are in units of 1/96 inch: 384 x 288 is 4 x 3 inches.
    const PrintPageDescription page{Size(384, 288), Rect(0, 0, 384, 288), 0, 0};
    auto pages = PrintPagination::UpdatePrintPages(job, {page, false, {}});
    ASSERT_EQ(pages.size(), 1);
    CustomPrintImage& image = pages[0].Images.at(0);
    // The layout needs just the image's size; the pixels are attached by hand before the page goes
    // to the writer.
    image.Pixels = std::make_shared<const QImage>(QuadrantPicture(400, 300));

    const auto pdf = Folder / "page.pdf";
    {
        // The inner scope destroys the writer before the file is opened for reading.
        PrintDocumentWriter writer(pdf, "page", false);
        writer.AddPage(pages[0]);
        writer.Finish();
    }
    const PdfReading reading = ReadPdf(pdf);
    EXPECT_EQ(reading.Pages, 1);
    // PDF sizes are in points, 72 to the inch: 4 x 3 inches is 288 x 216.
    EXPECT_NEAR(reading.PageSize.width(), 288, 0.5);
    EXPECT_NEAR(reading.PageSize.height(), 216, 0.5);
    ASSERT_EQ(reading.Images.size(), 1);
    // One pixel of slack covers a crop edge that falls inside a source pixel.
    EXPECT_NEAR(reading.Images[0].Width, test.Embedded.width(), 1) << test.Name;
    EXPECT_NEAR(reading.Images[0].Height, test.Embedded.height(), 1) << test.Name;
    EXPECT_NE(reading.Images[0].Encoding, u"jpeg") << "Photos are stored without loss.";

    // 96 dpi: one pixel per DIP.
    const QImage printed = RasterizePdfPage(pdf, 1, 96);
    ASSERT_EQ(printed.size(), QSize(384, 288));
    // Image boxes are relative to the content area, so the page margins are added to get a place
    // on the paper.
    const QRectF box(pages[0].Margin.Left + image.Box.X, pages[0].Margin.Top + image.Box.Y, image.Box.Width,
                     image.Box.Height);
    // Each point is the middle of a quadrant, as far as possible from the edges where colours
    // blend.
    const QPointF points[] = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}};
    for (std::size_t i = 0; i < 4; ++i) {
        const QPointF at(box.x() + box.width() * points[i].x(), box.y() + box.height() * points[i].y());
        EXPECT_EQ(Nearest(printed.pixel(at.toPoint())), test.Corners[i])
            << test.Name << " at corner " << i << " " << at.x() << ", " << at.y();
    }
}

// FillOffCentreCrop scales its 200 x 100 crop by the larger of 384/200 and 288/100, which is 2.88.
// The page then shows 384/2.88 = 133.3 of the 200 columns, hence 134 embedded pixels, all from the
// green quadrant. TurnedCrop takes the top left of a picture that is 300 x 400 after its turn; in
// the source this is the bottom left, 200 x 150 and yellow. The names become test names, so they
// may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    PrintImageLayout, PageLayout,
    testing::Values(
        LayoutCase{"Upright", {}, {}, CustomPrintScaleOption::Fit, {red, green, blue, yellow}, {400, 300}},
        LayoutCase{"Mirrored",
                   {CustomFlip::Horizontal, 0},
                   {},
                   CustomPrintScaleOption::Fit,
                   {green, red, yellow, blue},
                   {400, 300}},
        LayoutCase{
            "Turned", {CustomFlip::None, 90}, {}, CustomPrintScaleOption::Fit, {yellow, red, green, blue}, {400, 300}},
        LayoutCase{"MirroredAndTurned",
                   {CustomFlip::Horizontal, 90},
                   {},
                   CustomPrintScaleOption::Fit,
                   {blue, green, red, yellow},
                   {400, 300}},
        // An off-centre crop is what fills the box, not the middle of the whole image; the crop's sides that the box
        // cuts off are left out of the file too.
        LayoutCase{"FillOffCentreCrop",
                   {},
                   Rect(200, 0, 200, 100),
                   CustomPrintScaleOption::Fill,
                   {green, green, green, green},
                   {134, 100}},
        LayoutCase{"FitCrop",
                   {},
                   Rect(0, 150, 200, 150),
                   CustomPrintScaleOption::Fit,
                   {yellow, yellow, yellow, yellow},
                   {200, 150}},
        LayoutCase{"StretchCrop",
                   {},
                   Rect(100, 0, 200, 300),
                   CustomPrintScaleOption::Stretch,
                   {red, green, blue, yellow},
                   {200, 300}},
        // The crop is of the turned picture; the file holds the source's pixels under it, unturned.
        LayoutCase{"TurnedCrop",
                   {CustomFlip::None, 90},
                   Rect(0, 0, 150, 200),
                   CustomPrintScaleOption::Fit,
                   {yellow, yellow, yellow, yellow},
                   {200, 150}}),
    [](const auto& info) { return info.param.Name; });

TEST(PageLayout, BlackAndWhitePaintsGrey) {
    TemporaryFolder folder;
    CustomPrintJob job;
    job.Images.push_back(QuadrantImage(400, 300));
    // Orange has three unequal channels, so a background left in colour would fail the checks
    // below.
    job.ImageBackgroundColor = Color::FromRgb(0xff8000);
    job.ScaleOption = CustomPrintScaleOption::FitKeepSpace;
    // On a square page the 4:3 photo covers 384 x 288 and leaves a band of 48 above and below it.
    // The point at y = 168 is thus in the photo's upper half, and the one at y = 20 in the
    // background.
    const PrintPageDescription page{Size(384, 384), Rect(0, 0, 384, 384), 0, 0};
    auto pages = PrintPagination::UpdatePrintPages(job, {page, false, {}});
    pages[0].Images.at(0).Pixels = std::make_shared<const QImage>(QuadrantPicture(400, 300));
    {
        PrintDocumentWriter writer(folder / "grey.pdf", "grey", true);
        writer.AddPage(pages[0]);
        writer.Finish();
    }
    const QImage printed = RasterizePdfPage(folder / "grey.pdf", 1, 96);
    // The photo's red quadrant, and the background above it.
    for (const QPoint at : {QPoint(96, 168), QPoint(192, 20)}) {
        const QRgb colour = printed.pixel(at);
        EXPECT_NEAR(qRed(colour), qGreen(colour), 2);
        EXPECT_NEAR(qGreen(colour), qBlue(colour), 2);
        // White paper has equal channels too; this bound proves that something was painted there.
        EXPECT_LT(qRed(colour), 250);
    }
}

TEST(PageLayout, AFitBoxHasTheCropsShapeAndAStretchedOneTheBoxs) {
    CustomPrintJob job;
    job.Images.push_back(QuadrantImage(400, 300));
    job.Images[0].ImageArea = Rect(0, 0, 150, 150);
    job.AutoRotateImages = false;
    const PrintPageDescription page{Size(384, 192), Rect(0, 0, 384, 192), 0, 0};
    // The square crop is limited by the page's height, so its box is 192 x 192 and not the 4:3 of
    // the whole image.
    EXPECT_EQ(PrintPagination::UpdatePrintPages(job, {page, false, {}})[0].Images[0].Box.GetSize(), Size(192, 192));
    job.ScaleOption = CustomPrintScaleOption::Stretch;
    // Taken by value, because the page list is a temporary that is gone after this statement.
    const auto stretched = PrintPagination::UpdatePrintPages(job, {page, false, {}})[0].Images[0];
    EXPECT_EQ(stretched.Box.GetSize(), Size(384, 192));
    // The scales are measured against the 150-pixel crop, not the 400 x 300 image: 2.56 across and
    // 1.28 down.
    EXPECT_FLOAT_EQ(stretched.Transform.m11(), 384.0 / 150);
    EXPECT_FLOAT_EQ(stretched.Transform.m22(), 192.0 / 150);
}

} // namespace
} // namespace Vistaloom
