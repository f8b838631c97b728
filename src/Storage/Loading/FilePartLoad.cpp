/*
 * Drives the loads of a file's parts, at most one per part, through the part's state and its
 * pointer to the running load. Request joins that load, answers from the held data, or registers a
 * new load and starts Run. Run repeats Read until neither a newer refresh nor a cancel that was
 * taken back asks for more. Finish then settles the state and tells the listeners.
 */
#include "Storage/Loading/FilePartLoad.h"

#include "Platform/NeverAtOnce.h"
#include "Storage/Loading/LoadedFileData.h"

namespace Vistaloom {

using State = CustomFileDataLoadState;
using Refresh = CustomFileDataRefreshType;

void FilePartLoad::Request(const CustomFilePtr& file, CustomFilePart part, Refresh refresh,
                           const LoadMediaOptions& options, Listener listener) {
    FilePartState& state = file->MutableData()[part];
    if (state.Load)
        return state.Load->Join(refresh, options, std::move(listener));

    const auto current = file->GetCurrentLoadResult(part, refresh, options.PreviewOption);
    if (current && !current->IsStillLoading)
        return listener(*current);

    const auto load = part == CustomFilePart::BasicProperties   ? MakeBasicPropertiesLoad(file)
                      : part == CustomFilePart::ExtraProperties ? MakeExtraPropertiesLoad(file)
                                                                : MakeMediaLoad(file);
    load->mediaOptions = options;
    // Copied, not moved, because the listener is called again below when there is held data to
    // show.
    load->listeners.push_back(listener);
    load->previousRequestDate = state.RequestDate;
    // Registered before the listener runs, so that a request it makes for the same part joins this
    // load. If it cancels instead, Run finds CancelLoading and goes straight to Finish.
    state.Load = load.get();
    state.State = current ? State::Refreshing : State::Loading;
    file->UpdateMemoryUsage();
    if (current)
        listener(*current);
    load->Run(refresh);
}

void FilePartLoad::Cancel(CustomFile& file, CustomFilePart part) {
    if (auto* load = file.Data()[part].Load)
        load->Cancel();
}

FilePartLoad::~FilePartLoad() {
    // Only the end of the application drops a load before it has finished.
    if (Part().Load == this) {
        cancellation.Cancel();
        Part() = {};
    }
}

// The load stays registered until Finish, so a request that comes meanwhile can still join it and
// take the cancel back.
void FilePartLoad::Cancel() {
    Part().State = State::CancelLoading;
    cancellation.Cancel();
}

FilePartState& FilePartLoad::Part() const {
    return Data()[part];
}

void FilePartLoad::Join(Refresh refresh, const LoadMediaOptions& options, Listener listener) {
    listeners.push_back(listener);
    if (refresh >= Refresh::IfModified)
        pendingRefresh = std::max(pendingRefresh, refresh);
    if (Part().State == State::Refreshing)
        return;
    // The cancel may have come with a change of settings, which the read that starts afresh has to follow.
    if (Part().State == State::CancelLoading)
        mediaOptions = options;

    // Takes back a cancel, if there was one. The token stays cancelled, which tells
    // NeedsAnotherRead to start afresh.
    Part().State = State::Loading;
    if (part != CustomFilePart::Media)
        return;
    Data().DisposeMediaSourceOnCanceled = false;
    if (options.PreviewOption != LoadPreviewOption::Never && file->IsMediaSourceInitialPreview())
        listener(CustomFileDataLoadResult::StillLoading());
}

Task<> FilePartLoad::Run(Refresh refresh) {
    CustomFileDataLoadResult result;
    while (Part().State != State::CancelLoading) {
        refresh = std::max(refresh, std::exchange(pendingRefresh, Refresh::None));
        cancellation = {};
        // Noted before the read, so that a date that changes during it counts as a modification
        // afterwards.
        Part().RequestDate = Data().DateModified();
        try {
            result = co_await NeverAtOnce(Read(refresh, cancellation.Token()));
        } catch (...) {
            result = {CustomMediaLoadResult::FromException(std::current_exception())};
        }
        if (!NeedsAnotherRead())
            break;
    }
    Finish(result);
}

bool FilePartLoad::NeedsAnotherRead() const {
    // A cancel that was taken back has stopped the worker all the same.
    if (cancellation.IsCancellationRequested())
        return true;
    // Basic properties are read again regardless, as the date itself comes from them. Other parts
    // need two known dates that differ: 10:00 at the request and 10:05 now means another read.
    if (pendingRefresh == Refresh::IfModified)
        return part == CustomFilePart::BasicProperties || Data().IsModifiedSince(Part().RequestDate);
    return pendingRefresh == Refresh::Full;
}

void FilePartLoad::Finish(CustomFileDataLoadResult result) {
    FilePartState& state = Part();
    if (state.State == State::CancelLoading)
        result = {CustomMediaLoadResult::Canceled()};
    // Cleared before the listeners run, so that a new request from one of them starts a load of
    // its own.
    state.Load = nullptr;

    const bool dropsPreview = part == CustomFilePart::Media && Data().DisposeMediaSourceOnCanceled;
    if (!result.IsCanceled() && Store(result)) {
        state.State = State::Loaded;
    } else {
        const bool keepsData = Data().Holds(part) && !dropsPreview;
        state.State = keepsData ? State::Loaded : State::Unloaded;
        // Run has overwritten the date. Data that stays gets back the date of its own read, or it
        // would pass for newer than it is.
        state.RequestDate = keepsData ? previousRequestDate : std::nullopt;
    }
    file->UpdateMemoryUsage();
    if (dropsPreview)
        file->UnloadMediaSourceDirect();

    for (const Listener& listener : std::exchange(listeners, {}))
        listener(result);
}

} // namespace Vistaloom
