// A drag step of the fine selection with its grid and texts, and what a window that shows the clock costs the
// processor, in a 1920 × 1080 window.
#include "Overlays/AdvancedSelect/AdvancedSelectOverlay.h"
#include "Overlays/Clock/ClockOverlay.h"
#include "Settings/Model/SessionSettings.h"
#include "Support/Workspace/TestWorkspace.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>

#include <ctime>

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

using namespace Testing;

double ProcessSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void SendMove(QWidget& widget, QPointF at) {
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

/// The right edge moves by a pixel, and the overlay paints.
void DragStep(benchmark::State& state) {
    TestWorkspace app({1920, 1080});
    app.OpenPhotos(1, {6000, 4000});
    FeatureRegistry features;
    AdvancedSelectOverlay overlay({app.Workspace, features});
    overlay.setParent(&app.Window);
    overlay.setGeometry(app.Window.rect());
    overlay.Show();
    overlay.Controller().SetCurrentAreaSelected({1000, 1000, 3000, 2000}, true, true);
    Settle();
    const QRectF selection = overlay.SelectionRect();
    QPointF at(selection.right(), selection.center().y());
    Press(overlay, at.toPoint());
    double step = 1;
    for (auto _ : state) {
        at.rx() += step;
        step = -step;
        SendMove(overlay, at);
        // Paints what the step has made out of date, as the window would next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    Release(overlay, at.toPoint());
}

/// The share of one core that the window uses while the clock shows, over a few seconds.
void Clock(benchmark::State& state, ClockTimeFormat format, bool seconds) {
    TestWorkspace app({1920, 1080});
    app.ChangeSettings([&](SessionSettings& s) {
        s.ClockSettings.TimeFormat = format;
        s.ClockSettings.ShowSeconds = seconds;
    });
    FeatureRegistry features;
    ClockOverlay clock({app.Workspace, features});
    clock.setParent(&app.Window);
    clock.setGeometry(app.Window.rect());
    clock.Show();
    Settle();
    double percent = 0;
    for (auto _ : state) {
        const double cpuStart = ProcessSeconds();
        QElapsedTimer wall;
        wall.start();
        QEventLoop loop;
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        loop.exec();
        percent = (ProcessSeconds() - cpuStart) / (double(wall.nsecsElapsed()) / 1e9) * 100;
        state.SetIterationTime(double(wall.nsecsElapsed()) / 1e9);
    }
    state.counters["cpu_percent"] = percent;
}

BENCHMARK(DragStep)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Clock, Digital, ClockTimeFormat::Digital24Hour, false)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(Clock, AnalogWithSeconds, ClockTimeFormat::Analog, true)->Iterations(1)->UseManualTime();

} // namespace
} // namespace Vistaloom
