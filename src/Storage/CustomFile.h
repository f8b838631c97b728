// The record of one media file, which every part of a window passes around and compares by identity. It may be made
// on any thread, and belongs to the interface thread from then on.
//
// A folder may hold hundreds of thousands, so a record is small until something is loaded into it, and has no signals:
// its media loader fills it and announces what happens to it.
#pragma once

#include "Imaging/Codecs/DecodeOptions.h"
#include "Imaging/Metadata/MediaProperties.h"
#include "Platform/Geometry.h"
#include "Platform/StorageItem.h"
#include "Storage/CustomFileDataLoadResult.h"
#include "Storage/ICustomFileFolder.h"

#include <QPointer>

#include <span>

namespace Vistaloom {

class CustomMediaSource;
class CustomStorageFileMediaLoader;
class EffectChainAssetLoader;
struct CustomFileSavedProperties;
struct LoadedFileData;

/// How a file entered its session.
enum class CustomFileAddedGroup : std::uint8_t { Single, Folder, NeighboringFilesQuery };

class CustomFile final : public ICustomFileFolder, public std::enable_shared_from_this<CustomFile> {
public:
    /// Always made with `std::make_shared`. The file is never null.
    explicit CustomFile(StorageFilePtr file);
    ~CustomFile();
    CustomFile(const CustomFile&) = delete;
    CustomFile& operator=(const CustomFile&) = delete;

    const StorageFilePtr& File() const { return file; }
    /// After a rename, call `ClearCachedFileProperties`.
    bool IsVideo() const;
    void ClearCachedFileProperties() { cachedIsVideo.reset(); }
    bool CanLoadCanvasVirtualBitmap() const { return !IsVideo(); }
    static bool CanEffectsBeSupportedForFile(const CustomFile* file) { return file && !file->IsVideo(); }

    // What has been loaded; each is null until it has. The property records are replaced, never changed.
    const std::shared_ptr<const Vistaloom::BasicMediaProperties>& BasicMediaProperties() const;
    const std::shared_ptr<const Vistaloom::ExtraMediaProperties>& ExtraMediaProperties() const;
    const std::shared_ptr<const Vistaloom::ExtraPropertiesFromMediaSource>& ExtraPropertiesFromMediaSource() const;
    const std::shared_ptr<CustomMediaSource>& MediaSource() const;
    /// The folder that holds the file now.
    StorageFolderPtr Folder() const { return file->Parent(); }

    bool HasMediaSource() const { return MediaSource() != nullptr; }
    bool IsMediaSourceInitialPreview() const;
    std::optional<PixelSize> GetDimensionsFromBasicMediaProperties() const;
    /// By the basic properties.
    std::optional<DateTimeOffset> DateModified() const;

    /// A thumbnail has no state here, and reads as `Unloaded`.
    CustomFileDataLoadState GetLoadState(CustomFilePart part) const;
    CustomFileDataLoadState BasicPropertiesLoadState() const { return GetLoadState(CustomFilePart::BasicProperties); }
    CustomFileDataLoadState ExtraPropertiesLoadState() const { return GetLoadState(CustomFilePart::ExtraProperties); }
    CustomFileDataLoadState MediaLoadState() const { return GetLoadState(CustomFilePart::Media); }
    /// The file's modified date, as far as it was known, when the part was last asked for.
    std::optional<DateTimeOffset> DateModifiedWhenLoadRequested(CustomFilePart part) const;
    /// What a load would report without reading anything; nothing when the part has to be loaded.
    std::optional<CustomFileDataLoadResult>
    GetCurrentLoadResult(CustomFilePart part, CustomFileDataRefreshType refresh,
                         LoadPreviewOption preview = LoadPreviewOption::Never) const;

    /// Drops a part, and stops its load if one is running. An initial preview stays until that load has ended.
    void UnloadFileData(CustomFilePart part);
    void UnloadAllFileData();
    /// For a record that leaves its session for good.
    void Destroy();

    /// Takes the facts of the first frame afresh, if that is what the source shows. Tells whether it did.
    bool UpdateExtraPropertiesFromMediaSource();
    /// After a write of metadata alone, which leaves the pixels as they were: what decoding told of them is taken to
    /// be of the file's new date once that is read, rather than dropped as out of date.
    void KeepDecodedPropertiesThroughMetadataWrite();
    /// The properties of one frame, kept for as long as the media is.
    const std::shared_ptr<const MediaFramePropertiesWrapper>& StoredMediaFrameProperties() const;
    void SetStoredMediaFrameProperties(std::shared_ptr<const MediaFramePropertiesWrapper> properties);

    /// Made at its first use; a walk over many records asks `FindSavedProperties`, which gives null until then.
    CustomFileSavedProperties& SavedProperties();
    CustomFileSavedProperties* FindSavedProperties() const { return savedProperties.get(); }

    /// The loaded assets of the file's effects.
    const std::shared_ptr<Vistaloom::EffectChainAssetLoader>& EffectChainAssetLoader() const;
    void SetEffectChainAssetLoader(std::shared_ptr<Vistaloom::EffectChainAssetLoader> loader);

    /// The loader whose signals speak for this record. Asking a loader for a part of a record without one sets it.
    CustomStorageFileMediaLoader* MediaLoader() const;
    void SetMediaLoader(CustomStorageFileMediaLoader* loader);

    /// The bytes that the media holds or, by the size of the picture, is going to.
    std::optional<std::int64_t> MediaMemoryUsage() const;
    /// The record's share of the application's memory estimate, which is 0 unless it is tracked.
    std::int64_t MemoryUsage() const { return memoryUsage; }
    void TrackMemoryUsage();
    void UntrackMemoryUsage();

    bool GetPreferSystemThumbnail(const LoadThumbnailData& request) const override;
    std::optional<bool>
    GetShouldUseSystemThumbnailAsFallback(const LoadThumbnailData& request,
                                          std::optional<bool> useSystemThumbnailAsPrimaryType) const override;
    Task<CustomMediaLoadResult> LoadThumbnail(LoadThumbnailDataPtr request, bool useSystemThumbnail,
                                              CancellationToken cancellation) const override;

    /// Where the session's lists hold this record; -1 for a list that does not.
    struct {
        std::int32_t Given = -1, Ordered = -1, Filtered = -1, Selected = -1;
    } ListIndexes;
    /// The file's key in the random order.
    double RandomOrder = 0;
    /// Higher for a file that was shown or asked for more recently. Media is unloaded from the lowest up.
    std::uint64_t KeepMediaPriority = 0;
    std::optional<CustomFileAddedGroup> AddedGroup;
    bool IsFlagged = false;

private:
    friend class FilePartLoad;

    const LoadedFileData& Data() const;
    LoadedFileData& MutableData();
    void ReplaceMediaSource(std::shared_ptr<CustomMediaSource> source);
    void UnloadMediaSourceDirect();
    void UpdateMemoryUsage();

    mutable std::optional<bool> cachedIsVideo;
    bool shouldTrackMemoryUsage = false;
    std::int64_t memoryUsage = 0;
    StorageFilePtr file;
    QPointer<QObject> mediaLoader;
    std::unique_ptr<LoadedFileData> data;
    std::unique_ptr<CustomFileSavedProperties> savedProperties;
};

using CustomFilePtr = std::shared_ptr<CustomFile>;
using CustomFileList = std::vector<CustomFilePtr>;

/// What a worker is given, since records belong to the interface thread.
std::vector<StorageFilePtr> StorageFilesOf(std::span<const CustomFilePtr> files);

} // namespace Vistaloom
