/*
 * Turns a window's requests for file parts and thumbnails into work for one shared scheduler,
 * which owns the queue and, through its budget, the decision of which media stays in memory.
 * Queueing and processing are separate steps, and the waiting and bulk calls are built on them.
 * Code that can reach listeners keeps its own reference to the scheduler, because a listener may
 * destroy the loader midway. The rest works out time limits from picture size and translates
 * withdrawals into tests on owner, part and item.
 */
#include "Storage/CustomStorageFileMediaLoader.h"

#include "Foundation/AppCustomMemoryManager.h"
#include "Storage/Loading/BulkFileLoad.h"
#include "Storage/Loading/FileLoadCountdown.h"
#include "Storage/Loading/FileLoadScheduler.h"

#include <unordered_set>

namespace Vistaloom {

using enum CustomFilePart;
using Loader = CustomStorageFileMediaLoader;
using State = CustomFileDataLoadState;

namespace {

// `CancelLoading` is left out on purpose: what such a load brings is dropped, so it must not count
// as data on its way.
bool IsLoading(State state) {
    return state == State::Loading || state == State::Refreshing;
}

bool IsLoadedOrLoading(State state) {
    return state == State::Loaded || IsLoading(state);
}

/// Adds to the options' callback one that completes the task.
Task<CustomFileDataLoadResultExtra> WaitForResult(FileLoadOptions& options) {
    // The options are changed in place, so this has to run before they are moved into a request.
    const TaskCompletionSource<CustomFileDataLoadResultExtra> delivered;
    // A refresh may first report the data at hand, marked `IsStillLoading`. With `WaitForRefresh`
    // and a refresh type other than `None`, the task passes over that report and completes with
    // the one that follows. The caller's own callback still gets both.
    const bool waitsForLast = options.WaitForRefresh && options.Refresh != CustomFileDataRefreshType::None;
    options.ImmediateLoadCallback = [delivered, waitsForLast, own = std::move(options.ImmediateLoadCallback)](
                                        const CustomFileDataLoadResultExtra& result) {
        if (!(waitsForLast && result.IsStillLoading))
            delivered.SetResult(result);
        if (own)
            own(result);
    };
    return delivered.GetTask();
}

double Megapixels(const CustomFile& file) {
    // Stands in while the basic properties are unread or give a side of zero, so that an unknown
    // picture isn't treated as a tiny one.
    constexpr double assumed = 20;
    const PixelSize size = file.GetDimensionsFromBasicMediaProperties().value_or(PixelSize());
    // Starting with 1e-6 makes the whole product floating point, so large sides can't overflow an
    // integer. A picture of 6000 by 4000 gives 24.
    return size.Width && size.Height ? 1e-6 * size.Width * size.Height : assumed;
}

/// Half as long where there is something else to try afterwards.
TimeSpan SuggestTimeout(double megapixels, bool isFallbackAllowed, double extraSeconds = 0) {
    // One second per megapixel, within 30 to 60 seconds; the share halves the rate and both
    // bounds, but not the extra seconds. 45 megapixels give 45 seconds, or 22.5 with a fallback;
    // 24 give the minimum of 30, or 15.
    const double share = isFallbackAllowed ? 0.5 : 1;
    return TimeSpan::FromSeconds(std::clamp(megapixels * share + extraSeconds, 30 * share, 60 * share));
}

} // namespace

CustomStorageFileMediaLoader::CustomStorageFileMediaLoader(const Dispatcher& dispatcher,
                                                           MediaOptionsGenerator mediaOptions)
    : CustomStorageFileMediaLoader(dispatcher, std::move(mediaOptions), AppCustomMemoryManager::AppManager()) {}

CustomStorageFileMediaLoader::CustomStorageFileMediaLoader(const Dispatcher& dispatcher,
                                                           MediaOptionsGenerator mediaOptions,
                                                           AppCustomMemoryManager& memory)
    : dispatcher(dispatcher),
      scheduler(std::make_shared<FileLoadScheduler>(*this, dispatcher, std::move(mediaOptions), memory)) {}

CustomStorageFileMediaLoader::~CustomStorageFileMediaLoader() {
    // Calls and bulk loads in progress may still share the scheduler, so dropping this reference
    // need not end it. It has to be closed explicitly, as it was given a reference to this loader.
    scheduler->Close();
}

void Loader::SetSettings(const CustomStorageFileMediaLoaderSettings& settings) {
    scheduler->Settings = settings;
}

const CustomFilePtr& Loader::CurrentFile() const {
    return scheduler->Budget().CurrentFile();
}

void Loader::SetCurrentFile(CustomFilePtr file) {
    scheduler->Budget().SetCurrentFile(std::move(file));
}

const CustomFilePtr& Loader::ExtraAllowedLoadedFile() const {
    return scheduler->Budget().ExtraAllowedLoadedFile;
}

void Loader::SetExtraAllowedLoadedFile(CustomFilePtr file) {
    scheduler->Budget().ExtraAllowedLoadedFile = std::move(file);
}

FileLoadDataToken Loader::QueueLoadFileData(const CustomFilePtr& file, CustomFilePart part, FileLoadOptions options) {
    // The temporary reference keeps the scheduler alive to the end of the call, even if an answer
    // given inside it destroys the loader.
    return HeldScheduler()->QueueFileData(file, part, std::move(options));
}

void Loader::LoadFileData(const CustomFilePtr& file, CustomFilePart part, FileLoadOptions options) {
    // Queueing can answer at once and destroy the loader, so nothing after it may touch a member;
    // the pass goes through the local reference.
    const auto held = HeldScheduler();
    if (held->QueueFileData(file, part, std::move(options)))
        held->Process();
}

Task<CustomFileDataLoadResultExtra> Loader::LoadFileDataAndWait(const CustomFilePtr& file, CustomFilePart part,
                                                                FileLoadOptions options) {
    // Must come before the request is made: a part that is already loaded is answered inside that
    // call, and a callback added later would miss it.
    auto result = WaitForResult(options);
    LoadFileData(file, part, std::move(options));
    return result;
}

FileLoadDataToken Loader::QueueLoadThumbnail(const CustomFileFolderPtr& item, LoadThumbnailDataPtr request,
                                             FileLoadOptions options) {
    return scheduler->QueueThumbnail(item, std::move(request), std::move(options));
}

void Loader::LoadThumbnail(const CustomFileFolderPtr& item, LoadThumbnailDataPtr request, FileLoadOptions options) {
    QueueLoadThumbnail(item, std::move(request), std::move(options));
    ProcessAwaitingLoadFileData();
}

Task<CustomFileDataLoadResultExtra>
Loader::LoadThumbnailAndWait(const CustomFileFolderPtr& item, LoadThumbnailDataPtr request, FileLoadOptions options) {
    auto result = WaitForResult(options);
    LoadThumbnail(item, std::move(request), std::move(options));
    return result;
}

void Loader::ProcessAwaitingLoadFileData() {
    scheduler->Process();
}

Task<> Loader::WaitForFileLoadDataToComplete(const std::vector<FileLoadDataToken>& tokens) {
    FileLoadCountdown countdown(true);
    for (const FileLoadDataToken& token : tokens) {
        // Also guards the line below against null tokens.
        if (GetActiveFileLoadDataStatus(token))
            token->Callbacks.push_back(countdown.MakeCallback());
    }
    return std::move(countdown).Finish();
}

Task<> Loader::LoadAllFileDataAsync(std::vector<CustomFilePart> parts, CustomFileList files, FileLoadOptions options,
                                    FileLoadProgressHandler progress) {
    // Lives in the coroutine's frame until the run ends, and shares the scheduler, so the loader
    // may go away meanwhile. For the same reason the parameters are taken by value.
    BulkFileLoad load(scheduler, dispatcher, std::move(options), std::move(progress));
    co_await load.Run(std::move(parts), std::move(files));
}

Task<> Loader::LoadAllBasicPropertiesAsync(CustomFileList files, FileLoadOptions options,
                                           FileLoadProgressHandler progress) {
    return LoadAllFileDataAsync({BasicProperties}, std::move(files), std::move(options), std::move(progress));
}

Task<> Loader::LoadAllExtraPropertiesAsync(CustomFileList files, FileLoadOptions options,
                                           FileLoadProgressHandler progress) {
    return LoadAllFileDataAsync({ExtraProperties}, std::move(files), std::move(options), std::move(progress));
}

Task<> Loader::LoadAllBasicAndExtraPropertiesAsync(CustomFileList files, FileLoadOptions options,
                                                   FileLoadProgressHandler progress) {
    return LoadAllFileDataAsync({BasicProperties, ExtraProperties}, std::move(files), std::move(options),
                                std::move(progress));
}

std::vector<RefreshFileDataForFileResult> Loader::RefreshFileDataForFiles(const CustomFileList& files,
                                                                          const FileLoadOptions& options,
                                                                          FileLoadOwnerKey mediaOwner) {
    // Unloading and queueing below can both run listeners, so this is tested again before each use
    // of the loader.
    const QPointer isAlive(this);
    std::vector<RefreshFileDataForFileResult> queued;
    // Walks a copy, since a listener may change the caller's list during the loop.
    for (const CustomFilePtr& file : CustomFileList(files)) {
        if (!isAlive)
            break;
        const bool isCurrent = file == CurrentFile();
        // Noted before the unload, after which the state would no longer tell that the media is to
        // be loaded again.
        const bool hadMedia = IsLoadedOrLoading(file->MediaLoadState());
        // Only the current file is shown while it is read again.
        if (hadMedia && !isCurrent)
            file->UnloadFileData(Media);

        FileLoadOptions each = options;
        if (isCurrent)
            each.Priority = CustomFileLoadDataPriority::High;
        // Requests that give no token are left out of the result.
        const auto queue = [&](CustomFilePart part) {
            if (auto token = isAlive ? QueueLoadFileData(file, part, each) : nullptr)
                queued.push_back({std::move(token), part, file});
        };
        // A file with only basic properties loaded has just those queued; one that had media gets
        // both kinds, and one with nothing loaded gets none, unless it is the current file.
        for (const auto part : {BasicProperties, ExtraProperties}) {
            if (isCurrent || hadMedia || IsLoadedOrLoading(file->GetLoadState(part)))
                queue(part);
        }
        // Set only now, so that the property requests above keep the owner from the options.
        each.Owner = mediaOwner;
        // The current file's media is queued without asking the budget for room. Other files have
        // to pass the budget, and their media requests don't appear in the returned list.
        if (isCurrent)
            queue(Media);
        else if (hadMedia && isAlive)
            LoadFileMediaIfSpace({file}, each);
    }
    if (isAlive && !queued.empty())
        ProcessAwaitingLoadFileData();
    return queued;
}

Task<> Loader::LoadFileMediaIfSpace(CustomFileList files, FileLoadOptions options) {
    // Kept across the await below, during which the loader may be destroyed; from there on only
    // this reference is used.
    const auto held = HeldScheduler();
    // Comes before the list is narrowed, so files whose media is already loaded are marked as
    // wanted too.
    held->Budget().MarkWanted(files);
    std::erase_if(files, [&](const CustomFilePtr& file) {
        const State state = file->MediaLoadState();
        // Loaded media is skipped even when a refresh is asked for; media still loading is skipped
        // only without one.
        return state == State::Loaded || (IsLoading(state) && options.Refresh == CustomFileDataRefreshType::None);
    });
    // The plan needs its own list, because `files` is cut down next to those whose size is
    // unknown. If A has its media, B has no basic properties and C has them, the plan holds B and
    // C, but only B is read first.
    const auto plan = held->Plan({files, {BasicProperties, ExtraProperties, Media}, options.Owner});

    // The room that a picture needs follows from its size.
    std::erase_if(files, [](const CustomFilePtr& file) { return file->BasicMediaProperties() != nullptr; });
    // The options are copied here, as the media requests after the wait need them again.
    if (!files.empty())
        co_await LoadAllBasicPropertiesAsync(std::move(files), options);

    // Entries of the plan can have become null during the wait.
    std::erase(plan->Files, nullptr);
    for (const CustomFilePtr& file : held->Budget().TryMakeSpaceForFileMedia(plan->Files))
        held->QueueFileData(file, Media, options);
    held->Process();
}

void Loader::CancelLoadingIfNotInList(const CustomFileList& keep, FileLoadOwnerKey owner,
                                      std::optional<CustomFilePart> part) {
    CancelLoadingIfNotInItems({keep.begin(), keep.end()}, owner, part);
}

void Loader::CancelLoadingIfNotInItems(const std::vector<CustomFileFolderPtr>& keep, FileLoadOwnerKey owner,
                                       std::optional<CustomFilePart> part) {
    std::unordered_set<const ICustomFileFolder*> kept;
    for (const auto& item : keep)
        kept.insert(item.get());
    // Items are compared by identity, and an absent `part` matches whichever part the request is
    // for. No pass is started here, so waiting requests report their cancellation when the next
    // one runs.
    scheduler->Withdraw([&](FileLoadOwnerKey itsOwner, CustomFilePart itsPart, const ICustomFileFolder* item) {
        return itsOwner == owner && part.value_or(itsPart) == itsPart && !kept.contains(item);
    });
}

void Loader::CancelAllFileDataLoading() {
    // The test matches every request; the second argument is what spares the current file's
    // running decode. The pass that follows lets waiting requests report.
    scheduler->Withdraw([](auto&&...) { return true; }, CurrentFile().get());
    scheduler->Process();
}

void Loader::UnloadMediaIfNotInList(const CustomFileList& keep) {
    // Works on a list of its own, so unloading can't disturb the loop, and the records stay alive
    // through it.
    CustomFileList unwanted = scheduler->Budget().GetMediaFilesLoadingOrLoaded();
    std::erase_if(unwanted, [&](const CustomFilePtr& file) { return std::ranges::find(keep, file) != keep.end(); });
    for (const CustomFilePtr& file : unwanted)
        file->UnloadFileData(Media);
}

void Loader::UnloadAllDataForFile(const CustomFilePtr& file) {
    // The caller may hold the record only through the budget, which forgets it here.
    const CustomFilePtr held = file; // NOLINT(performance-unnecessary-copy-initialization)
    scheduler->Budget().Forget(held);
    held->UnloadAllFileData();
}

void Loader::TryMakeSpace(std::int64_t spaceNeeded, bool keepCurrentFile) {
    HeldScheduler()->Budget().TryMakeSpace(spaceNeeded, keepCurrentFile);
}

void Loader::ReduceMemoryUsageToLimit(std::int64_t newLimit) {
    HeldScheduler()->Budget().EnforceLimits(nullptr, newLimit);
}

std::int64_t Loader::DesiredMemoryRemaining() const {
    return scheduler->Budget().DesiredMemoryRemaining();
}

CustomFileList Loader::GetLoadedMediaFiles() const {
    return scheduler->Budget().GetLoadedMediaFiles();
}

bool Loader::IsLoadingFileData() const {
    return scheduler->IsLoading();
}

bool Loader::IsFileDataAwaitingLoad(const CustomFilePtr& file, CustomFilePart part, FileLoadOwnerKey owner,
                                    CustomFileLoadDataPriority minPriority, CustomFileDataRefreshType minRefresh,
                                    bool requireShouldCancelIsNull) const {
    return scheduler->FindWaiting(*file, part, owner, minPriority, minRefresh, requireShouldCancelIsNull) != nullptr;
}

std::optional<FileLoadDataStatus> Loader::GetActiveFileLoadDataStatus(const FileLoadDataToken& token) {
    // Null tokens and completed requests look the same to the caller: neither has a status.
    return token && token->Status != FileLoadDataStatus::Complete ? std::optional(token->Status) : std::nullopt;
}

TimeSpan Loader::GetSuggestedMediaSystemPreviewTimeout(const CustomFile& file) {
    // Something else can be tried after a preview, so the limit is 15 to 30 seconds; the fallback
    // below gets 30 to 60.
    return SuggestTimeout(Megapixels(file), true);
}

TimeSpan Loader::GetSuggestedMediaSystemFallbackTimeout(const CustomFile& file) {
    return SuggestTimeout(Megapixels(file), false);
}

TimeSpan Loader::GetSuggestedSystemThumbnailTimeout(const ICustomFileFolder& item, bool isFallbackAllowed) {
    constexpr double videoSeconds = 5;
    // Gives null for a folder, which is then timed as one megapixel and so gets the minimum of 30
    // seconds, or 15 with a fallback.
    const auto* file = dynamic_cast<const CustomFile*>(&item);
    // The video seconds matter only above the minimum: 7680 by 4320 gives about 33.2 + 5 = 38.2
    // seconds, or 21.6 with a fallback, while 1920 by 1080 stays at 30 or 15.
    return file ? SuggestTimeout(Megapixels(*file), isFallbackAllowed, file->IsVideo() ? videoSeconds : 0)
                : SuggestTimeout(1, isFallbackAllowed);
}

} // namespace Vistaloom
