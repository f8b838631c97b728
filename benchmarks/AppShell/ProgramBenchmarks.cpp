// The real program on a screen of 1920 x 1080, timed from outside by watching that screen.
#include "Support/LargePhoto.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/Program/VirtualDisplay.h"
#include "Support/TemporaryFolder.h"

#include <QElapsedTimer>

#include <fstream>
#include <thread>

#include <benchmark/benchmark.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

/// Inside the window's picture, and off its centre, so that it differs between a photo and its mirror image.
constexpr QPoint probe(300, 600);

double MillisecondsOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void WatchUntil(const std::function<bool()>& condition) {
    for (const QDeadlineTimer deadline(30s); !condition(); std::this_thread::sleep_for(250us)) {
        if (deadline.hasExpired())
            throw std::runtime_error("The screen did not change.");
    }
}

/// The window's own surfaces are grey, and the photo is not.
bool ShowsPhoto(const VirtualDisplay& display) {
    return display.PixelAt(probe).saturation() > 40;
}

double Median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

QString NameOf(int number) {
    return QString("img%1.jpg").arg(number);
}

/// The photos take turns between a few looks, mirrored or upside down, and the last has one of its own.
void FillWithPhotos(const TemporaryFolder& folder, int count, int looks = 2) {
    constexpr int orientations[] = {1, 2, 4};
    for (int i = 1; i <= count; ++i)
        fs::create_hard_link(LargePhoto(i == count ? 3 : orientations[(i - 1) % looks]),
                             folder / NameOf(i).toStdString());
}

/// Of a process and its children, with shared pages counted by their share.
double MegabytesOf(qint64 process) {
    const fs::path root = "/proc/" + std::to_string(process);
    double total = 0;
    std::ifstream summary(root / "smaps_rollup");
    for (std::string word; summary >> word && word != "Pss:";) {
    }
    summary >> total;
    total /= 1024;
    for (const auto& thread : fs::directory_iterator(root / "task")) {
        std::ifstream children(thread.path() / "children");
        for (qint64 child = 0; children >> child;)
            total += MegabytesOf(child);
    }
    return total;
}

/// Of a process and its children, the workers that decode for it among them.
double ProcessorMillisecondsOf(qint64 process) {
    double total = 0;
    std::error_code hasEnded;
    for (const auto& thread : fs::directory_iterator("/proc/" + std::to_string(process) + "/task", hasEnded)) {
        double nanoseconds = 0;
        std::ifstream(thread.path() / "schedstat") >> nanoseconds;
        total += nanoseconds / 1e6;
        std::ifstream children(thread.path() / "children");
        for (qint64 child = 0; children >> child;)
            total += ProcessorMillisecondsOf(child);
    }
    return total;
}

/// From the start of a program on a screen that shows nothing, to what it is waited for.
double TimeStart(const VirtualDisplay& display, const QString& file, const QString& program,
                 const std::function<bool()>& isThere) {
    WatchUntil([&] { return display.PixelAt(probe) == Qt::black && display.WindowTitles().isEmpty(); });
    std::unique_ptr<QProcess> process;
    return MillisecondsOf([&] {
        process = display.Start({file}, program);
        WatchUntil(isThere);
    });
}

bool ShowsAnything(const VirtualDisplay& display) {
    return display.PixelAt(probe) != Qt::black;
}

