/*
 * Turns a print job and a page description into laid-out pages of boxes, and explains in words why
 * a page has no room for its pictures. UpdatePrintPages takes the margins and content area, has
 * SizeImages fix a printed size for the job's images, then fills page after page through
 * AddImagesToPage until the images run out. Sizes come from the job, from one scale shared by all
 * pages, or from the content area alone. The scale search simulates the same row flow that later
 * places the boxes, so the two must wrap alike. The checks at the end read finished pages only.
 * Lengths are in DIPs, 96 to the inch, and images are measured in their own pixels until scaled.
 */
#include "Printing/PrintPagination.h"

#include "MediaLayout/MediaLayoutHelper.h"
#include "Platform/GeometryQt.h"
#include "Printing/PrintImageLayout.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace Vistaloom::PrintPagination {

namespace {

/// Inches, as the job holds them, to DIPs. Whatever a number box let through, the result is a finite length that a
/// float holds, so that boxes, transforms and the PDF stay finite.
double Dips(double inches) {
    // The clamp turns a negative length into 0 and caps the result at 960,000 DIPs; NaN and
    // infinity give 0 as well, since clamping a NaN would pass it through.
    constexpr double largest = 10000;
    return std::isfinite(inches) ? std::clamp(inches, 0.0, largest) * DipDpi : 0;
}

// The job's margins double as the space between neighbouring images: the larger of left and right
// separates columns, and GapY does the same for rows. The printer's unprintable border plays no
// part here, so it widens the page margin but not the gaps.
double GapX(const CustomPrintJob& job) {
    return std::max(Dips(job.Margin.Left), Dips(job.Margin.Right));
}
double GapY(const CustomPrintJob& job) {
    return std::max(Dips(job.Margin.Top), Dips(job.Margin.Bottom));
}

Size RectSize(const CustomPrintJobImage& image) {
    return GetImageRect(image).GetSize();
}

/// The fitted box of an image in `container`, turned by `turn` after its own flip and rotation.
Size FittedBox(const CustomPrintJobImage& image, CustomFlipRotation extraRotation, Size container) {
    LayoutGeometry layout;
    // The area is given in pixels of the image after its own flip and rotation, so only the extra
    // turn is still to be applied to it, within the size that the first turn produced. Passing the
    // untouched image size would misplace the area for images that are already on their side.
    if (image.ImageArea)
        layout.VisibleAreaClip = MediaLayoutHelper::GetRectWithinRotatedImage(
            *image.ImageArea, extraRotation,
            MediaLayoutHelper::GetRotatedImageSize(image.ImageSize, image.FlipRotation));
    layout.OriginalImageSize = image.ImageSize;
    layout.FlipRotation = CustomFlipRotation::Combine(image.FlipRotation, extraRotation);
    layout.ContainerSize = container;
    const double fit = MediaLayoutHelper::GetFitScale(layout);
    return MediaLayoutHelper::GetImagePanContainerSize(layout.WithScale(fit));
}

// Tells whether a quarter turn would make the image match the page's direction. A ratio of 1.5 on
// a 720 by 960 container (0.75) turns; a square image or a square container does not, as both
// comparisons are strict. An empty container never turns anything, which also keeps the division
// away from zero.
bool TurnsToPage(double imageRatio, Size container) {
    if (!(container.Width > 0 && container.Height > 0))
        return false;
    const double pageRatio = double{container.Width} / container.Height;
    return (imageRatio > 1 && pageRatio < 1) || (imageRatio < 1 && pageRatio > 1);
}

constexpr CustomFlipRotation QuarterTurn{CustomFlip::None, 90};

bool HasKnownSize(const CustomPrintJobImage& image) {
    return image.ImageSize.Width > 0 && image.ImageSize.Height > 0;
}

/// The images as pagination sizes them. One whose size could not be read, a file that cannot be decoded, still has
/// its place: a square as large as the largest side of the job's other images, so that it takes a photo's room and
/// its empty box shows where it would have been.
std::vector<CustomPrintJobImage> ImagesToSize(const CustomPrintJob& job) {
    constexpr float sideWithoutPeers = 1000;
    float side = 0;
    for (const auto& image : job.Images)
        if (HasKnownSize(image))
            side = std::max({side, image.ImageSize.Width, image.ImageSize.Height});
    std::vector<CustomPrintJobImage> images = job.Images;
    // The area and rotation belong to pixels that are not known, so they are dropped with the
    // size; otherwise GetImageRect would return the old area instead of the square. Beside a 4000
    // by 3000 photo, the square is 4000 by 4000.
    for (auto& image : images)
        if (!HasKnownSize(image)) {
            image.ImageSize = side > 0 ? Size(side, side) : Size(sideWithoutPeers, sideWithoutPeers);
            image.ImageArea.reset();
            image.FlipRotation = {};
        }
    return images;
}

// Gives one data item per job image, in job order, with its printed size and extra turn. Three
// cases exclude one another: a size fixed by the job, one scale shared by all images, or each
// image sized to the whole container.
std::vector<std::shared_ptr<CustomPrintImageData>> SizeImages(const CustomPrintJob& job, Size container) {
    // The boxes are sized from the stand-ins; each box keeps its own job image, so that one that could not be read
    // is drawn as no more than its box.
    const std::vector<CustomPrintJobImage> sized = ImagesToSize(job);
    std::vector<std::shared_ptr<CustomPrintImageData>> data;
    data.reserve(job.Images.size());
    for (std::size_t i = 0; i < job.Images.size(); ++i)
        data.push_back(
            std::make_shared<CustomPrintImageData>(CustomPrintImageData{.JobImage = job.Images[i], .Index = i}));

    const bool fixedSize = job.PrintWidth || job.PrintHeight || job.ImageDpi;
    // A single image counts as shared too when several copies of it go on a page. Comparing an
    // empty optional with 1 gives false, so an unset count reaches this case only through the
    // second line, with at least two images.
    const bool sharedScale = (job.DesiredImagesPerPage > 1 && !job.DistinctImagesPerPage) ||
                             (job.Images.size() >= 2 && (!job.DesiredImagesPerPage || *job.DesiredImagesPerPage > 1));
    // Turning needs exactly one image per page, which a shared scale rules out, so that branch has
    // no rotation to handle.
    const bool autoRotate = job.AutoRotateImages && job.DesiredImagesPerPage == 1;

    if (fixedSize) {
        for (std::size_t i = 0; i < data.size(); ++i) {
            CustomPrintImageData* item = data[i].get();
            const CustomPrintJobImage& image = sized[i];
            const ComputedPrintDimensions d = GetComputedPrintDimensions(job, image);
            const double ratio = GetImageRatio(image);
            // With both sides given, Fit shrinks the box to the picture's shape while other
            // options keep the whole box. With one side given, the other follows from the ratio: 6
            // inches wide at a ratio of 1.5 is 4 inches high, or 576 by 384 DIPs.
            if (d.Width && d.Height) {
                const Size box(Dips(*d.Width), Dips(*d.Height));
                item->PrintSize = job.ScaleOption == CustomPrintScaleOption::Fit ? FittedBox(image, {}, box) : box;
            } else if (d.Width) {
                item->PrintSize = Size(Dips(*d.Width), Dips(*d.Width / ratio));
            } else if (d.Height) {
                item->PrintSize = Size(Dips(*d.Height * ratio), Dips(*d.Height));
            }
            // The size was worked out for the unturned picture, so a turn swaps its sides: 576 by
            // 384 DIPs becomes 384 by 576 on a portrait page.
            if (autoRotate && TurnsToPage(GetImagePrintRatio(image, job.ScaleOption, d.Width, d.Height), container)) {
                item->ExtraRotation = QuarterTurn;
                item->PrintSize = Size(item->PrintSize.Height, item->PrintSize.Width);
            }
        }
    } else if (sharedScale) {
        const int perPage =
            std::max(1, job.DesiredImagesPerPage.value_or(static_cast<std::int32_t>(job.Images.size())));
        int remaining = static_cast<int>(job.Images.size());
        std::optional<double> smallest;
        // Walks through the pages as they are expected to fill and keeps the smallest scale that
        // any of them needs, so that pictures keep their relative sizes across pages. Ten images
        // at four a page are tried as 4, 4 and 2; the last page alone could take a larger scale,
        // but does not get it.
        for (int page = 0; remaining > 0; ++page) {
            // The first page may repeat images to reach its count, so three images at eight a page
            // are scaled for eight places. Later pages, and pages of distinct images, hold no more
            // than what remains. The remainder may drop below zero here, which ends the loop
            // before the span is built again.
            const int n = job.DistinctImagesPerPage || page > 0 ? std::min(perPage, remaining) : perPage;
            const std::span<const CustomPrintJobImage> rest(sized.end() - remaining, sized.end());
            const double scale = GetImageScaleFactor(job, rest, container, n);
            smallest = std::min(smallest.value_or(scale), scale);
            remaining -= n;
        }
        for (std::size_t i = 0; i < data.size(); ++i) {
            const Size rect = RectSize(sized[i]);
            data[i]->PrintSize = Size(rect.Width * smallest.value_or(1), rect.Height * smallest.value_or(1));
        }
    } else {
        for (std::size_t i = 0; i < data.size(); ++i) {
            CustomPrintImageData* item = data[i].get();
            const CustomPrintJobImage& image = sized[i];
            if (autoRotate && TurnsToPage(GetImageRatio(image), container))
                item->ExtraRotation = QuarterTurn;
            // The extra turn must be chosen before this, because the fitted box depends on it;
            // here the sides need no swapping afterwards.
            item->PrintSize = job.ScaleOption == CustomPrintScaleOption::Fit
                                  ? FittedBox(image, item->ExtraRotation, container)
                                  : container;
        }
    }
    return data;
}

/// Places as many of `images` as fit, cycling through them, and gives their number.
int AddImagesToPage(const CustomPrintJob& job, std::span<const std::shared_ptr<CustomPrintImageData>> images,
                    std::optional<int> maxImages, CustomPrintPage& page, std::optional<double> dpi) {
    if (images.empty())
        return 0;
    const Size container = page.ContentSize;
    const double gapX = GapX(job), gapY = GapY(job);

    int count = 0;
    {
        // First pass: only counts how many boxes fit, as the number may still be cut before
        // anything is placed. The row width includes a gap after its last box, so the test
        // compares the next box's right edge with the container. At 700 DIPs wide with gaps of 20,
        // boxes of 200 start at 0, 220 and 440; the fourth would start at 660 and wraps.
        double rowWidth = 0, rowHeight = 0, usedHeight = 0;
        for (std::size_t i = 0;; i = (i + 1) % images.size()) {
            if (maxImages && count >= *maxImages)
                break;
            const Size box = images[i]->PrintSize;
            if (rowWidth > 0 && rowWidth > container.Width - box.Width + LayoutEpsilon) {
                usedHeight += rowHeight + gapY;
                rowWidth = rowHeight = 0;
            }
            rowHeight = std::max<double>(rowHeight, box.Height);
            // The first row is accepted however tall it is, as is the first box of a row however
            // wide. An oversized image therefore still takes a page instead of stopping
            // pagination, and ShownPart later tells how much of it can be seen.
            if (usedHeight > 0 && usedHeight > container.Height - rowHeight + LayoutEpsilon)
                break;
            if (++count >= MaxImageCount)
                break;
            rowWidth += box.Width + gapX;
        }
    }
    const int total = static_cast<int>(images.size());
    // When images repeat, only whole rounds are kept so that all appear equally often: three
    // images with room for eight give six places.
    if (count > total)
        count -= count % total;

    Point offset;
    // Alignment applies to a lone image on a page meant for one; other layouts start at the top
    // left of the content area. With 200 DIPs to spare, the offset is 0, 100 or 200. A box larger
    // than the container has negative space to spare and so can start outside it.
    if (job.DesiredImagesPerPage == 1 && count == 1) {
        const Size box = images.front()->PrintSize;
        const auto align = [](int alignment, double free) {
            return alignment == 2 ? free : alignment == 1 ? free * 0.5 : 0.0;
        };
        offset = Point(align(static_cast<int>(job.HorizontalAlignment), container.Width - box.Width),
                       align(static_cast<int>(job.VerticalAlignment), container.Height - box.Height));
    } else if (count < 1) {
        return count;
    }

    // Second pass: repeats the flow for the number settled above. Its wrap test must stay the same
    // as in the first pass, since no height is checked here and a row more would run off the page.
    double rowWidth = 0, rowHeight = 0, usedHeight = 0;
    for (int placed = 0; placed < count; ++placed) {
        const auto& data = images[static_cast<std::size_t>(placed) % images.size()];
        const Size box = data->PrintSize;
        if (rowWidth > 0 && rowWidth > container.Width - box.Width + LayoutEpsilon) {
            usedHeight += rowHeight + gapY;
            rowWidth = rowHeight = 0;
        }
        rowHeight = std::max<double>(rowHeight, box.Height);
        CustomPrintImage image;
        // Repeated places share one data object. NoRoomReason recognises copies of a picture by
        // that pointer.
        image.Data = data;
        image.Dpi = dpi;
        image.Box = Rect(offset.X + rowWidth, offset.Y + usedHeight, box.Width, box.Height);
        image.Background = job.ImageBackgroundColor;
        PrintImageLayout::UpdateImageLayout(image, job.ScaleOption, box, data->JobImage, data->ExtraRotation);
        page.Images.push_back(std::move(image));
        rowWidth += box.Width + gapX;
    }
    return count;
}

// Chooses the resolution stored with the page's images, or none. A real print on a device with its
// own resolution gets one only when the job asks to match it.
std::optional<double> PageDpi(const CustomPrintJob& job, const PaginationTarget& target, Size container) {
    const double printer = std::max(target.Page.DpiX, target.Page.DpiY);
    std::optional<double> dpi;
    if (target.IsPreview && container.Width > 0 && container.Height > 0) {
        // No sharper than the window can show the page, nor than the printer prints it. A PDF file has no resolution
        // of its own, and then the window alone decides: a preview never renders a photo in full.
        const double window = std::max(target.PreviewDeviceSize.Width / container.Width,
                                       target.PreviewDeviceSize.Height / container.Height) *
                              DipDpi;
        dpi = printer > 0 ? std::min(printer, window) : window;
    } else if (!(printer > 0)) {
        // Nothing prints a PDF file's pages at a resolution of its own: they hold a photo print's, and never more
        // pixels than the source has (which the renderer sees to).
        dpi = DefaultPrintDpi;
    } else if (job.MatchPrinterDpi) {
        dpi = printer;
    }
    // A preview window without a size yet yields 0, which is dropped here so that no image carries
    // a resolution of zero.
    if (dpi && !(*dpi > 0 && std::isfinite(*dpi)))
        dpi.reset();
    return dpi;
}

} // namespace

// On each side the wider of the printer's unprintable border and the job's margin wins. With a
// border of 12 DIPs, a margin of 0.1 inch (9.6) becomes 12, while one of 0.5 inch stays 48.
PrintPageMargin GetPrintMargin(const PrintPageDescription& page, const CustomPrintMargin& jobMarginInches) {
    const Rect printable = page.ImageableRect;
    return {std::max<double>(printable.Left(), Dips(jobMarginInches.Left)),
            std::max<double>(printable.Top(), Dips(jobMarginInches.Top)),
            std::max<double>(page.PageSize.Width - printable.Right(), Dips(jobMarginInches.Right)),
            std::max<double>(page.PageSize.Height - printable.Bottom(), Dips(jobMarginInches.Bottom))};
}

// Margins wider than the paper give a side of 0, not a negative one. A page of 816 by 1056 DIPs
// with margins of 48 leaves 720 by 960.
Size GetPrintContainerSize(const PrintPageDescription& page, const CustomPrintMargin& jobMarginInches) {
    const PrintPageMargin margin = GetPrintMargin(page, jobMarginInches);
    return {std::max(0.0, page.PageSize.Width - margin.Left - margin.Right),
            std::max(0.0, page.PageSize.Height - margin.Top - margin.Bottom)};
}

Rect GetImageRect(const CustomPrintJobImage& image) {
    if (image.ImageArea)
        return *image.ImageArea;
    return {{}, MediaLayoutHelper::GetRotatedImageSize(image.ImageSize, image.FlipRotation)};
}

