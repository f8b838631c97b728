// Makes the finished pixels of a frame, still unrotated, on a grid: the whole picture at some size up to its own.
//
//     pyramid level -> reduce to the grid -> into the working space -> effects -> into the output space -> background
//
// Reducing comes first, so that colour and effects cost what the output costs. Immutable, and usable from any number
// of threads at once.
#pragma once

#include "Imaging/Color/ColorTransform.h"
#include "Imaging/Render/ColorPlan.h"
#include "Imaging/Render/EffectStage.h"
#include "Imaging/Render/RenderedImage.h"
#include "Imaging/Render/Resampler.h"

#include <span>

namespace Vistaloom {

class ImagePipeline {
public:
    /// The image and the options must outlive the pipeline.
    ImagePipeline(const ImagePyramid& image, const ImageCanvasProcessingOptions& options,
                  CancellationToken cancellation, std::shared_ptr<EffectTileCache> effectCache = nullptr);

    /// Builds the pyramid level that a grid is made from, so that the threads that render do not queue for it, and sets
    /// the effects up for the grid. It comes before rendering.
    void Prepare(QSize grid);

    /// How much larger each way than a grid the level is that the grid is made from; none for nearest neighbour, which
    /// takes the frame's own pixels.
    static std::optional<double> LevelMargin(CustomImageInterpolationMode mode);

    /// A rectangle of the grid, in the output's format and colour space.
    PixelPatch Render(QSize grid, QRect rect) const;

    PixelFormat OutputFormat() const { return plan.HasFloatOutput ? PixelFormat::RgbaFloat : PixelFormat::Bgra8; }
    /// Opaque when the fourth channel is ink.
    AlphaMode OutputAlpha() const;
    ImageEncodingForDisplayRenderedColorSpaceProperties RenderedColorSpaceProperties() const;

private:
    void PlanEntry();
    void PlanEffects(std::shared_ptr<EffectTileCache> cache);
    void PlanExit();
    const PixelBuffer& LevelFor(QSize grid) const;
    Sampling SamplingFor(const PixelBuffer& level, QSize grid) const;

    /// Fills `pixels` with a rectangle of any grid, row after row: four floats each, straight alpha, in `workingSpace`.
    void ReadWorkingSpace(QSize grid, QRect rect, float* pixels) const;
    /// From straight alpha in the working space to premultiplied pixels in the output space.
    void Finish(std::span<float> row) const;

    const ImagePyramid& image;
    const ImageCanvasProcessingOptions& options;
    CancellationToken cancellation;
    ColorPlan plan;

    /// The plan's working space, unless effects need RGB in its place or change it.
    ColorProfilePtr workingSpace;
    std::vector<std::shared_ptr<const ColorTransform>> entry;
    /// Whether the way in ends with values from 0 to 1.
    bool clipsOnEntry = false;
    std::optional<EffectStage> effects;
    std::shared_ptr<const ColorTransform> exit;
    bool roundsToPrecision = false;
    /// Premultiplied, in the output space.
    std::optional<std::array<float, 4>> background;
    /// Nothing but resampling stands between the frame's pixels and the output.
    bool isPlain = false;
};

/// An sRGB colour with straight alpha, as a premultiplied pixel of another space.
std::array<float, 4> ToPremultipliedPixel(std::array<float, 4> srgb, const ColorProfilePtr& space,
                                          CustomRenderingIntentOption intent);

} // namespace Vistaloom
