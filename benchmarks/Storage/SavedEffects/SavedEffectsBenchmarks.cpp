#include "Imaging/Effects/BuiltInEffects.h"
#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/GroupedEffectData.h"
#include "Platform/FileCommit.h"
#include "Platform/Json.h"
#include "Platform/SystemMemory.h"
#include "Storage/SavedEffects/SavedEffectAssets.h"
#include "Storage/SavedEffects/SavedEffectFixtures.h"
#include "Storage/SavedEffects/SavedEffectsManager.h"
#include "Support/EventLoopHold.h"
#include "Support/PeakMemory.h"
#include "Support/TemporaryFolder.h"

#include <QCryptographicHash>

#include <fstream>

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

using Testing::RunUntil;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

/// A group of `count` effects of the kinds in turn, starting at `first`.
std::shared_ptr<GroupedEffectData> LiveGroup(std::size_t first, std::size_t count) {
    const auto kinds = BuiltInEffects();
    std::vector<EffectDataPtr> effects;
    for (std::size_t i = 0; i < count; ++i)
        effects.push_back(kinds[(first + i) % kinds.size()]->Create());
    auto group = std::make_shared<GroupedEffectData>();
    group->Name = QStringLiteral("Look %1").arg(first);
    group->SetEffectList(std::move(effects));
    return group;
}

/// 500 groups of 10 effects; every 50th group has a mask of 3 MB, which lies in a file of its own.
void LoadLibrary(benchmark::State& state) {
    const Testing::TemporaryFolder folder;
    GroupedSavedEffectList groups;
    for (std::size_t i = 0; i < 500; ++i) {
        auto live = LiveGroup(i, 10);
        if (i % 50 == 0) {
            EffectMaskLayerData layer;
            layer.DataType = EffectMaskDataType::BitmapA8;
            layer.DataFile.FilePath = folder.Write(std::to_string(i) + "~auto~X.qlvbin", std::string(3 << 20, 'm'));
            live->EffectList()[0]->EffectMask = std::make_shared<EffectMaskData>();
            live->EffectList()[0]->EffectMask->Layers = {layer};
        }
        groups.push_back(CreateGroupedSavedEffectData(*live));
    }
    const auto file = folder / "saved-effects.json";
    CommitFile(file, WriteJson(WriteSavedEffectsStoredData({groups, {}, {}})), NameCollisionOption::ReplaceExisting);

    for (auto _ : state) {
        const auto start = Clock::now();
        SavedEffectsManager store(file, folder / "assets");
        const Task<> load = store.EnsureLoaded();
        state.counters["longest_hold_ms"] = RunUntil([&] { return load.IsCompleted(); });
        state.SetIterationTime(Milliseconds(Clock::now() - start).count() / 1e3);
        if (store.GetSavedEffectList().size() != 500)
            state.SkipWithError("The library did not load.");
    }
}
BENCHMARK(LoadLibrary)->UseManualTime()->Unit(benchmark::kMillisecond);

/// A library that holds one group of 1.6 million effects beside a small one: the big one is left out, and the interface
/// stays free while the file is read.
void LoadLibraryWithAHugeGroup(benchmark::State& state) {
    const Testing::TemporaryFolder folder;
    const std::string huge = Testing::GroupFileText("Huge", 1'600'000);
    const auto file = folder.Write("saved-effects.json",
                                   R"({"SavedEffectList":[)" + huge + "," + Testing::GroupFileText("Small", 3) + "]}");
    for (auto _ : state) {
        SavedEffectsManager store(file, folder / "assets");
        const Task<> load = store.EnsureLoaded();
        state.counters["longest_hold_ms"] = RunUntil([&] { return load.IsCompleted(); });
        if (store.GetSavedEffectList().size() != 1 || store.LeftOutGroupCount() != 1)
            state.SkipWithError("The huge group was not left out.");
    }
}
BENCHMARK(LoadLibraryWithAHugeGroup)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

/// The text of 200 groups of 233 levels effects, 34 MB: a large library of ordinary groups, as a list's entries.
std::string LargeLibraryEntries() {
    const auto kinds = BuiltInEffects();
    const EffectDescriptor* levels = *std::ranges::find(kinds, "Levels", &EffectDescriptor::Kind);
    GroupedSavedEffectList groups;
    for (int i = 0; i < 200; ++i) {
        std::vector<EffectDataPtr> effects;
        for (int j = 0; j < 233; ++j)
            effects.push_back(levels->Create());
        GroupedEffectData live;
        live.Name = QStringLiteral("Look %1").arg(i);
        live.SetEffectList(std::move(effects));
        groups.push_back(CreateGroupedSavedEffectData(live));
    }
    const std::string list = WriteJson(WriteSavedEffectList(groups)).toStdString();
    return list.substr(1, list.size() - 2);
}

std::filesystem::path WriteLibrary(const Testing::TemporaryFolder& folder, const std::string& name,
                                   const std::string& entries) {
    const auto file = folder / name;
    CommitFile(file, QByteArray::fromStdString(R"({"SavedEffectList":[)" + entries + "]}"),
               NameCollisionOption::ReplaceExisting);
    return file;
}