// An image without an area counts as square, so that callers can divide by the ratio and
// ProposeOrientation takes no direction from it.
double GetImageRatio(const CustomPrintJobImage& image) {
    const Rect rect = GetImageRect(image);
    return rect.Width > 0 && rect.Height > 0 ? double{rect.Width} / rect.Height : 1.0;
}

// Outside Fit, a picture takes the shape of its printed size, so that shape decides its direction:
// a 3:2 photo printed 4 by 6 inches counts as 0.67, upright. A missing or zero height falls back
// to the picture's own ratio.
double GetImagePrintRatio(const CustomPrintJobImage& image, CustomPrintScaleOption scaleOption,
                          std::optional<double> printWidth, std::optional<double> printHeight) {
    if (scaleOption != CustomPrintScaleOption::Fit && printWidth && printHeight && *printHeight > 0)
        return *printWidth / *printHeight;
    return GetImageRatio(image);
}

// A resolution in the job overrides its printed width and height. At 300 dpi, 3000 by 2000 pixels
// print 10 by 6.67 inches.
ComputedPrintDimensions GetComputedPrintDimensions(const CustomPrintJob& job, const CustomPrintJobImage& image) {
    ComputedPrintDimensions result{job.PrintWidth, job.PrintHeight};
    if (!job.ImageDpi)
        return result;
    double dx = job.ImageDpi->X, dy = job.ImageDpi->Y;
    // When the job gives neither axis, the image's own resolution is used. A single known axis
    // then serves for both, and 96 stands in when none is known, so the divisors below are
    // positive.
    if (dx <= 0 && dy <= 0) {
        dx = image.ImageDpi.X;
        dy = image.ImageDpi.Y;
    }
    if (dx <= 0 && dy > 0)
        dx = dy;
    else if (dx > 0 && dy <= 0)
        dy = dx;
    if (!(dx > 0))
        dx = DipDpi;
    if (!(dy > 0))
        dy = DipDpi;
    const Rect rect = GetImageRect(image);
    return {rect.Width / dx, rect.Height / dy};
}

