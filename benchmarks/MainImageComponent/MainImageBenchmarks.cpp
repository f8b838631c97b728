// A 24-megapixel photo in a view of 1920 x 1080. An iteration is one frame, from the change to its finished pixels
// painted, so 60 frames a second is 16.7 ms.
#include "MainImageComponent/MainImage.h"
#include "MainImageComponent/Transitions/TransitionAnimation.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "Platform/SystemMemory.h"
#include "Support/LargePhoto.h"
#include "Support/Wait.h"
#include "Support/Window/TestWindow.h"

#include <benchmark/benchmark.h>

namespace Vistaloom::Testing {
namespace {

// Times whole frames of MainImage, rendered into an image in memory. Move shows a view once, then
// asks a layout function for the place of each next frame and shows that. Transit shows the same
// photo in two images and paints the animation between them at one position after another. View
// holds what both need, and its Show returns when the finished pixels are painted.
constexpr QSize viewSize(1920, 1080);
constexpr double fitScale = 1080.0 / 4000;

struct View {
    View() { Image.resize(viewSize); }

    /// Paints twice, as a window does: the last frame moved, and then the new one.
    void Show(MainImage& image, MediaLayoutProperties layout) {
        MainImageState state;
        layout.ContainerSize = {double{viewSize.width()}, double{viewSize.height()}};
        state.LayoutProperties = layout;
        image.SetState(state, Source, nullptr);
        image.render(&Screen);
        // Sleeps until an event arrives instead of spinning, so the finished work has to come in
        // through the event loop.
        while (!image.IsUpToDate())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        image.render(&Screen);
    }

    // Declared before the image, which is built from it and must be destroyed first.
    TestWindow Window;
    MainImage Image{Window.UI, nullptr, &Window};
    QImage Screen{viewSize, QImage::Format_RGB32};
    CustomMediaSourcePtr Source =
        Await(CustomCanvasBitmapSource::Load(StorageFile::FromPath(LargePhoto()))).MediaSource;
};

void Move(benchmark::State& state, MediaLayoutProperties (*layoutAt)(int frame)) {
    View view;
    view.Show(view.Image, layoutAt(0));
    // Read after the first frame, so the counter shows the growth over the timed frames and not
    // the cost of loading the photo.
    const auto memoryAtStart = static_cast<double>(SystemMemory::Usage());
    int frame = 0;
    for ([[maybe_unused]] auto _ : state)
        view.Show(view.Image, layoutAt(++frame));
    state.counters["grew_mb"] = (static_cast<double>(SystemMemory::Usage()) - memoryAtStart) / (1 << 20);
}

MediaLayoutProperties Dragging(int frame) {
    // Over 200 frames this runs from -1500 to 1500 across and from -800 to 800 down, passing the
    // centre at frame 100.
    return {.Scale = 1, .Translation = {frame * 15.0 - 1500, frame * 8.0 - 800}};
}

MediaLayoutProperties ZoomingTo10000Percent(int frame) {
    // Grows by the same factor each frame, about 3 percent: 0.27 at frame 0, about 5.2 at frame
    // 100 and 100 at frame 200.
    return {.Scale = fitScale * std::pow(100 / fitScale, frame / 200.0)};
}

MediaLayoutProperties SlideshowPan(int frame) {
    // Moves by less than a pixel a frame, so rounding of the layout is turned off to keep the
    // fractions.
    return {.Scale = 0.36, .Translation = {frame * 0.7 - 70, frame * 0.9 - 90}, .DisableImageLayoutRounding = true};
}

// The paths are laid out for 200 frames, so the count is fixed to match them.
BENCHMARK_CAPTURE(Move, Drag, Dragging)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Move, WheelZoom, ZoomingTo10000Percent)
    ->Iterations(200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Move, SlideshowPan, SlideshowPan)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);

void Transit(benchmark::State& state, TransitionEffect effect) {
    View view;
    MainImage previous(view.Window.UI, nullptr, &view.Window);
    previous.resize(viewSize);
    view.Show(previous, {.Scale = fitScale});
    view.Show(view.Image, {.Scale = fitScale});
    TransitionAnimation animation(&view.Window);
    // Both images have been shown by now, so the animation starts from finished pictures.
    animation.Start({effect, {}, 100}, previous, view.Image);
    animation.StartIncoming();
    int frame = 0;
    for ([[maybe_unused]] auto _ : state) {
        QPainter painter(&view.Screen);
        // Positions run from 1 to 99, then 0, and round again, painted directly with no timer to
        // pace them.
        animation.PaintAt(painter, ++frame % 100);
    }
}
BENCHMARK_CAPTURE(Transit, CrossFade, TransitionEffect::CrossFade)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transit, Flip, TransitionEffect::FlipHorizontal)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom::Testing
