// A session over a folder of 100,000 files, with a warm cache.
#include "Session/PhotoSession.h"
#include "Support/EventLoopHold.h"
#include "Support/TemporaryFolder.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace Vistaloom {
namespace {

using Testing::RunUntil;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;
constexpr int LargeCount = 100'000;

std::string NameOf(int number) {
    return "Holiday IMG_" + std::to_string(number) + ".jpg";
}

// Fills the folder for a count on the first request and hands out the same one afterwards, so
// benchmarks that ask for the same count share its files. The reference stays valid as other
// counts are added, because a std::map does not move its elements.
const Testing::TemporaryFolder& FolderOf(int count) {
    static std::map<int, Testing::TemporaryFolder> folders;
    const auto [folder, isNew] = folders.try_emplace(count);
    for (int number = 0; isNew && number < count; ++number)
        folder->second.Write(NameOf(number));
    return folder->second;
}

// Window must stay declared before Session: the session is built from it, and members are
// destroyed in reverse order, so the dispatcher outlives the session.
struct OpenedFolder {
    Dispatcher Window;
    PhotoSession Session{Window};
    double NeighborsKnownAfter = 0;
    double LongestHold = 0;

    explicit OpenedFolder(int count, OrderOption order = OrderOption::Given, bool watch = false) {
        const auto& folder = FolderOf(count);
        SessionSettings settings;
        settings.OrderOption = order;
        settings.WatchFolderContents = watch;
        Session.SetCurrentSessionSettings(settings);

        const auto start = Clock::now();
        // Starts in the middle, so the current file has neighbours on both sides. With 100,000
        // files this is number 50,000; the names run from 0 to count - 1.
        const auto file = std::make_shared<CustomFile>(StorageFile::FromPath(folder / NameOf(count / 2)));
        const auto load = Session.LoadStorageFilesFromQuery(file->Folder(), {.DesiredCurrentFile = file});
        LongestHold = RunUntil([&] {
            // The zero check keeps the first time at which more than two files are listed. The
            // condition runs once per heartbeat of RunUntil, so the time is no finer than about a
            // millisecond.
            if (NeighborsKnownAfter == 0 && Session.FilesFiltered().size() > 2)
                NeighborsKnownAfter = Milliseconds(Clock::now() - start).count();
            return load.IsCompleted();
        });
    }
};

double AllocatedMegabytes() {
    // Large blocks that malloc maps directly are counted in hblkhd and not in uordblks, so both
    // are needed.
    const auto heap = ::mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / 1e6;
}

void OpenLargeFolder(benchmark::State& state, OrderOption order) {
    // Writes the files before the loop, so that the first iteration does not time their creation.
    FolderOf(LargeCount);
    for (auto _ : state) {
        const double before = AllocatedMegabytes();
        const auto start = Clock::now();
        const OpenedFolder opened(LargeCount, order);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.counters["neighbors_ms"] = opened.NeighborsKnownAfter;
        state.counters["longest_hold_ms"] = opened.LongestHold;
        // Read while the session is still alive, so it covers what the open folder holds. The
        // session is destroyed after the time has been set and does not count.
        state.counters["MB"] = AllocatedMegabytes() - before;
    }
}

void Step(benchmark::State& state) {
    OpenedFolder opened(int(state.range()));
    PhotoSession& session = opened.Session;
    for (auto _ : state) {
        const CustomFileList& files = session.FilesFiltered();
        // The remainder wraps from the last file to the first: with 100 files, index 99 leads to
        // (99 + 1) % 100 = 0.
        session.SetCurrentFile(files[(session.CurrentFileFilteredIndex() + 1) % files.size()]);
    }
}

void SelectAllAndRemove(benchmark::State& state) {
    for (auto _ : state) {
        OpenedFolder opened(LargeCount);
        PhotoSession& session = opened.Session;
        // The clock starts after the folder is open, so only selecting and removing count.
        const auto start = Clock::now();
        session.Selection().SetSelectedFiles(session.FilesFiltered(), nullptr);
        session.RemoveFiles(session.SelectedFiles(), true);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

void FollowOneNewFile(benchmark::State& state) {
    for (auto _ : state) {
        OpenedFolder opened(LargeCount, OrderOption::Given, true);
        const auto start = Clock::now();
        const auto path = FolderOf(LargeCount).Write("A new one.jpg");
        state.counters["longest_hold_ms"] =
            RunUntil([&] { return opened.Session.FilesFiltered().size() > LargeCount; });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        // Puts the shared folder back to LargeCount files; otherwise the next iteration would open
        // with the extra file, and its wait would end at once. The time is already set by then.
        std::filesystem::remove(path);
    }
}

void Timed(benchmark::internal::Benchmark* benchmark) {
    benchmark->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(OpenLargeFolder, Given, OrderOption::Given)->Apply(Timed);
BENCHMARK_CAPTURE(OpenLargeFolder, Name, OrderOption::NameDescending)->Apply(Timed);
BENCHMARK_CAPTURE(OpenLargeFolder, DateModified, OrderOption::DateModifiedAscending)->Apply(Timed);
BENCHMARK_CAPTURE(OpenLargeFolder, FileSize, OrderOption::FileSizeDescending)->Apply(Timed);
// A million steps go round 100 files 10,000 times and 100,000 files 10 times, so both runs wrap.
BENCHMARK(Step)->Arg(100)->Arg(LargeCount)->Iterations(1'000'000);
BENCHMARK(SelectAllAndRemove)->Apply(Timed);
BENCHMARK(FollowOneNewFile)->Apply(Timed);

} // namespace
} // namespace Vistaloom
