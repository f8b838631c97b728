// The metadata panel with 10,000 rows: a search over them, one batch of the fill into the shown list, and the CSV.
#include "MetadataDetailsPanelComponents/MetadataItemLayoutController.h"
#include "Panels/MetadataDetails/MetadataCsv.h"
#include "Panels/MetadataDetails/MetadataEntryList.h"
#include "Support/TemporaryFolder.h"

#include <QApplication>
#include <QListView>

#include <benchmark/benchmark.h>

namespace Vistaloom::Testing {
namespace {

using Clock = std::chrono::steady_clock;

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

void SearchTenThousandRows(benchmark::State& state) {
    const auto blocks = TenThousandRows();
    for ([[maybe_unused]] auto _ : state) {
        benchmark::DoNotOptimize(MetadataDetailsLists::ApplyFilter(blocks, "gps"));
        benchmark::DoNotOptimize(MetadataDetailsLists::ApplyFilter(blocks, ""));
    }
}
BENCHMARK(SearchTenThousandRows)->Unit(benchmark::kMillisecond);

/// Every batch of the fill into a shown list of 800 by 1000 pixels; the figure is the longest one.
void FillTenThousandRows(benchmark::State& state) {
    const auto blocks = TenThousandRows();
    const auto batches = MetadataDetailsLists::Batches(*blocks);
    double longest = 0;
    for ([[maybe_unused]] auto _ : state) {
        MetadataItemLayoutController layout;
        MetadataEntryModel model;
        QListView view;
        view.setItemDelegate(new MetadataEntryDelegate(layout, &view));
        view.setModel(&model);
        view.resize(800, 1000);
        view.show();
        for (const auto& batch : batches) {
            const auto start = Clock::now();
            model.AppendShown(MetadataSection::Container, batch);
            QApplication::processEvents();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    state.counters["longest_hold_ms"] = longest;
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