/// How far memory rises above the idle figure while the library loads, in bytes, and what stays of it.
std::uint64_t PeakOfLoad(const std::filesystem::path& file, const std::filesystem::path& assets,
                         std::size_t expectedGroups, benchmark::State& state) {
    SystemMemory::ReleaseFreed();
    Testing::ResetPeakResident();
    const std::uint64_t idle = Testing::PeakResident();
    SavedEffectsManager store(file, assets);
    const Task<> load = store.EnsureLoaded();
    RunUntil([&] { return load.IsCompleted(); });
    if (store.GetSavedEffectList().size() != expectedGroups)
        state.SkipWithError("The library did not load as it should.");
    return Testing::PeakResident() - idle;
}

constexpr double Megabyte = 1 << 20;

/// The memory that the library of 200 groups takes at its peak while it loads, against the size of its file.
void LoadLargeLibrary(benchmark::State& state) {
    const Testing::TemporaryFolder folder;
    const auto file = WriteLibrary(folder, "saved-effects.json", LargeLibraryEntries());
    const auto size = static_cast<double>(std::filesystem::file_size(file));
    for (auto _ : state) {
        const auto peak = static_cast<double>(PeakOfLoad(file, folder / "assets", 200, state));
        state.counters["peak_mb"] = peak / Megabyte;
        state.counters["times_size"] = peak / size;
    }
}
BENCHMARK(LoadLargeLibrary)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

/// What a group of 1.6 million effects, 254 MB, adds to that peak, where the library leaves it out.
void LoadLargeLibraryBesideAHugeGroup(benchmark::State& state) {
    const Testing::TemporaryFolder folder;
    std::filesystem::path plain;
    std::filesystem::path withHuge;
    {
        const std::string entries = LargeLibraryEntries();
        plain = WriteLibrary(folder, "plain.json", entries);
        withHuge = WriteLibrary(folder, "with-huge.json", Testing::GroupFileText("Huge", 1'600'000) + "," + entries);
    }
    for (auto _ : state) {
        const auto without = static_cast<double>(PeakOfLoad(plain, folder / "assets", 200, state));
        const auto with = static_cast<double>(PeakOfLoad(withHuge, folder / "assets", 200, state));
        state.counters["added_peak_mb"] = std::max(0.0, with - without) / Megabyte;
        state.counters["huge_file_mb"] = static_cast<double>(std::filesystem::file_size(withHuge)) / Megabyte;
    }
}
BENCHMARK(LoadLargeLibraryBesideAHugeGroup)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

/// A library of 1.3 GiB, 8,900 groups of 1,000 effects, cut short at its end, as a disk that filled up may leave it:
/// how long its refusal takes, from the start of the read until the list starts empty and the file is kept, to be
/// moved aside whole by the next save since it is larger than the copies may come to, how far memory rises meanwhile,
/// and what stays of it.
void RefuseALargeDamagedLibrary(benchmark::State& state) {
    const Testing::TemporaryFolder folder;
    const auto file = folder / "saved-effects.json";
    {
        const std::string group = Testing::GroupFileText("Look", SavedEffectFileBounds::MaxEffectsInGroup);
        std::ofstream text(file, std::ios::binary);
        text << R"({"SavedEffectList":[)";
        for (int i = 0; i < 8'900; ++i)
            text << (i ? "," : "") << group;
        text << R"(]})";
    }
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 3);
    for (auto _ : state) {
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            if (entry.path().extension() == ".bak")
                std::filesystem::remove(entry.path());
        SystemMemory::ReleaseFreed();
        const std::uint64_t idle = SystemMemory::Usage();
        Testing::ResetPeakResident();
        const std::uint64_t before = Testing::PeakResident();
        const auto start = Clock::now();
        {
            SavedEffectsManager store(file, folder / "assets");
            const Task<> load = store.EnsureLoaded();
            state.counters["longest_hold_ms"] = RunUntil([&] { return load.IsCompleted(); });
            state.counters["refused_ms"] = Milliseconds(Clock::now() - start).count();
            const auto& failure = store.FileReadFailure();
            if (!failure || !failure->IsPastCopyBounds || !store.GetSavedEffectList().empty())
                state.SkipWithError("The damaged library was not refused and kept.");
        }
        state.counters["peak_mb"] = static_cast<double>(Testing::PeakResident() - before) / Megabyte;
        state.counters["kept_mb"] =
            std::max(0.0, static_cast<double>(SystemMemory::Usage()) - static_cast<double>(idle)) / Megabyte;
        state.counters["file_mb"] = static_cast<double>(std::filesystem::file_size(file)) / Megabyte;
    }
}
BENCHMARK(RefuseALargeDamagedLibrary)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

