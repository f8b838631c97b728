/*
 * Keeps a cache of thumbnails in step with the items a list wants. Each change of settings or
 * wanted items ends in `StartLoads`, which queues what is missing or outdated up to a limit for
 * each kind; `Finish` stores the result and calls `StartLoads` again, so the queue feeds itself
 * until nothing is left. An item has at most one load in `loads` and one entry in `entries`, which
 * `entryOf` indexes. The order of `entries` decides what `MakeSpace` releases first, and
 * `AddBytes` keeps the shared memory count in line.
 */
#include "Storage/Thumbnails/ThumbnailScheduler.h"

#include "Foundation/AppCustomMemoryManager.h"
#include "Storage/CustomStorageFileMediaLoader.h"

#include <ranges>

namespace Vistaloom {

namespace {

/// As many as the loader runs at once, so that a change of order takes effect with the next load.
constexpr int maxLoadingOfEachKind = 4;
constexpr std::size_t maxThumbnails = 10000;
constexpr std::int64_t maxBytes = 64 << 20;

// Null for a folder, which therefore never counts as changed.
std::shared_ptr<const BasicMediaProperties> PropertiesOf(const ICustomFileFolder& item) {
    const auto* file = dynamic_cast<const CustomFile*>(&item);
    return file ? file->BasicMediaProperties() : nullptr;
}

// Without both sets of properties nothing can be compared, and the thumbnail counts as current.
// Otherwise it would be loaded again after every load.
bool HasChanged(const BasicMediaProperties* before, const BasicMediaProperties* now) {
    return before && now &&
           (before->DateModified != now->DateModified || before->FileSize != now->FileSize ||
            before->Orientation != now->Orientation);
}

} // namespace

ThumbnailScheduler::ThumbnailScheduler(CustomStorageFileMediaLoader& loader)
    : ThumbnailScheduler(loader, AppCustomMemoryManager::AppManager()) {}

ThumbnailScheduler::ThumbnailScheduler(CustomStorageFileMediaLoader& loader, AppCustomMemoryManager& memory)
    : loader(loader), memory(memory) {}

ThumbnailScheduler::~ThumbnailScheduler() {
    loader.CancelLoadingIfNotInItems({}, this);
    // Gives back to the shared count what the entries still hold.
    AddBytes(-bytesHeld);
}

void ThumbnailScheduler::SetSettings(const ThumbnailSchedulerSettings& value) {
    // The exchange stores the new value and returns the old one, so equal settings end here with
    // nothing made again.
    if (std::exchange(settings, value) == value)
        return;
    // Outdated entries stay in place, so `Find` still returns the old picture until a new one
    // replaces it.
    for (Entry& entry : entries)
        entry.IsOutdated = true;
    // The result of a load made with the old settings is thrown away in `Finish`, even if it
    // succeeds.
    for (auto& [item, load] : loads)
        load.IsOutdated = true;
    loader.CancelLoadingIfNotInItems({}, this);
    StartLoads();
}

void ThumbnailScheduler::SetWanted(std::vector<CustomFileFolderPtr> items) {
    wanted = std::move(items);
    // Each splice moves an entry to the front, so going backwards leaves them in wanted order: for
    // A, B, first B moves, then A, and the list starts with A, B. Splicing keeps the iterators in
    // `entryOf` valid.
    for (const auto& item : std::views::reverse(wanted)) {
        if (const auto found = entryOf.find(item.get()); found != entryOf.end())
            entries.splice(entries.begin(), entries, found->second);
    }
    if (!loads.empty())
        loader.CancelLoadingIfNotInItems(wanted, this);
    StartLoads();
}

const LoadedThumbnail* ThumbnailScheduler::Find(const ICustomFileFolder& item) const {
    const auto found = entryOf.find(&item);
    return found == entryOf.end() ? nullptr : &found->second->Result;
}

void ThumbnailScheduler::Refresh(const ICustomFileFolder& item) {
    if (const auto found = entryOf.find(&item); found != entryOf.end())
        found->second->IsOutdated = true;
    // A running load may have read the file before the change. Its result is dropped, and `Finish`
    // then starts another if the item is still wanted.
    if (const auto found = loads.find(&item); found != loads.end())
        found->second.IsOutdated = true;
    StartLoads();
}

void ThumbnailScheduler::RetryFailed() {
    // A failure is kept as an entry with a null image, which prevents endless retries until it is
    // marked here.
    for (Entry& entry : entries)
        entry.IsOutdated |= entry.Result.Image.isNull();
    StartLoads();
}

void ThumbnailScheduler::ReleaseIf(const std::function<bool(const CustomFileFolderPtr&)>& isGone) {
    std::erase_if(wanted, isGone);
    for (auto entry = entries.begin(); entry != entries.end();)
        entry = isGone(entry->Item) ? Release(entry) : std::next(entry);
}

void ThumbnailScheduler::MakeSpace(std::int64_t bytes) {
    if (entries.empty())
        return;
    // The budget shrinks when memory is short. With 50 MiB held, 10 MiB remaining and 20 MiB asked
    // for, the limit is 40 MiB, so 10 MiB must go.
    const std::int64_t limit = std::min(maxBytes, bytesHeld + memory.MemoryRemaining() - bytes);
    while (!entries.empty() && (bytesHeld > limit || entries.size() > maxThumbnails)) {
        // The wanted ones are at the front, so only they are left.
        if (std::ranges::find(wanted, entries.back().Item) != wanted.end())
            break;
        Release(std::prev(entries.end()));
    }
}

// An item that is loading never needs a second load, even when the running one is outdated, since
// `loads` has room for one per item.
bool ThumbnailScheduler::NeedsLoad(const ICustomFileFolder& item) const {
    if (loads.contains(&item))
        return false;
    const auto found = entryOf.find(&item);
    return found == entryOf.end() || found->second->IsOutdated ||
           HasChanged(found->second->Properties.get(), PropertiesOf(item).get());
}

void ThumbnailScheduler::StartLoads() {
    if (settings.Width.value_or(0) <= 0 && settings.Height.value_or(0) <= 0)
        return;

    // Indexed by `IsSystemThumbnail`, so 0 counts the app's own kind and 1 the system's.
    std::array<int, 2> loadingOfKind{};
    for (const auto& [item, load] : loads)
        ++loadingOfKind[load.IsSystemThumbnail];

    const LoadThumbnailData kindProbe{.ThumbnailType = settings.ThumbnailType,
                                      .PreserveAnimatedBitmaps = settings.PreserveAnimatedBitmaps};
    bool hasQueued = false;
    for (const auto& item : wanted) {
        if (!NeedsLoad(*item))
            continue;
        const bool isSystemThumbnail = item->GetPreferSystemThumbnail(kindProbe);
        // Goes on rather than stopping, so that a full kind does not hold up the other. With four
        // system thumbnails loading, a fifth waits, but an app-made one behind it can start.
        if (loadingOfKind[isSystemThumbnail] >= maxLoadingOfEachKind)
            continue;

        ++loadingOfKind[isSystemThumbnail];
        // The properties are recorded before the load, so a file that changes meanwhile differs
        // from them later and is loaded again.
        loads[item.get()] = {PropertiesOf(*item), isSystemThumbnail};
        // The load may end after the scheduler is gone, hence the guarded pointer. Holding `item`
        // also keeps the raw pointer that serves as key in `loads` valid.
        const auto finish = [self = QPointer(this), item](const CustomFileDataLoadResultExtra& result) {
            if (self)
                self->Finish(item, result);
        };
        loader.QueueLoadThumbnail(
            item, MakeRequest(*item),
            {.Owner = this, .Priority = CustomFileLoadDataPriority::Medium, .ImmediateLoadCallback = finish});
        hasQueued = true;
    }
    // Last, since withdrawn requests report from inside it.
    if (hasQueued)
        loader.ProcessAwaitingLoadFileData();
}

LoadThumbnailDataPtr ThumbnailScheduler::MakeRequest(const ICustomFileFolder& item) const {
    auto request = std::make_shared<LoadThumbnailData>(LoadThumbnailData{
        .Width = settings.Width,
        .Height = settings.Height,
        .InterpolationMode = settings.InterpolationMode,
        .ThumbnailType = settings.ThumbnailType,
        .DoNotTranscodeToSaveSpace = settings.MaxQuality,
        .UseRawPreviews = settings.UseRawPreviews,
        .PreserveAnimatedBitmaps = settings.PreserveAnimatedBitmaps,
        .OwnerKey = this,
    });
    // A file that cannot load a canvas virtual bitmap keeps the request's default profiles;
    // folders and other files get those of the settings.
    if (const auto* file = dynamic_cast<const CustomFile*>(&item); !file || file->CanLoadCanvasVirtualBitmap()) {
        request->OutputColorProfile = settings.OutputColorProfile;
        request->InputImageFallbackColorProfile = settings.InputImageFallbackColorProfile;
        request->InputImageUseEmbeddedProfile = settings.InputImageUseEmbeddedProfile;
    }
    if (timesOut) {
        // The desktop is given less time where the other kind of thumbnail can follow.
        const bool hasFallback = item.GetShouldUseSystemThumbnailAsFallback(*request, std::nullopt).has_value();
        request->SystemThumbnailTimeout =
            CustomStorageFileMediaLoader::GetSuggestedSystemThumbnailTimeout(item, hasFallback);
    }
    return request;
}

void ThumbnailScheduler::Finish(const CustomFileFolderPtr& item, const CustomFileDataLoadResultExtra& result) {
    // Taken out first, so that `NeedsLoad` can consider the item again. The entry must exist, so
    // each queued load may report only once.
    const Load load = loads.extract(item.get()).mapped();
    // What was stopped may have failed for that very reason.
    const bool isWanted = std::ranges::find(wanted, item) != wanted.end();
    // A success is kept even for an item no longer wanted, for a quick return. An error is kept
    // only for a wanted one, and a result from outdated settings never.
    const bool isKept = !load.IsOutdated && (result.IsSuccess() || (result.IsError() && isWanted));
    if (isKept) {
        // The old entry goes before the new one is added, or its bytes would stay counted and its
        // list node would lose its index.
        if (const auto previous = entryOf.find(item.get()); previous != entryOf.end())
            Release(previous->second);
        const LoadThumbnailData& made = *result.ThumbnailData;
        // A thumbnail that is no longer wanted goes to the back, where `MakeSpace` looks first.
        entryOf[item.get()] = entries.insert(isWanted ? entries.begin() : entries.end(),
                                             {item, {made.ImageSource, made.Animation}, load.Properties});
        AddBytes(made.ImageSource.sizeInBytes());
        MakeSpace(loader.DesiredMemoryRemaining());
    }
    StartLoads();
    // Raised last, when the entry is stored and further loads have started, because a receiver may
    // call the scheduler again.
    if (isKept && isWanted)
        Q_EMIT ThumbnailLoaded(item);
}

ThumbnailScheduler::Entries::iterator ThumbnailScheduler::Release(Entries::iterator entry) {
    // The size and the key are read from the entry, so it is erased from the list last.
    AddBytes(-entry->Result.Image.sizeInBytes());
    entryOf.erase(entry->Item.get());
    return entries.erase(entry);
}

void ThumbnailScheduler::AddBytes(std::int64_t amount) {
    bytesHeld += amount;
    memory.AddMemoryUsed(amount);
}

} // namespace Vistaloom
