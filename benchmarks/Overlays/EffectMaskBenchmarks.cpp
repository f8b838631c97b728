// The mask editor on a photo of 6000 × 4000 in a 1920 × 1080 view: its picture of three feathered layers, a frame of
// dragging the feather, whole-layer fills and inversions with their encoding, a long freehand figure added to a layer
// that must grow, and opening on three full-size layers.
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Overlays/EffectMask/EffectMaskBitmapWrapper.h"
#include "Overlays/EffectMask/EffectMaskOverlay.h"
#include "Overlays/EffectMask/EffectMaskOverlayVisual.h"
#include "Support/Workspace/TestWorkspace.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using namespace EffectMaskOverlayMaskBitmapHelper;

constexpr Size photoSize{6000, 4000};
constexpr QSize viewSize{1920, 1080};

/// A full-size layer: an ellipse in the middle, at its place.
std::shared_ptr<const EffectMaskBitmap> FullLayer(double dx) {
    auto bitmap = std::make_shared<EffectMaskBitmap>();
    auto figure = std::make_shared<CustomDrawEllipseFigure>();
    figure->Center = {3000 + dx, 2000};
    figure->RadiusX = 2000;
    figure->RadiusY = 1500;
    AddFigures(*bitmap, std::vector<std::shared_ptr<const CustomDrawFigure>>{figure}, true, photoSize, true);
    return bitmap;
}

EffectMaskVisualInput ThreeFeatheredLayers(QTransform imageToDevice) {
    EffectMaskVisualInput input;
    for (const double dx : {-600.0, 0.0, 600.0})
        input.Layers.push_back({.Bitmap = FullLayer(dx), .FeatherRadius = 100});
    input.PixelSize = viewSize;
    input.ImageToDevice = imageToDevice;
    input.ImageSize = photoSize;
    input.Style = {.HasFill = true, .HasBorder = true, .FillColor = {127, 255, 0, 0}, .BorderColor = {153, 255, 0, 0}};
    return input;
}

/// Fitted, and at 800 % about the middle of the photo.
void MaskVisual(benchmark::State& state) {
    const double fitted = 1080.0 / 4000;
    const QTransform transform = state.range(0) == 0
                                     ? QTransform::fromScale(fitted, fitted) * QTransform::fromTranslate(150, 0)
                                     : QTransform::fromTranslate(-3000, -2000) * QTransform::fromScale(8, 8) *
                                           QTransform::fromTranslate(960, 540);
    const EffectMaskVisualInput input = ThreeFeatheredLayers(transform);
    for (auto _ : state)
        benchmark::DoNotOptimize(EffectMaskOverlayVisual::Compose(input));
}
BENCHMARK(MaskVisual)->Arg(0)->Arg(800)->Unit(benchmark::kMillisecond);

void FillEncoded(benchmark::State& state) {
    for (auto _ : state) {
        EffectMaskBitmap bitmap;
        FillAll(bitmap, photoSize);
        benchmark::DoNotOptimize(Encode(bitmap));
    }
}
BENCHMARK(FillEncoded)->Unit(benchmark::kMillisecond);

void InvertEncoded(benchmark::State& state) {
    const auto layer = FullLayer(0);
    for (auto _ : state) {
        EffectMaskBitmap bitmap = *layer;
        Invert(bitmap, photoSize);
        benchmark::DoNotOptimize(Encode(bitmap));
    }
}
BENCHMARK(InvertEncoded)->Unit(benchmark::kMillisecond);

/// A closed stroke of 2,000 segments around most of the photo, into a layer that holds a small area only.
void FreehandIntoGrowingLayer(benchmark::State& state) {
    auto stroke = std::make_shared<CustomDrawBezierFigure>();
    stroke->Start = {3000, 200};
    for (int i = 1; i <= 2000; ++i) {
        const double angle = 2 * 3.14159265358979 * i / 2000;
        const Vector2 end(3000 + 2700 * std::sin(angle) + 30 * std::sin(40 * angle),
                          2000 - 1800 * std::cos(angle) + 30 * std::cos(37 * angle));
        stroke->Segments.push_back({end, end, end});
    }
    EffectMaskBitmap small;
    auto seed = std::make_shared<CustomDrawRectangleFigure>(Rect(2900, 1900, 200, 200));
    AddFigures(small, std::vector<std::shared_ptr<const CustomDrawFigure>>{seed}, true, photoSize, true);
    const std::vector<std::shared_ptr<const CustomDrawFigure>> figures{stroke};
    for (auto _ : state) {
        EffectMaskBitmap bitmap = small;
        AddFigures(bitmap, figures, true, photoSize, true);
        benchmark::DoNotOptimize(Encode(bitmap));
    }
}
BENCHMARK(FreehandIntoGrowingLayer)->Unit(benchmark::kMillisecond);

/// Editor shown on three stored full-size layers, with the mask picture on.
struct ShownOnThreeLayers {
    ShownOnThreeLayers() {
        app.OpenPhotos(1, {6000, 4000});
        overlay.setParent(&app.Window);
        overlay.setGeometry(app.Window.rect());
        mask = std::make_shared<EffectMaskData>();
        for (const double dx : {-600.0, 0.0, 600.0}) {
            const EncodeEffectMaskDataResultWithExtra encoded = Encode(*FullLayer(dx));
            EffectMaskLayerData layer;
            static_cast<EffectMaskEncoding&>(layer) = encoded.EncodedData;
            layer.SetData(encoded.EncodedData.Data, true);
            layer.DataOffset = encoded.DataOffset;
            layer.FeatherRadius = 100;
            mask->Layers.push_back(layer);
        }
    }

    void Show() {
        effect->EffectMask = mask;
        EffectMaskOverlayOptions options;
        options.EffectData = effect;
        overlay.SetOptions(options);
        overlay.Show();
    }

    [[nodiscard]] bool WaitUntilLoaded() {
        return WaitUntil([this] { return overlay.Controller().OngoingTasks().empty(); });
    }

    TestWorkspace app{{1920, 1080}};
    FeatureRegistry features;
    EffectMaskOverlay overlay{{app.Workspace, features}};
    std::shared_ptr<EffectMaskData> mask;
    std::shared_ptr<ExposureEffectData> effect = std::make_shared<ExposureEffectData>();
};

/// A step of the feather slider of one layer: the write into the effect and the mask picture composed again. The
/// main image is not drawn here.
void FeatherDragFrame(benchmark::State& state) {
    ShownOnThreeLayers editor;
    editor.Show();
    if (!editor.WaitUntilLoaded())
        state.SkipWithError("The layers did not load.");
    editor.overlay.Controller().ViewModel().SetShowMaskVisual(true);
    const LayerPtr layer = editor.overlay.Controller().ViewModel().Layers().front();
    double feather = 100;
    for (auto _ : state) {
        feather = feather == 100 ? 99 : 100;
        layer->SetFeatherRadius(feather);
        Await(editor.overlay.WhenMaskVisualComposed());
    }
}
BENCHMARK(FeatherDragFrame)->Unit(benchmark::kMillisecond);

/// From showing the editor on three stored full-size layers until their bitmaps are loaded; and how long the
/// interface was held meanwhile.
void OpenOnThreeLayers(benchmark::State& state) {
    ShownOnThreeLayers editor;
    double showMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        editor.Show();
        showMs = double(clock.nsecsElapsed()) / 1e6;
        if (!editor.WaitUntilLoaded())
            state.SkipWithError("The layers did not load.");
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        for (const LayerPtr& layer : editor.overlay.Controller().ViewModel().Layers())
            if (layer->MaskBitmap().Current()->Bitmap.isNull())
                state.SkipWithError("A layer has no bitmap.");
        editor.overlay.Hide();
    }
    state.counters["show_ms"] = showMs;
}
BENCHMARK(OpenOnThreeLayers)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom
