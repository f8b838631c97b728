#include "Panels/Settings/SettingsPanel.h"
#include "Support/Features/EveryFeature.h"
#include "Support/Workspace/TestWorkspace.h"

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

using namespace Testing;

constexpr QRect PanelArea(1500, 0, 420, 1080);

/// From the request to the first page being painted, or to the last page being built.
void OpenSettingsPanel(benchmark::State& state, bool waitForAllPages) {
    TestWorkspace app({1920, 1080});
    for (auto _ : state) {
        SettingsPanel panel({app.Workspace, Testing::EveryFeature()}, &app.Window);
        panel.setGeometry(PanelArea);
        panel.Open();
        panel.repaint();
        while (waitForAllPages && !panel.HasAllPages())
            QCoreApplication::processEvents();
    }
}
BENCHMARK_CAPTURE(OpenSettingsPanel, FirstTime, false)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenSettingsPanel, AllPages, true)->UseRealTime()->Unit(benchmark::kMillisecond);

/// An edit that shows or hides "Make default", so that every page below it moves, with its layout and painting.
void EditSetting(benchmark::State& state) {
    TestWorkspace app({1920, 1080});
    SettingsPanel panel({app.Workspace, Testing::EveryFeature()}, &app.Window);
    panel.setGeometry(PanelArea);
    panel.Open();
    while (!panel.HasAllPages())
        QCoreApplication::processEvents();
    QAbstractButton& box = Find(panel, "Loop from the last file to the first");
    for (auto _ : state) {
        box.click();
        Settle();
    }
}
BENCHMARK(EditSetting)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom
