/*
 * Renders an area of a transformed image in parallel blocks. The placement decides the grid, which
 * is the size at which the pipeline computes the processed picture, and then draws from that grid
 * into the output. With a cache, the tiles the blocks need are computed before drawing starts, and
 * the blocks only read them. RenderImage adds a second attempt without effects for the display,
 * and RenderThumbnail calls it with a scale and its own tone mapping settings.
 */
#include "Imaging/Render/ImageRenderer.h"

#include "Imaging/Render/ImageCanvasProcessingCache.h"
#include "Imaging/Render/ImagePipeline.h"
#include "Imaging/Render/ParallelFor.h"
#include "Imaging/Render/Placement.h"
#include "Platform/SystemMemory.h"
#include "Platform/UnhandledException.h"

namespace Vistaloom {
namespace {

constexpr QSize blockSize{256, 256};

RenderedImage Render(const ImagePyramidPtr& image, const ImageCanvasProcessingOptions& options,
                     const Matrix3x2& transform, QRect area, const CancellationToken& cancellation,
                     ImageCanvasProcessingCache* cache) {
    ImagePipeline pipeline(*image, options, cancellation, cache ? cache->EffectCacheFor(image, options) : nullptr);
    RenderedImage result{.RenderedColorSpaceProperties = pipeline.RenderedColorSpaceProperties()};
    // An empty area gives a null image, but the colour space properties are already filled in.
    if (area.isEmpty())
        return result;
    // Frames and strips come and go by the hundred: their memory is kept apart from the heaps, for the next.
    const bool isBgra = pipeline.OutputFormat() == PixelFormat::Bgra8;
    // Bytes a row without padding, four a pixel or four floats: 100 pixels take 400 or 1600.
    // Widened before multiplying, so that a large area does not overflow an int.
    const qsizetype stride = qsizetype(area.width()) * (isBgra ? 4 : 16);
    void* const block = SystemMemory::AllocateLarge(std::size_t(stride) * std::size_t(area.height()));
    // The image uses the block without copying it, and calls FreeLarge on it when its last copy
    // goes.
    result.Image = QImage(static_cast<uchar*>(block), area.width(), area.height(), stride,
                          isBgra ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGBA32FPx4_Premultiplied,
                          SystemMemory::FreeLarge, block);
    // A null image has not taken over the block, which would leak if it were not freed here.
    if (result.Image.isNull()) {
        SystemMemory::FreeLarge(block);
        throw std::bad_alloc();
    }
    const PixelView output{result.Image.bits(), result.Image.bytesPerLine(), area, pipeline.OutputFormat(),
                           pipeline.OutputAlpha()};

    const auto placement = Placement::Create(*image, transform, options.InterpolationMode);
    // Nothing to draw, but the block may hold old data, so it still has to be cleared.
    if (!placement) {
        output.Clear(area);
        return result;
    }
    const QSize grid = placement->Grid();
    pipeline.Prepare(grid);

    const std::vector<QRect> blocks = SplitIntoBlocks(area, blockSize);
    std::vector<QRect> sources;
    sources.reserve(blocks.size());
    // Kept in the order of the blocks, as sources[i] belongs to blocks[i] below.
    for (const QRect block : blocks)
        sources.push_back(placement->SourceOf(block));
    if (cache) {
        // Select comes first, as it tells the cache which image, options and grid the tiles belong
        // to. Cover must end before the loop below starts reading.
        cache->Select(image, options, grid);
        cache->Cover(sources, cancellation, [&](QRect tile) { return pipeline.Render(grid, tile); });
    }

    const auto read = [&](QRect source) {
        if (!cache)
            return pipeline.Render(grid, source);
        PixelPatch patch(source, output.Format, output.Alpha);
        cache->Read(patch.View());
        return patch;
    };
    // The blocks do not overlap, so they write to the output without a lock. One that needs no
    // source pixels is cleared, so that no part of the output stays unwritten.
    ParallelFor(blocks.size(), cancellation, [&](std::size_t i) {
        if (sources[i].isEmpty())
            output.Clear(blocks[i]);
        else
            placement->Draw(read(sources[i]).View(), output.Part(blocks[i]));
    });
    return result;
}

} // namespace

RenderedImage RenderImage(const ImagePyramidPtr& image, const ImageCanvasProcessingOptions& options,
                          const Matrix3x2& transform, QRect area, const CancellationToken& cancellation,
                          ImageCanvasProcessingCache* cache) {
    try {
        return Render(image, options, transform, area, cancellation, cache);
    } catch (const OperationCanceled&) {
        // Caught ahead of the general handler, so that a cancelled render does not start the
        // second attempt.
        throw;
    } catch (const std::exception&) {
        // A file must not be written without its effects, but on the screen the bare picture, in its place, is better
        // than none.
        if (options.ProcessingTarget != ImageProcessingTarget::Display)
            throw;
        ReportUnhandledException(std::current_exception());
    }
    // Everything but the interpolation and the embedded profile is at its default. The cache stays
    // out of it, and a failure of this attempt reaches the caller.
    const ImageCanvasProcessingOptions bare{.InterpolationMode = options.InterpolationMode,
                                            .InputImageUseEmbeddedProfile = false};
    return Render(image, bare, transform, area, cancellation, nullptr);
}

QImage RenderThumbnail(ImageFramePtr frame, QSize size, const ImageCanvasProcessingOptions& options,
                       const CancellationToken& cancellation) {
    // Measured against the full size, not the stored pixels, which may be fewer: 4000 × 3000 to
    // 400 × 300 is a scale of 0.1 each way.
    const auto scale = Matrix3x2::CreateScale(double(size.width()) / frame->FullSize.width(),
                                              double(size.height()) / frame->FullSize.height());
    // Eight bits hold no light above white, so the highlights of an HDR picture are compressed rather than clipped.
    ImageCanvasProcessingOptions mapped = options;
    mapped.AutoApplyHdrToneMapping = AutoApplyHdrToneMappingOption::Auto;
    mapped.HdrToneMappingForInput = mapped.HdrToneMappingForOutput = HdrToneMappingOption::ReinhardExtended;
    return RenderImage(std::make_shared<const ImagePyramid>(std::move(frame)), mapped, scale, QRect({0, 0}, size),
                       cancellation)
        .Image;
}

} // namespace Vistaloom
