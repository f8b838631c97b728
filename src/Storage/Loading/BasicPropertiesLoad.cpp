// Loads a file's name, size, dates and pixel size, and thereby learns whether the file has been modified.
#include "Imaging/Codecs/ReadProperties.h"
#include "Imaging/Metadata/MediaPropertiesFactory.h"
#include "Platform/PathText.h"
#include "Platform/Pool.h"
#include "Storage/Loading/FilePartLoad.h"
#include "Storage/Loading/LoadedFileData.h"

namespace Vistaloom {

namespace {

struct Reading {
    BasicMediaProperties Properties;
    CustomFileDataLoadResult Result;
};

/// Gives `known` back, under the file's present name, if the file is as that describes it.
Reading ReadBasicProperties(const std::filesystem::path& path, bool isVideo,
                            const std::shared_ptr<const BasicMediaProperties>& known,
                            const CancellationToken& cancellation) {
    Reading reading{.Properties = {.IsVideo = isVideo}};
    BasicMediaProperties& properties = reading.Properties;
    try {
        // The date comes before the content, so that a write in between is noticed by the next refresh.
        const FileStatus status = GetFileStatus(path);
        properties.FileSize = status.Size;
        properties.DateModified = status.DateModified.ToLocalTime();

        if (known && known->DateModified == properties.DateModified && known->FileSize == properties.FileSize) {
            properties = *known;
            reading.Result.IsUnchanged = true;
        } else {
            const auto& keys = isVideo ? MediaPropertiesFactory::BasicVideoPropertiesKeys()
                                       : MediaPropertiesFactory::BasicPhotoPropertiesKeys();
            MediaPropertiesFactory::LoadBasicMediaPropertiesFromDictionary(
                ReadMediaProperties(path, keys, cancellation), properties, isVideo);
        }
    } catch (...) {
        reading.Result = {CustomMediaLoadResult::FromException(std::current_exception())};
    }

    properties.Name = ToDisplayText(path.filename());
    // The files of a folder come in runs, and by the hundred thousand: they share one copy of its text.
    thread_local QString lastFolder;
    if (QString folder = ToDisplayText(path.parent_path()); folder != lastFolder)
        lastFolder = std::move(folder);
    properties.Path = lastFolder;
    reading.Result.IsUnchanged = reading.Result.IsUnchanged && properties == *known;
    return reading;
}

class BasicPropertiesLoad final : public FilePartLoad {
public:
    explicit BasicPropertiesLoad(CustomFilePtr file) : FilePartLoad(std::move(file), CustomFilePart::BasicProperties) {}

private:
    Task<CustomFileDataLoadResult> Read(CustomFileDataRefreshType refresh, CancellationToken cancellation) override {
        auto known = refresh == CustomFileDataRefreshType::Full ? nullptr : Data().BasicProperties;
        auto reading = co_await RunOnPool(
            [file = File()->File(), isVideo = File()->IsVideo(), known = std::move(known), cancellation] {
                return ReadBasicProperties(file->Path(), isVideo, known, cancellation);
            });
        properties = std::move(reading.Properties);
        co_return reading.Result;
    }

    bool Store(CustomFileDataLoadResult& result) override {
        LoadedFileData& data = Data();
        const auto modified = properties.DateModified;
        result.DidFileModifiedDateChange = modified && modified != data.DateModified();
        data.BasicProperties = std::make_shared<const BasicMediaProperties>(std::move(properties));

        // What was loaded before the date was known is taken to be of this date.
        if (const auto& decoded = data.PropertiesFromMediaSource; decoded && !decoded->FileModifiedDateWhenRetrieved) {
            auto dated = std::make_shared<ExtraPropertiesFromMediaSource>(*decoded);
            dated->FileModifiedDateWhenRetrieved = modified;
            data.PropertiesFromMediaSource = std::move(dated);
        } else if (decoded && data.HasRefreshedExtraPropertiesSinceMediaSourceLoad &&
                   data.IsModifiedSince(decoded->FileModifiedDateWhenRetrieved)) {
            data.DropPropertiesFromMediaSource();
        }
        for (FilePartState& state : data.Parts) {
            if (!state.RequestDate && state.State != CustomFileDataLoadState::Unloaded)
                state.RequestDate = modified;
        }
        return true;
    }

    BasicMediaProperties properties;
};

} // namespace

std::shared_ptr<FilePartLoad> MakeBasicPropertiesLoad(CustomFilePtr file) {
    return std::make_shared<BasicPropertiesLoad>(std::move(file));
}

} // namespace Vistaloom