// Runs the row flow of AddImagesToPage at a trial scale, cycling through the images until one no
// longer fits. Unlike there, a first row taller than the page counts as 0, which tells
// GetImageScaleFactor to go on shrinking.
int CountImagesPerPageUsingScale(const CustomPrintJob& job, std::span<const CustomPrintJobImage> images,
                                 Size containerSize, double scale) {
    if (images.empty())
        return 0;
    const double gapX = GapX(job), gapY = GapY(job);
    double rowWidth = 0, rowHeight = 0, usedHeight = 0;
    int n = 0;
    for (std::size_t i = 0;; i = (i + 1) % images.size()) {
        const Size rect = RectSize(images[i]);
        const double w = rect.Width * scale, h = rect.Height * scale;
        if (rowWidth > 0 && rowWidth > containerSize.Width - w + LayoutEpsilon) {
            usedHeight += rowHeight + gapY;
            rowWidth = rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, h);
        // Half the tolerance used when placing, so a page that just passes here still has some
        // slack once its sizes are rounded to floats.
        if (usedHeight > containerSize.Height - rowHeight + LayoutEpsilon * 0.5)
            return n;
        if (++n >= MaxImageCount)
            return n;
        rowWidth += w + gapX;
    }
}

// Replays the flow at the current scale and, at each overflow, works out the scale at which the
// image would just have fitted. The largest of these is returned, as it is the smallest step down
// that can change the layout; a bigger step could skip a scale that already suffices.
double GetScaleFactorToReduceOverflow(const CustomPrintJob& job, std::span<const CustomPrintJobImage> images,
                                      Size containerSize, double currentScale) {
    if (images.empty())
        return currentScale;
    const double gapX = GapX(job), gapY = GapY(job);
    double rowWidth = 0, rowHeight = 0, usedHeight = 0;
    double rowWidths = 0, rowGapsX = 0, rowHeights = 0, gapsY = 0, best = 0;
    for (int n = 0; n < MaxImageCount; ++n) {
        const Size rect = RectSize(images[static_cast<std::size_t>(n) % images.size()]);
        const double w = rect.Width * currentScale, h = rect.Height * currentScale;
        if (rowWidth > 0 && rowWidth > containerSize.Width - w + LayoutEpsilon) {
            usedHeight += rowHeight + gapY;
            rowHeights += currentScale > 0 ? rowHeight / currentScale : 0;
            gapsY += gapY;
            // Gaps do not shrink with the images, so they are taken off before dividing by the
            // unscaled widths. Two images 400 wide in 700 with a gap of 20 give (700 - 20) / 800 =
            // 0.85. The row's sums must be read before they are reset below.
            const double divisor = rect.Width + rowWidths;
            best = std::max(best, divisor > 0 ? (containerSize.Width - rowGapsX) / divisor : currentScale);
            rowWidth = rowHeight = rowWidths = rowGapsX = 0;
        }
        rowHeight = std::max(rowHeight, h);
        if (usedHeight > containerSize.Height - rowHeight + LayoutEpsilon * 0.5) {
            const double divisor = rect.Height + rowHeights;
            best = std::max(best, divisor > 0 ? (containerSize.Height - gapsY) / divisor : currentScale);
            break;
        }
        rowWidths += rect.Width;
        rowGapsX += gapX;
        rowWidth += w + gapX;
    }
    // No overflow found means no better scale; returning the current one makes the caller's search
    // stop.
    return best > 0 ? best : currentScale;
}

