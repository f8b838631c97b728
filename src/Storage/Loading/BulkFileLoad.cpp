/*
 * Walks a list of files in batches, loading the wanted parts of one batch one after another before
 * the next batch is queued. LoadBatch queues the requests and returns a task that a countdown
 * completes; Run awaits it and adds the batch to the unreported count. That count goes out through
 * idle-time reports along the way and a direct one at the end.
 */
#include "Storage/Loading/BulkFileLoad.h"

#include "Storage/Loading/FileLoadCountdown.h"

#include <unordered_set>

namespace Vistaloom {

BulkFileLoad::BulkFileLoad(std::shared_ptr<FileLoadScheduler> scheduler, const Dispatcher& dispatcher,
                           FileLoadOptions options, FileLoadProgressHandler progress)
    : TaskOwner(dispatcher),
      scheduler(std::move(scheduler)),
      options(std::move(options)),
      progress(std::move(progress)),
      progressReports(dispatcher, Priority::Idle, [this] { ReportProgress(); }) {}

Task<> BulkFileLoad::Run(std::vector<CustomFilePart> parts, CustomFileList files) {
    const auto shouldCancel = [this] { return options.ShouldCancel && options.ShouldCancel(); };
    if (shouldCancel())
        co_return;

    const std::size_t count = files.size();
    // 10000 files give a step and a batch of 100; 300 files give a step of 5, with the batch
    // raised to 30; 100000 give a step of 1000, with the batch held at 200.
    const std::size_t progressStep = std::max<std::size_t>(count / 100, 5);
    // Enough to keep every slot busy for most of a batch.
    const std::size_t batchSize = std::clamp<std::size_t>(progressStep, 30, 200);
    const auto plan = scheduler->Plan({std::move(files), parts, options.Owner});
    std::unordered_set<const CustomFile*> seen(count);

    for (std::size_t next = 0; next < count;) {
        if (shouldCancel()) {
            // The files not reached count as done, so the last report covers them too.
            unreported += count - next;
            break;
        }

        const std::size_t first = next;
        next = std::min(next + batchSize, count);
        const auto entries = std::span(plan->Files).subspan(first, next - first);
        std::size_t repeats = 0;
        for (CustomFilePtr& file : entries) {
            // A file listed twice is loaded and counted only once. An entry that is already null
            // is no repeat and still counts as done.
            if (file && !seen.insert(file.get()).second) {
                file.reset();
                ++repeats;
            }
        }

        bool hasWaited = false;
        for (const CustomFilePart part : parts) {
            const auto loaded = LoadBatch({entries.begin(), entries.end()}, part);
            hasWaited = hasWaited || !loaded.IsCompleted();
            co_await loaded;
        }
        unreported += entries.size() - repeats;
        if (next == count)
            break;
        if (progress && unreported >= progressStep)
            progressReports.Request();
        // If every load was complete at once, nothing has suspended the loop, so it gives up the
        // thread here itself.
        if (!hasWaited)
            co_await Yield();
    }
    ReportProgress();
}

Task<> BulkFileLoad::LoadBatch(const CustomFileList& batch, CustomFilePart part) {
    // A listener may destroy the loader, and this with it.
    const auto target = scheduler;
    // A copy, since each request gets its own callback and the member may be gone once a listener
    // has run.
    FileLoadOptions each = options;
    FileLoadCountdown countdown(each.WaitForRefresh && each.Refresh != CustomFileDataRefreshType::None);

    bool isAnyQueued = false;
    for (const CustomFilePtr& file : batch) {
        if (!file)
            continue;
        each.ImmediateLoadCallback = countdown.MakeCallback();
        // A null token means the request was answered at once; Process is needed only if some
        // request was really queued.
        isAnyQueued |= target->QueueFileData(file, part, each) != nullptr;
    }
    if (isAnyQueued)
        target->Process();
    return std::move(countdown).Finish();
}

void BulkFileLoad::ReportProgress() {
    // The handler is copied and the count zeroed before the call, so nothing is touched afterwards
    // and no file is reported twice.
    if (const auto report = progress; report && unreported != 0)
        report(static_cast<int>(std::exchange(unreported, 0)));
}

} // namespace Vistaloom
