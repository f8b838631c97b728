// Decoding a 24-megapixel photo beside djpeg, cancelling it, and the cost of going through a worker.
#include "Imaging/Codecs/DecodeImage.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Media/TiffBuilder.h"
#include "Support/TemporaryFolder.h"

#include <future>
#include <random>

#include <benchmark/benchmark.h>

namespace Vistaloom::Testing {
namespace {

using Clock = std::chrono::steady_clock;

/// Gradients with grain, which compress about as a photo does.
QImage Photo() {
    QImage image(6000, 4000, QImage::Format_RGB32);
    std::minstd_rand random;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const auto grain = static_cast<int>(random() % 20);
            row[x] = qRgb(x / 30 + grain, y / 20 + grain, (x + y) / 50 + grain);
        }
    }
    return image;
}

std::filesystem::path PhotoFile(int orientation) {
    static const TemporaryFolder folder;
    static const QImage photo = Photo();
    const std::string name = std::to_string(orientation) + ".jpg";
    return exists(folder / name) ? folder / name : folder.Write(name, MakeJpeg(photo, {.Orientation = orientation}));
}

double Seconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// The two take turns and their best times are compared, so that other load falls on both alike.
void Jpeg(benchmark::State& state, int orientation, QSize view) {
    const auto file = PhotoFile(orientation);
    double ours = INFINITY, djpeg = INFINITY;
    for ([[maybe_unused]] auto _ : state) {
        DecodedImage image;
        const double time = Seconds(
            [&] { image = DecodeImage(MediaInput::Open(file), {.WantedSize = view, .FitWithinWantedSize = true}); });
        state.SetIterationTime(time);
        ours = std::min(ours, time);
        djpeg = std::min(djpeg,
                         Seconds([&] { RunTool("djpeg", {"-outfile", "/dev/null", QString::fromStdString(file)}); }));
    }
    state.counters["best_ms"] = ours * 1000;
    state.counters["times_djpeg"] = ours / djpeg;
}
BENCHMARK_CAPTURE(Jpeg, Full, 1, QSize(0, 0))->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Jpeg, FullTurned, 6, QSize(0, 0))->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Jpeg, Fitted, 1, QSize(1920, 1080))->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void JpegSizeAndOrientation(benchmark::State& state) {
    const auto file = PhotoFile(6);
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(GetCommonImageMetadata(MediaInput::Open(file)));
}
BENCHMARK(JpegSizeAndOrientation)->Unit(benchmark::kMicrosecond);

/// From the request to the thread being free.
void Cancel(benchmark::State& state) {
    const auto file = PhotoFile(1);
    for ([[maybe_unused]] auto _ : state) {
        const BasicCancellationObject cancellation;
        const auto decode =
            std::async(std::launch::async, [&] { DecodeImage(MediaInput::Open(file), {}, cancellation.Token()); });
        decode.wait_for(std::chrono::milliseconds(40));
        state.SetIterationTime(Seconds([&] {
            cancellation.Cancel();
            decode.wait();
        }));
    }
}
BENCHMARK(Cancel)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

/// A picture of one pixel, so that all the time is the round trip's.
void WarmWorker(benchmark::State& state) {
    using B = TiffBuilder;
    B builder;
    const B::Tags tags{{256, B::Longs({1})},
                       {257, B::Longs({1})},
                       {258, B::Shorts({8})},
                       {262, B::Shorts({1})},
                       {273, B::Longs({builder.AddData("x")})},
                       {279, B::Longs({1})}};
    const TemporaryFolder folder;
    const auto file = folder.Write("a.tiff", builder.Finish(builder.AddDirectory(tags)));
    DecodeImage(MediaInput::Open(file));
    for ([[maybe_unused]] auto _ : state)
        DecodeImage(MediaInput::Open(file));
}
BENCHMARK(WarmWorker)->UseRealTime()->Unit(benchmark::kMillisecond);

/// The same JPEG decoded here and in a worker, from which the pixels must be copied.
void WarmWorkerWithPixels(benchmark::State& state) {
    const MediaInput input = MediaInput::Open(PhotoFile(1));
    const DecodeOptions options{.WantedSize = {static_cast<int>(state.range()), 0}};
    double here = INFINITY, there = INFINITY;
    for ([[maybe_unused]] auto _ : state) {
        DecodedImage image;
        WorkerReply reply;
        here = std::min(here, Seconds([&] { image = DecodeImage(input, options); }));
        there =
            std::min(there, Seconds([&] {
                         reply = AskWorker(
                             input, {WorkerRequest::Operation::Frame, CustomImageContainerFormat::Jpeg, options}, {});
                     }));
    }
    state.counters["added_ms"] = (there - here) * 1000;
}
BENCHMARK(WarmWorkerWithPixels)->Arg(1500)->Arg(6000)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom::Testing
