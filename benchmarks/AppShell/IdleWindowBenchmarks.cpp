// The assembled program's window at rest with each of its panels, overlays, menus and view dialogs open in turn:
// whatever is open, a window that shows nothing new uses no processor time.
#include "AppShell/App.h"
#include "AppShell/MainWindow.h"
#include "Launch/AppLaunchOptions.h"
#include "MainView/MainPage.h"
#include "Support/LargePhoto.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"
#include "Workspace/CombinedWorkspace.h"
#include "Workspace/Window/WorkspaceUIManagerExtra.h"

#include <QEventLoop>
#include <QTimer>

#include <ctime>

#include <benchmark/benchmark.h>

namespace Vistaloom::Testing {
namespace {

using namespace std::chrono_literals;

double ProcessorMilliseconds() {
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

/// Runs the event loop for that long, waiting for events rather than polling, and tells the share of one core that
/// the whole process used meanwhile, in percent.
double ProcessorPercentOver(std::chrono::milliseconds span) {
    const double before = ProcessorMilliseconds();
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
    return (ProcessorMilliseconds() - before) / static_cast<double>(span.count()) * 100;
}

/// Until what opened has loaded and drawn itself. A whole second, since the photo is decoded in another process,
/// which this one waits for without work of its own.
void Rest() {
    for (int turn = 0; turn < 20 && ProcessorPercentOver(1s) > 0.1; ++turn) {
    }
}

struct Opening {
    std::string Name;
    std::function<void(WorkspaceUIManagerExtra&)> Toggle;
};

/// Every kind from the first up to `last`, each named by its number.
template <class Kind, class Open>
void AddEach(std::vector<Opening>& all, const std::string& name, Kind last, Open open) {
    for (int type = 1; type <= static_cast<int>(last); ++type)
        all.push_back({name + std::to_string(type),
                       [type, open](WorkspaceUIManagerExtra& ui) { open(ui, static_cast<Kind>(type)); }});
}

std::vector<Opening> Openings() {
    std::vector<Opening> all;
    AddEach(all, "panel", PanelType::KeyboardShortcutsPanel, [](auto& ui, auto type) { ui.TogglePanel(type); });
    AddEach(all, "overlay", OverlayType::EffectMask, [](auto& ui, auto type) { ui.ToggleOverlay(type); });
    AddEach(all, "menu", MainFlyoutType::ToolsMenu, [](auto& ui, auto type) { ui.ShowFlyout(type); });
    AddEach(all, "dialog", ViewDialogType::KeyboardShortcutsEditDialog,
            [](auto& ui, auto type) { ui.OpenViewDialog(type); });
    return all;
}

/// Each figure is that of one opening; the worst is the result. Kinds that this build lacks open nothing and measure
/// the bare window. A layout that never settles may do so only where its rows wrap, so the smallest window is tried
/// as well as one of 1920 x 1080.
void IdleWindowWithEachPartOpen(benchmark::State& state) {
    const TemporaryFolder folder;
    std::filesystem::create_hard_link(LargePhoto(), folder / "photo.jpg");
    App app;
    Await(app.DoLaunch(CreateLaunchOptions({"photo.jpg"}, folder.Path())));
    MainWindow& window = *app.Windows().front();
    window.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    WorkspaceUIManagerExtra& ui = window.Page().Workspace().UI();
    Rest();

    for ([[maybe_unused]] auto _ : state) {
        double worst = 0;
        std::string worstName;
        for (const Opening& opening : Openings()) {
            opening.Toggle(ui);
            Rest();
            const double percent = ProcessorPercentOver(2s);
            state.counters[opening.Name] = percent;
            if (percent >= worst)
                std::tie(worst, worstName) = std::tie(percent, opening.Name);
            ui.TogglePanel(PanelType::None, {.ShowOrHide = false});
            ui.ToggleOverlay(OverlayType::None, {.ShowOrHide = false});
            ui.ShowFlyout(MainFlyoutType::None, {.ShowOrHide = false});
            window.Page().Workspace().HideDialog();
            Rest();
        }
        state.counters["idle_cpu_percent"] = worst;
        state.SetLabel("worst: " + worstName);
    }
}
BENCHMARK(IdleWindowWithEachPartOpen)
    ->Args({1920, 1080})
    ->Args({320, 250})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom::Testing
