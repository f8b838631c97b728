// Loads and keeps the thumbnails of one list on screen. The list says which items it wants, the most urgent first, and
// looks their thumbnails up as it paints; no load refers to the list's own rows. Interface thread.
//
// Loads for items that are no longer wanted are stopped. Their thumbnails stay, for a quick return, until there are too
// many or memory runs short; those that were wanted longest ago go first.
#pragma once

#include "Storage/Thumbnails/LoadThumbnailData.h"

#include <QObject>

#include <list>
#include <unordered_map>

namespace Vistaloom {

class AppCustomMemoryManager;

struct ThumbnailSchedulerSettings {
    /// In physical pixels. A side that is left out follows the picture's proportions; with neither, nothing loads.
    std::optional<int> Width;
    std::optional<int> Height;
    ThumbnailInterpolationMode InterpolationMode = ThumbnailInterpolationMode::Fant;
    CustomThumbnailType ThumbnailType = CustomThumbnailType::AppGenerated;
    bool MaxQuality = false;
    bool UseRawPreviews = false;
    bool PreserveAnimatedBitmaps = false;
    ColorProfilePtr OutputColorProfile;
    ColorProfilePtr InputImageFallbackColorProfile;
    bool InputImageUseEmbeddedProfile = true;

    bool operator==(const ThumbnailSchedulerSettings&) const = default;
};

struct LoadedThumbnail {
    /// Null when the load failed.
    QImage Image;
    std::shared_ptr<AnimatedThumbnail> Animation;
};

class ThumbnailScheduler : public QObject {
    Q_OBJECT

public:
    /// The loader outlives the scheduler.
    explicit ThumbnailScheduler(CustomStorageFileMediaLoader& loader);
    ThumbnailScheduler(CustomStorageFileMediaLoader& loader, AppCustomMemoryManager& memory);
    ~ThumbnailScheduler() override;

    /// Other settings than before have every thumbnail made again. The old ones are shown meanwhile.
    void SetSettings(const ThumbnailSchedulerSettings& settings);
    void SetTimeoutSystemGeneratedImages(bool timeOut) { timesOut = timeOut; }

    /// Loads those that have no thumbnail, or whose basic properties show that the file has changed since.
    void SetWanted(std::vector<CustomFileFolderPtr> items);
    /// Null until a load has ended. Valid until the event loop runs or the scheduler is changed.
    const LoadedThumbnail* Find(const ICustomFileFolder& item) const;
    bool IsLoading() const { return !loads.empty(); }

    /// Has it made again when it is wanted.
    void Refresh(const ICustomFileFolder& item);
    void RetryFailed();
    /// For items that have left the list, and are no longer wanted.
    void ReleaseIf(const std::function<bool(const CustomFileFolderPtr&)>& isGone);
    /// Releases thumbnails that are not wanted until this many bytes of memory are free.
    void MakeSpace(std::int64_t bytes);

Q_SIGNALS:
    /// A load has ended, with or without a picture. Never raised from inside a call of the scheduler.
    void ThumbnailLoaded(const Vistaloom::CustomFileFolderPtr& item);

private:
    struct Entry {
        CustomFileFolderPtr Item;
        LoadedThumbnail Result;
        /// As they were when the thumbnail was asked for.
        std::shared_ptr<const BasicMediaProperties> Properties;
        bool IsOutdated = false;
    };
    struct Load {
        std::shared_ptr<const BasicMediaProperties> Properties;
        bool IsSystemThumbnail = false;
        bool IsOutdated = false;
    };
    using Entries = std::list<Entry>;

    bool NeedsLoad(const ICustomFileFolder& item) const;
    void StartLoads();
    LoadThumbnailDataPtr MakeRequest(const ICustomFileFolder& item) const;
    void Finish(const CustomFileFolderPtr& item, const CustomFileDataLoadResultExtra& result);
    Entries::iterator Release(Entries::iterator entry);
    void AddBytes(std::int64_t amount);

    CustomStorageFileMediaLoader& loader;
    AppCustomMemoryManager& memory;
    ThumbnailSchedulerSettings settings;
    bool timesOut = true;
    std::vector<CustomFileFolderPtr> wanted;
    std::unordered_map<const ICustomFileFolder*, Load> loads;
    /// The most recently wanted first.
    Entries entries;
    std::unordered_map<const ICustomFileFolder*, Entries::iterator> entryOf;
    std::int64_t bytesHeld = 0;
};

} // namespace Vistaloom
