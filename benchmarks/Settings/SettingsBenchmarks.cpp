#include "Settings/Stores/AppSettingsManager.h"
#include "Settings/Tables/SettingsJson.h"
#include "Support/TemporaryFolder.h"

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

/// From the request to the settings being in force: read, parse, repair, and the way to the pool and back.
void LoadSettings(benchmark::State& state) {
    const Testing::TemporaryFolder folder;
    const auto file = folder.Write("settings.json", WriteJson(ToJson(AppSettings())).toStdString());
    for (auto _ : state) {
        AppSettingsManager manager(file);
        const Task<> load = manager.EnsureLoaded();
        while (!load.IsCompleted())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
// The first load also starts the pool, as it does when the program starts.
BENCHMARK(LoadSettings)->Name("LoadSettingsFirst")->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LoadSettings)->UseRealTime()->Unit(benchmark::kMillisecond);

/// What every edit in the settings panel costs before anything is drawn.
void CopyAndCompareSettings(benchmark::State& state) {
    const AppSettings saved;
    for (auto _ : state) {
        AppSettings edited = saved;
        edited.SavedSessionSettings.SlideshowInterval = 2;
        edited.SavedSessionSettings.SetChangedComparedTo(saved.SavedSessionSettings);
        benchmark::DoNotOptimize(edited.DifferingGroups(AppSettings::DefaultSettings()));
    }
}
BENCHMARK(CopyAndCompareSettings)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Vistaloom
