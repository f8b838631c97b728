// A grid that fills a window of 1920 x 1080.
#include "ImageGridComponent/ImageGrid.h"
#include "Platform/Pool.h"
#include "Platform/SystemMemory.h"
#include "Support/EventLoopHold.h"
#include "Support/LargePhoto.h"
#include "Support/NamesInManyScripts.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Window/WorkspaceViewManager.h"

#include <QCoreApplication>
#include <QTimer>

#include <random>

#include <benchmark/benchmark.h>

namespace Vistaloom::Testing {
namespace {

namespace fs = std::filesystem;

// A workspace on a folder of links, and the grid that shows it. Construct it, then call Open, then
// Fill, which reads the grid that Open makes. The grid is declared last so that it is destroyed
// first: it refers to the two members above, and as a child of the window it must leave it before
// the window deletes its children.
struct GridWindow {
    TestWorkspace App{{1920, 1080}};
    FeatureRegistry Features;
    std::unique_ptr<ImageGrid> Grid;

    /// Lists `count` links to those files, in a mixed order, each named by its number or else by `nameOf`.
    GridWindow(const std::vector<fs::path>& files, int count, const std::function<QString(int)>& nameOf = {}) {
        // Default-seeded, so the mix of files is the same in each run.
        std::minstd_rand random;
        for (int number = 0; number < count; ++number)
            fs::create_symlink(files[random() % files.size()],
                               App.Folder.Path() /
                                   (nameOf ? nameOf(number).toStdString() + ".jpg" : std::to_string(number) + ".jpg"));
        App.OpenFolder();
        // Waits for the listing to finish, so that its cost does not fall into what a benchmark
        // times next.
        RunUntil([&] { return !App.Session.HasActiveAsyncFileOperations(); });
    }

    // Sleeps until an event arrives and tests the condition again after handling it. The condition
    // must therefore come true through an event of this thread; there is no time limit.
    static void RunUntil(const std::function<bool()>& isDone) {
        while (!isDone())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    void Open() {
        App.Workspace.View().SetCurrentViewMode(UIMediaViewModeOption::Grid);
        Grid = std::make_unique<ImageGrid>(WindowContext{App.Workspace, Features});
        Grid->setParent(&App.Window);
        Grid->setGeometry(App.Window.rect());
        Grid->show();
        // Paints at once instead of leaving it to the event loop, so that timing this method
        // includes the first paint.
        Grid->repaint();
    }

    const std::vector<ImageGridItem>& Items() const { return Grid->ViewModel().Items(); }

    // Runs the event loop until the items are those of the lines in view and each has its
    // thumbnail. It needs at least one line in view.
    void Fill() const {
        RunUntil([&] {
            const auto lines = Grid->ViewModel().Manager().Layout().LinesInView();
            // With lines from file 120 up to 160, there must be 40 items. Without this test an
            // item list that is still empty would pass the one below.
            return std::ssize(Items()) == lines.back().End - lines.front().Begin &&
                   std::ranges::all_of(Items(), [&](auto& item) { return Grid->ViewModel().ThumbnailOf(*item.File); });
        });
    }
};

std::unique_ptr<GridWindow> OpenManyFiles() {
    // Static because the windows' links point into this folder, which has to outlast them.
    static const TemporaryFolder originals;
    // One wide and one tall picture, so that the lines mix two shapes.
    return std::make_unique<GridWindow>(std::vector{originals.Write("wide.jpg", MakeJpeg({.Size = {300, 200}})),
                                                    originals.Write("tall.jpg", MakeJpeg({.Size = {200, 300}}))},
                                        100'000);
}

double MillisecondsOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void OpenOnManyFiles(benchmark::State& state) {
    const auto window = OpenManyFiles();
    for (auto _ : state) {
        // The old grid is destroyed before the clock starts; otherwise the assignment in Open
        // would destroy it within the measured time.
        window->Grid.reset();
        state.SetIterationTime(MillisecondsOf([&] { window->Open(); }) / 1000);
    }
}
BENCHMARK(OpenOnManyFiles)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();

/// Times a scroll and its paint. Between them the view is left to fill, so every file passes through memory.
void Scroll(benchmark::State& state, const GridWindow& window, double step) {
    std::uint64_t peak = 0;
    for (auto _ : state) {
        window.Fill();
        // Read just after the fill, while the thumbnails of the view are held.
        peak = std::max(peak, SystemMemory::Usage());
        const double frame = MillisecondsOf([&] {
            window.Grid->ScrollBy(step);
            // Forces the paint into the measured time; a scroll alone may only ask for one.
            window.Grid->repaint();
        });
        state.SetIterationTime(frame / 1000);
    }
    state.counters["PeakMB"] = static_cast<double>(peak) / 1e6;
    // The index at which the view ended, which shows how far the steps really went.
    state.counters["FilesPassed"] = window.Grid->ViewModel().Manager().Layout().AnchorIndex();
}

/// A screen at a time, to the end. Run it alone for its memory figure.
void ScrollThroughManyFiles(benchmark::State& state) {
    const auto window = OpenManyFiles();
    window->Open();
    // A little less than the window's height of 1080, so that neighbouring screens overlap by 80.
    Scroll(state, *window, 1000);
}
BENCHMARK(ScrollThroughManyFiles)->Iterations(1600)->Unit(benchmark::kMillisecond)->UseManualTime();

/// With all that an item can show.
void ScrollSelectedItemsWithDetails(benchmark::State& state) {
    const auto window = OpenManyFiles();
    // Set before the grid is opened, so that its first layout already has the details.
    window->App.ChangeSettings([](SessionSettings& settings) {
        settings.ThumbnailViewSettings.ImageInfo = ImageInfoOption::BasicInfo;
        settings.ThumbnailViewSettings.ImageInfoLocation = ThumbnailInfoLocation::OnTopOfImage;
        settings.ThumbnailViewSettings.ItemCheckboxes = true;
    });
    window->Open();
    // Selects all files, so that whatever scrolls into view is drawn as selected.
    window->App.Session.Selection().SetSelectedFiles(window->App.Session.FilesFiltered(), nullptr);
    // With 40 of 1080 a step, most of the view stays from one frame to the next, as in a smooth
    // scroll.
    Scroll(state, *window, 40);
}
BENCHMARK(ScrollSelectedItemsWithDetails)->Iterations(100)->Unit(benchmark::kMillisecond)->UseManualTime();

/// Page Down held, at the keyboard's rate of 25 a second, through 10,000 files under their names, each in one of many
/// scripts with an emoji and a number: the longest wait of the window meanwhile.
void PageDownThroughNamesWithEmoji(benchmark::State& state) {
    const QStringList scripts = NamesInManyScripts();
    const QStringList emoji = {QString::fromUtf8("🏳️‍🌈"), QString::fromUtf8("🌅"), QString::fromUtf8("👍🏽"),
                               QString::fromUtf8("🇫🇷"), QString::fromUtf8("✅")};
    // Number 7 becomes 00007, then the script at 7 modulo their count, then the third emoji, as 7
    // modulo 5 is 2. The padded number keeps the names distinct.
    const auto nameOf = [&](int number) {
        return QString("%1 %2 %3")
            .arg(number, 5, 10, QChar(u'0'))
            .arg(scripts[number % scripts.size()], emoji[number % emoji.size()]);
    };
    static const TemporaryFolder originals;
    GridWindow window({originals.Write("wide.jpg", MakeJpeg({.Size = {300, 200}})),
                       originals.Write("tall.jpg", MakeJpeg({.Size = {200, 300}}))},
                      10'000, nameOf);
    window.App.ChangeSettings(
        [](SessionSettings& settings) { settings.ThumbnailViewSettings.ImageInfo = ImageInfoOption::NameOnly; });
    window.Open();
    window.Fill();
    const GridLayout& layout = window.Grid->ViewModel().Manager().Layout();
    for (auto _ : state) {
        // Back to the top and filled again before the watchdog exists, so that neither counts as a
        // wait.
        window.Grid->ScrollBy(-layout.Scroll());
        window.Fill();
        EventLoopWatchdog watchdog;
        QTimer key;
        // Unlike Scroll, this does not wait for the view to fill: the next page comes while
        // thumbnails may still be loading.
        QObject::connect(&key, &QTimer::timeout, [&] { window.Grid->ScrollBy(window.Grid->height()); });
        key.start(40);
        // Ends when the layout reaches its last position, so the time covers the whole way down.
        const double took =
            MillisecondsOf([&] { GridWindow::RunUntil([&] { return layout.Scroll() >= layout.MaxScroll(); }); });
        key.stop();
        state.SetIterationTime(took / 1000);
        state.counters["longest_wait_ms"] = watchdog.LongestMilliseconds();
        state.counters["longest_wait_processor_ms"] = watchdog.LongestProcessorMilliseconds();
    }
}
BENCHMARK(PageDownThroughNamesWithEmoji)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

/// Against `djpeg -scale 1/8` on as many files, four at a time.
void FillWithLargePhotos(benchmark::State& state) {
    const fs::path photo = LargePhoto();
    GridWindow window({photo}, 60);
    for (auto _ : state) {
        const double ours = MillisecondsOf([&] {
            window.Open();
            window.Fill();
        });
        state.SetIterationTime(ours / 1000);
        // As many decodes as the grid had items in view, not as many as the 60 links. It is read
        // before the view changes.
        std::atomic<int> left = static_cast<int>(window.Items().size());

        // Leaves the grid and lets loading come to rest, so that it does not compete with djpeg
        // for the processor.
        window.App.Workspace.View().SetCurrentViewMode(UIMediaViewModeOption::Single);
        GridWindow::RunUntil([&] { return !window.App.Session.FileMediaLoader().IsLoadingFileData(); });
        const double reference = MillisecondsOf([&] {
            std::vector<Task<>> lanes;
            for (int lane = 0; lane < 4; ++lane) {
                lanes.push_back(RunOnPool([&] {
                    // Each decrement claims one file, so the four lanes share the work without a
                    // fixed split: with 10 files they run djpeg 10 times in all.
                    while (left-- > 0)
                        RunTool("djpeg", {"-scale", "1/8", "-outfile", "/dev/null", photo.c_str()});
                }));
            }
            // The lanes use the counter and the path by reference, so they must end before this
            // scope does.
            Await(WhenAll(lanes));
        });
        state.counters["TimesDjpeg"] = ours / reference;
        // The grid is not made anew here, so this is the cost of coming back to it, with its
        // paint.
        state.counters["AgainMs"] = MillisecondsOf([&] {
            window.App.Workspace.View().SetCurrentViewMode(UIMediaViewModeOption::Grid);
            window.Fill();
            window.Grid->repaint();
        });
    }
}
BENCHMARK(FillWithLargePhotos)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
} // namespace Vistaloom::Testing