/// The program, an empty window and djpeg take turns, so that other load falls on all alike.
void StartToPhoto(benchmark::State& state) {
    const VirtualDisplay display;
    const TemporaryFolder folder;
    FillWithPhotos(folder, 3);
    for (int i = 4; i <= state.range(); ++i)
        folder.Write(NameOf(i).toStdString());
    const QString photo = QString::fromStdString(folder / "img1.jpg");

    std::vector<double> ours, empty, djpeg;
    for ([[maybe_unused]] auto _ : state) {
        empty.push_back(TimeStart(display, photo, "empty-window", [&] { return ShowsAnything(display); }));
        djpeg.push_back(MillisecondsOf([&] { RunTool("djpeg", {"-outfile", "/dev/null", photo}); }));
        ours.push_back(TimeStart(display, photo, "vistaloom", [&] { return ShowsPhoto(display); }));
        state.SetIterationTime(ours.back() / 1000);
    }
    state.counters["median_ms"] = Median(ours);
    state.counters["empty_window_ms"] = Median(empty);
    state.counters["djpeg_ms"] = Median(djpeg);
    state.counters["times_floor"] = Median(ours) / (Median(empty) + Median(djpeg));
}
BENCHMARK(StartToPhoto)->Arg(3)->Arg(100'000)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);

/// The large photo in a format that a worker decodes, with the tool of its library that decodes all of it to a file.
struct WorkerFormat {
    std::string Extension;
    std::function<fs::path(bool isMirrored)> File;
    QString Tool;
    std::function<QStringList(const QString& file, const fs::path& folder)> ToolArguments;
};

const WorkerFormat tiff{".tif", [](bool isMirrored) { return LargeTiff(isMirrored); }, "vips",
                        [](const QString& file, const fs::path& folder) {
                            return QStringList{"copy", file, QString::fromStdString(folder / "copy.v")};
                        }};
const auto heic = [](HeicLayout layout) {
    return WorkerFormat{".heic", [layout](bool isMirrored) { return LargeHeic(layout, isMirrored); }, "heif-convert",
                        [](const QString& file, const fs::path& folder) {
                            return QStringList{"--quiet", file, QString::fromStdString(folder / "decoded.y4m")};
                        }};
};

/// The program, an empty window and the library's tool take turns. The program's figure, less the empty window's
/// start, is set against the tool's decode.
void StartToPicture(benchmark::State& state, const WorkerFormat& format) {
    const VirtualDisplay display;
    const TemporaryFolder folder;
    const fs::path file = folder / ("picture" + format.Extension);
    fs::create_hard_link(format.File(false), file);
    const QString picture = QString::fromStdString(file);

    std::vector<double> ours, empty, tool;
    for ([[maybe_unused]] auto _ : state) {
        empty.push_back(TimeStart(display, picture, "empty-window", [&] { return ShowsAnything(display); }));
        tool.push_back(MillisecondsOf([&] { RunTool(format.Tool, format.ToolArguments(picture, folder.Path())); }));
        ours.push_back(TimeStart(display, picture, "vistaloom", [&] { return ShowsPhoto(display); }));
        state.SetIterationTime(ours.back() / 1000);
    }
    state.counters["median_ms"] = Median(ours);
    state.counters["empty_window_ms"] = Median(empty);
    state.counters["tool_ms"] = Median(tool);
    state.counters["times_tool"] = (Median(ours) - Median(empty)) / Median(tool);
}

/// A row of `run` for each format that a worker decodes: TIFF, HEIC in tiles as a phone writes it, and HEIC as one
/// picture.
int ForEachWorkerFormat(const std::string& name, void (*run)(benchmark::State&, const WorkerFormat&), int iterations) {
    for (const auto& [label, format] : {std::pair{"Tiff", tiff}, std::pair{"HeicGrid", heic(HeicLayout::Grid)},
                                        std::pair{"Heic", heic(HeicLayout::Single)}})
        benchmark::RegisterBenchmark((name + "/" + label).c_str(), run, format)
            ->Iterations(iterations)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return 0;
}
[[maybe_unused]] const int startToPictureRows = ForEachWorkerFormat("StartToPicture", StartToPicture, 7);

/// The program, showing the first of a folder of photos.
struct Browsing {
    explicit Browsing(int count, int looks = 2)
        : Browsing([&](const TemporaryFolder& folder) {
              FillWithPhotos(folder, count, looks);
              return folder / "img1.jpg";
          }) {}

    /// `fill` returns the first of the files that it writes.
    explicit Browsing(const std::function<fs::path(const TemporaryFolder&)>& fill) {
        Program = Display.Start({QString::fromStdString(fill(Folder))});
        WatchUntil([this] { return ShowsPhoto(Display); });
        Display.FocusWindow();
        Rest();
    }

    /// Until the neighbours are loaded and nothing more happens for two tenths of a second: a loaded machine may
    /// hold a decode back for one. A worker that ends takes its time out of the sum, which is a change too.
    void Rest() const {
        for (int quiet = 0; quiet < 2;) {
            const double before = ProcessorMillisecondsOf(Program->processId());
            std::this_thread::sleep_for(100ms);
            quiet = std::abs(ProcessorMillisecondsOf(Program->processId()) - before) > 1 ? 0 : quiet + 1;
        }
    }

    VirtualDisplay Display;
    TemporaryFolder Folder;
    std::unique_ptr<QProcess> Program;
};

void StepThrough(benchmark::State& state, const Browsing& app) {
    double mostMemory = 0;
    for ([[maybe_unused]] auto _ : state) {
        const QColor before = app.Display.PixelAt(probe);
        state.SetIterationTime(MillisecondsOf([&] {
                                   app.Display.PressKey("Right");
                                   WatchUntil([&] { return app.Display.PixelAt(probe) != before; });
                               }) /
                               1000);
        app.Rest();
        mostMemory = std::max(mostMemory, MegabytesOf(app.Program->processId()));
    }
    state.counters["memory_mb"] = mostMemory;
}

void KeyToNextPhoto(benchmark::State& state) {
    const Browsing app(static_cast<int>(state.max_iterations) + 2);
    StepThrough(state, app);

    std::this_thread::sleep_for(2s);
    const double before = ProcessorMillisecondsOf(app.Program->processId());
    std::this_thread::sleep_for(2s);
    state.counters["idle_cpu_percent"] = (ProcessorMillisecondsOf(app.Program->processId()) - before) / 2000 * 100;
}
BENCHMARK(KeyToNextPhoto)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

/// The same through a folder of the large photo in a format that a worker decodes, and its mirror image in turns.
void KeyToNextPicture(benchmark::State& state, const WorkerFormat& format) {
    const int count = static_cast<int>(state.max_iterations) + 2;
    const Browsing app([&](const TemporaryFolder& folder) {
        for (int i = 1; i <= count; ++i)
            fs::create_hard_link(format.File(i % 2 == 0),
                                 folder / QString("img%1%2").arg(i).arg(format.Extension.c_str()).toStdString());
        return folder / ("img1" + format.Extension);
    });
    StepThrough(state, app);
}
[[maybe_unused]] const int keyToNextPictureRows = ForEachWorkerFormat("KeyToNextPicture", KeyToNextPicture, 20);

/// From the last press of a run at the speed of a held key, to the last photo.
/// Also the longest time without a new photo on screen while the key is held: the photos take turns between three
/// looks, so that each new one changes the watched pixel, whether it is still the quick picture or already sharp.
void HeldKeyToLastPhoto(benchmark::State& state) {
    constexpr int count = 200;
    constexpr int looks = 3;
    constexpr double repeatMilliseconds = 40; // The keyboard's rate of 25 a second.
    for ([[maybe_unused]] auto _ : state) {
        const Browsing app(count, looks);
        std::vector<QColor> shownLooks;
        for (int i = 0; i < looks; ++i) {
            shownLooks.push_back(app.Display.PixelAt(probe));
            app.Display.PressKey("Right");
            app.Rest();
        }
        app.Display.PressKey("End");
        app.Rest();
        const QColor lastPhoto = app.Display.PixelAt(probe);
        shownLooks.push_back(lastPhoto);
        app.Display.PressKey("Home");
        app.Rest();

        // The quick picture's colour is near, but not equal, to the sharp one's.
        const auto lookShown = [&] {
            const QColor pixel = app.Display.PixelAt(probe);
            const auto distance = [&](const QColor& look) {
                return std::abs(look.red() - pixel.red()) + std::abs(look.green() - pixel.green()) +
                       std::abs(look.blue() - pixel.blue());
            };
            return std::ranges::min_element(shownLooks, {}, distance) - shownLooks.begin();
        };
        QElapsedTimer clock;
        clock.start();
        const auto now = [&] { return static_cast<double>(clock.nsecsElapsed()) / 1e6; };
        auto shown = lookShown();
        double lastChange = 0;
        double longestGap = 0;
        const auto watch = [&] {
            if (const auto look = lookShown(); look != shown) {
                shown = look;
                longestGap = std::max(longestGap, now() - lastChange);
                lastChange = now();
            }
        };

        double mostMemory = 0;
        for (int i = 1; i < count; ++i) {
            while (now() < i * repeatMilliseconds)
                watch();
            if (i % 10 == 0)
                mostMemory = std::max(mostMemory, MegabytesOf(app.Program->processId()));
            app.Display.PressKey("Right");
        }
        // The stretch from the last new photo to the release counts as well.
        const double gapAtRelease = now() - lastChange;
        state.SetIterationTime(MillisecondsOf([&] {
                                   WatchUntil([&] {
                                       watch();
                                       return app.Display.PixelAt(probe) == lastPhoto;
                                   });
                               }) /
                               1000);
        state.counters["longest_gap_ms"] = std::max(longestGap, gapAtRelease);
        state.counters["memory_mb"] = mostMemory;
    }
}
BENCHMARK(HeldKeyToLastPhoto)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

/// What the window and its workers keep of the export panel once it is closed: opened on the photo with the shortcut,
/// left until its preview is drawn, closed and left at rest, in turns, against the window before it first opened.
void MemoryKeptByTheExportPanel(benchmark::State& state) {
    const Browsing app(1);
    const auto toggle = [&] {
        app.Display.SetKey("Alt_L", true);
        app.Display.PressKey("e");
        app.Display.SetKey("Alt_L", false);
        // The preview waits a little before it starts, and its workers are in other processes.
        std::this_thread::sleep_for(1s);
        app.Rest();
    };
    const double before = MegabytesOf(app.Program->processId());
    double kept = 0;
    for ([[maybe_unused]] auto _ : state) {
        state.SetIterationTime(MillisecondsOf([&] {
                                   toggle();
                                   toggle();
                               }) /
                               1000);
        kept = std::max(kept, MegabytesOf(app.Program->processId()) - before);
    }
    state.counters["kept_mb"] = kept;
}
BENCHMARK(MemoryKeptByTheExportPanel)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom::Testing
