// Loads a file's media source, of the kind that the file and the options call for.
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Imaging/Metadata/MediaPropertiesFactory.h"
#include "MediaSources/CustomBitmapImageSource.h"
#include "MediaSources/CustomCanvasBitmapSource.h"
#include "MediaSources/CustomVideoSource.h"
#include "Platform/UnhandledException.h"
#include "Storage/CustomFileSavedProperties.h"
#include "Storage/CustomStorageFileMediaLoader.h"
#include "Storage/Loading/FilePartLoad.h"
#include "Storage/Loading/LoadedFileData.h"

namespace Vistaloom {

namespace {

// Read picks the kind of source and leaves it in `source`; Store, which Finish calls only for a
// load that was not cancelled, moves it into the file. Until then the file keeps the media it had.
class MediaLoad final : public FilePartLoad {
public:
    explicit MediaLoad(CustomFilePtr file) : FilePartLoad(std::move(file), CustomFilePart::Media) {}

private:
    // Asked in Read and again in Store. Join changes the options only when it takes back a cancel,
    // and then Read runs again before Store.
    bool UsesCanvas() const {
        return MediaOptions().SourceType == LoadMediaSourceType::CanvasBitmap && File()->CanLoadCanvasVirtualBitmap();
    }

    template <typename Source>
    CustomFileDataLoadResult Keep(CustomMediaSourceWithLoadResult<Source> loaded) {
        source = std::move(loaded.MediaSource);
        return {std::move(loaded.LoadResult)};
    }

    Task<CustomFileDataLoadResult> Read(CustomFileDataRefreshType, CancellationToken cancellation) override {
        // A repeated read must not start with the source of the one before: if it threw, Store
        // would pair that old source with the new error.
        source.reset();
        const StorageFilePtr file = File()->File();
        if (const auto* loader = File()->MediaLoader(); loader && loader->BeforeReadingMedia)
            co_await loader->BeforeReadingMedia(File());
        if (cancellation.IsCancellationRequested())
            co_return {CustomMediaLoadResult::Canceled()};

        if (UsesCanvas()) {
            const auto* saved = File()->FindSavedProperties();
            // An image saved at frame 3 is opened at frame 3; without saved properties or a stored
            // index, at frame 0.
            const std::uint32_t frame = saved ? saved->StoredCurrentFrameIndex.value_or(0) : 0;
            const auto result =
                Keep(co_await CustomCanvasBitmapSource::Load(file, MediaOptions(), frame, cancellation));
            if (source && MediaOptions().LoadEffectAssets && !cancellation.IsCancellationRequested())
                co_await LoadEffectAssets(cancellation);
            co_return result;
        }
        // Run turns this into an error result, which Store recognises and answers by leaving the
        // held media alone.
        if (MediaOptions().PreviewOption == LoadPreviewOption::Only)
            throw MediaLoadError::PreviewNotSupported();
        if (!File()->IsVideo())
            co_return Keep(co_await CustomBitmapImageSource::Load(file, MediaOptions(), cancellation));

        std::optional<Size> dimensions;
        if (const auto known = File()->GetDimensionsFromBasicMediaProperties())
            dimensions.emplace(known->Width, known->Height);
        co_return Keep(co_await CustomVideoSource::Load(file, dimensions, cancellation));
    }

    Task<> LoadEffectAssets(CancellationToken cancellation) {
        const auto* loader = File()->MediaLoader();
        const auto* saved = File()->FindSavedProperties();
        if (!loader || !loader->LoadEffectAssets || !saved || !saved->CombinedExtraEffectData ||
            !saved->CombinedExtraEffectData->HasEffects())
            co_return;

        // Noted before the await, so that a cancelled load removes the assets only if the file had
        // none when it began.
        const bool hadAssets = File()->EffectChainAssetLoader() != nullptr;
        try {
            co_await loader->LoadEffectAssets(File(), MediaOptions(), cancellation);
        } catch (...) {
            // Reported but not passed on, so that failed effects do not cost the file its media.
            ReportUnhandledException(std::current_exception());
        }
        if (!hadAssets && cancellation.IsCancellationRequested())
            File()->SetEffectChainAssetLoader(nullptr);
    }

    // Apart from the preview case, an error replaces the media too: after an exception in Read the
    // source is null, so the old media gives way to nothing and the part still counts as loaded.
    bool Store(CustomFileDataLoadResult& result) override {
        if (MediaOptions().PreviewOption == LoadPreviewOption::Only &&
            result.Error == CustomMediaIOError::PreviewNotSupported)
            return false;

        const auto* canvas = qobject_cast<const CustomCanvasBitmapSource*>(source.get());
        if (UsesCanvas())
            StoreDecodedProperties(canvas);
        // A stored index survives only if the image opened at that very frame: 7 stays when the
        // canvas is at 7, and goes when it is at 0 or there is no canvas.
        if (auto* saved = File()->FindSavedProperties();
            saved && (!canvas || saved->StoredCurrentFrameIndex != canvas->CurrentFrameIndex()))
            saved->StoredCurrentFrameIndex.reset();
        // Comes last, because `canvas` is a bare pointer to the object that `source` owns until
        // here.
        ReplaceMediaSource(std::move(source));
        return true;
    }

    /// They describe the first frame, so an image that opened at another leaves what was known.
    void StoreDecodedProperties(const CustomCanvasBitmapSource* canvas) {
        LoadedFileData& data = Data();
        if (!canvas)
            return data.DropPropertiesFromMediaSource();
        const bool isFirstFrame = canvas->CurrentFrameIndex() == 0;
        if (!isFirstFrame && data.PropertiesFromMediaSource)
            return;
        // An image that opens at frame 3 with nothing known yet gives its frame count and the
        // file's date, but no frame info.
        data.PropertiesFromMediaSource = std::make_shared<const ExtraPropertiesFromMediaSource>(
            MediaPropertiesFactory::CreateExtraPropertiesFromFrameInfo(
                data.DateModified(), isFirstFrame ? canvas->CurrentFrameInfo() : std::nullopt, canvas->FrameCount()));
    }

    CustomMediaSourcePtr source;
};

} // namespace

std::shared_ptr<FilePartLoad> MakeMediaLoad(CustomFilePtr file) {
    return std::make_shared<MediaLoad>(std::move(file));
}

} // namespace Vistaloom
