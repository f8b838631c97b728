// Pagination: the printed size of every image of a job, whether it is turned to suit the paper, how many images each
// page carries and where each sits. It reads no pixels, only the images' sizes, so that 1,000 photos paginate at once.
// Pure functions of the job and the page, any thread.
#pragma once

#include "Printing/PrintOptions.h"
#include "Printing/PrintPage.h"

#include <QRectF>

#include <optional>
#include <span>

namespace Vistaloom::PrintPagination {

inline constexpr double DipDpi = 96;
/// Images on one page, and rounds of the scale search.
inline constexpr int MaxImageCount = 1000;
/// The tolerance of the fit tests, in DIPs.
inline constexpr double LayoutEpsilon = 0.1;
/// The resolution that a printout renders at on a destination without one of its own, such as a PDF file: what a
/// photo print needs. More would only make the file larger and slower to write.
inline constexpr double DefaultPrintDpi = 300;

/// Printed sizes in inches, when the job fixes them.
struct ComputedPrintDimensions {
    std::optional<double> Width;
    std::optional<double> Height;
};

struct PaginationTarget {
    PrintPageDescription Page;
    bool IsPreview = false;
    /// For the preview: the device pixels that the window could show the page at, which limit its resolution.
    Size PreviewDeviceSize;
};

PrintPageMargin GetPrintMargin(const PrintPageDescription& page, const CustomPrintMargin& jobMarginInches);
Size GetPrintContainerSize(const PrintPageDescription& page, const CustomPrintMargin& jobMarginInches);

/// The part that prints, in pixels of the turned image.
Rect GetImageRect(const CustomPrintJobImage& image);
double GetImageRatio(const CustomPrintJobImage& image);
double GetImagePrintRatio(const CustomPrintJobImage& image, CustomPrintScaleOption scaleOption,
                          std::optional<double> printWidth, std::optional<double> printHeight);
ComputedPrintDimensions GetComputedPrintDimensions(const CustomPrintJob& job, const CustomPrintJobImage& image);

int CountImagesPerPageUsingScale(const CustomPrintJob& job, std::span<const CustomPrintJobImage> images,
                                 Size containerSize, double scale);
double GetScaleFactorToReduceOverflow(const CustomPrintJob& job, std::span<const CustomPrintJobImage> images,
                                      Size containerSize, double currentScale);
double GetImageScaleFactor(const CustomPrintJob& job, std::span<const CustomPrintJobImage> images, Size containerSize,
                           int numImages);

/// The orientation that suits the job: landscape when any image is wider than tall as it prints.
PrintOrientation ProposeOrientation(const CustomPrintJob& job);

/// All pages of `job`, each with its boxes laid out; no pixels.
std::vector<CustomPrintPage> UpdatePrintPages(const CustomPrintJob& job, const PaginationTarget& target);

/// A picture shows at least a millimetre of itself on each side, and no fewer than a few of the destination's dots (a
/// PDF file's at a photo print's resolution): less could not be seen on paper, and a page of such specks is no print.
inline constexpr double LeastShownMillimetres = 1;
inline constexpr double LeastShownDots = 3;
inline constexpr double MillimetresPerInch = 25.4;
/// The least that a picture must show on each side of a page of `page`, in DIPs.
Size LeastShownSize(const PrintPageDescription& page);
/// The part of the content area that shows the picture of `image`, or its box when its size is not known: the box
/// within the content area, within its clip, and within the image itself as the transform places it.
QRectF ShownPart(const CustomPrintImage& image, Size contentSize);
/// Whether some picture of `page` shows at least its least shown size. Margins wider than the paper leave no content
/// area, a printed size of nothing leaves boxes without an area, and margins that crowd many pictures, or a tiny
/// printed size, leave specks: such a page would print blank or as specks. A speck beside pictures that can be seen is
/// that picture's own size among them, as a small photo's at a scale shared with large ones.
bool HasRoomForImages(const CustomPrintPage& page);
/// The first of `pages` that has no room for its pictures, if any.
std::optional<std::size_t> FirstPageWithoutRoom(std::span<const CustomPrintPage> pages);
/// How many pictures that a printed size leaves too small a refusal names; it counts the rest.
inline constexpr std::size_t LeastShownNamesListed = 8;
/// Why some page of `pages` has no room for its pictures, for the user; empty when every one has room. Where the job's
/// printed size or resolution is the cause and other pages have room, it names each picture too small to be seen, with
/// its page.
/// The dialog refuses Print with it and the print ends with it, so that both say the same.
QString NoRoomReason(const CustomPrintJob& job, std::span<const CustomPrintPage> pages);

} // namespace Vistaloom::PrintPagination
