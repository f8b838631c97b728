// What the look costs at the start, and when a menu or a picker is first opened. In this order, each run once: they
// measure the cold case.
#include "ColorPickers/CustomColorPicker.h"
#include "CoreComponents/BarButton.h"
#include "CoreComponents/Flyouts/FlyoutMenu.h"
#include "CoreComponents/Layout/Rows.h"
#include "Theme/Theme.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace Vistaloom;

namespace {

constexpr Icon icons[] = {"gear"_icon, "folder2"_icon,      "trash"_icon,         "three-dots"_icon,
                          "x-lg"_icon, "chevron-left"_icon, "chevron-right"_icon, "scissors"_icon};

void InstallTheme(benchmark::State& state) {
    for (auto _ : state)
        Theme::Install();
}

/// Qt's cost, which any first text has: reading the list of fonts.
void FindTheFont(benchmark::State& state) {
    // Asking for the height makes Qt resolve the font, and DoNotOptimize keeps the unused result
    // from being dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(QFontMetrics(Theme::Font(TextRole::Body)).height());
}

void PaintABarOfSixteenButtons(benchmark::State& state) {
    for (auto _ : state) {
        QWidget bar;
        bar.setLayout(Row({}));
        // The bar's layout gives each button the bar as its parent, so they go with it at the end
        // of the pass.
        for (int i = 0; i < 16; ++i)
            bar.layout()->addWidget(new BarButton(icons[i % std::size(icons)], "Settings", "Settings"));
        // Renders the bar without showing it, so no window appears in the time.
        benchmark::DoNotOptimize(bar.grab());
    }
}

template <class MakeFlyout>
void Open(benchmark::State& state, MakeFlyout makeFlyout) {
    // The window is shown and its first events are handled before the loop, so only making,
    // showing and painting the flyout is timed.
    QWidget window;
    window.resize(1920, 1080);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        makeFlyout(&window)->ShowAt(window, {100, 100});
        // Paints at once, within the timed pass, where update() would leave it to the event loop.
        window.repaint();
    }
}

void OpenAMenu(benchmark::State& state) {
    Open(state, [](QObject* owner) {
        auto* menu = new FlyoutMenu;
        // With 20 commands over eight icons, the first four icons come three times and the others
        // twice.
        for (int i = 0; i < 20; ++i)
            menu->AddCommand(icons[i % std::size(icons)], "Show in folder", [] {});
        return menu->MakeFlyout(owner);
    });
}

void OpenTheColorPicker(benchmark::State& state) {
    Open(state, [](QObject* owner) { return new CustomFlyout(new CustomColorPicker, owner); });
}

void Once(benchmark::internal::Benchmark* benchmark) {
    // Fixing one iteration stops the library from repeating the work until its timing settles,
    // which would mostly measure warm caches.
    benchmark->Iterations(1)->Unit(benchmark::kMillisecond);
}

} // namespace

// main has no Theme::Install call of its own, so the benchmarks below run with what this one has
// set up.
BENCHMARK(InstallTheme)->Apply(Once);
BENCHMARK(FindTheFont)->Apply(Once);
BENCHMARK(PaintABarOfSixteenButtons)->Apply(Once);
BENCHMARK(OpenAMenu)->Apply(Once);
BENCHMARK(OpenTheColorPicker)->Apply(Once);
