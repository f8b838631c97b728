/*
 * Times sorting 100,000 file names that contain numbers, by building one key per name and then
 * comparing the keys as plain strings, so both steps are in the figure.
 */
#include "Foundation/StringWithNumbersComparer.h"

#include <algorithm>
#include <random>

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

void SortHundredThousandNames(benchmark::State& state) {
    // The fixed seed gives the same names in each run.
    std::mt19937 random(1);
    std::vector<QString> names(100'000);
    for (QString& name : names)
        name = QString("Holiday %1 IMG_%2.jpg").arg(2000 + random() % 25).arg(random() % 100'000);

    for (auto _ : state) {
        std::vector<std::string> keys(names.size());
        std::ranges::transform(names, keys.begin(), StringWithNumbersComparer::GetSortKey);
        std::ranges::sort(keys);
        benchmark::DoNotOptimize(keys);
    }
}
BENCHMARK(SortHundredThousandNames)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom
