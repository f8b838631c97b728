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

/// The argument is the number of listed files, which should make no difference.
void StepToPreloadedNeighbor(benchmark::State& state) {
    Testing::TestWorkspace app;
    for (int number = 4; number <= state.range(0); ++number)
        app.Folder.Write("img" + std::to_string(number) + ".jpg");
    app.OpenPhotos(3, {1920, 1280});
    if (!Testing::WaitUntil([&] { return app.Session.FilesFiltered()[1]->HasMediaSource(); }))
        return state.SkipWithError("The neighbour was not preloaded.");

    int index = 0;
    for (auto _ : state) {
        index = 1 - index;
        app.Workspace.Navigation().ShowPictureAtIndex(index);
        if (app.VisibleName() != app.Session.CurrentFile()->File()->Name())
            return state.SkipWithError("The step needed the event loop.");
    }
}
BENCHMARK(StepToPreloadedNeighbor)->Arg(3)->Arg(100'000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

/// The same between two files that remember effects, until the view of the new one is what is drawn.
void StepToPreloadedNeighborWithEffects(benchmark::State& state) {
    Testing::TestWorkspace app;
    app.OpenPhotos(3, {1920, 1280});
    // The shown file's chain is the window's; the other's is what it remembers.
    app.Workspace.Effects().EffectManager().SetData(CombinedExtraEffectData::FromEffects({SepiaEffectData::Create()}),
                                                    false, true);
    app.Session.FilesFiltered()[1]->SavedProperties().CombinedExtraEffectData =
        CombinedExtraEffectData::FromEffects({SepiaEffectData::Create()});
    if (!Testing::WaitUntil([&] { return app.Session.FilesFiltered()[1]->HasMediaSource(); }))
        return state.SkipWithError("The neighbour was not preloaded.");

    int index = 0;
    for (auto _ : state) {
        index = 1 - index;
        app.Workspace.Navigation().ShowPictureAtIndex(index);
        if (app.VisibleName() != app.Session.CurrentFile()->File()->Name())
            return state.SkipWithError("The step needed the event loop.");
        if (!app.Workspace.Views().GetMainImageState().Effects)
            return state.SkipWithError("The step lost the effects.");
    }
}
BENCHMARK(StepToPreloadedNeighborWithEffects)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace Vistaloom