/// 200 groups of 233 levels effects, 34 MB as written: the memory that a rename keeps once it is saved, and how long
/// the interface waits for it.
void RenameInALargeLibrary(benchmark::State& state) {
    const Testing::TemporaryFolder folder;
    const auto file = WriteLibrary(folder, "saved-effects.json", LargeLibraryEntries());
    SavedEffectsManager store(file, folder / "assets");
    const Task<> load = store.EnsureLoaded();
    RunUntil([&] { return load.IsCompleted(); });
    int round = 0;
    for (auto _ : state) {
        const std::uint64_t before = SystemMemory::Usage();
        const GroupedSavedEffectPtr group = store.GetSavedEffectList()[round % 200];
        const GroupedSavedEffectPtr renamed = group->CloneGroup();
        renamed->Name = QStringLiteral("Renamed %1").arg(++round);
        const auto rename = store.ReplaceSavedEffect(renamed, group, false);
        state.counters["longest_hold_ms"] = RunUntil([&] { return rename.IsCompleted(); });
        if (rename.Result().Change != SavedEffectsChange::Saved)
            state.SkipWithError("The rename was not saved.");
        const double kept = static_cast<double>(SystemMemory::Usage()) - static_cast<double>(before);
        state.counters["kept_mb"] = std::max(0.0, kept) / (1 << 20);
    }
}
BENCHMARK(RenameInALargeLibrary)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

/// From live effects to the text of a file and back, for one group of every kind.
void RoundTripEveryKind(benchmark::State& state) {
    const auto live = LiveGroup(0, BuiltInEffects().size());
    for (auto _ : state) {
        const QByteArray text = WriteJson(CreateGroupedSavedEffectData(*live)->ToJson());
        const SavedEffectPtr read = ReadSavedEffect(ParseJson(text));
        benchmark::DoNotOptimize(read->CreateEffectDataWithoutFiles());
    }
}
BENCHMARK(RoundTripEveryKind)->Unit(benchmark::kMillisecond);

constexpr qsizetype MaskSize = 24'000'000;

/// A mask of 24 megapixels goes into a file of its own, named by its hash.
void StoreMask(benchmark::State& state) {
    const Testing::TemporaryFolder folder;
    auto live = std::make_shared<GroupedEffectData>();
    EffectMaskLayerData layer;
    layer.DataType = EffectMaskDataType::BitmapA8;
    layer.Data = QByteArray(MaskSize, 'a');
    live->EffectMask = std::make_shared<EffectMaskData>();
    live->EffectMask->Layers = {layer};
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const GroupedSavedEffectPtr record = CreateGroupedSavedEffectData(*live);
        state.ResumeTiming();
        EnsureAutoGeneratedAssetFiles(*record, std::to_string(++round), folder.Path(),
                                      InlineableAutoGeneratedAssetStorageOption::Auto);
        state.PauseTiming();
        std::filesystem::remove(record->EffectMask->Layers[0].DataFile.Path());
        state.ResumeTiming();
    }
}
BENCHMARK(StoreMask)->Unit(benchmark::kMillisecond);

/// What storing a mask cannot do without: hashing its bytes and committing them.
void HashAndCommitMask(benchmark::State& state) {
    const Testing::TemporaryFolder folder;
    const QByteArray bytes(MaskSize, 'a');
    for (auto _ : state) {
        benchmark::DoNotOptimize(QCryptographicHash::hash(bytes, QCryptographicHash::Md5));
        CommitFile(folder / "mask.qlvbin", bytes, NameCollisionOption::ReplaceExisting);
        state.PauseTiming();
        std::filesystem::remove(folder / "mask.qlvbin");
        state.ResumeTiming();
    }
}
BENCHMARK(HashAndCommitMask)->Unit(benchmark::kMillisecond);

/// 10,000 generated files that the library wrote, of which it uses all but 100.
void CleanUpAmongManyFiles(benchmark::State& state) {
    const Testing::TemporaryFolder folder;
    const std::filesystem::path record = folder / "written.json";
    GroupedSavedEffectList groups;
    std::vector<std::filesystem::path> written;
    for (int i = 0; i < 9900; ++i) {
        auto group = std::make_shared<GroupedSavedEffectData>();
        EffectMaskLayerData layer;
        layer.DataType = EffectMaskDataType::BitmapA8;
        layer.DataFile.FilePath = written.emplace_back(folder.Write(std::to_string(i) + "~auto~HASH.qlvbin"));
        group->EffectMask = std::make_shared<EffectMaskData>();
        group->EffectMask->Layers = {layer};
        groups.push_back(group);
    }
    RecordWrittenGeneratedAssetFiles(record, folder.Path(), written);
    for (auto _ : state) {
        state.PauseTiming();
        written.clear();
        for (int i = 0; i < 100; ++i)
            written.push_back(folder.Write("unused" + std::to_string(i) + "~auto~HASH.qlvbin"));
        RecordWrittenGeneratedAssetFiles(record, folder.Path(), written);
        state.ResumeTiming();
        if (DeleteUnusedRecordedAssetFiles(record, folder.Path(), UsedGeneratedAssetNames(groups)) != 100)
            state.SkipWithError("The clean-up missed files.");
    }
}
BENCHMARK(CleanUpAmongManyFiles)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom
