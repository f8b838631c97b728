// Loads the rest of a file's metadata: title, place, rating, and the camera's or the codec's data.
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Core/FileTypeHelper.h"
#include "Imaging/Metadata/MediaPropertiesFactory.h"
#include "Platform/Pool.h"
#include "Storage/Loading/FilePartLoad.h"
#include "Storage/Loading/LoadedFileData.h"

namespace Vistaloom {

namespace {

using PropertiesPtr = std::shared_ptr<const ExtraMediaProperties>;

// Gives nothing for a type that cannot hold several frames, without opening the file, and nothing
// for a file that cannot be read as an image. Only MediaLoadError is swallowed, so the metadata
// already read survives it; other exceptions pass to the caller.
std::optional<std::uint32_t> ReadFrameCount(const std::filesystem::path& path, const CancellationToken& cancellation) {
    const auto* type = FileTypeHelper::GetFileType(path.native());
    if (!type || !type->CanHaveMultipleFrames)
        return std::nullopt;
    try {
        return ReadImageInfo(MediaInput::Open(path), cancellation).FrameCount;
    } catch (const MediaLoadError&) {
        // The media load says what is wrong with the file.
        return std::nullopt;
    }
}

PropertiesPtr ReadExtraProperties(const std::filesystem::path& path, bool isVideo,
                                  const CancellationToken& cancellation) {
    using namespace MediaPropertiesFactory;
    if (isVideo)
        return std::make_shared<ExtraVideoProperties>(CreateExtraVideoPropertiesFromDictionary(
            ReadMediaProperties(path, ExtraVideoPropertiesKeys(), cancellation)));

    auto photo = std::make_shared<ExtraPhotoProperties>(
        CreateExtraPhotoPropertiesFromDictionary(ReadMediaProperties(path, ExtraPhotoPropertiesKeys(), cancellation)));
    photo->FrameCount = ReadFrameCount(path, cancellation);
    return photo;
}

// Read gathers the metadata on the pool and keeps it in a member; Store then moves it into the
// file's shared data and decides whether the properties taken from the decoded media still hold.
class ExtraPropertiesLoad final : public FilePartLoad {
public:
    explicit ExtraPropertiesLoad(CustomFilePtr file) : FilePartLoad(std::move(file), CustomFilePart::ExtraProperties) {}

private:
    Task<CustomFileDataLoadResult> Read(CustomFileDataRefreshType refresh, CancellationToken cancellation) override {
        // Kept for Store, which is not told the kind of load.
        isRefresh = refresh != CustomFileDataRefreshType::None;
        const bool isVideo = File()->IsVideo();
        // What a failure leaves.
        properties = isVideo ? PropertiesPtr(std::make_shared<ExtraVideoProperties>())
                             : PropertiesPtr(std::make_shared<ExtraPhotoProperties>());
        // The assignment happens only on success. If the pool's work throws, the empty record of
        // the matching kind stays, so a reader still finds the right type. The lambda takes copies
        // and does not touch this object from the pool.
        properties = co_await RunOnPool([file = File()->File(), isVideo, cancellation] {
            return ReadExtraProperties(file->Path(), isVideo, cancellation);
        });
        // NOLINTNEXTLINE(bugprone-throw-keyword-missing): no error is returned here.
        co_return {};
    }

    bool Store(CustomFileDataLoadResult&) override {
        LoadedFileData& data = Data();
        data.ExtraProperties = std::move(properties);
        // Only a refresh may outdate the decoded media's properties. If the known date is already
        // newer than theirs, they are dropped now. Otherwise the flag is set, and the basic
        // properties' Store drops them if it later finds a newer date. So the two refreshes may
        // finish in either order: whichever comes second does the dropping.
        if (isRefresh && data.PropertiesFromMediaSource) {
            if (data.IsModifiedSince(data.PropertiesFromMediaSource->FileModifiedDateWhenRetrieved))
                data.DropPropertiesFromMediaSource();
            else
                data.HasRefreshedExtraPropertiesSinceMediaSourceLoad = true;
        }
        return true;
    }

    PropertiesPtr properties;
    bool isRefresh = false;
};

} // namespace

std::shared_ptr<FilePartLoad> MakeExtraPropertiesLoad(CustomFilePtr file) {
    return std::make_shared<ExtraPropertiesLoad>(std::move(file));
}

} // namespace Vistaloom
