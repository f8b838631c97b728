/*
 * Times loading stored export profiles and building output file names from rename profiles. The
 * load benchmark writes its profiles to a temporary file once, then has a new manager read them in
 * each iteration while the event loop runs, and reports the time itself. The two naming benchmarks
 * touch no files: they set up a profile and pass it repeatedly to the same helper, under the
 * library's own timing.
 */
#include "ExportEngine/Profiles/ExportProfilesManager.h"
#include "ExportEngine/Profiles/ExportRenameProfileHelper.h"
#include "Platform/FileCommit.h"
#include "Platform/Json.h"
#include "Support/EventLoopHold.h"
#include "Support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

using Testing::RunUntil;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

/// 1,000 profiles, each off its defaults in a few places.
void LoadProfiles(benchmark::State& state) {
    const Testing::TemporaryFolder folder;
    ExportProfileList profiles;
    for (int i = 0; i < 1000; ++i) {
        auto profile = std::make_shared<ExportProfile>();
        profile->Name = QStringLiteral("Profile %1").arg(i);
        profile->ExportFormat = CustomExportImageFormat::Png;
        profile->Resize.ResizeSizes = std::vector<Point>{{1920, 1080}, {640, 480}};
        profile->CustomOutputImageColorProfile.Path = "/profiles/display.icc";
        profiles.push_back(profile);
    }
    const auto file = folder / "export-profiles.json";
    CommitFile(file, WriteJson(WriteExportProfilesStoredData({profiles, {}, ExportRenameProfile()})),
               NameCollisionOption::ReplaceExisting);
    for (auto _ : state) {
        const auto start = Clock::now();
        // A new manager for each iteration, so that none starts with the profiles that the one
        // before had loaded.
        ExportProfilesManager store(file);
        const Task<> load = store.EnsureLoaded();
        state.counters["longest_hold_ms"] = RunUntil([&] { return load.IsCompleted(); });
        // The library takes manual time in seconds, so 250 ms is passed as 0.25. The clock is read
        // before the check below, which therefore isn't counted.
        state.SetIterationTime(Milliseconds(Clock::now() - start).count() / 1e3);
        if (store.GetExportProfileList().size() != 1000)
            state.SkipWithError("The profiles did not load.");
    }
}
BENCHMARK(LoadProfiles)->UseManualTime()->Unit(benchmark::kMillisecond);

/// 10,000 names of a job: the factory pattern with a date suffix and a counter prefix.
void NameTenThousandFiles(benchmark::State& state) {
    ExportRenameProfile profile;
    profile.AddPrefix = ExportRenameAffixOption::Counter;
    profile.AddSuffix = ExportRenameAffixOption::DateTaken;
    // Read once before the loop, so that all names carry the same date and the clock's cost stays
    // out of the figure.
    const DateTimeOffset taken = DateTimeOffset::UtcNow();
    // One iteration is the whole job: a result of 25 ms means 2.5 µs a name.
    for (auto _ : state)
        for (int i = 0; i < 10'000; ++i)
            benchmark::DoNotOptimize(ExportRenameProfileHelper::GetExportFileName(profile, {.InputName = "IMG_1234.JPG",
                                                                                            .OutputExtension = ".png",
                                                                                            .CounterCurrentOffset = i,
                                                                                            .InputDateTaken = taken}));
}
BENCHMARK(NameTenThousandFiles)->Unit(benchmark::kMillisecond);

/// A pattern that backtracks without end, which the match limit stops.
void NameWithAHostilePattern(benchmark::State& state) {
    ExportRenameProfile profile;
    profile.BaseNameOption = ExportRenameBaseNameOption::InputRegexReplace;
    profile.BaseNameRegexMatch = "(a|aa|a?)+$";
    // The "!" keeps a match that starts in the run of a's from reaching the end, so each way of
    // splitting the run gets tried: three a's alone split as a+a+a, a+aa and aa+a.
    const QString input = QString(200, u'a') + QStringLiteral("!.jpg");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ExportRenameProfileHelper::GetExportFileName(profile, {.InputName = input, .OutputExtension = ".jpg"}));
}
BENCHMARK(NameWithAHostilePattern)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom
