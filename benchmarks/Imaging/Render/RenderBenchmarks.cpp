// A 1920 × 1080 view of a large photo whose pyramid is ready. The arguments are megapixels and the zoom in percent,
// with 0 for a fit.
#include "Imaging/Render/ImageCanvasProcessingCache.h"
#include "Imaging/Render/ImageRenderer.h"
#include "MediaLayout/DrawingLayout.h"
#include "Platform/GeometryQt.h"
#include "Support/Frames/Frames.h"

#include <map>

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

// Times RenderImage for a window on a large photo, at several zooms and with the options of a
// Scene. Photos are made once for each size in megapixels, with their pyramids built, and shared
// by the cases. Frame turns its arguments into a layout, the layout into a transform and a visible
// area, and renders those. It either moves the view and keeps the cache, or clears the cache
// before each frame. BuildPyramid times the step that Photo leaves out of the others.
const ImagePyramidPtr& Photo(std::int64_t megapixels) {
    static std::map<std::int64_t, ImagePyramidPtr> photos;
    ImagePyramidPtr& photo = photos[megapixels];
    if (!photo) {
        // Both sides grow by the root of the ratio, so the area follows the megapixels: 100 gives
        // a factor of about 2.04, or 12247 x 8165.
        photo = Testing::MakeImage(QSize(6000, 4000) * std::sqrt(double(megapixels) / 24), Testing::Speckles);
        photo->Build();
    }
    return photo;
}

struct Scene {
    ImageCanvasProcessingOptions Options{.InterpolationMode = CustomImageInterpolationMode::Auto};
    double Rotation = 0;
    /// Each frame is 40 pixels from the last, and may reuse its tiles. Otherwise it starts from nothing.
    bool Pans = false;
};

void Frame(benchmark::State& state, const Scene& scene) {
    const ImagePyramidPtr& photo = Photo(state.range(0));
    const Size size = FromQt(QSizeF(photo->FullSize()));
    MediaLayoutProperties layout{.FlipRotation = {.Rotation = scene.Rotation}, .ContainerSize = {1920, 1080}};
    // A zoom of 51 becomes a scale of 0.51. The limit below depends on the scale, so this has to
    // be set first.
    layout.Scale = state.range(1) ? double(state.range(1)) / 100
                                  : MediaLayoutHelper::GetFitScale(LayoutGeometry::From(layout, size, 1));
    const float limit = MediaLayoutHelper::GetMaximumTranslation(LayoutGeometry::From(layout, size, 1)).X;
    float step = 40;
    ImageCanvasProcessingCache cache;
    for ([[maybe_unused]] auto iteration : state) {
        if (scene.Pans) {
            // Turns back before a step would pass the limit. With a limit of 570, for example, the
            // view goes from 0 to 560, and as 600 would be too far, the next frame is at 520.
            step = std::abs(layout.Translation.X + step) > limit ? -step : step;
            layout.Translation.X += step;
        } else {
            // Otherwise every frame after the first could be served from what the last one left.
            cache.Clear();
        }
        const auto drawing = MediaLayoutHelper::GetTransformOptionsFromMediaLayoutProperties(size, layout, 1, 1);
        benchmark::DoNotOptimize(RenderImage(photo, scene.Options, drawing.Transform,
                                             ToQt(drawing.DrawingVisibleArea).toRect(), {}, &cache));
    }
}

void BuildPyramid(benchmark::State& state) {
    const ImagePyramidPtr& photo = Photo(24);
    for ([[maybe_unused]] auto iteration : state)
        ImagePyramid(photo->Frame()).Build();
    // The bytes of the finished pyramid as a multiple of those of the frame's own pixels.
    state.counters["memory"] = double(photo->ByteCount()) / double(photo->Frame()->Pixels.ByteCount());
}

/// The CPU column is the sum over all threads, which says more than the time on a busy machine.
void Timed(benchmark::internal::Benchmark* run) {
    run->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
}

void AtEveryZoom(benchmark::internal::Benchmark* run) {
    // Each size with each zoom, which makes ten runs of a case.
    run->Apply(Timed)->ArgsProduct({{24, 100}, {0, 51, 100, 150, 10000}});
}

// Giving Options replaces the whole default of Scene, so the interpolation mode has to be named
// again.
const Scene adobeRgb{.Options = {.InterpolationMode = CustomImageInterpolationMode::Auto,
                                 .InputImageFallbackColorSpace = {ImageFallbackColorSpace::BuiltIn,
                                                                  BuiltInColorSpaceSetting::AdobeRgb}}};

BENCHMARK_CAPTURE(Frame, Srgb, Scene{})->Apply(AtEveryZoom);
BENCHMARK_CAPTURE(Frame, AdobeRgb, adobeRgb)->Apply(AtEveryZoom);
BENCHMARK_CAPTURE(Frame, FreeRotation, Scene{.Rotation = 17})->Apply(AtEveryZoom);
BENCHMARK_CAPTURE(Frame, QuarterTurn, Scene{.Rotation = 90})->Apply(Timed)->Args({24, 51});
// Empty options are not Scene's default: they drop its Auto and take the interpolation mode that
// the options type itself starts with.
BENCHMARK_CAPTURE(Frame, HighQuality, Scene{.Options = {}})->Apply(Timed)->Args({24, 0})->Args({24, 34});
BENCHMARK_CAPTURE(Frame, Pan, Scene{.Pans = true})->Apply(Timed)->ArgsProduct({{24, 100}, {51, 100, 400}});
BENCHMARK(BuildPyramid)->Apply(Timed);

} // namespace
} // namespace Vistaloom
