// Loading a group file far beyond any real group: the interface thread stays free while it is read and refused.
#include "Panels/Effects/GroupedSavedEffectHelperWithUI.h"
#include "Storage/SavedEffects/SavedEffectFixtures.h"
#include "Support/EventLoopHold.h"
#include "Support/TemporaryFolder.h"
#include "Support/Workspace/TestWorkspace.h"

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

using namespace Testing;

/// 1.6 million effects, as in a file that froze the window: from the choice of the file to its refusal.
void LoadHugeGroupFile(benchmark::State& state) {
    const TemporaryFolder folder;
    const auto file = folder.Write("huge.json", GroupFileText("Huge", 1'600'000));
    TestWorkspace app;
    using namespace GroupedSavedEffectHelperWithUI;
    for (auto _ : state) {
        const auto load = LoadGroupedSavedEffectDataFromPath(file, &app.Workspace);
        state.counters["longest_hold_ms"] = RunUntil([&] { return load.IsCompleted(); });
        if (load.Result().ResultType != LoadSavedEffectFromFileResultType::BeyondBounds)
            state.SkipWithError("The file was not refused.");
        RunUntil([&] { return !app.Workspace.CurrentlyOpenDialog(); });
    }
}
BENCHMARK(LoadHugeGroupFile)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom
