/*
 * Reloads the basic properties of files that may have changed on disk. Reported files gather in a
 * waiting set, and a pass lets two seconds go by, then works through them in small batches, those
 * nearest to the current file first. Renamed files skip the wait and are reloaded in full.
 */
#include "Session/Watching/FileModificationChecker.h"

#include "Platform/Delay.h"
#include "Session/SessionFileList.h"
#include "Storage/CustomStorageFileMediaLoader.h"

#include <algorithm>

namespace Vistaloom {
namespace {

constexpr std::chrono::milliseconds QuietPeriod{2000};
constexpr std::chrono::milliseconds PauseBetweenBatches{30};
constexpr std::size_t BatchSize = 20;

// A file that has loaded nothing holds nothing that could be out of date, so it is left out.
bool HasLoadedProperties(const CustomFilePtr& file) {
    return file->BasicPropertiesLoadState() != CustomFileDataLoadState::Unloaded;
}

} // namespace

FileModificationChecker::FileModificationChecker(const Dispatcher& dispatcher, const SessionFileList& list,
                                                 CustomStorageFileMediaLoader& loader)
    : TaskOwner(dispatcher),
      list(list),
      loader(loader),
      passes(dispatcher, std::nullopt, [this] { return CheckWaitingFiles(); }) {}

void FileModificationChecker::CheckFilesForModification(const CustomFileList& files) {
    for (const CustomFilePtr& file : files) {
        if (!HasLoadedProperties(file))
            continue;
        waiting.insert(file);
        // The current file is checked at once, and it also stays among the waiting ones, so it is
        // checked again after the quiet period.
        if (file == list.CurrentFile()) {
            loader.LoadFileData(
                file, CustomFilePart::BasicProperties,
                {.Priority = CustomFileLoadDataPriority::Medium, .Refresh = CustomFileDataRefreshType::IfModified});
        }
    }
    if (!waiting.empty())
        passes.Request();
}

void FileModificationChecker::HandleRenamed(const CustomFileList& files) {
    for (const CustomFilePtr& file : files) {
        if (HasLoadedProperties(file)) {
            loader.LoadFileData(
                file, CustomFilePart::BasicProperties,
                {.Priority = CustomFileLoadDataPriority::Low, .Refresh = CustomFileDataRefreshType::Full});
        }
    }
}

Task<> FileModificationChecker::CheckWaitingFiles() {
    if (waiting.empty())
        co_return;
    co_await Delay(QuietPeriod);
    // Taken after the delay, so files reported during it join this pass. Later ones gather for the
    // next.
    CustomFileList files(waiting.begin(), waiting.end());
    waiting.clear();
    // Each batch is chosen anew, so the order follows the current file as it moves. If none drops
    // out, 45 files make batches of 20, 20 and 5 with two pauses.
    for (CustomFileList batch = TakeNearest(files); !batch.empty(); batch = TakeNearest(files)) {
        co_await loader.LoadAllBasicPropertiesAsync(std::move(batch), {.Owner = this,
                                                                       .Priority = CustomFileLoadDataPriority::Low,
                                                                       .Refresh = CustomFileDataRefreshType::IfModified,
                                                                       .WaitForRefresh = true});
        if (!files.empty())
            co_await Delay(PauseBetweenBatches);
    }
}

CustomFileList FileModificationChecker::TakeNearest(CustomFileList& files) const {
    // Files may have left the list or unloaded their properties since they were reported. This
    // must come before batchEnd is computed, since erasing invalidates iterators.
    std::erase_if(files, [&](const auto& file) { return !list.Given().Contains(file) || !HasLoadedProperties(file); });
    const int current = list.CurrentFileOrderedIndex().value_or(0);
    const auto batchEnd = files.begin() + std::ptrdiff_t(std::min(BatchSize, files.size()));
    // With the current file at 10, files at 8, 11 and 30 have distances 2, 1 and 20 and are taken
    // as 11, 8, 30. Without a current file, distances count from the start.
    std::ranges::partial_sort(files, batchEnd, {},
                              [&](const auto& file) { return std::abs(list.Ordered().IndexOf(file) - current); });
    CustomFileList batch(files.begin(), batchEnd);
    files.erase(files.begin(), batchEnd);
    return batch;
}

} // namespace Vistaloom
