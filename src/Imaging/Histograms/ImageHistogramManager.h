// A window's histograms: a cache of those computed, and a queue of those asked for. Requests for the same histogram
// share one computation, at most two run at a time on the pool, and a result joins the cache if the render settings
// that it was computed with are still the current ones. Any thread; the window calls it on its interface thread.
#pragma once

#include "Imaging/Effects/EffectSnapshot.h"
#include "Imaging/Histograms/ImageHistogramHelper.h"
#include "Imaging/Render/ImageCanvasProcessingOptions.h"
#include "Platform/Task.h"

#include <deque>
#include <map>
#include <mutex>

namespace Vistaloom {

struct ImageHistogramManagerCacheKey {
    /// The media source's number, never reused; 0 for none.
    std::uint64_t BitmapSourceKey = 0;
    std::uint32_t FrameIndex = 0;
    ImageHistogramChannel Channel = ImageHistogramChannel::Value;
    SdrImageHistogramColorSpace ComputeInColorSpace = SdrImageHistogramColorSpace::Image;
    bool IncludeHdrPart = false;

    auto operator<=>(const ImageHistogramManagerCacheKey&) const = default;
};

/// The render settings that decide an image's input colour space. Profiles are compared by identity.
struct ImageHistogramManagerImageProcessingSettings {
    bool InputImageUseEmbeddedProfile = false;
    ImageFallbackColorSpaceWithExtra InputImageFallbackColorSpace;
    ColorProfilePtr InputImageFallbackColorProfile;
    DisplayColorProfileOptionWithExtra DisplayColorProfileOption;
    bool IsDisplayInHdrMode = false;
    ColorProfilePtr CustomDisplayColorProfile;
    bool RequireColorProfileMatchesPixelFormat = false;
    CustomRenderingIntentOption ImageProcessingInputRenderingIntent = CustomRenderingIntentOption::Auto;

    bool operator==(const ImageHistogramManagerImageProcessingSettings&) const = default;
};

using ImageHistogramSettingsPtr = std::shared_ptr<const ImageHistogramManagerImageProcessingSettings>;

/// What of a file's edits changed its input colour space when a histogram was computed.
struct ImageHistogramManagerUsedExtraImageProperties {
    std::optional<ImageFallbackColorSpaceWithExtra> OverrideInputColorSpace;
    /// The loaded profile of a custom override: a file replaced on disk loads as another object.
    ColorProfilePtr OverrideInputColorProfile;

    static ImageHistogramManagerUsedExtraImageProperties Of(const EffectSnapshot* extras);
    bool operator==(const ImageHistogramManagerUsedExtraImageProperties&) const = default;
};

struct ImageHistogramManagerComputeResult {
    /// Null when the histogram could not be computed.
    ComputeHistogramResultPtr Histogram;
    ImageHistogramManagerCacheKey CacheKey;
    ImageHistogramSettingsPtr UsedImageRenderSettings;
    ImageHistogramManagerUsedExtraImageProperties UsedExtraImageProperties;
};

using ImageHistogramComputeResultPtr = std::shared_ptr<const ImageHistogramManagerComputeResult>;

/// The image to count: the media source's number and the frame, which the request holds until it is answered.
struct ImageHistogramRequest {
    ImageHistogramChannel Channel = ImageHistogramChannel::Value;
    std::uint64_t ImageKey = 0;
    ImagePyramidPtr Frame;
    SdrImageHistogramColorSpace ComputeInColorSpace = SdrImageHistogramColorSpace::Image;
    bool IncludeHdrPart = false;
    /// The file's edits, as taken on the interface thread; they may choose its input colour space.
    EffectSnapshotPtr ExtraImageProperties;
};

class ImageHistogramManager : public std::enable_shared_from_this<ImageHistogramManager> {
public:
    static constexpr std::size_t MaxCacheSize = 100;
    static constexpr std::size_t MaxConcurrentComputations = 2;

    /// Counts one histogram; another engine serves tests. Runs on the pool. Null when it cannot.
    using Engine = std::function<ComputeHistogramResultPtr(const ImagePyramid&, const HistogramRequest&)>;

    static std::shared_ptr<ImageHistogramManager> Create(Engine engine = {});

    ImageHistogramSettingsPtr ImageRenderSettings() const;
    /// A different record empties the cache; an equal one changes nothing. Null stands for the defaults.
    void SetImageRenderSettings(ImageHistogramSettingsPtr settings);

    /// A valid stored result, or null, at once. `cachedResult` is what the caller holds already.
    ImageHistogramComputeResultPtr GetCachedHistogramForImage(const ImageHistogramRequest& request,
                                                              const ImageHistogramComputeResultPtr& cachedResult) const;
    /// From the cache, or computed. A cancelled request gets null at once; the computation goes on for the other
    /// requesters of the same histogram and for the cache.
    Task<ImageHistogramComputeResultPtr> ComputeHistogramForImage(ImageHistogramRequest request,
                                                                  ImageHistogramComputeResultPtr cachedResult,
                                                                  CancellationToken cancellation = {});

    void ClearCache();
    /// Keeps only the histograms of these images.
    void ClearCacheIfNotInImageList(const std::vector<std::uint64_t>& imageKeys);
    std::size_t CachedHistogramCount() const;

    /// The histogram of a frame, as the manager has it computed.
    static ComputeHistogramResultPtr ComputeDirect(const ImagePyramid& image, const HistogramRequest& request);

private:
    struct QueueEntry {
        ImagePyramidPtr Frame;
        ImageHistogramManagerCacheKey CacheKey;
        ImageHistogramSettingsPtr GivenImageRenderSettings;
        EffectSnapshotPtr ExtraImageProperties;
        TaskCompletionSource<ImageHistogramComputeResultPtr> Completion;
        /// Requesters that still wait. An entry that nobody waits for any more is not started.
        std::size_t Waiting = 0;
    };
    using EntryPtr = std::shared_ptr<QueueEntry>;

    struct CacheEntry {
        ImageHistogramComputeResultPtr HistogramResult;
        std::uint64_t AddedOrder = 0;
    };

    explicit ImageHistogramManager(Engine engine);

    bool IsValid(const ImageHistogramComputeResultPtr& result, const ImageHistogramManagerCacheKey& key,
                 const EffectSnapshot* extras) const;
    Task<> ProcessHistogramsToCompute();
    /// Completes the entry's requesters, on the pool.
    void Compute(const EntryPtr& entry);
    void AddCacheEntry(const ImageHistogramComputeResultPtr& result);

    Engine engine;
    mutable std::mutex stateLock;
    std::map<ImageHistogramManagerCacheKey, CacheEntry> histogramCache;
    std::uint64_t cacheAddedOrder = 0;
    ImageHistogramSettingsPtr imageRenderSettings;
    std::deque<EntryPtr> histogramsToCompute;
    std::map<ImageHistogramManagerCacheKey, EntryPtr> histogramsToComputeOrComputing;
    bool processingHistogramsToCompute = false;
};

using ImageHistogramManagerPtr = std::shared_ptr<ImageHistogramManager>;

} // namespace Vistaloom
