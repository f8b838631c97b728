// The pages that pagination makes, as plain records: a page is its size, margins, the clip of its content area and
// the boxes of its images; a box holds the image it shows, its background, its clip and the one transform that
// places the image's pixels in it. One function paints a page on any QPainter, for the preview and the PDF alike.
// Made on the interface thread; a finished page may be painted on any thread.
#pragma once

#include "Printing/PrintJob.h"

#include <QTransform>

class QPainter;

namespace Vistaloom {

/// One job image for one pagination. Every copy of the image on the pages shares it.
struct CustomPrintImageData {
    CustomPrintJobImage JobImage;
    /// Its place among the job's images, which outlives one pagination.
    std::size_t Index = 0;
    /// The box that the image occupies on the page, in DIPs.
    Size PrintSize;
    /// The identity, or a quarter turn clockwise when the image was turned to suit the paper.
    CustomFlipRotation ExtraRotation;
};

/// One image's box on a page.
struct CustomPrintImage {
    std::shared_ptr<const CustomPrintImageData> Data;
    /// The resolution to render at; none renders at the source's own size.
    std::optional<double> Dpi;
    /// In the coordinates of the page's content area.
    Rect Box;
    std::optional<Color> Background;
    /// The part of the box that shows the image, in the box's coordinates; none is all of it.
    std::optional<Rect> Clip;
    /// From the source's pixels, before its flip and rotation, to the box.
    QTransform Transform;
    /// The rendered pixels, while they are held; any size with the source's ratio.
    std::shared_ptr<const QImage> Pixels;
};

/// The space between the paper's edges and the content area, in DIPs.
struct PrintPageMargin {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
};

struct CustomPrintPage {
    /// DIPs, in the page's orientation.
    Size PageSize;
    PrintPageMargin Margin;
    /// The content area, at the origin of its own coordinates.
    Size ContentSize;
    /// The least that a picture must show of itself on each side, in DIPs, to be seen on the destination's paper.
    Size LeastShownSize;
    std::vector<CustomPrintImage> Images;
};

/// Paints `page` with the painter's origin at the paper's corner and one unit per DIP. `grey` paints in shades of grey.
void PaintPrintPage(QPainter& painter, const CustomPrintPage& page, bool grey = false);

} // namespace Vistaloom
