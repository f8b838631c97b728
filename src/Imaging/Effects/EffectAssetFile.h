// A file that an effect refers to: a texture, a colour profile or the pixels of a mask layer.
#pragma once

#include "Platform/StorageItem.h"

namespace Vistaloom {

enum class EffectAssetKind { ColorProfile, Texture };

struct EffectAssetFile {
    /// Null when the file has not been found; FilePath then remembers where it was.
    StorageFilePtr File;
    std::filesystem::path FilePath;
    /// The modification time when the file was chosen. A newer one makes the asset load again.
    DateTimeOffset TimeStamp;
    /// Kept up to date by the asset loader. It is state, so comparisons ignore it.
    bool FailedToLoad = false;

    /// The file's own path, or else the remembered one.
    std::filesystem::path Path() const { return File ? File->Path() : FilePath; }
    bool IsEmpty() const { return !File && FilePath.empty(); }

    bool operator==(const EffectAssetFile& other) const {
        return TimeStamp == other.TimeStamp && Path() == other.Path();
    }
};

} // namespace Vistaloom
