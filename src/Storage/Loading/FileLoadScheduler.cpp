/*
 * Carries requests from the queue through their loads to their results. Process runs passes, which
 * settle what needs no load and start what the limits admit. HandleResult takes the outcome, be it
 * from a load, from a waiting request or from a file that had the answer at once, and reports it
 * as partial, retries or completes it. Completion wakes other requests for the same file and can
 * bring on the next pass. Callbacks and signals run in the midst of this and may close the
 * scheduler, which is why `loader` is tested again after them.
 */
#include "Storage/Loading/FileLoadScheduler.h"

#include "Imaging/Core/FileTypeHelper.h"
#include "Platform/Delay.h"
#include "Platform/NeverAtOnce.h"
#include "Platform/UnhandledException.h"
#include "Storage/Loading/FileLoadLimits.h"
#include "Storage/Loading/FileLoadRetries.h"
#include "Storage/Loading/FilePartLoad.h"

namespace Vistaloom {

using enum CustomFilePart;
using Place = FileLoadQueue::Place;

namespace {

FileLoadRequestPtr MakeRequest(CustomFilePart part, FileLoadOptions options) {
    auto request = std::make_shared<FileLoadRequest>();
    request->Part = part;
    // The callback is moved out of the options, so that copies of them, made for a prerequisite or
    // for the load after a preview, do not call it a second time.
    if (options.ImmediateLoadCallback)
        request->Callbacks.push_back(std::exchange(options.ImmediateLoadCallback, nullptr));
    request->Options = std::move(options);
    return request;
}

} // namespace

// The budget is handed `running`, which is declared before it and so is constructed first. The
// scheduler must be owned by a shared_ptr by the time of its first pass, because Process calls
// shared_from_this.
FileLoadScheduler::FileLoadScheduler(CustomStorageFileMediaLoader& loader, const Dispatcher& dispatcher,
                                     CustomStorageFileMediaLoader::MediaOptionsGenerator mediaOptions,
                                     AppCustomMemoryManager& memory)
    : loader(&loader),
      mediaOptions(std::move(mediaOptions)),
      budget(memory, running),
      idlePasses(dispatcher, Priority::Idle, [this] { Process(); }) {}

void FileLoadScheduler::Close() {
    // Cleared before any load is stopped, so that a result which stopping brings about is dropped
    // at the top of HandleResult.
    loader = nullptr;
    FileLoadRequestList requests = queue.All();
    for (const auto& request : std::exchange(running, {})) {
        Stop(*request);
        requests.push_back(request);
    }
    // Covers waiting and stopped requests alike; removing one that is not in the queue does
    // nothing. Clearing the callbacks also lets go of whatever they captured.
    for (const auto& request : requests) {
        queue.Remove(request);
        request->Status = FileLoadDataStatus::Complete;
        request->Callbacks.clear();
    }
}

FileLoadDataToken FileLoadScheduler::QueueFileData(const CustomFilePtr& file, CustomFilePart part,
                                                   FileLoadOptions options) {
    Q_ASSERT(part != Thumbnail);
    if (!loader)
        return nullptr;
    if (!file->MediaLoader())
        file->SetMediaLoader(loader);

    auto request = MakeRequest(part, std::move(options));
    const FileLoadOptions& wanted = request->Options;
    request->File = file;
    if (part == Media)
        request->PreviewOption = ChoosePreviewOption(*file);

    auto current = file->GetCurrentLoadResult(part, wanted.Refresh, request->PreviewOption);
    // The image itself is wanted but the file shows only its preview. Calling that a partial
    // result lets the requester use the preview while the request goes on to be queued.
    if (!current && part == Media && request->PreviewOption == LoadPreviewOption::Never &&
        file->IsMediaSourceInitialPreview())
        current = CustomFileDataLoadResult::StillLoading();
    // An answer at hand is delivered before the request is queued. A partial one marks the request
    // as having fired its partial result, so the passes do not repeat it. The loader is tested
    // because a callback may have closed the scheduler.
    if (current) {
        HandleResult(request, *current);
        if (!current->IsStillLoading || !loader)
            return nullptr;
    }

    if (part == Media)
        budget.MarkWanted({file});
    // Joins a waiting request instead of queueing a second. Neither side may have a ShouldCancel,
    // since one requester's cancellation would end the load for the other. The unchanged signal
    // stays suppressed only if both asked for that.
    if (const auto equal =
            FindWaiting(*file, part, wanted.Owner, CustomFileLoadDataPriority::Low, wanted.Refresh, true);
        equal && !wanted.ShouldCancel) {
        queue.RaisePriority(equal, wanted.Priority);
        std::ranges::move(request->Callbacks, std::back_inserter(equal->Callbacks));
        equal->Options.DoNotFireLoadedIfUnchanged &= wanted.DoNotFireLoadedIfUnchanged;
        return equal;
    }

    // The size of the picture decides how large it is decoded, and whether there is room for it.
    request->WaitsForBasicProperties = part == Media && !file->BasicMediaProperties();
    // The media request goes in before its prerequisite, because the latter may be answered within
    // the call, and WakeRequestsFor must then find the media request in the queue. Without
    // ShouldCancel the prerequisite can join a properties request that is waiting already.
    queue.Put(request, request->WaitsForBasicProperties ? Place::Aside : Place::Back);
    if (request->WaitsForBasicProperties) {
        FileLoadOptions prerequisite = wanted;
        prerequisite.ShouldCancel = nullptr;
        QueueFileData(file, BasicProperties, std::move(prerequisite));
    }
    return request;
}

FileLoadDataToken FileLoadScheduler::QueueThumbnail(const CustomFileFolderPtr& item, LoadThumbnailDataPtr data,
                                                    FileLoadOptions options) {
    const auto request = MakeRequest(Thumbnail, std::move(options));
    request->File = std::dynamic_pointer_cast<CustomFile>(item);
    request->Folder = std::dynamic_pointer_cast<CustomFolder>(item);
    request->ThumbnailState =
        data->LoadingState
            ? data->LoadingState
            : std::make_shared<ThumbnailLoadingState>(ThumbnailLoadingState{item->GetPreferSystemThumbnail(*data)});
    // A state passed in with the data brings its tries along. If it counts 1, an error of kind
    // Other, which allows one retry, is final at once. The state must also be set before Put,
    // which reads it to choose the lane.
    request->NumReloadTries = request->ThumbnailState->NumThumbnailLoadTries;
    request->ThumbnailData = std::move(data);
    queue.Put(request, Place::Back);
    return request;
}

std::shared_ptr<PlannedFileLoads> FileLoadScheduler::Plan(PlannedFileLoads plan) {
    // Plans are held weakly, so one ends when its caller lets go of it; the remains are cleared
    // away here.
    std::erase_if(plans, [](const auto& other) { return other.expired(); });
    auto shared = std::make_shared<PlannedFileLoads>(std::move(plan));
    plans.push_back(shared);
    return shared;
}

FileLoadRequestPtr FileLoadScheduler::FindWaiting(const CustomFile& file, CustomFilePart part, FileLoadOwnerKey owner,
                                                  CustomFileLoadDataPriority minPriority,
                                                  CustomFileDataRefreshType minRefresh,
                                                  bool requireShouldCancelIsNull) const {
    for (const auto& request : queue.ForFile(file)) {
        const FileLoadOptions& options = request->Options;
        // A null owner matches requests of every owner. Requests set aside are found too, but
        // those already running are not.
        if (request->Part == part && (!owner || options.Owner == owner) && options.Priority >= minPriority &&
            options.Refresh >= minRefresh &&
            !(requireShouldCancelIsNull && (options.ShouldCancel || request->IsWithdrawn)))
            return request;
    }
    return nullptr;
}

void FileLoadScheduler::Withdraw(const Selector& selects, const CustomFile* spared) {
    const auto withdraw = [&](FileLoadRequest& request) {
        if (request.IsWithdrawn || !selects(request.Options.Owner, request.Part, request.Item().get()))
            return false;
        return request.IsWithdrawn = true;
    };

    for (const auto& request : queue.All()) {
        // A waiting request is only marked here. The next pass finds it in `due` and delivers the
        // cancelled result, even if its lane is full or it was set aside.
        if (withdraw(*request))
            due.push_back(request);
    }
    if (!due.empty())
        idlePasses.Request();

    for (const auto& request : running) {
        if (!withdraw(*request))
            continue;
        // Properties are read so quickly that they may as well be kept.
        const bool isUnwantedDecode =
            request->Part == Media && request->File.get() != spared &&
            std::ranges::none_of(running, [&](const FileLoadRequestPtr& other) {
                // Cancelling acts on the file and part, so it would also end the decode for others
                // who still want it. If two running requests for one file are both withdrawn here,
                // the first is passed over because the second is not yet marked, and the second
                // then stops the decode.
                return other->File == request->File && other->Part == Media && !other->IsWithdrawn;
            });
        if (isUnwantedDecode || request->Part == Thumbnail)
            Stop(*request);
    }

    for (const auto& weakPlan : plans) {
        const auto plan = weakPlan.lock();
        if (!plan)
            continue;
        // One selected part is enough to drop the file from the whole plan. The entry is made null
        // in place, so the places of the other files do not shift.
        for (CustomFilePtr& file : plan->Files) {
            if (file &&
                std::ranges::any_of(plan->Parts, [&](auto part) { return selects(plan->Owner, part, file.get()); }))
                file.reset();
        }
    }
}

void FileLoadScheduler::Process() {
    // Set before the test below, so that a call from within a pass makes the outer loop go round
    // again instead of nesting.
    needsAnotherPass = true;
    if (isProcessing)
        return;
    // Keeps the scheduler alive to the end of the loop, even if a callback gives up the last other
    // reference.
    const auto self = shared_from_this();
    isProcessing = true;
    while (loader && std::exchange(needsAnotherPass, false))
        RunGuarded([this] { Pass(); });
    isProcessing = false;
}

LoadPreviewOption FileLoadScheduler::ChoosePreviewOption(const CustomFile& file) const {
    // A file that already shows its preview is to load the image itself next, unless that load is
    // being cancelled, in which case a preview may be asked for anew.
    const bool showsPreview =
        file.IsMediaSourceInitialPreview() && file.MediaLoadState() != CustomFileDataLoadState::CancelLoading;
    const bool usesPreview = Settings.RawFilePreview != RawFilePreviewOption::None &&
                             Settings.ImageRenderMode == CustomImageRenderMode::CanvasBitmap && !showsPreview &&
                             FileTypeHelper::IsRawFile(file.File()->Path());
    return usesPreview ? LoadPreviewOption::IfAvailable : LoadPreviewOption::Never;
}

void FileLoadScheduler::Pass() {
    // The list is detached first, since settling runs callbacks that may add to it; what they add
    // waits for the next pass. A request may also have left the queue since it was listed.
    for (const auto& request : std::exchange(due, {})) {
        if (queue.Contains(request))
            TrySettle(request);
    }
    const auto nextMedia = queue.FirstMediaRequest();
    budget.EnforceLimits(nextMedia ? nextMedia->File.get() : nullptr);

    queue.Offer([this](const FileLoadRequestPtr& request) {
        if (!TrySettle(request) && TryAdmit(*request))
            Start(request);
    });
}

/// Ends a waiting request that needs no load, and tells whether the request has left the queue.
bool FileLoadScheduler::TrySettle(const FileLoadRequestPtr& request) {
    std::optional<CustomFileDataLoadResult> result;
    if (request->ShouldCancel())
        result = {CustomMediaLoadResult::Canceled()};
    else if (request->File)
        result = request->File->GetCurrentLoadResult(request->Part, request->Options.Refresh, request->PreviewOption);
    // A partial result that has already been delivered is no news, so the request goes on to wait
    // for a place.
    if (!result || (result->IsStillLoading && request->HasFiredPartialLoad))
        return false;

    if (!result->IsStillLoading)
        queue.Remove(request);
    HandleResult(request, *result);
    // The queue is asked because handling an error may have put the request back for a retry. If a
    // callback closed the scheduler, the queue is empty and the request counts as gone.
    return !queue.Contains(request);
}

bool FileLoadScheduler::TryAdmit(FileLoadRequest& request) const {
    // The partial delivery in TrySettle may have led to a withdrawal. The request then stays
    // queued, and the next pass ends it.
    if (request.IsWithdrawn)
        return false;
    // Looking at the front alone is enough: a request that runs alone starts only when nothing
    // else runs, and nothing is admitted beside it.
    if (!running.empty() && (Settings.DisableParallelFileReads || request.RunsAlone || running.front()->RunsAlone))
        return false;
    if (FileLoadLimits::Admits(request, request.PreviewOption, running, budget))
        return true;
    if (request.PreviewOption != LoadPreviewOption::IfAvailable ||
        !FileLoadLimits::Admits(request, LoadPreviewOption::Only, running, budget))
        return false;
    // The choice stays with the request, which now loads just the preview; FollowPreview queues
    // the image itself afterwards.
    request.PreviewOption = LoadPreviewOption::Only;
    return true;
}

void FileLoadScheduler::Start(const FileLoadRequestPtr& request) {
    const CustomFilePtr& file = request->File;
    LoadMediaOptions options;
    if (request->Part == Media) {
        if (file->MediaLoadState() == CustomFileDataLoadState::Unloaded ||
            request->Options.Refresh != CustomFileDataRefreshType::None)
            budget.TryMakeSpaceForFileMedia({file});
        if (loader && mediaOptions)
            RunGuarded([&] { options = mediaOptions(file); });
        // Set after the generator has run, so that its options cannot override what was admitted.
        options.PreviewOption = request->PreviewOption;
        options.ShouldUseSystemFallbackMediaType = request->Lane == FileLoadLane::SystemFallbackMedia;
        // The generator may have closed the scheduler or withdrawn this request, which is why it
        // has not left the queue yet.
        if (!loader || request->IsWithdrawn)
            return;
    }

    // The move to `running` comes before the load begins, so that HandleResult finds the request
    // there even if a result arrives within the call.
    queue.Remove(request);
    running.push_back(request);
    request->Status = FileLoadDataStatus::Loading;
    if (request->Part == Thumbnail) {
        RunThumbnail(request);
    } else {
        // The load holds the request but only a weak reference to the scheduler, so a slow one
        // does not prolong the scheduler's life.
        FilePartLoad::Request(file, request->Part, request->Options.Refresh, options,
                              [scheduler = weak_from_this(), request](const CustomFileDataLoadResult& result) {
                                  if (const auto self = scheduler.lock())
                                      self->HandleResult(request, result);
                              });
    }
    if (request->Part == Media)
        budget.EnforceLimits(file.get());
    AnnounceIsLoading();
}

Task<> FileLoadScheduler::RunThumbnail(FileLoadRequestPtr request) {
    // Each attempt gets a new cancellation object. Its presence is also how Stop tells a thumbnail
    // from a part of a file.
    const auto cancellation = request->ThumbnailCancellation.emplace().Token();
    const bool useSystemThumbnail = request->Lane == FileLoadLane::SystemThumbnail;
    const auto result =
        co_await NeverAtOnce(request->Item()->LoadThumbnail(request->ThumbnailData, useSystemThumbnail, cancellation));
    HandleResult(request, {result});
}

void FileLoadScheduler::Stop(const FileLoadRequest& request) const {
    if (request.ThumbnailCancellation)
        request.ThumbnailCancellation->Cancel();
    else
        FilePartLoad::Cancel(*request.File, request.Part);
}

void FileLoadScheduler::HandleResult(const FileLoadRequestPtr& request, CustomFileDataLoadResult result) {
    if (!loader)
        return;
    if (request->Part == Media)
        budget.NoteLoaded(request->File);

    if (result.IsStillLoading) {
        const bool isRefreshing = request->Status == FileLoadDataStatus::Loading &&
                                  request->File->GetLoadState(request->Part) == CustomFileDataLoadState::Refreshing;
        if (isRefreshing)
            request->Status = FileLoadDataStatus::Refreshing;
        // Marked before delivery, so that a callback which leads back here does not cause a second
        // partial result.
        if (!std::exchange(request->HasFiredPartialLoad, true))
            Deliver(request, result);
        return;
    }

    // The user is to see why the file's own decoder failed, not that there was no stand-in either.
    if (result.DetailedException && result.DetailedException->IsFallbackException && request->PreviousAttemptMediaError)
        static_cast<CustomMediaIOErrorWithDetail&>(result) = *request->PreviousAttemptMediaError;

    // Taken out before a retry or any callback, so that its place is free for the next pass. False
    // for answers that came without a load.
    const bool wasRunning = std::erase(running, request) != 0;
    bool isUrgent = request->Part == Media;
    if (!result.IsError() || !TryRetry(request, result)) {
        request->Status = FileLoadDataStatus::Complete;
        if (request->File)
            isUrgent |= WakeRequestsFor(*request->File, request->Part);
        // Must come before Deliver, which empties the callbacks that the following request copies.
        FollowPreview(*request, result);
        AnnounceIsLoading();
        Deliver(request, result);
    }

    // Media, or properties that media waited for, bring on a pass at once. For the rest an idle
    // pass will do, and only if a place came free or something is due.
    if (isUrgent)
        Process();
    else if (wasRunning || !due.empty())
        idlePasses.Request();
    AnnounceIsLoading();
}

bool FileLoadScheduler::TryRetry(const FileLoadRequestPtr& request, const CustomFileDataLoadResult& failure) {
    const auto delay = FileLoadRetries::Prepare(*request, failure, Settings.DisableParallelFileReads,
                                                [this](FileLoadRequest& same) { return TrySwitchThumbnailType(same); });
    if (!delay || !loader)
        return false;
    request->HasFiredPartialLoad = false;
    // A first Busy error gives 0 ms and goes straight to the front, to run alone; a second gives
    // 20 ms and a third 40 ms, spent aside. An error of kind Other waits 20 ms, or not at all when
    // parallel reads are disabled.
    queue.Put(request, delay->count() == 0 ? Place::Front : Place::Aside);
    if (delay->count() != 0)
        RequeueAfter(request, *delay);
    return true;
}

Task<> FileLoadScheduler::RequeueAfter(FileLoadRequestPtr request, std::chrono::milliseconds delay) {
    co_await Delay(delay);
    // It may have ended during the wait, through withdrawal, a result from another load or Close.
    if (!queue.Contains(request))
        co_return;
    queue.Put(request, Place::Front);
    Process();
}

bool FileLoadScheduler::TrySwitchThumbnailType(FileLoadRequest& request) {
    ThumbnailLoadingState& state = *request.ThumbnailState;
    SwitchThumbnailLoadTypeEventArgs args{request.Item(), request.ThumbnailData, !state.ComputedUseSystemThumbnail()};
    if (loader)
        RunGuarded([&] { Q_EMIT loader->BeforeSwitchThumbnailLoadType(args); });
    // The refusal makes Prepare give up, so the error that led here stands.
    if (args.StopLoading) {
        state.WasLoadingThumbnailStoppedTryingToSwitchType = true;
        return false;
    }
    // Works both ways: to the fallback kind after a failure, and back to the first kind when a
    // retry starts over. The lane follows when the request is next put in the queue.
    state.ShouldUseFallbackThumbnailType = !state.ShouldUseFallbackThumbnailType;
    if (loader)
        RunGuarded([&] { Q_EMIT loader->AfterSwitchThumbnailLoadType(args); });
    return true;
}

/// A request ends with its preview, which can be shown at once, and leaves another to load the image itself.
void FileLoadScheduler::FollowPreview(const FileLoadRequest& request, const CustomFileDataLoadResult& result) {
    // The request that follows a preview carries FollowsPreview, which keeps it from queueing
    // another in its turn.
    if (!loader || request.Part != Media || request.FollowsPreview)
        return;
    // After a failure, only a preview that is not supported leads on to the image; other errors
    // end the matter.
    const bool wasPreview = result.IsSuccess() ? request.File->IsMediaSourceInitialPreview()
                                               : result.Error == CustomMediaIOError::PreviewNotSupported;
    if (!wasPreview || request.ShouldCancel())
        return;

    const auto full = MakeRequest(Media, request.Options);
    full->File = request.File;
    // The same callbacks are called once more when the image itself arrives. PreviewOption keeps
    // its default, Never, so no second preview is loaded.
    full->Callbacks = request.Callbacks;
    full->FollowsPreview = true;
    queue.Put(full, Place::Front);
}

/// Lets the requests that waited for this part of the file go on, and tells whether media is among them.
bool FileLoadScheduler::WakeRequestsFor(const CustomFile& file, CustomFilePart part) {
    bool wokeMedia = false;
    for (const auto& request : queue.ForFile(file)) {
        // Their answer may now be in the file, so the next pass tries to settle them without a
        // load.
        if (request->Part == part && part != Thumbnail) {
            due.push_back(request);
        } else if (part == BasicProperties && std::exchange(request->WaitsForBasicProperties, false)) {
            // This happens however the properties load ended, so a failed one does not strand the
            // media request. Its place in the order counts from now.
            queue.Put(request, Place::Back);
            wokeMedia = true;
        }
    }
    return wokeMedia;
}

void FileLoadScheduler::Deliver(const FileLoadRequestPtr& request, const CustomFileDataLoadResult& result) {
    const CustomFileDataLoadResultExtra delivered{
        result, request->File, request->Folder, request->Part, request->ThumbnailData, request, request->Status,
    };
    // The loop runs over a copy or the detached list, so a callback may add others to the request.
    // After the final result none are left to be called again.
    for (const auto& callback : result.IsStillLoading ? request->Callbacks : std::exchange(request->Callbacks, {})) {
        if (loader)
            RunGuarded([&] { callback(delivered); });
    }
    // An unchanged result can silence the signal, but the request's own callbacks have been called
    // regardless.
    if (loader && !(result.IsUnchanged && request->Options.DoNotFireLoadedIfUnchanged))
        RunGuarded([&] { Q_EMIT loader->FileDataPartiallyLoaded(delivered); });
}

void FileLoadScheduler::AnnounceIsLoading() {
    // The new value is stored before the signal goes out, so a listener that calls back in does
    // not set off the same announcement. Waiting requests do not count as loading.
    if (loader && std::exchange(announcedIsLoading, IsLoading()) != IsLoading())
        RunGuarded([this] { Q_EMIT loader->IsLoadingFileDataChanged(); });
}

} // namespace Vistaloom
