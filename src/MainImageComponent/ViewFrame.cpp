/*
 * Turns an image and the state of its view into a request, renders that into a frame, and lets the
 * frame stand in for other views of the same image. PaintAs and GetRenderedColorAs both go through
 * the image's own coordinates, from one request's transform to the other's, so that the colour
 * read belongs to what is painted. A request holds its image weakly, so Render may find it gone.
 */
#include "MainImageComponent/ViewFrame.h"

#include "Foundation/MathHelperCore.h"
#include "Imaging/Render/ImageRenderer.h"
#include "MediaLayout/DrawingLayout.h"
#include "MediaSources/CustomImageSource.h"
#include "Platform/GeometryQt.h"

#include <QPainter>

namespace Vistaloom {

namespace {

/// The two bitmap render modes show the file's own numbers: no effects, and no colour management.
ImageCanvasProcessingOptions PlainOptions(const MainImageState& state) {
    ImageCanvasProcessingOptions options;
    options.InputImageUseEmbeddedProfile = false;
    options.ImageBackgroundColor = state.ImageBackgroundColor;
    return options;
}

} // namespace

std::optional<ViewRequest> ViewRequest::For(const CustomImageSource& source, const MainImageState& state) {
    const ImagePyramidPtr image = source.CurrentFrameForDisplay();
    if (!image || !state.LayoutProperties)
        return std::nullopt;

    const auto drawing = MediaLayoutHelper::GetTransformOptionsFromMediaLayoutProperties(
        FromQt(QSizeF(image->FullSize())), *state.LayoutProperties, state.ImagePixelsPerViewPixel,
        state.RawPixelsPerViewPixel);
    // From view units to physical pixels: 800 x 600 at a ratio of 1.5 gives 1200 x 900. The
    // visible area is cut to this, so nothing beyond the surface is rendered.
    const QSize surfaceSize = (ToQt(state.LayoutProperties->ContainerSize) * state.RawPixelsPerViewPixel).toSize();
    const QRect area =
        ToQt(MathHelperCore::RoundRectBounds(drawing.DrawingVisibleArea)).toRect() & QRect(QPoint(), surfaceSize);
    if (area.isEmpty())
        return std::nullopt;

    const auto options = source.SupportsEffects() ? ImageCanvasProcessingOptions(state) : PlainOptions(state);
    return ViewRequest{image, options, drawing.Transform, area, surfaceSize, state.RawPixelsPerViewPixel};
}

bool ViewRequest::operator==(const ViewRequest& other) const {
    // Weak pointers have no ==, but two that share an owner come before each other in neither
    // direction. This needs no lock and still holds after the image has gone.
    const bool isSameImage = !Image.owner_before(other.Image) && !other.Image.owner_before(Image);
    return isSameImage && Transform == other.Transform && Area == other.Area && SurfaceSize == other.SurfaceSize &&
           RawPixelsPerViewPixel == other.RawPixelsPerViewPixel && Options == other.Options;
}

ViewFramePtr ViewFrame::Render(const ViewRequest& request, const CancellationToken& cancellation,
                               ImageCanvasProcessingCache* cache) {
    // Keeps the image alive for the length of the render.
    const ImagePyramidPtr image = request.Image.lock();
    if (!image)
        return nullptr;
    const auto rendered = RenderImage(image, request.Options, request.Transform, request.Area, cancellation, cache);
    return std::make_shared<ViewFrame>(
        request, RenderedView{rendered, request.Area.topLeft(), request.SurfaceSize, request.RawPixelsPerViewPixel},
        rendered.Image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void ViewFrame::PaintAs(QPainter& painter, const ViewRequest& wanted) const {
    painter.save();
    painter.scale(1 / wanted.RawPixelsPerViewPixel, 1 / wanted.RawPixelsPerViewPixel);
    // Set while the painter counts in the wanted view's physical pixels, before the step from the
    // frame's pixels is added.
    painter.setClipRect(wanted.Area, Qt::IntersectClip);
    if (wanted.Transform != Request.Transform) {
        // Leads from the frame's pixels back to the image and on to the wanted view: rendered at a
        // scale of 0.5 and wanted at 1, pixel 100 stems from image pixel 200 and lands on 200.
        painter.setTransform(ToQt(Request.Transform).inverted() * ToQt(wanted.Transform), true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, painter.deviceTransform().isScaling());
    }
    painter.drawImage(Request.Area.topLeft(), Picture);
    painter.restore();
}

std::optional<RenderedColorResult> ViewFrame::GetRenderedColorAs(const ViewRequest& wanted,
                                                                 RenderedColorRequest request) const {
    if (wanted.Transform == Request.Transform && wanted.RawPixelsPerViewPixel == Request.RawPixelsPerViewPixel)
        return GetRenderedColor(View, request);
    Matrix3x2 fromWanted;
    // A transform that can't be inverted offers no way back to the image, so there is no colour to
    // read.
    if (!wanted.Transform.Invert(fromWanted))
        return std::nullopt;
    // From the view units of the other view to those of this one, through the image.
    const double toWanted = wanted.RawPixelsPerViewPixel, fromThis = 1 / Request.RawPixelsPerViewPixel;
    const Matrix3x2 toThis = Matrix3x2::CreateScale(toWanted, toWanted) * fromWanted * Request.Transform *
                             Matrix3x2::CreateScale(fromThis, fromThis);
    // The pixel that shows there is the one under the centre of the screen's pixel.
    const Point pixel(std::floor(request.Offset.X * toWanted) + 0.5, std::floor(request.Offset.Y * toWanted) + 0.5);
    // At a ratio of 1.5, an offset of 10.3 lies at 15.45, in pixel 15; its centre is 15.5, or
    // 10.33 in view units.
    request.Offset = toThis.Transform({pixel.X / toWanted, pixel.Y / toWanted});
    if (request.Area)
        request.Area = MathHelperCore::TransformRect(*request.Area, toThis);
    return GetRenderedColor(View, request);
}

} // namespace Vistaloom
