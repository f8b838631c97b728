// The one function that turns a frame into pixels, for the screen, thumbnails, export and print, so that they cannot
// disagree. It blocks while it spreads its work over the processor's cores, and is re-entrant.
#pragma once

#include "Imaging/Render/ImageCanvasProcessingOptions.h"
#include "Imaging/Render/ImagePyramid.h"
#include "Imaging/Render/RenderedImage.h"
#include "Platform/Geometry.h"

namespace Vistaloom {

class ImageCanvasProcessingCache;

/// Renders the part `area` of the plane onto which `transform` maps the pixels of the full-size image. The cost
/// follows the area, not the image, and rendering it in pieces gives the same pixels as rendering it whole.
/// With a cache, what one call computed serves the next. Throws when cancelled.
RenderedImage RenderImage(const ImagePyramidPtr& image, const ImageCanvasProcessingOptions& options,
                          const Matrix3x2& transform, QRect area, const CancellationToken& cancellation = {},
                          ImageCanvasProcessingCache* cache = nullptr);

/// Renders the whole frame at `size`, as for a thumbnail. HDR light is always tone mapped, whatever the options say.
QImage RenderThumbnail(ImageFramePtr frame, QSize size, const ImageCanvasProcessingOptions& options = {},
                       const CancellationToken& cancellation = {});

} // namespace Vistaloom
