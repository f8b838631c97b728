/*
 * Turns the chosen order into a permutation of a snapshot of the list, then hands both to the
 * list. Order() picks a Sort overload by the type of the key: paths are keyed on the pool during
 * the sort, file status is read there in batches, and record keys may wait for the media loader
 * first. Reading lowers a shared progress and heeds the cancellation that Order() renews.
 */
#include "Session/Ordering/SessionFileOrderer.h"

#include "Platform/Pool.h"
#include "Platform/StorageItem.h"
#include "Session/SessionFileList.h"
#include "Storage/CustomStorageFileMediaLoader.h"

#include <deque>

namespace Vistaloom {
namespace {

Task<Permutation> SortOnPool(std::vector<NumericKey> keys, bool descending) {
    return RunOnPool([keys = std::move(keys), descending] { return SortByNumber(keys, descending); });
}

} // namespace

SessionFileOrderer::SessionFileOrderer(const Dispatcher& dispatcher, SessionFileList& list,
                                       CustomStorageFileMediaLoader& loader)
    : TaskOwner(dispatcher),
      list(list),
      loader(loader),
      running([this] {
          // With 1,000 files this sets progress to 1,000 of 1,000 at the start and to zero of zero
          // at the end, before listeners are told.
          const int count = IsOrdering() ? int(this->list.Given().Size()) : 0;
          progress = {count, count};
          Q_EMIT IsOrderingChanged();
      }),
      orderings(dispatcher, std::nullopt, [this] { return Order(); }) {}

Task<> SessionFileOrderer::Order() {
    const FileOrder* order = FindFileOrder(settings.Order);
    if (list.Given().IsEmpty() || (!order && list.IsInGivenOrder()))
        co_return;
    const bool descending = order && order->Descending == settings.Order;
    // Renewed here so that a Cancel() meant for an earlier ordering does not cut this one short.
    cancellation = {};
    const auto ordering = running.GetDeferral();
    if (!order) {
        list.RestoreGivenOrder();
        co_return;
    }

    // A short list could otherwise be sorted inside the call that asks for it, or not, as the pool happens to be quick.
    co_await Yield();
    // Equal keys keep the order they start in: from the given list, two files of one size come out
    // as given; from the ordered list, as the last ordering left them.
    const IndexedFileList& start = order->EqualKeys == FileOrder::Ties::AsGiven ? list.Given() : list.Ordered();
    // The list may change during the awaits below, while the permutation's positions refer to this
    // copy.
    const auto files = std::make_shared<const CustomFileList>(start.Files());
    const Permutation permutation =
        co_await std::visit([&](auto key) { return Sort(files, key, descending); }, order->Key);
    // Clears what is left: path keys report nothing on the way, so they go from the full count to
    // zero here.
    ReportPrepared(progress.Remaining);
    list.SetOrder(*files, permutation);
}

Task<Permutation> SessionFileOrderer::Sort(std::shared_ptr<const CustomFileList> files, PathKey key, bool descending) {
    return RunOnPool([items = StorageFilesOf(*files), key, descending, allowForNumbers = settings.AllowForNumbers] {
        const auto textOf = [&](std::size_t index) { return key.Of(items[index]->PathBytes()); };
        return SortByText(items.size(), textOf, allowForNumbers, descending);
    });
}

Task<Permutation> SessionFileOrderer::Sort(std::shared_ptr<const CustomFileList> files, StatusKey key,
                                           bool descending) {
    // In batches on the pool, so that a slow disk shows progress and never blocks the threads that compute.
    constexpr std::size_t BatchSize = 512;
    constexpr std::size_t BatchesAtOnce = 8;
    const CancellationToken token = cancellation.Token();
    std::vector<NumericKey> keys;
    keys.reserve(files->size());
    std::deque<Task<std::vector<NumericKey>>> batches;
    // Batches are awaited in the order in which they started, so keys line up with files. 5,000
    // files make nine batches of 512 and one of 392: eight start at once, and each one consumed
    // makes room for another.
    for (std::size_t next = 0; keys.size() < files->size();) {
        for (; next < files->size() && batches.size() < BatchesAtOnce; next += BatchSize) {
            const auto batch = std::span(*files).subspan(next, std::min(BatchSize, files->size() - next));
            batches.push_back(RunOnPool([items = StorageFilesOf(batch), key, token] {
                std::vector<NumericKey> read;
                for (const StorageFilePtr& item : items) {
                    const auto status = token.IsCancellationRequested() ? std::nullopt : TryGetFileStatus(item->Path());
                    // A file that cannot be read, or is skipped after a cancel, still needs a key
                    // at its position; -1 sorts it before keys of zero or more when ascending.
                    read.push_back(status ? key.Of(*status) : -1);
                }
                return read;
            }));
        }
        const auto read = co_await std::move(batches.front());
        batches.pop_front();
        keys.insert(keys.end(), read.begin(), read.end());
        ReportPrepared(int(read.size()));
        // Batches that are ready do not suspend, and a warm cache keeps them all ready.
        if (keys.size() / BatchSize % BatchesAtOnce == 0)
            co_await Yield();
    }
    co_return co_await SortOnPool(std::move(keys), descending);
}

Task<Permutation> SessionFileOrderer::Sort(std::shared_ptr<const CustomFileList> files, RecordKey key,
                                           bool descending) {
    if (key.Loaded != RecordKey::Needs::Nothing) {
        std::vector parts{CustomFilePart::BasicProperties};
        if (key.Loaded == RecordKey::Needs::ExtraProperties)
            parts.push_back(CustomFilePart::ExtraProperties);
        FileLoadOptions options;
        options.Owner = this;
        // The token is taken now, since the next ordering replaces the member it comes from.
        options.ShouldCancel = [token = cancellation.Token()] { return token.IsCancellationRequested(); };
        co_await loader.LoadAllFileDataAsync(std::move(parts), *files, std::move(options),
                                             [self = QPointer(this)](int count) {
                                                 if (self)
                                                     self->ReportPrepared(count);
                                             });
    }
    std::vector<NumericKey> keys;
    keys.reserve(files->size());
    for (const CustomFilePtr& file : *files)
        keys.push_back(key.Of(*file));
    co_return co_await SortOnPool(std::move(keys), descending);
}

// The count dates from the start of the ordering and the snapshot from after a yield, so more
// files may be reported than were counted: 100 left and 512 reported gives 0.
void SessionFileOrderer::ReportPrepared(int count) {
    progress.Remaining = std::max(0, progress.Remaining - count);
    Q_EMIT ProgressMade();
}

} // namespace Vistaloom
