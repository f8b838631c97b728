// Makes sure that the basic and the other properties of every file that the media info panel shows are loaded: five
// files at a time, the first file before all others, the loads of files no longer shown withdrawn at each request.
// A request while a pass runs stops it at its next batch and leads to one more pass. "Loading" shows only once a
// pass has taken half a second. Interface thread.
#pragma once

#include "Platform/CoalescingLoop.h"
#include "Storage/CachingCustomFileStore.h"
#include "Storage/FileLoadOptions.h"

namespace Vistaloom {

class CustomStorageFileMediaLoader;

class MediaInfoLoadManager : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t BatchSize = 5;
    static constexpr std::chrono::milliseconds LoadingDelay{500};
    /// The longest that a pass runs before it lets the window go on.
    static constexpr std::chrono::milliseconds YieldInterval{4};

    MediaInfoLoadManager(const Dispatcher& dispatcher, CachingCustomFileStore& fileStore,
                         CustomStorageFileMediaLoader& loader, QObject* parent = nullptr);
    ~MediaInfoLoadManager() override;

    /// Returns at once.
    void UpdateSelectedFileProperties();
    void CancelUpdateSelectedFileProperties();

    /// As the indicator shows it: late, and off at once.
    bool IsLoading() const { return isLoading; }
    /// Whether a pass is running.
    bool IsProcessing() const { return loop.IsProcessing(); }

Q_SIGNALS:
    void IsLoadingChanged();

private:
    Task<> UpdateSelectedFilePropertiesDirect();
    Task<> LoadFileBasicPropertiesThenExtraProperties(CustomFilePtr file, CustomFileLoadDataPriority priority);
    Task<> EndLoadingWhenIdle();
    Task<> UpdateViewModelIsLoading();
    void SetIsLoading(bool value);

    CachingCustomFileStore& fileStore;
    CustomStorageFileMediaLoader& loader;
    CoalescingLoop loop;
    std::shared_ptr<bool> passCanceled;
    bool loadingFlag = false;
    bool isDelayPending = false;
    bool isLoading = false;
};

} // namespace Vistaloom
