// The file jobs at the sizes that users give them: twenty photos to 1920-wide JPEGs against vipsthumbnail, a
// thousand 3 MB files copied against cp -a and one sync, and moved within a file system; with the longest that each
// held the interface thread.
#include "ExportJobs/ExportCopyMoveCustomFilesHelper.h"
#include "ExportJobs/ExportModifyCustomFilesHelper.h"
#include "Storage/CustomFile.h"
#include "Support/EventLoopHold.h"
#include "Support/LargePhoto.h"
#include "Support/Seconds.h"
#include "Support/Workspace/TestWorkspace.h"

#include <fstream>

#include <benchmark/benchmark.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;

std::vector<CustomFilePtr> FilesIn(const fs::path& folder) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::directory_iterator(folder))
        paths.push_back(entry.path());
    std::ranges::sort(paths);
    std::vector<CustomFilePtr> files;
    for (const fs::path& path : paths)
        files.push_back(std::make_shared<CustomFile>(StorageFile::FromPath(path)));
    return files;
}

/// Runs the job to its end, and gives its time and the longest that it held the interface thread.
template <typename Job>
std::pair<double, double> Measure(Job job) {
    double holdMs = 0;
    const double seconds = Seconds([&] {
        auto task = job();
        holdMs = RunUntilMeasured([&] { return task.IsCompleted(); }).ThreadMilliseconds;
        task.Result();
    });
    return {seconds, holdMs};
}

void ClearFolder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

void ExportTwentyPhotos(benchmark::State& state) {
    TestWorkspace app;
    const TemporaryFolder inputs, ours, peer;
    for (int i = 0; i < 20; ++i)
        fs::copy_file(LargePhoto(), inputs / ("photo" + std::to_string(100 + i) + ".jpg"));
    const auto files = FilesIn(inputs.Path());
    auto profile = std::make_shared<ExportProfile>(ExportProfile::Default());
    profile->ResizeIsOn = true;
    profile->Resize.ResizeSizes = std::vector<Point>{{1920, 1920}};
    profile->ImageEncoding.ImageQuality = 0.9;
    QStringList peerArguments{"-s", "1920", "-o", QString::fromStdString((peer / "%s.jpg[Q=90]").string())};
    for (const CustomFilePtr& file : files)
        peerArguments << QString::fromStdString(file->File()->Path().string());
    double best = INFINITY, bestPeer = INFINITY, hold = 0;
    for ([[maybe_unused]] auto _ : state) {
        ClearFolder(ours.Path());
        const auto [seconds, holdMs] = Measure([&] {
            return ExportModifyCustomFilesHelper::ExportFiles(
                files, profile, {}, ExportFilesDestinationType::UseSelected,
                ExportDestinationOptions{.SelectedExportFolder = StorageFolder::FromPath(ours.Path())}, &app.Workspace);
        });
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
        hold = std::max(hold, holdMs);
        ClearFolder(peer.Path());
        bestPeer = std::min(bestPeer, Seconds([&] { RunTool("vipsthumbnail", peerArguments); }));
    }
    state.counters["ms_per_photo"] = best * 1000 / 20;
    state.counters["peer_ms_per_photo"] = bestPeer * 1000 / 20;
    state.counters["times_peer"] = best / bestPeer;
    state.counters["longest_hold_thread_ms"] = hold;
}
BENCHMARK(ExportTwentyPhotos)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

/// `count` files of 3 MB of noise, which no file system compresses.
void WriteFiles(const fs::path& folder, int count) {
    std::string block(3 << 20, '\0');
    std::uint32_t seed = 1;
    for (char& byte : block)
        byte = static_cast<char>((seed = seed * 1664525 + 1013904223) >> 24);
    for (int i = 0; i < count; ++i)
        std::ofstream(folder / ("file" + std::to_string(10000 + i) + ".jpg"), std::ios::binary) << block;
}

void CopyFiles(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    TestWorkspace app;
    const TemporaryFolder inputs, ours, peer;
    WriteFiles(inputs.Path(), count);
    const auto files = FilesIn(inputs.Path());
    double best = INFINITY, bestPeer = INFINITY, hold = 0;
    for ([[maybe_unused]] auto _ : state) {
        ClearFolder(ours.Path());
        RunTool("sync", {});
        const auto [seconds, holdMs] = Measure([&] {
            return ExportCopyMoveCustomFilesHelper::ExportFiles(
                ExportFileOperation::Copy, files, {}, true,
                ExportDestinationOptions{.SelectedExportFolder = StorageFolder::FromPath(ours.Path())}, &app.Workspace);
        });
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
        hold = std::max(hold, holdMs);
        ClearFolder(peer.Path());
        RunTool("sync", {});
        bestPeer = std::min(bestPeer, Seconds([&] {
                                RunTool("sh", {"-c", QString("cp -a '%1'/. '%2' && sync")
                                                         .arg(QString::fromStdString(inputs.Path().string()),
                                                              QString::fromStdString(peer.Path().string()))});
                            }));
    }
    state.counters["peer_ms"] = bestPeer * 1000;
    state.counters["times_peer"] = best / bestPeer;
    state.counters["longest_hold_thread_ms"] = hold;
}
BENCHMARK(CopyFiles)->Arg(300)->Arg(1000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void MoveFiles(benchmark::State& state) {
    TestWorkspace app;
    const TemporaryFolder there, back;
    WriteFiles(there.Path(), 1000);
    double best = INFINITY, hold = 0;
    bool isThere = true;
    for ([[maybe_unused]] auto _ : state) {
        const auto files = FilesIn((isThere ? there : back).Path());
        const fs::path to = (isThere ? back : there).Path();
        const auto [seconds, holdMs] = Measure([&] {
            return ExportCopyMoveCustomFilesHelper::ExportFiles(
                ExportFileOperation::Move, files, {}, true,
                ExportDestinationOptions{.SelectedExportFolder = StorageFolder::FromPath(to)}, &app.Workspace);
        });
        isThere = !isThere;
        state.SetIterationTime(seconds);
        best = std::min(best, seconds);
        hold = std::max(hold, holdMs);
    }
    state.counters["longest_hold_thread_ms"] = hold;
}
BENCHMARK(MoveFiles)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom::Testing
