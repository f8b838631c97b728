// Loading a group file far beyond any real group: the interface thread stays free while it is read and refused.
#include "Imaging/Effects/BuiltIn/InvertEffectData.h"
#include "Imaging/Effects/GroupedEffectData.h"
#include "Panels/Effects/GroupedSavedEffectHelperWithUI.h"
#include "Platform/Json.h"
#include "Storage/SavedEffects/SavedEffectData.h"
#include "Support/EventLoopHold.h"
#include "Support/TemporaryFolder.h"
#include "Support/Workspace/TestWorkspace.h"

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

using namespace Testing;

/// A group of `effects` inverts, written as one text: about 75 bytes an effect.
std::string HugeGroupText(std::size_t effects) {
    GroupedEffectData live;
    live.Name = "Huge";
    live.SetEffectList({InvertEffectData::Create()});
    Json group = CreateGroupedSavedEffectData(live)->ToJson();
    const std::string effect = WriteJson(group["EffectList"][0]).toStdString();
    group["EffectList"] = Json::array();
    std::string text = WriteJson(group).toStdString();
    std::string list;
    list.reserve(effects * (effect.size() + 1));
    for (std::size_t i = 0; i < effects; ++i)
        list.append(i ? "," : "").append(effect);
    const std::string empty = "\"EffectList\":[";
    text.insert(text.find(empty) + empty.size(), list);
    return text;
}

/// 1.6 million effects, as a file that froze the window did: from the choice of the file to its refusal.
void LoadHugeGroupFile(benchmark::State& state) {
    const TemporaryFolder folder;
    const auto file = folder.Write("huge.json", HugeGroupText(1'600'000));
    TestWorkspace app;
    using namespace GroupedSavedEffectHelperWithUI;
    for (auto _ : state) {
        const auto load = LoadGroupedSavedEffectDataFromPath(file, &app.Workspace);
        state.counters["longest_hold_ms"] = RunUntil([&] { return load.IsCompleted(); });
        if (load.Result().ResultType != LoadSavedEffectFromFileResultType::FailedToParseText)
            state.SkipWithError("The file was not refused.");
        RunUntil([&] { return !app.Workspace.CurrentlyOpenDialog(); });
    }
}
BENCHMARK(LoadHugeGroupFile)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom
