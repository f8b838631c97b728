#include "CoreComponents/Layout/ScrollArea.h"
#include "QuickAccessItemsComponents/QuickAccessItemsListView.h"
#include "Settings/Lists/QuickAccessItemsManager.h"
#include "Support/Workspace/TestWorkspace.h"

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

/// One step of scrolling, painted, through a pinned folder of 10,000 photos whose thumbnails are still loading.
void ScrollPinnedFolder(benchmark::State& state) {
    Testing::TestWorkspace app;
    const std::string photo = Testing::MakeJpeg({.Size = {320, 240}});
    for (int number = 0; number < 10'000; ++number)
        app.Folder.Write("img" + std::to_string(number) + ".jpg", photo);
    QuickAccessItemsManager list;
    list.AddItem(
        {.ItemType = QuickAccessItemType::FolderContents, .Folder = StorageFolder::FromPath(app.Folder.Path())});

    auto* view = new QuickAccessItemsListView(app.Workspace, list);
    ScrollArea area(view, &app.Window);
    area.resize(380, 640);
    area.show();
    if (!Testing::WaitUntil([&] { return area.verticalScrollBar()->maximum() > 600'000; }))
        return state.SkipWithError("The folder was not listed.");

    QScrollBar& bar = *area.verticalScrollBar();
    for (auto _ : state) {
        bar.setValue((bar.value() + static_cast<int>(state.range(0))) % bar.maximum());
        QCoreApplication::processEvents();
        area.repaint();
    }
}
BENCHMARK(ScrollPinnedFolder)->Arg(60)->Arg(5000)->Iterations(300)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom
