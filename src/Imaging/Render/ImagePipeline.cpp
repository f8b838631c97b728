/*
 * Decides once, in the constructor, which steps a frame's pixels go through, and then renders
 * rectangles with them. PlanEntry, PlanEffects and PlanExit turn the colour plan into a list of
 * transforms, an optional effect stage and one last transform. Render gets straight-alpha floats
 * from ReadWorkingSpace, either directly or through the effects, which call it for their own
 * tiles, and passes each row to Finish. When no step has anything to do, it resamples or copies
 * the level straight into the patch. Rendering only reads the members, so Prepare must be over
 * before threads start.
 */
#include "Imaging/Render/ImagePipeline.h"

#include "Imaging/Color/ColorKernels.h"
#include "Imaging/Effects/EffectSnapshot.h"
#include "Imaging/Effects/Graph/EffectKey.h"
#include "Imaging/Effects/Graph/EffectTileCache.h"
#include "Imaging/Render/PixelKernels.h"

#include <QFloat16>

#include <cmath>

namespace Vistaloom {
namespace {

/// The high-quality mode starts from a level this much larger than the grid, so that one filter does most of the work.
constexpr double highQualityOversampling = 1.5;

EffectProcessingTarget EffectTargetOf(const ImageCanvasProcessingOptions& options) {
    return options.ProcessingTarget == ImageProcessingTarget::Display ? EffectProcessingTarget::Display
                                                                      : EffectProcessingTarget::Image;
}

// PlanEntry and the constructor both ask this, so that the switch to RGB and the effect stage come
// together or not at all.
bool HasActiveEffects(const ImageCanvasProcessingOptions& options) {
    return options.AreEffectsEnabled && options.Effects && options.Effects->HasActiveEffects(EffectTargetOf(options));
}

void RoundToPrecision(std::span<float> samples, BufferPrecision precision) {
    if (precision == BufferPrecision::Half) {
        std::vector<qfloat16> halves(samples.size());
        // 65504 is the largest finite half; greater values could turn into infinity.
        ClipSamples(samples, -65504, 65504);
        qFloatToFloat16(halves.data(), samples.data(), std::ssize(samples));
        qFloatFromFloat16(samples.data(), halves.data(), std::ssize(samples));
    } else if (precision != BufferPrecision::Float) {
        const float steps = precision == BufferPrecision::UInt8 ? 255 : 65535;
        ClipSamples(samples, 0, 1);
        // The cast drops the fraction, so adding 0.5 rounds to the nearest step, which holds only
        // because the samples are no longer negative. With 255 steps, 0.5 gives 127.5 + 0.5 = 128,
        // and is stored as 128/255.
        for (float& sample : samples)
            sample = static_cast<float>(static_cast<int>(sample * steps + 0.5F)) / steps;
    }
}

} // namespace

std::array<float, 4> ToPremultipliedPixel(std::array<float, 4> srgb, const ColorProfilePtr& space,
                                          CustomRenderingIntentOption intent) {
    Premultiply(srgb.data(), 1);
    ColorTransform::Get(ColorProfile::Srgb(), space, intent)->Apply(srgb.data(), 1, AlphaMode::Premultiplied);
    return srgb;
}

// The order matters: PlanEntry sets the working space that PlanEffects starts from, and
// PlanEffects may change that space and the plan's way out, on which PlanExit builds. The plan
// takes `this->cancellation` because the parameter has been moved from by then.
ImagePipeline::ImagePipeline(const ImagePyramid& image, const ImageCanvasProcessingOptions& options,
                             CancellationToken cancellation, std::shared_ptr<EffectTileCache> effectCache)
    : image(image),
      options(options),
      cancellation(std::move(cancellation)),
      plan(ColorPlan::For(image, options, this->cancellation)) {
    PlanEntry();
    if (HasActiveEffects(options))
        PlanEffects(std::move(effectCache));
    PlanExit();
    isPlain = !effects && entry.empty() && exit->IsIdentity() && !background && !plan.HasFloatOutput;
}

void ImagePipeline::PlanEntry() {
    // Leaves out transforms that change nothing, so an empty `entry` means that the pixels are
    // already in the working space.
    const auto add = [&](const ColorProfilePtr& from, const ColorProfilePtr& to, const ToneMapping& toneMapping) {
        if (auto transform = ColorTransform::Get(from, to, options.InputRenderingIntent, toneMapping);
            !transform->IsIdentity())
            entry.push_back(std::move(transform));
    };
    // Only a transform can get from inks to light or back, so that one cannot be switched off.
    const bool reinterprets =
        options.DisableInputColorTransform && plan.Input->AlphaChannelIsColor() == plan.Working->AlphaChannelIsColor();
    // When the transform is switched off, the working space stands at both ends: the numbers are
    // kept and merely read as that space. Tone mapping is still passed along.
    add(reinterprets ? plan.Working : plan.Input, plan.Working, plan.InputToneMapping);

    workingSpace = plan.Working;
    clipsOnEntry = plan.HasIntegerPrecision();
    // Effects get RGB pixels, so a working space with ink in the fourth channel is swapped for
    // Adobe RGB, and other non-RGB ones for sRGB. The extra step has no tone mapping, as the first
    // one has dealt with it.
    if (workingSpace->Model() != ColorModel::Rgb && HasActiveEffects(options)) {
        workingSpace = workingSpace->AlphaChannelIsColor()
                           ? ColorProfile::LoadFromColorSpace(BuiltInColorSpaceSetting::AdobeRgb)
                           : ColorProfile::Srgb();
        add(plan.Working, workingSpace, {});
    }
}

void ImagePipeline::PlanEffects(std::shared_ptr<EffectTileCache> cache) {
    const ImageFrame& frame = *image.Frame();
    // The key covers what ReadWorkingSpace's pixels depend on besides grid and rectangle. The
    // effect cache can outlive this pipeline, so a new setting that alters those pixels must be
    // added here, or tiles made with the old value could be reused.
    EffectKey key;
    key.Add(IdentityOf(image.Frame()), options.InterpolationMode, clipsOnEntry);
    for (const auto& transform : entry)
        key.Add(IdentityOf(transform));
    const auto embedded = ColorProfile::LoadFromDescription(frame.Color);
    const EffectSource source{.Key = key.Value,
                              .FullSize = image.FullSize(),
                              .Target = EffectTargetOf(options),
                              .WorkingSpace = workingSpace,
                              .CorrectedInputSpace = plan.Input,
                              .OriginalInputSpace = embedded ? embedded : plan.Input,
                              .DisplaySpace = plan.Display,
                              .SdrWhiteLevel = plan.WhiteLevelScale};
    effects.emplace(
        *options.Effects, source, image.LevelSize(0),
        [this](QSize grid, QRect rect, float* pixels) {
            // One tile of a wide blur reads many others.
            cancellation.ThrowIfCancellationRequested();
            ReadWorkingSpace(grid, rect, pixels);
        },
        std::move(cache));

    // From here on `workingSpace` is what the chain ends in. ReadWorkingSpace still delivers the
    // space the chain starts from, since it goes by `entry` alone.
    workingSpace = effects->ColorSpace();
    plan.ContinueAfterEffects(frame, options, workingSpace,
                              [&] { return effects->MeasurePeak(options.HdrToneMappingPrecision); });
}

// With effects, Render must be given this same grid, because the effect stage renders from the
// grid it was prepared for.
void ImagePipeline::Prepare(QSize grid) {
    LevelFor(grid);
    if (effects)
        effects->Prepare(grid);
}

void ImagePipeline::PlanExit() {
    // As on the way in, the numbers can be kept only if both spaces use the fourth channel alike.
    const bool reinterprets = options.DisableOutputColorTransform &&
                              workingSpace->AlphaChannelIsColor() == plan.Output->AlphaChannelIsColor();
    exit = ColorTransform::Get(workingSpace, reinterprets ? workingSpace : plan.Output, options.OutputRenderingIntent,
                               plan.OutputToneMapping);

    // 8-bit output is rounded anyway, and rounding twice only adds error. It is done when 8 bits were asked for by
    // name.
    const auto asked = options.ImageProcessingBufferPrecision;
    roundsToPrecision = plan.HasFloatOutput || asked == ImageProcessingBufferPrecision::Use32Bit ||
                        asked == ImageProcessingBufferPrecision::Prefer32Bit;

    if (const Color color = options.ImageBackgroundColor; color.A != 0)
        background = ToPremultipliedPixel({color.R / 255.0F, color.G / 255.0F, color.B / 255.0F, color.A / 255.0F},
                                          plan.Output, options.OutputRenderingIntent);
}

AlphaMode ImagePipeline::OutputAlpha() const {
    return plan.Output->AlphaChannelIsColor() ? AlphaMode::Opaque : AlphaMode::Premultiplied;
}

ImageEncodingForDisplayRenderedColorSpaceProperties ImagePipeline::RenderedColorSpaceProperties() const {
    return {plan.Input, options.InputRenderingIntent, plan.Output, options.OutputRenderingIntent, plan.WhiteLevelScale};
}

std::optional<double> ImagePipeline::LevelMargin(CustomImageInterpolationMode mode) {
    if (mode == CustomImageInterpolationMode::NearestNeighbor)
        return std::nullopt;
    return mode == CustomImageInterpolationMode::HighQualityCubic ? highQualityOversampling : 1;
}

const PixelBuffer& ImagePipeline::LevelFor(QSize grid) const {
    const std::optional<double> margin = LevelMargin(options.InterpolationMode);
    if (!margin)
        return image.Level(0);
    // A side of one pixel stays so on every level, and must not hold the other side back.
    const auto wanted = [margin = *margin](int side) { return side == 1 ? 1 : side * margin; };
    return image.Level(image.LevelCovering(wanted(grid.width()), wanted(grid.height())), cancellation);
}

Sampling ImagePipeline::SamplingFor(const PixelBuffer& level, QSize grid) const {
    return Sampling::Between(level.Size(), grid, FilterForFormat(FilterFor(options.InterpolationMode), level.Format()));
}

PixelPatch ImagePipeline::Render(QSize grid, QRect rect) const {
    PixelPatch patch(rect, OutputFormat(), OutputAlpha());
    if (isPlain) {
        const PixelBuffer& level = LevelFor(grid);
        // A level that already has the output's size and format needs no filter.
        if (level.Size() == grid && level.Format() == PixelFormat::Bgra8 && level.Alpha() == AlphaMode::Opaque)
            ViewOf(level).CopyTo(patch.View());
        else
            Resample(ViewOf(level), SamplingFor(level, grid), patch.View());
        return patch;
    }

    const std::size_t rowSamples = std::size_t(rect.width()) * 4;
    // The buffer starts uninitialised, so either source has to fill the whole rectangle.
    const auto pixels = std::make_unique_for_overwrite<float[]>(rowSamples * rect.height());
    if (effects)
        effects->Render(rect, pixels.get());
    else
        ReadWorkingSpace(grid, rect, pixels.get());
    for (int y = 0; y < rect.height(); ++y) {
        const std::span row(pixels.get() + rowSamples * y, rowSamples);
        Finish(row);
        StorePixels(row.data(), rect.width(), patch.View(), rect.x(), rect.y() + y);
    }
    return patch;
}

// The filter's output is made straight before the transforms, which are applied to straight alpha
// here. Float frames skip the first clip, because their values beyond 0 to 1 may be real light.
// The last clip catches what the transforms push out of range.
void ImagePipeline::ReadWorkingSpace(QSize grid, QRect rect, float* pixels) const {
    const PixelBuffer& level = LevelFor(grid);
    const std::size_t count = rect.width();
    Resample(ViewOf(level), SamplingFor(level, grid), rect, [&](int y, float* reduced) {
        const std::span row(reduced, count * 4);
        if (level.Alpha() != AlphaMode::Opaque)
            Unpremultiply(reduced, count);
        // What the filter overshot was never in the picture.
        if (level.Format() != PixelFormat::RgbaFloat)
            ClipSamples(row, 0, 1);
        for (const auto& transform : entry)
            transform->Apply(reduced, count);
        if (clipsOnEntry)
            ClipSamples(row, 0, 1);
        // `y` counts from the top of the grid, and the buffer from the top of the rectangle: in
        // one that is 256 wide and starts at row 512, row 514 goes to offset 2 * 1024.
        std::ranges::copy(row, pixels + (y - rect.y()) * row.size());
    });
}

void ImagePipeline::Finish(std::span<float> row) const {
    const std::size_t count = row.size() / 4;
    // Without effects, integer precision was already clipped on entry; effects can leave that
    // range again.
    if (effects && (plan.HasIntegerPrecision() || !workingSpace->IsExtendedOutputLuminanceSupported()))
        ClipSamples(row, 0, 1);
    if (roundsToPrecision)
        RoundToPrecision(row, plan.Precision);

    // Noted now, since ink is about to take the place of alpha.
    std::vector<float> uncovered;
    if (background && !workingSpace->AlphaChannelIsColor())
        for (std::size_t i = 0; i < count; ++i)
            uncovered.push_back(1 - row[i * 4 + 3]);

    // The transform comes before premultiplying because it expects straight alpha.
    exit->Apply(row.data(), count);
    if (!plan.Output->AlphaChannelIsColor())
        Premultiply(row.data(), count);
    // Both sides are premultiplied, so this puts the background behind the pixel. At alpha 0.25 it
    // adds 0.75 of the background, and if that has alpha 0.5 the sum is 0.25 + 0.375 = 0.625.
    // Without a background `uncovered` is empty and the loop does not run.
    for (std::size_t i = 0; i < uncovered.size() * 4; ++i)
        row[i] += uncovered[i / 4] * (*background)[i % 4];
    // Scaling comes last so that the background brightens along with the image. Every fourth
    // sample is alpha and stays as it is.
    if (plan.WhiteLevelScale != 1)
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] *= i % 4 == 3 ? 1 : plan.WhiteLevelScale;
}

} // namespace Vistaloom
