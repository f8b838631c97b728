// The mask tools on a 24-megapixel photo fitted to 1920 × 1080: a pointer move of a long freehand stroke, a drag step
// in Edit path over 1,000 nodes with its painting, and a threshold selection over a flat area as large as the photo.
#include "Overlays/EffectMask/EffectMaskOverlayMediaLayoutController.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayCommonPathStylesCache.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayDrawingController.h"
#include "Overlays/EffectMask/Tools/EffectMaskOverlayThresholdSelectController.h"
#include "Support/Frames/Frames.h"
#include "Support/Wait.h"

#include <QElapsedTimer>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

using namespace Testing;

/// 6000 × 4000 fitted into 1920 × 1080: 0.27 view units to the pixel, centred.
class FittedLayout final : public IEffectMaskOverlayMediaLayoutController {
public:
    static constexpr double scale = 1080.0 / 4000;
    static constexpr double left = (1920 - 6000 * scale) / 2;

    Size GetImageSize() const override { return {6000, 4000}; }
    Point ImageCoordinatesToCorrectedViewCoordinatesCorrectedDrawing(Point p) const override {
        return {p.X * scale + left, p.Y * scale};
    }
    Point CorrectedViewCoordinatesToImageCoordinatesCorrectedDrawing(Point p, bool) const override {
        return {(p.X - left) / scale, p.Y / scale};
    }
    double ImageDistanceToViewDistanceScale() const override { return scale; }
    Matrix3x2 GetImageCoordinatesToViewCoordinatesCorrectedDrawingTransform(bool) const override {
        return {float(scale), 0, 0, float(scale), float(left), 0};
    }
};

QTransform ImageToDevice() {
    return {FittedLayout::scale, 0, 0, FittedLayout::scale, FittedLayout::left, 0};
}

/// A wavy stroke of 10,000 view-pixel steps is drawn; each iteration is one more move of it.
void FreehandMove(benchmark::State& state) {
    FittedLayout layout;
    EffectMaskOverlayDrawingViewModel viewModel;
    viewModel.SetSelectedSubTool(EffectMaskOverlayDrawSubTool::Freehand);
    EffectMaskOverlayCommonPathStylesCache styles;
    EffectMaskOverlayDrawingController controller(viewModel, layout, styles);
    controller.SetIsEnabled(true);
    int step = 0;
    const auto at = [&step] { return Vector2{300 + step * 0.12, 540 + 200 * std::sin(step * 0.01)}; };
    controller.PointerPressed(at(), Qt::LeftButton, 0);
    for (; step < 10000; ++step)
        controller.PointerMoved(at());
    for (auto _ : state) {
        controller.PointerMoved(at());
        ++step;
    }
    controller.PointerReleased(at(), false);
}