// Starts with the widest image as wide as the container and steps down until enough images fit.
// For two images of 400 by 300 in 700 by 500 with gaps of 20, it tries 1.75 (too tall, none fit),
// 1.667 (one fits) and 0.85 (both fit side by side).
double GetImageScaleFactor(const CustomPrintJob& job, std::span<const CustomPrintJobImage> images, Size containerSize,
                           int numImages) {
    const int target = std::min(numImages, MaxImageCount);
    double widest = 0;
    for (const auto& image : images)
        widest = std::max<double>(widest, RectSize(image).Width);
    double scale = widest > 0 ? containerSize.Width / widest : 1.0;
    for (int round = 0; round < MaxImageCount; ++round) {
        if (CountImagesPerPageUsingScale(job, images, containerSize, scale) >= target)
            break;
        const double smaller = GetScaleFactorToReduceOverflow(job, images, containerSize, scale);
        // Only a strictly smaller scale continues the search. If none is found, the result may
        // hold fewer images than asked, and the rest move on to further pages.
        if (!(smaller < scale))
            break;
        scale = smaller;
    }
    return scale;
}

// One wide picture is enough for landscape. Squares, images of unknown size without a fixed print
// size, and an empty job leave it portrait.
PrintOrientation ProposeOrientation(const CustomPrintJob& job) {
    for (const auto& image : job.Images) {
        const ComputedPrintDimensions d = GetComputedPrintDimensions(job, image);
        if (GetImagePrintRatio(image, job.ScaleOption, d.Width, d.Height) > 1)
            return PrintOrientation::Landscape;
    }
    return PrintOrientation::Portrait;
}

