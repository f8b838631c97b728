/*
 * Keeps what has been loaded of one file: its properties, its media source and the state of each
 * part's load. Reading goes through Data, which gives a shared empty record until MutableData
 * makes a real one, so a file that was merely asked about holds no record. Unloading a part, or a
 * change in the source's size, leads to UpdateMemoryUsage, which passes the difference to the
 * app-wide count. Thumbnails are handed to the caller and have no state here.
 */
#include "Storage/CustomFile.h"

#include "Foundation/AppCustomMemoryManager.h"
#include "Foundation/FileHelper.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Metadata/MediaPropertiesFactory.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Storage/CustomStorageFileMediaLoader.h"
#include "Storage/Effects/EffectManager.h"
#include "Storage/Loading/FilePartLoad.h"
#include "Storage/Loading/LoadedFileData.h"
#include "Storage/Thumbnails/ThumbnailLoader.h"

namespace Vistaloom {

using enum CustomFilePart;
using State = CustomFileDataLoadState;

CustomFile::CustomFile(StorageFilePtr file) : file(std::move(file)) {}

// The source is shared and may outlive the file, while the connected lambda holds a plain `this`,
// so the connection must be cut here. Untracking then gives back the bytes that were counted.
CustomFile::~CustomFile() {
    if (data)
        QObject::disconnect(data->MediaMemoryConnection);
    UntrackMemoryUsage();
}

// Decided from the path and remembered after the first call. A type that is not recognized counts
// as no video.
bool CustomFile::IsVideo() const {
    if (!cachedIsVideo) {
        const auto* type = FileTypeHelper::GetFileType(file->PathBytes());
        cachedIsVideo = type && type->FileClass == CustomFileClass::Video;
    }
    return *cachedIsVideo;
}

const std::shared_ptr<const BasicMediaProperties>& CustomFile::BasicMediaProperties() const {
    return Data().BasicProperties;
}

const std::shared_ptr<const ExtraMediaProperties>& CustomFile::ExtraMediaProperties() const {
    return Data().ExtraProperties;
}

const std::shared_ptr<const ExtraPropertiesFromMediaSource>& CustomFile::ExtraPropertiesFromMediaSource() const {
    return Data().PropertiesFromMediaSource;
}

const CustomMediaSourcePtr& CustomFile::MediaSource() const {
    return Data().MediaSource;
}

bool CustomFile::IsMediaSourceInitialPreview() const {
    return MediaSource() && MediaSource()->PreviewType() == CustomMediaSourcePreviewType::Initial;
}

// Both sides must be known; one alone gives no size.
std::optional<PixelSize> CustomFile::GetDimensionsFromBasicMediaProperties() const {
    const auto& basic = BasicMediaProperties();
    if (!basic || !basic->Width || !basic->Height)
        return std::nullopt;
    return PixelSize{*basic->Width, *basic->Height};
}

std::optional<DateTimeOffset> CustomFile::DateModified() const {
    return Data().DateModified();
}

State CustomFile::GetLoadState(CustomFilePart part) const {
    return part == Thumbnail ? State::Unloaded : Data()[part].State;
}

std::optional<DateTimeOffset> CustomFile::DateModifiedWhenLoadRequested(CustomFilePart part) const {
    return part == Thumbnail ? std::nullopt : Data()[part].RequestDate;
}

// No value means that nothing usable is held, StillLoading that the part is held but should be
// read again, and Unchanged that it will do as it is.
std::optional<CustomFileDataLoadResult> CustomFile::GetCurrentLoadResult(CustomFilePart part,
                                                                         CustomFileDataRefreshType refresh,
                                                                         LoadPreviewOption preview) const {
    if (GetLoadState(part) != State::Loaded || !Data().Holds(part))
        return std::nullopt;
    // A caller that accepts no preview is treated as if nothing were loaded.
    if (part == Media && preview == LoadPreviewOption::Never && IsMediaSourceInitialPreview())
        return std::nullopt;

    // Only reading the basic properties can tell whether the file was modified; the other parts go by them.
    const bool needsReading = refresh != CustomFileDataRefreshType::None &&
                              (refresh == CustomFileDataRefreshType::Full || part == BasicProperties ||
                               Data().IsModifiedSince(Data()[part].RequestDate));
    return needsReading ? CustomFileDataLoadResult::StillLoading() : CustomFileDataLoadResult::Unchanged();
}

void CustomFile::UnloadFileData(CustomFilePart part) {
    if (!data || part == Thumbnail)
        return;

    // A running load is only cancelled here and its state left alone; without one the part becomes
    // Unloaded at once.
    FilePartState& state = (*data)[part];
    if (state.Load)
        state.Load->Cancel();
    else
        state.State = State::Unloaded;

    // While the load is still registered, its preview is kept and merely flagged for disposal on
    // cancellation. Other media is dropped right away.
    if (part == Media && state.Load && IsMediaSourceInitialPreview()) {
        data->DisposeMediaSourceOnCanceled = true;
        return;
    }
    if (part == Media)
        return UnloadMediaSourceDirect();

    // Without this date, a later load is not compared with a request whose result is gone.
    state.RequestDate.reset();
    if (part == BasicProperties) {
        data->BasicProperties.reset();
    } else {
        data->ExtraProperties.reset();
        // What was learned from the media source goes together with the extra properties, though
        // the source itself stays.
        data->DropPropertiesFromMediaSource();
    }
    UpdateMemoryUsage();
}

void CustomFile::UnloadAllFileData() {
    for (const auto part : {BasicProperties, ExtraProperties, Media})
        UnloadFileData(part);
}

// The media loader is cleared after the unloading and the asset loader, because both announce
// their changes through it. Those signals use shared_from_this, so this must run while a shared
// pointer still owns the file; the destructor sends none.
void CustomFile::Destroy() {
    UnloadAllFileData();
    SetEffectChainAssetLoader(nullptr);
    SetMediaLoader(nullptr);
    UntrackMemoryUsage();
}

// Works only for a bitmap source that stands still on its first frame and already has properties
// to replace. A source that is not null implies that `data` exists, so it is read without a check
// of its own.
bool CustomFile::UpdateExtraPropertiesFromMediaSource() {
    const auto* source = qobject_cast<const CustomCanvasBitmapSource*>(MediaSource().get());
    if (!source || !data->PropertiesFromMediaSource || source->CurrentFrameIndex() != 0 || source->IsPlaying())
        return false;
    data->PropertiesFromMediaSource = std::make_shared<const Vistaloom::ExtraPropertiesFromMediaSource>(
        MediaPropertiesFactory::CreateExtraPropertiesFromFrameInfo(DateModified(), source->CurrentFrameInfo(),
                                                                   source->FrameCount()));
    return true;
}

void CustomFile::KeepDecodedPropertiesThroughMetadataWrite() {
    if (!data || !data->PropertiesFromMediaSource)
        return;
    // The record is shared as const, so an undated copy takes its place and anyone holding the old
    // one sees no change.
    auto undated = std::make_shared<Vistaloom::ExtraPropertiesFromMediaSource>(*data->PropertiesFromMediaSource);
    undated->FileModifiedDateWhenRetrieved.reset();
    data->PropertiesFromMediaSource = std::move(undated);
}

const std::shared_ptr<const MediaFramePropertiesWrapper>& CustomFile::StoredMediaFrameProperties() const {
    return Data().FrameProperties;
}

void CustomFile::SetStoredMediaFrameProperties(std::shared_ptr<const MediaFramePropertiesWrapper> properties) {
    // The comparison also keeps a null value from creating an empty record.
    if (properties != StoredMediaFrameProperties())
        MutableData().FrameProperties = std::move(properties);
}

CustomFileSavedProperties& CustomFile::SavedProperties() {
    if (!savedProperties)
        savedProperties = std::make_unique<CustomFileSavedProperties>();
    return *savedProperties;
}

const std::shared_ptr<EffectChainAssetLoader>& CustomFile::EffectChainAssetLoader() const {
    return Data().EffectAssets;
}

void CustomFile::SetEffectChainAssetLoader(std::shared_ptr<Vistaloom::EffectChainAssetLoader> loader) {
    // Setting the same loader again neither creates a record nor sends a signal.
    if (loader == EffectChainAssetLoader())
        return;
    ReplaceAssetLoaderReference(MutableData().EffectAssets, std::move(loader));
    if (auto* announcer = MediaLoader())
        Q_EMIT announcer->EffectChainAssetLoaderChanged(shared_from_this());
}

CustomStorageFileMediaLoader* CustomFile::MediaLoader() const {
    return static_cast<CustomStorageFileMediaLoader*>(mediaLoader.data());
}

void CustomFile::SetMediaLoader(CustomStorageFileMediaLoader* loader) {
    mediaLoader = loader;
}

std::optional<std::int64_t> CustomFile::MediaMemoryUsage() const {
    if (MediaSource() && !IsMediaSourceInitialPreview())
        return MediaSource()->MemoryUsage();
    const auto size = GetDimensionsFromBasicMediaProperties();
    if (!size)
        return std::nullopt;
    // A header may claim any size, but no frame can be larger than this.
    const double bytes = std::min<double>(4.0 * size->Width * size->Height, PixelBuffer::MaxBytes);
    return static_cast<std::int64_t>(bytes);
}

void CustomFile::TrackMemoryUsage() {
    shouldTrackMemoryUsage = true;
    UpdateMemoryUsage();
}

void CustomFile::UntrackMemoryUsage() {
    shouldTrackMemoryUsage = false;
    UpdateMemoryUsage();
}

bool CustomFile::GetPreferSystemThumbnail(const LoadThumbnailData& request) const {
    return ThumbnailLoader::GetPreferSystemThumbnail(file->Path(), request);
}

// True means that the system thumbnail is the fallback, false that the other kind is, and no value
// that there is none. If the system thumbnail comes first, the fallback is false, or nothing for
// SystemOnly; otherwise it is true.
std::optional<bool>
CustomFile::GetShouldUseSystemThumbnailAsFallback(const LoadThumbnailData& request,
                                                  std::optional<bool> useSystemThumbnailAsPrimaryType) const {
    if (!useSystemThumbnailAsPrimaryType.value_or(GetPreferSystemThumbnail(request)))
        return true;
    return request.ThumbnailType == CustomThumbnailType::SystemOnly ? std::nullopt : std::optional(false);
}

Task<CustomMediaLoadResult> CustomFile::LoadThumbnail(LoadThumbnailDataPtr request, bool useSystemThumbnail,
                                                      CancellationToken cancellation) const {
    return ThumbnailLoader::LoadForFile(file->Path(), GetDimensionsFromBasicMediaProperties(), std::move(request),
                                        useSystemThumbnail, cancellation);
}

const LoadedFileData& CustomFile::Data() const {
    // One empty record serves every file without data, so it is const and writers must go through
    // MutableData.
    static const LoadedFileData nothing;
    return data ? *data : nothing;
}

LoadedFileData& CustomFile::MutableData() {
    if (!data)
        data = std::make_unique<LoadedFileData>();
    return *data;
}

// Needs `data` to exist. The old connection is cut first, as a replaced source may live on
// elsewhere and would keep triggering updates. The frame properties belonged to the old source and
// go with it. The caller must update the memory usage.
void CustomFile::ReplaceMediaSource(CustomMediaSourcePtr source) {
    QObject::disconnect(data->MediaMemoryConnection);
    data->MediaSource = std::move(source);
    data->FrameProperties.reset();
    if (data->MediaSource)
        data->MediaMemoryConnection = QObject::connect(data->MediaSource.get(), &CustomMediaSource::MemoryUsageChanged,
                                                       [this] { UpdateMemoryUsage(); });
}

void CustomFile::UnloadMediaSourceDirect() {
    // Read before the source is replaced, so that the signal is sent only if there was something
    // to unload. By then the source is gone and the usage is up to date.
    const bool hadSource = HasMediaSource();
    ReplaceMediaSource(nullptr);
    data->DisposeMediaSourceOnCanceled = false;
    (*data)[Media].RequestDate.reset();
    UpdateMemoryUsage();
    if (auto* announcer = MediaLoader(); announcer && hadSource)
        Q_EMIT announcer->MediaSourceUnloaded(shared_from_this());
}

// Works out the whole usage afresh, or zero when untracked. A tracked file with both kinds of
// properties and no media counts 400 + 700 + 600 = 1700.
void CustomFile::UpdateMemoryUsage() {
    // With their texts and the allocator's own records.
    constexpr std::int64_t recordBytes = 400, basicBytes = 700, extraBytes = 600;

    std::int64_t usage = 0;
    if (shouldTrackMemoryUsage) {
        const LoadedFileData& loaded = Data();
        usage = recordBytes + (loaded.BasicProperties ? basicBytes : 0) + (loaded.ExtraProperties ? extraBytes : 0);
        // A running load is counted at its expected size before the media arrives, in place of any
        // preview's own size.
        if (loaded[Media].Load)
            usage += MediaMemoryUsage().value_or(CustomMediaSource::EstimatedMediaMemoryUsage);
        else if (loaded.MediaSource)
            usage += loaded.MediaSource->MemoryUsage();
    }
    // Only the difference is reported: going from 400 to 1700 adds 1300, and untracking then adds
    // -1700. The exchange stores the new figure as it returns the old one.
    if (usage != memoryUsage)
        AppCustomMemoryManager::AppManager().AddMemoryUsed(usage - std::exchange(memoryUsage, usage));
}

// Keeps the order and any duplicates; no entry may be null.
std::vector<StorageFilePtr> StorageFilesOf(std::span<const CustomFilePtr> files) {
    std::vector<StorageFilePtr> result;
    result.reserve(files.size());
    for (const CustomFilePtr& file : files)
        result.push_back(file->File());
    return result;
}

} // namespace Vistaloom
