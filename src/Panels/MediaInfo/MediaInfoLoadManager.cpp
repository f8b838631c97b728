/*
 * Loads file properties in passes that a coalescing loop runs, and keeps an indicator that lags
 * behind the work. Each request sets the running pass's cancel flag, withdraws loads that are no
 * longer needed and asks the loop for a pass. The loading flag follows the loop at once, while the
 * public state follows that flag after a delay.
 */
#include "Panels/MediaInfo/MediaInfoLoadManager.h"

#include "Platform/Delay.h"
#include "Storage/CustomStorageFileMediaLoader.h"

namespace Vistaloom {

using Part = CustomFilePart;
using LoadPriority = CustomFileLoadDataPriority;
using State = CustomFileDataLoadState;

MediaInfoLoadManager::MediaInfoLoadManager(const Dispatcher& dispatcher, CachingCustomFileStore& fileStore,
                                           CustomStorageFileMediaLoader& loader, QObject* parent)
    : QObject(parent),
      fileStore(fileStore),
      loader(loader),
      loop(dispatcher, std::nullopt, [this] { return UpdateSelectedFilePropertiesDirect(); }) {}

MediaInfoLoadManager::~MediaInfoLoadManager() {
    DropTasks(this);
    loader.CancelLoadingIfNotInList({}, this);
}

void MediaInfoLoadManager::UpdateSelectedFileProperties() {
    // Null until the first pass. Each pass makes a flag of its own, so this stops the running one
    // and not the one requested below.
    if (passCanceled)
        *passCanceled = true;
    loader.CancelLoadingIfNotInList(fileStore.GetFiles(), this);
    loop.Request();
    // The flag lets one waiter at a time follow the loop, however many requests come in meanwhile.
    if (loop.IsProcessing() && !loadingFlag) {
        loadingFlag = true;
        UpdateViewModelIsLoading();
        EndLoadingWhenIdle();
    }
}

void MediaInfoLoadManager::CancelUpdateSelectedFileProperties() {
    if (passCanceled)
        *passCanceled = true;
    loader.CancelLoadingIfNotInList({}, this);
}

Task<> MediaInfoLoadManager::EndLoadingWhenIdle() {
    try {
        co_await loop.WhenIdle();
    } catch (const std::exception&) {
        // A failed pass is over all the same; the next request tries again.
    }
    loadingFlag = false;
    UpdateViewModelIsLoading();
}

Task<> MediaInfoLoadManager::UpdateSelectedFilePropertiesDirect() {
    // The local copy keeps the pass on its own flag after a later pass has replaced the member.
    const auto canceled = passCanceled = std::make_shared<bool>(false);
    const CustomFileList files = fileStore.GetFiles();
    auto sliceStart = std::chrono::steady_clock::now();
    // Twelve files make batches of 5, 5 and 2. The flag is looked at between batches, so a batch
    // that has begun is awaited to its end.
    for (std::size_t start = 0; start < files.size() && !*canceled; start += BatchSize) {
        std::vector<Task<>> batch;
        for (std::size_t i = start; i < std::min(files.size(), start + BatchSize); ++i)
            batch.push_back(LoadFileBasicPropertiesThenExtraProperties(files[i], i == 0 ? LoadPriority::High
                                                                                        : LoadPriority::Medium));
        co_await WhenAll(std::move(batch));
        // Files that have loaded already finish at once, and thousands of them would hold the window.
        if (std::chrono::steady_clock::now() - sliceStart >= YieldInterval) {
            co_await Yield(Priority::Idle);
            sliceStart = std::chrono::steady_clock::now();
        }
    }
}

Task<> MediaInfoLoadManager::LoadFileBasicPropertiesThenExtraProperties(CustomFilePtr file, LoadPriority priority) {
    if (!file)
        co_return;
    const FileLoadOptions options{.Owner = this, .Priority = priority};
    try {
        if (file->BasicPropertiesLoadState() != State::Loaded)
            co_await loader.LoadFileDataAndWait(file, Part::BasicProperties, options);
        if (file->ExtraPropertiesLoadState() != State::Loaded)
            co_await loader.LoadFileDataAndWait(file, Part::ExtraProperties, options);
    } catch (const OperationCanceled&) {
        // Withdrawn by a newer request.
    }
}

Task<> MediaInfoLoadManager::UpdateViewModelIsLoading() {
    if (!loadingFlag) {
        SetIsLoading(false);
        co_return;
    }
    // A delay already under way will read the flag for this call too.
    if (std::exchange(isDelayPending, true))
        co_return;
    co_await Delay(LoadingDelay);
    isDelayPending = false;
    // The flag is read after the wait: a pass that ended after 200 ms has cleared it, and nothing
    // is shown.
    SetIsLoading(loadingFlag);
}

void MediaInfoLoadManager::SetIsLoading(bool value) {
    if (std::exchange(isLoading, value) != value)
        Q_EMIT IsLoadingChanged();
}

} // namespace Vistaloom