std::vector<CustomPrintPage> UpdatePrintPages(const CustomPrintJob& job, const PaginationTarget& target) {
    std::vector<CustomPrintPage> pages;
    if (job.Images.empty())
        return pages;
    const PrintPageMargin margin = GetPrintMargin(target.Page, job.Margin);
    const Size container = GetPrintContainerSize(target.Page, job.Margin);
    const auto data = SizeImages(job, container);
    const std::optional<double> dpi = PageDpi(job, target, container);

    int remaining = static_cast<int>(data.size());
    for (int index = 0;; ++index) {
        CustomPrintPage& page = pages.emplace_back();
        page.PageSize = target.Page.PageSize;
        page.Margin = margin;
        page.ContentSize = container;
        page.LeastShownSize = LeastShownSize(target.Page);
        std::optional<int> desired = job.DesiredImagesPerPage;
        // Only the first page of a job without distinct images may repeat them, and with no count
        // set it fills up with whole rounds. Further pages stop at what remains: five images at
        // four a page give 4 and 1.
        if (job.DistinctImagesPerPage || index > 0)
            desired = std::min(desired.value_or(remaining), remaining);
        const std::span<const std::shared_ptr<CustomPrintImageData>> rest(data.end() - remaining, data.end());
        const int placed = AddImagesToPage(job, rest, desired, page, dpi);
        // Nothing is placed when the job asks for zero or fewer images a page; without this exit
        // the loop would never end. The empty page stays in the result, and HasRoomForImages
        // reports it as having no room.
        if (placed <= 0)
            break;
        remaining -= placed;
        if (remaining <= 0)
            break;
    }
    return pages;
}

