/*
 * Measures loading through CustomStorageFileMediaLoader: basic properties in bulk and from a long
 * queue, thumbnails, full photos and cancellation, besides the heap that bare records take. Most
 * of the loads follow one path: make records for a single file on disk, hand them to a loader, and
 * block in an event loop until the returned task completes. Work that should not count is kept out
 * by pausing the timer or by setting the iteration time by hand.
 */
#include "MediaSources/CustomMediaSource.h"
#include "Platform/Pool.h"
#include "Platform/SystemMemory.h"
#include "Storage/CustomStorageFileMediaLoader.h"
#include "Storage/Thumbnails/LoadThumbnailData.h"
#include "Support/LargePhoto.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Seconds.h"
#include "Support/TemporaryFolder.h"

#include <QEventLoop>

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using Loader = CustomStorageFileMediaLoader;

/// In a real event loop, so that no polling adds to the time.
template <typename T>
void RunUntil(const Task<T>& task) {
    // The quit is posted, not called directly, because a quit before exec has no effect. A posted
    // one waits in the queue until the loop runs, and it runs on the loop's own thread whichever
    // thread completes the task.
    QEventLoop loop;
    task.WhenCompleted([&] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    loop.exec();
}

// Makes separate records that all name the same path, so one file on disk stands in for a folder
// of any size. A count of zero gives an empty list.
CustomFileList Records(const std::filesystem::path& path, std::int64_t count) {
    CustomFileList files;
    while (std::ssize(files) < count)
        files.push_back(std::make_shared<CustomFile>(std::make_shared<StorageFile>(path.native())));
    return files;
}

Loader MakeLoader() {
    return {Dispatcher::Application(), [](const CustomFilePtr&) {
                return LoadMediaOptions{.SourceType = LoadMediaSourceType::CanvasBitmap, .DecodePixelHeight = 1080};
            }};
}

void LoadBasicPropertiesInBulk(benchmark::State& state) {
    const TemporaryFolder folder;
    const auto path = folder.Write("a.jpg", MakeJpeg());
    for (auto _ : state) {
        // Making up to 100,000 records would otherwise be part of the measured load.
        state.PauseTiming();
        auto loader = MakeLoader();
        const auto files = Records(path, state.range());
        state.ResumeTiming();
        RunUntil(loader.LoadAllBasicPropertiesAsync(files, {}, [](int) {}));
    }
    // Turns the time into a rate per file: 5 iterations over 1,000 files report 5,000 items.
    state.SetItemsProcessed(state.iterations() * state.range());
}
BENCHMARK(LoadBasicPropertiesInBulk)
    ->Arg(1000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// With every request in the queue from the start, where the bulk operation has only a batch.
void DrainALongQueue(benchmark::State& state) {
    const TemporaryFolder folder;
    const auto path = folder.Write("a.jpg", MakeJpeg());
    for (auto _ : state) {
        // Unlike in the bulk benchmark, making the loader and the records and queueing the
        // requests are timed here.
        auto loader = MakeLoader();
        std::vector<FileLoadDataToken> tokens;
        for (const auto& file : Records(path, state.range()))
            tokens.push_back(loader.QueueLoadFileData(file, CustomFilePart::BasicProperties));
        // Called once after the last request is queued, so that the loader meets the whole queue.
        loader.ProcessAwaitingLoadFileData();
        RunUntil(loader.WaitForFileLoadDataToComplete(tokens));
    }
    state.SetItemsProcessed(state.iterations() * state.range());
}
BENCHMARK(DrainALongQueue)->Arg(1000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();

void RecordsThatHaveLoadedNothing(benchmark::State& state) {
    const auto allocated = [] { return static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd); };
    for (auto _ : state) {
        const double before = allocated();
        const auto files = Records("/home/someone/Pictures/2024/Summer holiday/IMG_20240716_101500.jpg", 100'000);
        // Includes the list's own storage as well as the records: a rise of 50 MB over 100,000
        // records reads as 500 bytes each.
        state.counters["BytesEach"] = (allocated() - before) / static_cast<double>(files.size());
    }
}
BENCHMARK(RecordsThatHaveLoadedNothing)->Unit(benchmark::kMillisecond);

/// As many at once as the argument says, against `djpeg -scale 1/8` at the same parallelism.
void ThumbnailsOfLargePhotos(benchmark::State& state) {
    const auto& photo = LargePhoto();
    auto loader = MakeLoader();
    // Both sums grow within the same iterations, so a change in the machine's load during the run
    // affects both sides of the ratio.
    double ours = 0, reference = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        std::vector<FileLoadDataToken> tokens;
        for (const auto& file : Records(photo, state.range()))
            tokens.push_back(
                loader.QueueLoadThumbnail(file, std::make_shared<LoadThumbnailData>(LoadThumbnailData{.Height = 200})));
        loader.ProcessAwaitingLoadFileData();
        RunUntil(loader.WaitForFileLoadDataToComplete(tokens));
        const double elapsed = MillisecondsSince(start);
        // Only the loader's part becomes the iteration time, in seconds; the djpeg runs below
        // count just towards the ratio.
        state.SetIterationTime(elapsed / 1000);
        ours += elapsed;

        start = Clock::now();
        std::vector<Task<>> runs;
        for (int run = 0; run < state.range(); ++run)
            runs.push_back(
                RunOnPool([photo] { RunTool("djpeg", {"-scale", "1/8", "-outfile", "/dev/null", photo.c_str()}); }));
        RunUntil(WhenAll(runs));
        reference += MillisecondsSince(start);
    }
    // Below 1 the loader is faster than djpeg: 300 ms against 400 ms gives 0.75.
    state.counters["TimesDjpeg"] = ours / reference;
}
BENCHMARK(ThumbnailsOfLargePhotos)->Arg(1)->Arg(4)->Iterations(15)->Unit(benchmark::kMillisecond)->UseManualTime();

/// Each step shows a photo fitted to 1080 rows, with both its neighbours loaded.
void BrowseLargePhotos(benchmark::State& state) {
    // The two extra records are the neighbours at either end. With 30 iterations there are 32
    // records, the current one moves from index 1 to 30, and current[1] reaches at most 31.
    const auto files = Records(LargePhoto(), state.max_iterations + 2);
    auto loader = MakeLoader();
    // Gives back what earlier benchmarks freed, so that it does not raise the baseline.
    SystemMemory::ReleaseFreed();
    const auto before = SystemMemory::Usage();
    // Starting at the baseline keeps the subtraction at the end from going below zero.
    auto peak = before;
    auto current = files.begin() + 1;
    for (auto _ : state) {
        loader.SetCurrentFile(*current);
        loader.SetExtraAllowedLoadedFile(*current);
        // The end iterator is exclusive, so the range keeps three files: the previous, the current
        // and the next.
        loader.UnloadMediaIfNotInList({current - 1, current + 2});
        // The previous file is not requested, since it was the current one a step earlier.
        for (const auto& file : {current[0], current[1]})
            RunUntil(loader.LoadFileDataAndWait(file, CustomFilePart::Media));
        peak = std::max(peak, SystemMemory::Usage());
        ++current;
    }
    state.counters["PeakMB"] = static_cast<double>(peak - before) / 1e6;
}
BENCHMARK(BrowseLargePhotos)->Iterations(30)->Unit(benchmark::kMillisecond)->UseRealTime();

void CancelARunningDecode(benchmark::State& state) {
    const auto file = Records(LargePhoto(), 1).front();
    auto loader = MakeLoader();
    // Loads the basic properties beforehand, so that the loads below are about the media.
    RunUntil(loader.LoadFileDataAndWait(file, CustomFilePart::BasicProperties));
    for (auto _ : state) {
        const auto load = loader.LoadFileDataAndWait(file, CustomFilePart::Media);
        // Gives the decode time to get under way, so that the cancellation meets running work and
        // not a waiting request.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto start = Clock::now();
        // An empty list and no current file leave nothing to spare from cancelling. The time runs
        // from here until the load's task completes.
        loader.CancelLoadingIfNotInList({}, nullptr);
        RunUntil(load);
        state.SetIterationTime(MillisecondsSince(start) / 1000);
    }
}
BENCHMARK(CancelARunningDecode)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
} // namespace Vistaloom
