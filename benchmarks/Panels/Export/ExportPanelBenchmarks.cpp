// The export panel: from Alt+E to the Modify sub-panel on screen, the first time and again, and the refresh of the
// sub-panel after an option changes.
#include "Commands/FeatureRegistry.h"
#include "ExportPanelComponents/ExportModifyComponent.h"
#include "ExportPrintCommonComponents/OutputFileSelectionOptionComponent.h"
#include "Panels/Export/ExportPanel.h"
#include "Support/Seconds.h"
#include "Support/Workspace/TestWorkspace.h"

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

using namespace Testing;

void Paint(QWidget& widget) {
    widget.repaint();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

/// A window with a camera-sized photo, as the panel meets it.
struct Shown {
    TestWorkspace app{{1920, 1080}};
    FeatureRegistry features;
    Shown() {
        app.Folder.Write("camera.jpg", MakeJpeg({.Size = {6000, 4000}}));
        app.OpenFolder();
    }
    ExportPanel* Open() {
        auto* panel = new ExportPanel({app.Workspace, features});
        panel->setParent(&app.Window);
        panel->setGeometry(1500, 0, 420, 1080);
        panel->Open();
        Await(panel->WhenSubPanelShown());
        Paint(*panel);
        return panel;
    }
};

/// Made, its defaults loaded and painted: what the first Alt+E costs.
void OpenExportPanelFirstTime(benchmark::State& state) {
    Shown shown;
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        std::unique_ptr<ExportPanel> panel(shown.Open());
        const double ms = MillisecondsSince(start);
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}
BENCHMARK(OpenExportPanelFirstTime)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

/// Closed and opened again.
void OpenExportPanelAgain(benchmark::State& state) {
    Shown shown;
    std::unique_ptr<ExportPanel> panel(shown.Open());
    double total = 0;
    for (auto _ : state) {
        panel->Close();
        const auto start = Clock::now();
        panel->Open();
        Await(panel->WhenSubPanelShown());
        Paint(*panel);
        const double ms = MillisecondsSince(start);
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}
BENCHMARK(OpenExportPanelAgain)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

/// Another choice of files, until the sub-panel has applied its rules and painted.
void RefreshModifyOnOptionChange(benchmark::State& state) {
    Shown shown;
    std::unique_ptr<ExportPanel> panel(shown.Open());
    OutputFileSelectionOptionComponent& files = panel->Modify().FileSelection();
    bool all = false;
    double total = 0;
    for (auto _ : state) {
        all = !all;
        const auto start = Clock::now();
        files.SetOutputFileSelectionOption(all ? OutputFileSelectionOption::All : OutputFileSelectionOption::Current);
        Paint(*panel);
        const double ms = MillisecondsSince(start);
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}
BENCHMARK(RefreshModifyOnOptionChange)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom
