// The part of a file's record that exists only once something has been loaded into it.
#pragma once

#include "Imaging/Metadata/MediaProperties.h"
#include "Storage/CustomFileDataLoadResult.h"

#include <QObject>

#include <array>

namespace Vistaloom {

class CustomMediaSource;
class EffectChainAssetLoader;
class FilePartLoad;

struct FilePartState {
    CustomFileDataLoadState State = CustomFileDataLoadState::Unloaded;
    /// The file's modified date, as far as it was known, when the part was last read.
    std::optional<DateTimeOffset> RequestDate;
    /// Set exactly while the state is one of a running load.
    FilePartLoad* Load = nullptr;
};

struct LoadedFileData {
    std::array<FilePartState, 3> Parts;

    std::shared_ptr<const BasicMediaProperties> BasicProperties;
    std::shared_ptr<const ExtraMediaProperties> ExtraProperties;
    std::shared_ptr<const ExtraPropertiesFromMediaSource> PropertiesFromMediaSource;
    std::shared_ptr<const MediaFramePropertiesWrapper> FrameProperties;
    std::shared_ptr<CustomMediaSource> MediaSource;
    QMetaObject::Connection MediaMemoryConnection;
    std::shared_ptr<EffectChainAssetLoader> EffectAssets;

    bool HasRefreshedExtraPropertiesSinceMediaSourceLoad = false;
    /// The initial preview was unloaded during a load, and goes when that load has ended.
    bool DisposeMediaSourceOnCanceled = false;

    FilePartState& operator[](CustomFilePart part) { return Parts.at(static_cast<std::size_t>(part)); }
    const FilePartState& operator[](CustomFilePart part) const { return Parts.at(static_cast<std::size_t>(part)); }

    bool Holds(CustomFilePart part) const {
        switch (part) {
        case CustomFilePart::BasicProperties: return BasicProperties != nullptr;
        case CustomFilePart::ExtraProperties: return ExtraProperties != nullptr;
        case CustomFilePart::Media: return MediaSource != nullptr;
        default: return false;
        }
    }

    std::optional<DateTimeOffset> DateModified() const {
        return BasicProperties ? BasicProperties->DateModified : std::nullopt;
    }

    /// Whether the file is known to have been modified since it had this date.
    bool IsModifiedSince(const std::optional<DateTimeOffset>& date) const {
        const auto current = DateModified();
        return date && current && date != current;
    }

    void DropPropertiesFromMediaSource() {
        PropertiesFromMediaSource.reset();
        HasRefreshedExtraPropertiesSinceMediaSourceLoad = false;
    }
};

} // namespace Vistaloom