/// A closed Bezier path of 1,000 nodes on a circle; a node is dragged a view pixel to and fro, and all is painted.
void EditPathDragStep(benchmark::State& state) {
    FittedLayout layout;
    EffectMaskOverlayDrawingViewModel viewModel;
    EffectMaskOverlayCommonPathStylesCache styles;
    EffectMaskOverlayDrawingController controller(viewModel, layout, styles);
    controller.SetIsEnabled(true);
    const auto node = [](int i) {
        const double angle = i * 2 * 3.14159265358979 / 1000;
        return Vector2{960 + 500 * std::cos(angle), 540 + 500 * std::sin(angle)};
    };
    for (int i = 0; i < 1000; ++i)
        controller.PointerPressed(node(i), Qt::LeftButton, i * 1000);
    for (int i = 0; i < 1000; ++i)
        controller.PointerReleased(node(i), false);
    // The clicks went press by press above; draw the figure again click by click.
    controller.Clear();
    for (int i = 0; i < 1000; ++i) {
        controller.PointerPressed(node(i), Qt::LeftButton, i * 1000);
        controller.PointerReleased(node(i), false);
    }
    controller.EndDrawFigure();
    viewModel.SetSelectedSubTool(EffectMaskOverlayDrawSubTool::EditPath);
    QImage surface(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    Vector2 at = node(10);
    controller.PointerPressed(at, Qt::LeftButton, 10'000'000);
    double delta = 2;
    for (auto _ : state) {
        at = at + Vector2{delta, 0};
        delta = -delta;
        controller.PointerMoved(at);
        surface.fill(Qt::transparent);
        QPainter painter(&surface);
        controller.Draw(painter, ImageToDevice());
    }
    controller.PointerReleased(at, false);
}

/// After a first click, a change of threshold until the new outline is ready to draw, the render kept.
void ThresholdOptionChange(benchmark::State& state, int channel) {
    FittedLayout layout;
    EffectMaskOverlayThresholdSelectViewModel viewModel;
    viewModel.SetThresholdSelectChannelIndex(channel);
    EffectMaskOverlayCommonPathStylesCache styles;
    const ImagePyramidPtr picture = MakeImage({6000, 4000}, Flat({0.2F, 0.4F, 0.6F, 1}));
    EffectMaskOverlayThresholdSelectController controller(
        viewModel, layout, styles, [&]() -> std::optional<EffectMaskOverlayThresholdSelectController::Source> {
            return EffectMaskOverlayThresholdSelectController::Source{
                1, 0, [&] { return Task<ImagePyramidPtr>::FromResult(picture); }};
        });
    controller.SetIsEnabled(true);
    QImage surface(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    int draws = 0;
    QObject::connect(&controller, &EffectMaskOverlayToolController::DrawingVisualInvalidated, [&] { ++draws; });
    const auto drawUntilOutlined = [&] {
        // The first Draw asks for the outline, which arrives with an invalidation; the next one paints it.
        QPainter painter(&surface);
        controller.Draw(painter, ImageToDevice());
        const int before = draws;
        (void)WaitUntil([&] { return draws > before; });
        controller.Draw(painter, ImageToDevice());
    };
    controller.PointerPressed({960, 540}, Qt::LeftButton);
    controller.PointerReleased({960, 540}, false);
    (void)WaitUntil([&] { return !controller.IsComputing() && controller.Selection(); });
    drawUntilOutlined();
    double threshold = 5;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        threshold = threshold == 5 ? 6 : 5;
        viewModel.SetThresholdSelectThreshold(threshold);
        (void)WaitUntil([&] { return !controller.IsComputing(); });
        drawUntilOutlined();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

/// With a selection as large as the photo, a pan step of one view pixel until the outline is ready again.
void ThresholdOutlineAfterPan(benchmark::State& state) {
    FittedLayout layout;
    EffectMaskOverlayThresholdSelectViewModel viewModel;
    EffectMaskOverlayCommonPathStylesCache styles;
    const ImagePyramidPtr picture = MakeImage({6000, 4000}, Flat({0.2F, 0.4F, 0.6F, 1}));
    EffectMaskOverlayThresholdSelectController controller(
        viewModel, layout, styles, [&]() -> std::optional<EffectMaskOverlayThresholdSelectController::Source> {
            return EffectMaskOverlayThresholdSelectController::Source{
                1, 0, [&] { return Task<ImagePyramidPtr>::FromResult(picture); }};
        });
    controller.SetIsEnabled(true);
    int draws = 0;
    QObject::connect(&controller, &EffectMaskOverlayToolController::DrawingVisualInvalidated, [&] { ++draws; });
    controller.PointerPressed({960, 540}, Qt::LeftButton);
    controller.PointerReleased({960, 540}, false);
    (void)WaitUntil([&] { return !controller.IsComputing() && controller.Selection(); });
    QImage surface(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    double offset = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        offset = offset == 0 ? 1 : 0;
        const QTransform panned = ImageToDevice() * QTransform::fromTranslate(offset, 0);
        QPainter painter(&surface);
        controller.Draw(painter, panned);
        const int before = draws;
        (void)WaitUntil([&] { return draws > before; });
        controller.Draw(painter, panned);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

BENCHMARK(FreehandMove)->Unit(benchmark::kMillisecond);
BENCHMARK(EditPathDragStep)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ThresholdOptionChange, Rgb, 0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK_CAPTURE(ThresholdOptionChange, Hue, 6)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(ThresholdOutlineAfterPan)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace
} // namespace Vistaloom
