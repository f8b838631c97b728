// The textures that come with the program, listed in the catalogue BuiltInEffectAssets.json of the program's effect
// resources folder. The catalogue is read once per process, at its first use; a missing or damaged one gives no
// textures and no message. Interface thread; its coroutines belong to the application.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Platform/StorageItem.h"
#include "Platform/Task.h"

#include <map>
#include <optional>
#include <vector>

namespace Vistaloom {

/// One texture of the catalogue. Every text is empty when the catalogue leaves it out.
struct BuiltInEffectAssetData {
    /// What an effect stores to name the texture; never changes once shipped. Compared exactly.
    QString Key;
    QString Name;
    /// The name of a BlendEffectBlendMode.
    QString SuggestedBlendMode;
    /// Relative to the resources folder.
    QString Path;
    /// How the picture was made.
    QString OriginalSource;

    /// Unset when the name is no blend mode.
    std::optional<BlendEffectBlendMode> SuggestedBlendModeValue() const;
};

namespace BuiltInEffectResourcesCommon {

/// share/vistaloom/effects beside the program's own folder, in the build tree as where it is installed.
std::filesystem::path BuiltInEffectResourcesFolderPath();

} // namespace BuiltInEffectResourcesCommon

class BuiltInEffectAssetsManager : public TaskOwner {
public:
    static constexpr const char* BuiltInEffectAssetsFileName = "BuiltInEffectAssets.json";

    /// Reads the program's own catalogue.
    static BuiltInEffectAssetsManager& AppManager();

    explicit BuiltInEffectAssetsManager(std::filesystem::path folder);

    /// Completes when the catalogue has been read, or has failed to be. Every caller shares the one read.
    Task<> EnsureDataLoaded();
    bool HasDataLoaded() const;
    /// In catalogue order; empty until loaded.
    std::vector<BuiltInEffectAssetData> Textures() const;
    /// Null for a key that the catalogue lacks, or whose entry names no file.
    Task<StorageFilePtr> GetTextureFileByKey(QString key);

    /// The entries of a catalogue's text; nothing for text that is not one.
    static std::vector<BuiltInEffectAssetData> ParseCatalogue(const QByteArray& text);

private:
    void SetTextures(std::vector<BuiltInEffectAssetData> list);
    Task<> EnsureDataLoadedDirect();

    const std::filesystem::path folder;
    std::vector<BuiltInEffectAssetData> textures;
    std::map<QString, std::size_t> texturesMap;
    std::optional<Task<>> loading;
    bool hasDataLoaded = false;
};

} // namespace Vistaloom
