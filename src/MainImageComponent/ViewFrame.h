// What a view shows of an image, and the pixels rendered for that. Plain values, for any thread.
#pragma once

#include "Imaging/Render/ImagePyramid.h"
#include "Imaging/Render/RenderedColor.h"
#include "MainImageComponent/MainImageState.h"

class QPainter;

namespace Vistaloom {

class CustomImageSource;
class ImageCanvasProcessingCache;

struct ViewRequest {
    /// Not kept alive by a frame that was rendered from it.
    std::weak_ptr<const ImagePyramid> Image;
    ImageCanvasProcessingOptions Options;
    /// From the image's pixels to the view's physical pixels, in which the next two are given.
    Matrix3x2 Transform;
    QRect Area;
    QSize SurfaceSize;
    double RawPixelsPerViewPixel = 1;

    /// Nothing when there is no frame or no layout, or none of the image is in view. Interface thread.
    static std::optional<ViewRequest> For(const CustomImageSource& source, const MainImageState& state);

    bool operator==(const ViewRequest& other) const;
};

struct ViewFrame {
    ViewRequest Request;
    RenderedView View;
    /// The view's pixels in the format that the screen takes.
    QImage Picture;

    /// Blocks. Null when the image has gone; throws when cancelled.
    static std::shared_ptr<const ViewFrame> Render(const ViewRequest& request, const CancellationToken& cancellation,
                                                   ImageCanvasProcessingCache* cache = nullptr);

    /// Paints the pixels where they were rendered for, in view units.
    void Paint(QPainter& painter) const { PaintAs(painter, Request); }
    /// Paints them moved and scaled to where another view of the same image has them.
    void PaintAs(QPainter& painter, const ViewRequest& wanted) const;
    /// Reads the colour that PaintAs puts at a point of that other view. The request is in its view units.
    std::optional<RenderedColorResult> GetRenderedColorAs(const ViewRequest& wanted,
                                                          RenderedColorRequest request) const;
};

using ViewFramePtr = std::shared_ptr<const ViewFrame>;

} // namespace Vistaloom
