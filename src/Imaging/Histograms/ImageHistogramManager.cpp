/*
 * Answers requests for a frame's histogram from the caller's earlier result or a shared cache, and
 * otherwise queues a computation that requesters with the same key, settings and edits share. A
 * single worker loop takes the queue in batches and runs each batch on the pool. A finished
 * computation goes to the cache if the settings still hold, and then completes its entry, which
 * answers those who wait. One lock guards the settings, the cache, the queue and the worker's
 * flag, and is not held while the engine runs.
 */
#include "Imaging/Histograms/ImageHistogramManager.h"

#include "Imaging/Render/ColorPlan.h"
#include "Platform/Dispatcher.h"
#include "Platform/Pool.h"
#include "Platform/UnhandledException.h"

#include <algorithm>
#include <set>

namespace Vistaloom {

namespace {

// The settings and the edits are not part of the key; IsValid compares them apart. A result made
// with other settings therefore replaces the old one under the same key.
ImageHistogramManagerCacheKey KeyOf(const ImageHistogramRequest& request) {
    return {request.ImageKey, request.Frame ? request.Frame->Frame()->FrameIndex : 0, request.Channel,
            request.ComputeInColorSpace, request.IncludeHdrPart};
}

/// The input colour space, chosen as the renderer chooses it.
ColorProfilePtr InputProfileFor(const ImageFrame& frame, const ImageHistogramManagerImageProcessingSettings& settings,
                                const EffectSnapshotPtr& extras) {
    ImageCanvasProcessingOptions options;
    options.InputImageUseEmbeddedProfile = settings.InputImageUseEmbeddedProfile;
    options.InputImageFallbackColorSpace = settings.InputImageFallbackColorSpace;
    options.CustomInputImageColorProfile = settings.InputImageFallbackColorProfile;
    options.RequireEmbeddedProfileMatchesPixelFormat = settings.RequireColorProfileMatchesPixelFormat;
    options.InputRenderingIntent = settings.ImageProcessingInputRenderingIntent;
    options.DisplayColorProfileOption = settings.DisplayColorProfileOption;
    options.DisplayColorProfile = settings.CustomDisplayColorProfile;
    options.DisplayMode = settings.IsDisplayInHdrMode ? CustomDisplayMode::Hdr : CustomDisplayMode::Sdr;
    options.Effects = extras;
    return GetCorrectedInputColorProfile(frame, options);
}

} // namespace

// Only these two overrides decide whether a result can be used again, so a change of other edits
// leaves it valid.
ImageHistogramManagerUsedExtraImageProperties
ImageHistogramManagerUsedExtraImageProperties::Of(const EffectSnapshot* extras) {
    if (!extras)
        return {};
    return {extras->OverrideInputColorSpace(), extras->OverrideInputColorProfile()};
}

// The manager has to be owned by a shared_ptr: pool jobs keep it alive through shared_from_this,
// and cancellations reach it through weak_from_this.
std::shared_ptr<ImageHistogramManager> ImageHistogramManager::Create(Engine engine) {
    return std::shared_ptr<ImageHistogramManager>(new ImageHistogramManager(std::move(engine)));
}

// Without an engine the histogram is computed directly. The settings start as a default object and
// a null is replaced on setting, so they can be dereferenced without a check.
ImageHistogramManager::ImageHistogramManager(Engine engine)
    : engine(engine ? std::move(engine) : Engine(&ComputeDirect)),
      imageRenderSettings(std::make_shared<ImageHistogramManagerImageProcessingSettings>()) {}

// Reports an exception and turns it into a null histogram. No cancellation is passed on, so a
// computation that has begun runs to its end.
ComputeHistogramResultPtr ImageHistogramManager::ComputeDirect(const ImagePyramid& image,
                                                               const HistogramRequest& request) {
    try {
        return ImageHistogramHelper::ComputeHistogram(image, request);
    } catch (...) {
        ReportUnhandledException(std::current_exception());
        return nullptr;
    }
}

// Hands out the pointer, which a change of settings replaces; a caller that keeps it goes on with
// the settings it started with.
ImageHistogramSettingsPtr ImageHistogramManager::ImageRenderSettings() const {
    const std::scoped_lock lock(stateLock);
    return imageRenderSettings;
}

void ImageHistogramManager::SetImageRenderSettings(ImageHistogramSettingsPtr settings) {
    if (!settings)
        settings = std::make_shared<ImageHistogramManagerImageProcessingSettings>();
    {
        const std::scoped_lock lock(stateLock);
        // Compared by value: equal settings in a new object keep both the cache and the old
        // pointer, by which ComputeHistogramForImage recognizes computations that it can join.
        if (*settings == *imageRenderSettings)
            return;
        imageRenderSettings = std::move(settings);
    }
    // Called after the scope above has ended, because ClearCache takes the same lock.
    ClearCache();
}

// Takes stateLock through ImageRenderSettings, so it must not be called with that lock held.
bool ImageHistogramManager::IsValid(const ImageHistogramComputeResultPtr& result,
                                    const ImageHistogramManagerCacheKey& key, const EffectSnapshot* extras) const {
    return result && result->CacheKey == key && result->UsedImageRenderSettings &&
           *result->UsedImageRenderSettings == *ImageRenderSettings() &&
           result->UsedExtraImageProperties == ImageHistogramManagerUsedExtraImageProperties::Of(extras);
}

ImageHistogramComputeResultPtr
ImageHistogramManager::GetCachedHistogramForImage(const ImageHistogramRequest& request,
                                                  const ImageHistogramComputeResultPtr& cachedResult) const {
    if (!request.ImageKey || !request.Frame)
        return nullptr;
    const ImageHistogramManagerCacheKey key = KeyOf(request);
    // The caller's own result comes first; it stays usable after the cache has dropped its entry.
    if (IsValid(cachedResult, key, request.ExtraImageProperties.get()))
        return cachedResult;
    // Copied out under the lock and checked after it, since IsValid locks too.
    ImageHistogramComputeResultPtr stored;
    {
        const std::scoped_lock lock(stateLock);
        if (const auto found = histogramCache.find(key); found != histogramCache.end())
            stored = found->second.HistogramResult;
    }
    return IsValid(stored, key, request.ExtraImageProperties.get()) ? stored : nullptr;
}

Task<ImageHistogramComputeResultPtr> ImageHistogramManager::ComputeHistogramForImage(
    ImageHistogramRequest request, ImageHistogramComputeResultPtr cachedResult, CancellationToken cancellation) {
    // Comes before the look at the cancellation, so even a cancelled request gets a result that is
    // already there.
    if (auto cached = GetCachedHistogramForImage(request, cachedResult))
        co_return cached;
    if (!request.ImageKey || !request.Frame || cancellation.IsCancellationRequested())
        co_return nullptr;
    const ImageHistogramManagerCacheKey key = KeyOf(request);
    const ImageHistogramSettingsPtr settings = ImageRenderSettings();

    EntryPtr entry;
    bool isNew = false;
    {
        const std::scoped_lock lock(stateLock);
        // Another requester's computation serves this one too, if it was made with the same edits.
        if (const auto found = histogramsToComputeOrComputing.find(key);
            found != histogramsToComputeOrComputing.end() && found->second->GivenImageRenderSettings == settings &&
            ImageHistogramManagerUsedExtraImageProperties::Of(found->second->ExtraImageProperties.get()) ==
                ImageHistogramManagerUsedExtraImageProperties::Of(request.ExtraImageProperties.get()))
            entry = found->second;
        // An entry with the same key but other settings or overrides is not joined. The new one
        // takes its place in the map, while the old one stays in the queue and still answers its
        // own requesters.
        if (!entry) {
            entry = std::make_shared<QueueEntry>();
            entry->Frame = request.Frame;
            entry->CacheKey = key;
            entry->GivenImageRenderSettings = settings;
            entry->ExtraImageProperties = request.ExtraImageProperties;
            histogramsToCompute.push_back(entry);
            histogramsToComputeOrComputing[key] = entry;
            isNew = true;
        }
        // Counted under the same lock as the search and the queueing, so the worker cannot find
        // the entry with nobody waiting and drop it in between.
        ++entry->Waiting;
    }
    // Not awaited: the call starts the worker loop, or returns at once when one is running.
    if (isNew)
        ProcessHistogramsToCompute();

    // This requester's own answer: the computation's, or null once it cancels.
    const TaskCompletionSource<ImageHistogramComputeResultPtr> own;
    // Each requester has a completion of its own, so that one can give up without ending the
    // computation for the others.
    entry->Completion.GetTask().WhenCompleted([own, computed = entry->Completion.GetTask()] {
        try {
            own.SetResult(computed.Result());
        } catch (const OperationCanceled&) {
            own.SetResult(nullptr);
        }
    });
    // Gives up the wait only if no answer has come before. The registration lives in the coroutine
    // until the answer arrives, and holds the manager weakly so as not to prolong its life.
    const auto registration = cancellation.OnCanceled([own, entry, self = weak_from_this()] {
        if (!own.SetResult(nullptr))
            return;
        if (const auto manager = self.lock()) {
            const std::scoped_lock lock(manager->stateLock);
            --entry->Waiting;
        }
    });
    co_return co_await own.GetTask();
}

Task<> ImageHistogramManager::ProcessHistogramsToCompute() {
    {
        const std::scoped_lock lock(stateLock);
        // Sets the flag and reads its old value in one step under the lock, so that there is one
        // loop at a time.
        if (std::exchange(processingHistogramsToCompute, true))
            co_return;
    }
    // Requests made in the same turn start together.
    co_await Yield();
    while (true) {
        std::vector<EntryPtr> batch;
        {
            const std::scoped_lock lock(stateLock);
            while (batch.size() < MaxConcurrentComputations && !histogramsToCompute.empty()) {
                EntryPtr next = std::move(histogramsToCompute.front());
                histogramsToCompute.pop_front();
                // This is the only place that looks at the count: with three requesters and two
                // cancelled, 1 is left and the entry runs. Once it has started, later
                // cancellations do not stop it.
                if (next->Waiting > 0) {
                    batch.push_back(std::move(next));
                } else {
                    // The map may by now hold a newer entry under this key, which has to stay.
                    if (const auto found = histogramsToComputeOrComputing.find(next->CacheKey);
                        found != histogramsToComputeOrComputing.end() && found->second == next)
                        histogramsToComputeOrComputing.erase(found);
                    next->Completion.SetResult(nullptr);
                }
            }
            // The flag is cleared under the same lock that found the queue empty. A request queued
            // later finds it cleared and starts a new loop, so none is left behind.
            if (batch.empty()) {
                processingHistogramsToCompute = false;
                co_return;
            }
        }
        std::vector<Task<>> running;
        for (const EntryPtr& entry : batch)
            running.push_back(RunOnPool([self = shared_from_this(), entry] { self->Compute(entry); }));
        // The next batch starts when the whole of this one is done, which keeps the number of
        // computations at once within the limit; one slow image holds up the batch after it.
        co_await WhenAll(std::move(running));
    }
}

// Runs on the pool. Exceptions end here, and the entry is completed with null in that case, so
// that its requesters do not wait forever.
void ImageHistogramManager::Compute(const EntryPtr& entry) {
    ImageHistogramComputeResultPtr answer;
    try {
        const ImageFrame& frame = *entry->Frame->Frame();
        HistogramRequest request;
        request.Channel = entry->CacheKey.Channel;
        request.Space = entry->CacheKey.ComputeInColorSpace;
        request.InputProfile = InputProfileFor(frame, *entry->GivenImageRenderSettings, entry->ExtraImageProperties);
        request.Intent = entry->GivenImageRenderSettings->ImageProcessingInputRenderingIntent;
        request.IncludeHdrPart = entry->CacheKey.IncludeHdrPart;
        request.NumberOfBins = 256;
        auto result = std::make_shared<ImageHistogramManagerComputeResult>();
        // The result carries what it was made from: the key, the settings and the overrides, which
        // IsValid compares later.
        result->CacheKey = entry->CacheKey;
        result->UsedImageRenderSettings = entry->GivenImageRenderSettings;
        result->UsedExtraImageProperties =
            ImageHistogramManagerUsedExtraImageProperties::Of(entry->ExtraImageProperties.get());
        // A failure of the engine is a result without a histogram, and is not retried while it is cached.
        result->Histogram = engine(*entry->Frame, request);
        answer = std::move(result);
    } catch (...) {
        // A failure before the engine answers this entry's requesters with nothing, and the worker goes on.
        ReportUnhandledException(std::current_exception());
    }
    {
        const std::scoped_lock lock(stateLock);
        // ClearCache may have dropped this entry and a newer request put its own under the same
        // key; comparing the pointers leaves that one in place.
        if (const auto found = histogramsToComputeOrComputing.find(entry->CacheKey);
            found != histogramsToComputeOrComputing.end() && found->second == entry)
            histogramsToComputeOrComputing.erase(found);
    }
    // The cache gets the result even if every requester has gone, unless the settings have changed meanwhile.
    if (answer && *answer->UsedImageRenderSettings == *ImageRenderSettings())
        AddCacheEntry(answer);
    // Completed after the cache has been filled, so a requester that asks again on its answer can
    // find it there.
    entry->Completion.SetResult(answer);
}

// A result for a key that is already cached replaces the old one and counts as newly added.
void ImageHistogramManager::AddCacheEntry(const ImageHistogramComputeResultPtr& result) {
    const std::scoped_lock lock(stateLock);
    histogramCache[result->CacheKey] = {result, cacheAddedOrder++};
    if (histogramCache.size() < MaxCacheSize)
        return;
    // Down to 90 at once, so that the sort runs once in ten additions. The order is that of insertion, not of use.
    std::vector<std::pair<std::uint64_t, ImageHistogramManagerCacheKey>> byAge;
    for (const auto& [key, cached] : histogramCache)
        byAge.emplace_back(cached.AddedOrder, key);
    // Sorts by the order of addition, oldest first. That number differs for each entry, so the
    // keys never decide.
    std::ranges::sort(byAge);
    const std::size_t target = MaxCacheSize * 9 / 10;
    // `byAge` has one element for each cached entry, so the index stays in range. With a limit of
    // 100, the addition that reaches it removes the ten oldest.
    for (std::size_t i = 0; histogramCache.size() > target; ++i)
        histogramCache.erase(byAge[i].second);
}

// Also forgets the computations under way, so that new requests do not join them. The queue is
// left alone: its entries still answer those who wait for them.
void ImageHistogramManager::ClearCache() {
    const std::scoped_lock lock(stateLock);
    histogramCache.clear();
    histogramsToComputeOrComputing.clear();
}

// Touches the cache only. A computation under way for an image that has left the list still
// finishes, and its result can enter the cache afterwards.
void ImageHistogramManager::ClearCacheIfNotInImageList(const std::vector<std::uint64_t>& imageKeys) {
    const std::set<std::uint64_t> kept(imageKeys.begin(), imageKeys.end());
    const std::scoped_lock lock(stateLock);
    std::erase_if(histogramCache, [&](const auto& pair) {
        return pair.first.BitmapSourceKey != 0 && !kept.contains(pair.first.BitmapSourceKey);
    });
}

std::size_t ImageHistogramManager::CachedHistogramCount() const {
    const std::scoped_lock lock(stateLock);
    return histogramCache.size();
}

} // namespace Vistaloom
