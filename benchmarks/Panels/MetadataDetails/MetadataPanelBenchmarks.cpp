// The metadata panel: opening it on a camera JPEG, holding Right through photos with it open, and with 10,000 rows a
// search over them, the fill of the shown list and the CSV.
#include "MetadataDetailsPanelComponents/MetadataItemLayoutController.h"
#include "Panels/MetadataDetails/MetadataCsv.h"
#include "Panels/MetadataDetails/MetadataDetailsPanel.h"
#include "Panels/MetadataDetails/MetadataEntryList.h"
#include "Support/EventLoopHold.h"
#include "Support/Features/EveryFeature.h"
#include "Support/Media/MetadataFixtures.h"
#include "Support/TemporaryFolder.h"
#include "Support/Workspace/TestWorkspace.h"
#include "Workspace/Navigation/WorkspaceMediaNavigationManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>

#include <fstream>

#include <benchmark/benchmark.h>

namespace Vistaloom::Testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr QRect panelArea(1220, 0, 700, 1080);

std::shared_ptr<const MetadataSubBlockList> TenThousandRows() {
    MetadataSubBlockList blocks;
    for (int b = 0; b < 10; ++b) {
        auto block = std::make_shared<MetadataSubBlockViewModel>(CustomMetadataSubBlockFormat::Ifd);
        block->SetSubBlockPath(QStringList{"APP1", QStringLiteral("Block %1").arg(b)});
        auto rows = std::make_shared<MetadataItemViewModelList>();
        for (int i = 0; i < 1000; ++i) {
            auto row = std::make_shared<MetadataItemViewModel>();
            row->SetId(QString::number(1000 * b + i));
            row->SetFriendlyName(i % 100 == 0 ? QStringLiteral("GPS item %1").arg(i)
                                              : QStringLiteral("Item %1").arg(i));
            row->SetValue(QStringLiteral("A value of some length, number %1").arg(i));
            row->SetRawValue(QString::number(i * 7));
            rows->push_back(row);
        }
        block->SetMetadataItems(rows);
        blocks.push_back(block);
    }
    return std::make_shared<const MetadataSubBlockList>(std::move(blocks));
}

Task<> MarkWhenDone(Task<> run, bool& done) {
    co_await run;
    done = true;
}

bool HasRows(const MetadataDetailsPanel& panel) {
    const MetadataEntryModel& model = panel.Entries();
    for (int i = 0; i < model.rowCount(); ++i)
        if (model.Entry(i)->EntryType == MetadataEntry::Type::Row)
            return true;
    return false;
}

/// From the request to the first rows of a camera JPEG on screen, the panel made on first use as Alt+J makes it.
void AltJToFirstRows(benchmark::State& state) {
    TestWorkspace app({1920, 1080});
    std::ofstream(app.Folder / "camera.jpg", std::ios::binary) << CameraJpeg();
    app.OpenFolder();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        MetadataDetailsPanel panel({app.Workspace, EveryFeature()});
        panel.setParent(&app.Window);
        panel.setGeometry(panelArea);
        panel.show();
        panel.Open();
        RunUntil([&] { return HasRows(panel); });
        panel.repaint();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(AltJToFirstRows)->UseManualTime()->Unit(benchmark::kMillisecond);

/// Right held through 50 photos at the keyboard's 25 a second with the panel open: how many reads each photo cost,
/// whether the list ends with the last photo's rows only, and the longest hold of the interface.
void HeldRightThroughFiftyPhotos(benchmark::State& state) {
    constexpr int count = 50;
    for (auto _ : state) {
        TestWorkspace app({1920, 1080});
        for (int i = 1; i <= count; ++i)
            std::ofstream(app.Folder / QStringLiteral("img%1.jpg").arg(i, 2, 10, QChar('0')).toStdString(),
                          std::ios::binary)
                << CameraJpeg();
        app.OpenFolder();
        MetadataDetailsPanel panel({app.Workspace, EveryFeature()});
        panel.setParent(&app.Window);
        panel.setGeometry(panelArea);
        panel.show();
        panel.Open();
        RunUntil([&] { return !panel.IsLoading() && HasRows(panel); });

        // Every published container is one read of a file.
        std::set<const void*> containers{panel.ImageController().ViewModel().ContainerMetadata.get()};
        QObject::connect(&panel.ImageController().ViewModel(), &ImageMetadataDetailsViewModel::Changed, [&] {
            if (const auto* container = panel.ImageController().ViewModel().ContainerMetadata.get())
                containers.insert(container);
        });
        double longest = 0;
        for (int i = 1; i < count; ++i) {
            app.Workspace.Navigation().ShowNextPicture();
            const auto next = Clock::now() + std::chrono::milliseconds(40);
            longest = std::max(longest, RunUntil([&] { return Clock::now() >= next; }));
        }
        longest = std::max(longest, RunUntil([&] { return !panel.IsLoading() && HasRows(panel); }));

        // No row of another photo's read is left.
        const auto& shownContainer = panel.ImageController().ViewModel().ContainerMetadata;
        const auto& shownFrame = panel.ImageController().ViewModel().FrameMetadata;
        std::set<const MetadataSubBlockViewModel*> current;
        for (const auto* section : {static_cast<const MetadataSectionBlocks*>(shownContainer.get()),
                                    static_cast<const MetadataSectionBlocks*>(shownFrame.get())})
            if (section && section->MetadataSubBlocks)
                for (const auto& block : *section->MetadataSubBlocks)
                    current.insert(block.get());
        int stale = 0;
        for (int i = 0; i < panel.Entries().rowCount(); ++i)
            if (const auto* entry = panel.Entries().Entry(i); entry->Block && !current.contains(entry->Block.get()))
                ++stale;
        state.counters["reads_per_photo"] = double(containers.size()) / count;
        state.counters["stale_rows"] = stale;
        state.counters["longest_hold_ms"] = longest;
    }
}
BENCHMARK(HeldRightThroughFiftyPhotos)->Iterations(1)->Unit(benchmark::kMillisecond);

void SearchTenThousandRows(benchmark::State& state) {
    const auto blocks = TenThousandRows();
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(MetadataDetailsLists::ApplyFilter(blocks, "gps"));
        benchmark::DoNotOptimize(MetadataDetailsLists::ApplyFilter(blocks, ""));
    }
}
BENCHMARK(SearchTenThousandRows)->Unit(benchmark::kMillisecond);

/// Every batch of the fill into a shown list of 700 by 1000 pixels that scrolls as the panel's does; the figure is
/// the longest hold of the interface, the list shown and painted before the first batch. On a busy machine the
/// clock's figure also holds the waits for a core, which the thread's own figure leaves out.
void FillTenThousandRows(benchmark::State& state) {
    const auto blocks = TenThousandRows();
    EventLoopHolds longest;
    for ([[maybe_unused]] auto _ : state) {
        MetadataItemLayoutController layout;
        MetadataEntryModel model;
        QListView view;
        view.setItemDelegate(new MetadataEntryDelegate(layout, &view));
        view.setModel(&model);
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        view.setResizeMode(QListView::Adjust);
        view.setSelectionMode(QAbstractItemView::NoSelection);
        view.resize(700, 1000);
        view.show();
        RunUntil([&] { return view.isVisible(); });
        view.repaint();
        bool done = false;
        MarkWhenDone(
            MetadataDetailsLists::Fill(
                blocks,
                [&](std::vector<MetadataShownEntry> batch) { model.AppendShown(MetadataSection::Container, batch); },
                [] { return false; }),
            done);
        longest = RunUntilMeasured([&] { return done; });
    }
    state.counters["longest_hold_ms"] = longest.WallMilliseconds;
    state.counters["longest_hold_thread_ms"] = longest.ThreadMilliseconds;
}
BENCHMARK(FillTenThousandRows)->Iterations(1)->Unit(benchmark::kMillisecond);

void CsvOfTenThousandRows(benchmark::State& state) {
    std::vector<QStringList> table;
    const auto blocks = TenThousandRows();
    for (const auto& block : *blocks)
        for (const auto& row : *block->MetadataItems())
            table.push_back(
                {row->Id(), row->FriendlyName(), row->Units(), row->Value(), row->RawValue(), row->Schema()});
    const TemporaryFolder folder;
    const auto shown = folder.Write("photo.jpg", "photo");
    for ([[maybe_unused]] auto _ : state) {
        auto copy = table;
        PadMetadataTable(copy);
        SaveMetadataFile(folder / "metadata.csv", shown, MetadataTableToCsv(copy));
    }
}
BENCHMARK(CsvOfTenThousandRows)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom::Testing
