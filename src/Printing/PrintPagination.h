// Pagination: the printed size of every image of a job, whether it is turned to suit the paper, how many images each
// page carries and where each sits. It reads no pixels, only the images' sizes, so that 1,000 photos paginate at once.
// Pure functions of the job and the page, any thread.
#pragma once

#include "Printing/PrintOptions.h"
#include "Printing/PrintPage.h"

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

/// Whether some box of `page` shows a part of its image: margins wider than the paper leave the page no content area,
/// and a printed size of nothing leaves its boxes without an area, so that the page would print blank.
bool HasRoomForImages(const CustomPrintPage& page);
/// Why a page without room for images has none, for the user.
QString NoRoomReason(const CustomPrintPage& page);

} // namespace Vistaloom::PrintPagination
