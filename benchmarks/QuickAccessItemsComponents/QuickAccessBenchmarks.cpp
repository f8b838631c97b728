#include "CoreComponents/Layout/ScrollArea.h"
#include "QuickAccessItemsComponents/QuickAccessItemsListView.h"
#include "Settings/Lists/QuickAccessItemsManager.h"
#include "Support/EventLoopHold.h"
#include "Support/Workspace/TestWorkspace.h"

#include <QTimer>

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

/// A pinned folder of 10,000 photos whose thumbnails are still loading, in a list of the panel's size.
struct PinnedFolder {
    PinnedFolder() {
        const std::string photo = Testing::MakeJpeg({.Size = {320, 240}});
        for (int number = 0; number < 10'000; ++number)
            App.Folder.Write("img" + std::to_string(number) + ".jpg", photo);
        List.AddItem(
            {.ItemType = QuickAccessItemType::FolderContents, .Folder = StorageFolder::FromPath(App.Folder.Path())});
        Area.resize(380, 640);
        Area.show();
    }

    bool IsListed() {
        return Testing::WaitUntil([&] { return Area.verticalScrollBar()->maximum() > 600'000; });
    }

    Testing::TestWorkspace App;
    QuickAccessItemsManager List;
    ScrollArea Area{new QuickAccessItemsListView(App.Workspace, List), &App.Window};
};

/// One step of scrolling, painted.
void ScrollPinnedFolder(benchmark::State& state) {
    PinnedFolder list;
    if (!list.IsListed())
        return state.SkipWithError("The folder was not listed.");
    QScrollBar& bar = *list.Area.verticalScrollBar();
    for (auto _ : state) {
        bar.setValue((bar.value() + static_cast<int>(state.range(0))) % bar.maximum());
        QCoreApplication::processEvents();
        list.Area.repaint();
    }
}
BENCHMARK(ScrollPinnedFolder)->Arg(60)->Arg(5000)->Iterations(300)->Unit(benchmark::kMillisecond);

/// The longest time that the interface thread is held while the scroll bar's thumb is dragged from the top to the
/// bottom in 10 seconds, with a move every 16 ms.
void DragPinnedFolderScrollBar(benchmark::State& state) {
    constexpr int moves = 600;
    constexpr int moveInterval = 16;
    PinnedFolder list;
    if (!list.IsListed())
        return state.SkipWithError("The folder was not listed.");
    QScrollBar& bar = *list.Area.verticalScrollBar();
    for (auto _ : state) {
        bar.setValue(0);
        QCoreApplication::processEvents();
        bar.setSliderDown(true);
        int move = 0;
        QTimer mover;
        mover.setTimerType(Qt::PreciseTimer);
        QObject::connect(&mover, &QTimer::timeout, [&] {
            bar.setSliderPosition(static_cast<int>(static_cast<qint64>(bar.maximum()) * ++move / moves));
            list.Area.repaint();
        });
        mover.start(moveInterval);
        const double longest = Testing::RunUntil([&] { return move >= moves; });
        mover.stop();
        bar.setSliderDown(false);
        state.SetIterationTime(longest / 1000);
        state.counters["longest_ms"] = longest;
    }
}
BENCHMARK(DragPinnedFolderScrollBar)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom
