// A print job: the images to print, in order, with the size, scale, images-per-page, margin, alignment and rotation
// settings that pagination reads. It is made once per print request and not changed afterwards; the printer keeps it
// while its dialog is open. Each image renders on demand through its own renderer. Made on the interface thread; the
// finished job is read by the printer there, and its renderers may be called from it any number of times.
#pragma once

#include "ExportEngine/Profiles/PrintProfile.h"
#include "MediaLayout/CustomFlipRotation.h"
#include "Platform/Color.h"
#include "Platform/Geometry.h"
#include "Platform/Task.h"
#include "Platform/TimeSpan.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Vistaloom {

/// What a render gives: pixels, or why there are none.
struct RenderedPrintImage {
    std::shared_ptr<const QImage> Pixels;
    /// A sentence for the user; empty when there are pixels, when the render was cancelled or when no reason is known.
    QString FailureReason;
    /// For a still of a video that broke off before the chosen time: the time of its last picture, which it shows.
    std::optional<TimeSpan> StandInVideoTime;
};

/// Renders one job image to pixels, at the size that a page asks for. It holds its own copy of the options it
/// renders with, and its work runs on the pool from that snapshot, so that a render that ends after its page or its
/// window has gone touches neither.
class IPrintImageRenderer {
public:
    virtual ~IPrintImageRenderer() = default;

    /// The whole frame or still, unturned and uncropped, with its effects and alpha. An absent side follows from the
    /// other by the source's ratio; both absent render at the source's own size; a side larger than the source is
    /// dropped, so that nothing renders larger than itself. Gives no pixels when the render fails or is cancelled.
    virtual Task<RenderedPrintImage> Render(std::optional<std::uint32_t> width, std::optional<std::uint32_t> height,
                                            CancellationToken cancellation) const = 0;
};

struct CustomPrintJobImage {
    /// The file's name, with its frame when frames print separately: what a failure to draw it names.
    QString Name;
    /// Absent in an empty image, which prints as its box alone.
    std::shared_ptr<const IPrintImageRenderer> Renderer;
    /// The pixel size of the source, frame or still before its flip and rotation; (0, 0) when not known.
    Size ImageSize;
    /// The image's own horizontal and vertical resolution; (0, 0) when not asked for or not known.
    Point ImageDpi;
    /// The part that prints (the export crop), in pixels of the image after its flip and rotation. None is all of it.
    std::optional<Rect> ImageArea;
    /// Applied by the page layout, not by the renderer.
    CustomFlipRotation FlipRotation;
};

struct CustomPrintJob {
    /// The title of the print dialog: the file's name, or "3 images".
    QString Name = QStringLiteral("Image");
    std::vector<CustomPrintJobImage> Images;
    /// The printed size of every image, in inches.
    std::optional<double> PrintWidth;
    std::optional<double> PrintHeight;
    /// Present only when the printed size follows from a resolution: X horizontal, Y vertical. (0, 0) asks for each
    /// image's own.
    std::optional<Point> ImageDpi;
    CustomPrintScaleOption ScaleOption = CustomPrintScaleOption::Fit;
    /// Absent means as many as fit.
    std::optional<std::int32_t> DesiredImagesPerPage = 1;
    /// When false, a page may repeat the job's images to reach the desired count.
    bool DistinctImagesPerPage = false;
    /// The least space around and between images, in inches.
    CustomPrintMargin Margin;
    /// Where a lone image sits on its page.
    PrintHorizontalAlignment HorizontalAlignment = PrintHorizontalAlignment::Center;
    PrintVerticalAlignment VerticalAlignment = PrintVerticalAlignment::Center;
    /// An image may be turned by 90 degrees to suit the paper.
    bool AutoRotateImages = true;
    /// Images are rendered at the printer's resolution instead of their own.
    bool MatchPrinterDpi = false;
    /// Painted behind each image.
    std::optional<Color> ImageBackgroundColor;
};

} // namespace Vistaloom
