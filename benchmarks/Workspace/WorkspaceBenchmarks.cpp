// What the workspace itself costs the interface thread, without any drawing.
#include "Imaging/Effects/BuiltIn/SepiaEffectData.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Effects/WorkspaceCurrentEffectsManager.h"
#include "Workspace/Media/MediaViews.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

/// It is on the way to the first picture.
void MakeWorkspace(benchmark::State& state) {
    QWidget window;
    for (auto _ : state)
        const CombinedWorkspace workspace(window);
}
BENCHMARK(MakeWorkspace)->Unit(benchmark::kMicrosecond);

/// Steps between the first two files, which are preloaded, each step done before the call returns. With effects, the
/// shown file's chain is the window's and the other's is what that file remembers, and each step must show them.
void StepBetweenPreloadedNeighbors(benchmark::State& state, int fileCount, bool withEffects) {
    Testing::TestWorkspace app;
    for (int number = 4; number <= fileCount; ++number)
        app.Folder.Write("img" + std::to_string(number) + ".jpg");
    app.OpenPhotos(3, {1920, 1280});
    if (withEffects) {
        app.Workspace.Effects().EffectManager().SetData(
            CombinedExtraEffectData::FromEffects({SepiaEffectData::Create()}), false, true);
        app.Session.FilesFiltered()[1]->SavedProperties().CombinedExtraEffectData =
            CombinedExtraEffectData::FromEffects({SepiaEffectData::Create()});
    }
    if (!Testing::WaitUntil([&] { return app.Session.FilesFiltered()[1]->HasMediaSource(); }))
        return state.SkipWithError("The neighbour was not preloaded.");

    int index = 0;
    for (auto _ : state) {
        index = 1 - index;
        app.Workspace.Navigation().ShowPictureAtIndex(index);
        if (app.VisibleName() != app.Session.CurrentFile()->File()->Name())
            return state.SkipWithError("The step needed the event loop.");
        if (withEffects && !app.Workspace.Views().GetMainImageState().Effects)
            return state.SkipWithError("The step lost the effects.");
    }
}

/// The argument is the number of listed files, which should make no difference.
void StepToPreloadedNeighbor(benchmark::State& state) {
    StepBetweenPreloadedNeighbors(state, int(state.range(0)), false);
}
BENCHMARK(StepToPreloadedNeighbor)->Arg(3)->Arg(100'000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void StepToPreloadedNeighborWithEffects(benchmark::State& state) {
    StepBetweenPreloadedNeighbors(state, 3, true);
}
BENCHMARK(StepToPreloadedNeighborWithEffects)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Vistaloom
