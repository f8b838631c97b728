/*
 * Times the opening of each menu and the making of the menu bar. OpenMenu builds a whole page for
 * each round and reports just the span of the opening call, so the costly set-up is not counted.
 * MakeMenuBar keeps one page and makes a new bar on it in each round.
 */
#include "MainFlyouts/Bar/MainViewMenu.h"
#include "MainFlyouts/MenuPage.h"

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

using namespace Testing;

/// From the click to the menu being painted, for the first time in its window.
void OpenMenu(benchmark::State& state, const char* name, int selectedCount) {
    for (auto _ : state) {
        MenuPage app({1920, 1080});
        if (selectedCount > 0) {
            CustomFileList files;
            for (int number = 0; number < selectedCount; ++number)
                files.push_back(std::make_shared<CustomFile>(
                    StorageFile::FromPath(app.Folder.Path() / (std::to_string(number) + ".jpg"))));
            // The files must be in the session before they can be selected there.
            Await(app.Session().AddFiles(files));
            app.Select({0});
            app.Session().Selection().SetSelectedFiles(files, nullptr);
        }
        // Before the timer starts, so that work left over from the set-up is not charged to the
        // menu.
        Settle();
        QElapsedTimer timer;
        timer.start();
        app.OpenMenu(name);
        // Manual time is given in seconds, hence the division of the nanoseconds.
        state.SetIterationTime(static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
}

void FewRuns(benchmark::internal::Benchmark* runs) {
    // A fixed number of rounds, as the set-up is not in the measured time and would be repeated
    // many times to fill it.
    runs->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(OpenMenu, Context, "Context", 0)->Apply(FewRuns);
BENCHMARK_CAPTURE(OpenMenu, More, "More", 0)->Apply(FewRuns);
BENCHMARK_CAPTURE(OpenMenu, View, "View", 0)->Apply(FewRuns);
BENCHMARK_CAPTURE(OpenMenu, Zoom, "Zoom", 0)->Apply(FewRuns);
BENCHMARK_CAPTURE(OpenMenu, Tools, "Tools", 0)->Apply(FewRuns);
BENCHMARK_CAPTURE(OpenMenu, ToolsWith100000Selected, "Tools", 100'000)->Apply(FewRuns);

/// What the bar adds to the start of a window, once fonts and icons are loaded.
void MakeMenuBar(benchmark::State& state) {
    MenuPage app({1920, 1080});
    const FeatureRegistry features = EmptyFeatures();
    for (auto _ : state) {
        MainViewMenu menu({app.Workspace(), features}, app.Window);
        menu.SetArea(app.Window.rect());
        menu.SetOpen(true);
        // Unlike update, repaint paints before it returns, so the painting falls within the round.
        app.Window.repaint(0, 0, app.Window.width(), 43);
    }
}
BENCHMARK(MakeMenuBar)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom
