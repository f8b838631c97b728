// Decoding a 24-megapixel photo beside djpeg, cancelling it, and the cost of going through a worker.
#include "CodecWorker/PixelMemory.h"
#include "Imaging/Codecs/DecodeImage.h"
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Codecs/Worker/WorkerPool.h"
#include "Support/LargePhoto.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Media/TiffBuilder.h"
#include "Support/Seconds.h"
#include "Support/TemporaryFolder.h"

#include <fstream>
#include <future>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Vistaloom::Testing {
namespace {

/// The two take turns and their best times are compared, so that other load falls on both alike.
void Jpeg(benchmark::State& state, const std::function<std::filesystem::path()>& make, QSize view) {
    const auto file = make();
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
BENCHMARK_CAPTURE(
    Jpeg, Full, [] { return LargePhoto(1); }, QSize(0, 0))
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    Jpeg, FullTurned, [] { return LargePhoto(6); }, QSize(0, 0))
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    Jpeg, Fitted, [] { return LargePhoto(1); }, QSize(1920, 1080))
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Jpeg, FullWithRestartMarkers, LargePhotoWithRestartMarkers, QSize(0, 0))
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

void JpegSizeAndOrientation(benchmark::State& state) {
    const auto file = LargePhoto(6);
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(GetCommonImageMetadata(MediaInput::Open(file)));
}
BENCHMARK(JpegSizeAndOrientation)->Unit(benchmark::kMicrosecond);

/// From the request to the thread being free.
void Cancel(benchmark::State& state) {
    const auto file = LargePhoto(1);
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

/// The pixels in a sealed memory file, as a worker hands them back.
FileDescriptor SealedCopy(const PixelBuffer& pixels) {
    FileDescriptor file(memfd_create("floor", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    for (std::size_t done = 0; done < pixels.ByteCount();) {
        const ssize_t count = write(file.Get(), pixels.Row(0) + done, pixels.ByteCount() - done);
        if (count <= 0)
            throw std::runtime_error("The memory file could not be written.");
        done += static_cast<std::size_t>(count);
    }
    if (fcntl(file.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE) != 0)
        throw std::runtime_error("The memory file could not be sealed.");
    return file;
}

/// The photo's pixels, that many wide, decoded here and in a worker, which hands them back in a sealed memory file.
/// They are an uncompressed bitmap, which both read with the same code, so that the decode's own cost, and how it
/// varies, hides nothing of the hand-back's. The decode here is the worker's own, into a memory file whose pages are
/// made beside it, so what the worker adds is the hand-back alone. The floor is what no hand-back can avoid: the
/// window's own mapping of such a file of the same pixels, and one touch of each page.
void WarmWorkerWithPixels(benchmark::State& state) {
    const TemporaryFolder folder;
    const auto file = folder / "pixels.bmp";
    LargePhotoPixels().scaledToWidth(static_cast<int>(state.range())).save(QString::fromStdString(file.string()));
    const MediaInput input = MediaInput::Open(file);
    const DecodeOptions options;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t expected = DecodeImage(input, options).Frame->Pixels.ByteCount();
    double here = INFINITY, there = INFINITY, floor = INFINITY;
    for ([[maybe_unused]] auto _ : state) {
        DecodedImage image;
        WorkerReply reply;
        std::optional<PixelMemory> memory;
        here = std::min(here, Seconds([&] {
                            memory.emplace(expected);
                            image = DecodeImage(input, options);
                        }));
        there =
            std::min(there, Seconds([&] {
                         reply = AskWorker(
                             input, {WorkerRequest::Operation::Frame, CustomImageContainerFormat::Bmp, options}, {});
                     }));
        const PixelBuffer& pixels = image.Frame->Pixels;
        const FileDescriptor sealed = SealedCopy(pixels);
        PixelBuffer mapped;
        floor = std::min(floor, Seconds([&] {
                             mapped =
                                 PixelBuffer::FromSealedMemory(sealed, pixels.Size(), pixels.Format(), pixels.Alpha());
                             const auto* bytes = reinterpret_cast<const volatile unsigned char*>(mapped.Row(0));
                             unsigned sum = 0;
                             for (std::size_t at = 0; at < mapped.ByteCount(); at += page)
                                 sum += bytes[at];
                             benchmark::DoNotOptimize(sum);
                         }));
        if (reply.Outcome != WorkerReply::State::Done || reply.Frame.Pixels.Size() != pixels.Size())
            state.SkipWithError("The worker did not hand the pixels back.");
        if (mapped.ByteCount() != pixels.ByteCount())
            state.SkipWithError("The sealed memory file was not mapped.");
    }
    state.counters["added_ms"] = (there - here) * 1000;
    state.counters["floor_ms"] = floor * 1000;
    state.counters["decode_ms"] = here * 1000;
}
BENCHMARK(WarmWorkerWithPixels)->Arg(1500)->Arg(6000)->Iterations(20)->Unit(benchmark::kMillisecond);

/// The photo in a format that a worker reads, beside the command-line tool of that format's library reading the same
/// file, each at its best.
void AgainstTool(benchmark::State& state, const std::function<std::string()>& make, const QString& tool,
                 const std::string& outputExtension) {
    const TemporaryFolder folder;
    const QString file = QString::fromStdString(folder.Write("photo", make()));
    const QString output = QString::fromStdString(folder / ("copy" + outputExtension));
    const QStringList arguments = tool == "vips" ? QStringList{"copy", file, output} : QStringList{file, output};
    double ours = INFINITY, theirs = INFINITY;
    for ([[maybe_unused]] auto _ : state) {
        const double time = Seconds([&] { DecodeImage(MediaInput::Open(file.toStdString())); });
        state.SetIterationTime(time);
        ours = std::min(ours, time);
        theirs = std::min(theirs, Seconds([&] { RunTool(tool, arguments); }));
    }
    state.counters["best_ms"] = ours * 1000;
    state.counters["tool_ms"] = theirs * 1000;
    state.counters["times_tool"] = ours / theirs;
}
// 8-bit RGB in strips of LZW, as most programs write it.
BENCHMARK_CAPTURE(
    AgainstTool, TiffAgainstVipsCopy, [] { return ConvertWithImageMagick(LargePhotoPixels(), {"-compress", "LZW"}); },
    "vips", ".v")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    AgainstTool, HeicAgainstHeifConvert,
    [] { return MakeHeif(MakePng(LargePhotoPixels()), ".heic", {"-p", "preset=ultrafast"}); }, "heif-convert", ".y4m")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
// In tiles of 512 x 512, as a phone writes it.
BENCHMARK_CAPTURE(
    AgainstTool, HeicGridAgainstHeifConvert,
    [] {
        std::ifstream file(LargeHeic(HeicLayout::Grid), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    },
    "heif-convert", ".y4m")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom::Testing