// A millimetre is about 3.78 DIPs and three dots at 300 dpi are 0.96, so the millimetre usually
// decides. Dots take over below about 76 dpi: at 60 dpi, three of them are 4.8 DIPs.
Size LeastShownSize(const PrintPageDescription& page) {
    const auto side = [](std::uint32_t dpi) {
        const double dots = dpi > 0 ? dpi : DefaultPrintDpi;
        return std::max(LeastShownMillimetres / MillimetresPerInch, LeastShownDots / dots) * DipDpi;
    };
    return {side(page.DpiX), side(page.DpiY)};
}

// The box is in content coordinates, but the clip and the transformed picture are relative to the
// box, hence the shifts by its corner. Parts that do not overlap leave an empty rectangle, which
// fails the size test in HasRoomForImages.
QRectF ShownPart(const CustomPrintImage& image, Size contentSize) {
    const QRectF box(image.Box.X, image.Box.Y, image.Box.Width, image.Box.Height);
    QRectF shown = box & QRectF(QPointF(), ToQt(contentSize));
    if (image.Clip)
        shown &= ToQt(*image.Clip).translated(box.topLeft());
    // A picture whose size is not known prints as its box; any other shows no more of the box than it covers.
    const CustomPrintJobImage* source = image.Data ? &image.Data->JobImage : nullptr;
    if (source && source->Renderer && source->ImageSize.Width > 0 && source->ImageSize.Height > 0)
        shown &= image.Transform.mapRect(QRectF(QPointF(), ToQt(source->ImageSize))).translated(box.topLeft());
    return shown;
}

bool HasRoomForImages(const CustomPrintPage& page) {
    const Size least = page.LeastShownSize;
    return std::ranges::any_of(page.Images, [&](const CustomPrintImage& image) {
        const QRectF shown = ShownPart(image, page.ContentSize);
        return shown.width() >= least.Width && shown.height() >= least.Height;
    });
}

std::optional<std::size_t> FirstPageWithoutRoom(std::span<const CustomPrintPage> pages) {
    const auto crowded =
        std::ranges::find_if(pages, [](const CustomPrintPage& page) { return !HasRoomForImages(page); });
    if (crowded == pages.end())
        return std::nullopt;
    return static_cast<std::size_t>(crowded - pages.begin());
}

// Tests the causes in order: no content area, then a size fixed by the job, with the margins
// blamed whenever no size is fixed. Only the first crowded page is examined for this choice.
QString NoRoomReason(const CustomPrintJob& job, std::span<const CustomPrintPage> pages) {
    const std::optional<std::size_t> first = FirstPageWithoutRoom(pages);
    if (!first)
        return {};
    // A size that the job fixes is what leaves its pictures specks on a page with room for them; otherwise the margins
    // are, around the pictures or between them.
    const CustomPrintPage& crowded = pages[*first];
    const bool hasContent = crowded.ContentSize.Width >= crowded.LeastShownSize.Width &&
                            crowded.ContentSize.Height >= crowded.LeastShownSize.Height;
    const bool isSizeFixed = job.PrintWidth || job.PrintHeight || job.ImageDpi;
    if (!hasContent || !isSizeFixed)
        return QStringLiteral("The margins leave no room for the pictures.");

    // The size is the job's, or the resolution's, at which a picture prints as large as its pixels make it: a huge one
    // leaves no picture big enough to be seen, whatever the page. Where it leaves some pages printable, the pictures
    // that it makes specks of are too small in pixels for it: each is named with its page, so that the user knows which
    // file to leave out or print apart.
    const bool isByResolution = job.ImageDpi.has_value();
    const QString reason = isByResolution
                               ? QStringLiteral("At the resolution set, the pictures print too small to be seen.")
                               : QStringLiteral("The printed size leaves no room for the pictures.");
    // When no page can be printed, the general reason is enough; names help only if leaving out
    // some pictures would rescue the rest.
    if (std::ranges::none_of(pages, HasRoomForImages))
        return reason;
    QStringList specks;
    std::size_t count = 0;
    // Pages before the first crowded one have room, so the search starts there. Copies on a page
    // are named once, and the count runs on past the limit: eleven pictures give eight lines and
    // "and 3 more".
    for (std::size_t index = *first; index < pages.size(); ++index) {
        if (HasRoomForImages(pages[index]))
            continue;
        std::vector<const CustomPrintImageData*> named;
        for (const CustomPrintImage& image : pages[index].Images) {
            if (!image.Data || std::ranges::find(named, image.Data.get()) != named.end())
                continue;
            named.push_back(image.Data.get());
            if (++count <= LeastShownNamesListed)
                specks << QStringLiteral("Page %1: %2").arg(index + 1).arg(image.Data->JobImage.Name);
        }
    }
    if (count > LeastShownNamesListed)
        specks << QStringLiteral("and %1 more").arg(count - LeastShownNamesListed);
    // Crowded pages whose images carry no data yield no names, so the plain reason is returned
    // instead of a heading with nothing under it.
    if (specks.isEmpty())
        return reason;
    const bool isOne = count == 1;
    if (isByResolution)
        return (isOne ? QStringLiteral("At the resolution set, this picture would print too small to be seen:\n")
                      : QStringLiteral("At the resolution set, these pictures would print too small to be seen:\n")) +
               specks.join('\n');
    return reason +
           (isOne ? QStringLiteral(" This picture would print too small to be seen:\n")
                  : QStringLiteral(" These pictures would print too small to be seen:\n")) +
           specks.join('\n');
}

} // namespace Vistaloom::PrintPagination
