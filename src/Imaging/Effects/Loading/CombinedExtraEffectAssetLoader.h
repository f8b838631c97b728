// Loads and holds what one chain needs before it can be rendered: textures, colour profiles and mask bitmaps.
// An asset that fails, fails alone. Always held by shared_ptr; usable from any thread, but for LoadAssetsAsync.
#pragma once

#include "Imaging/Effects/Assets/EffectAssets.h"
#include "Platform/Task.h"

namespace Vistaloom {

class EffectAssetCache;
struct CombinedExtraEffectData;

struct EffectAssetLoadOptions {
    /// How textures are decoded.
    bool AllowHighPrecision = true;
    /// A texture is decoded at 16 bits a sample only when this is above 32.
    std::uint32_t PreferredMaxBitsPerPixel = 64;
    bool IgnoreColorProfile = false;
    bool RequireColorProfileMatchesPixelFormat = true;

    bool operator==(const EffectAssetLoadOptions&) const = default;
};

/// A profile file as the effects read it: a regular file of at most 64 MB. Null when it is no usable profile. Blocks,
/// and throws FileError.
ColorProfilePtr ReadColorProfileFile(const std::filesystem::path& path);

class CombinedExtraEffectAssetLoader : public std::enable_shared_from_this<CombinedExtraEffectAssetLoader> {
public:
    /// Loads what is missing, tries again what has failed, drops what the chain no longer uses, and updates the
    /// chain's FailedToLoad flags. Blocks. When cancelled it throws and changes nothing. The cache may be null.
    void LoadAssets(CombinedExtraEffectData& chain, const EffectAssetLoadOptions& options = {},
                    EffectAssetCache* cache = nullptr, const CancellationToken& cancellation = {});
    /// The same on the pool, for a chain of the interface thread, which may be edited meanwhile.
    Task<> LoadAssetsAsync(std::shared_ptr<CombinedExtraEffectData> chain, EffectAssetLoadOptions options = {},
                           std::shared_ptr<EffectAssetCache> cache = nullptr, CancellationToken cancellation = {});

    /// When a load would change nothing, since every asset of the chain is here, loaded with these options, and no
    /// other: then updates the chain's FailedToLoad flags, as the load would, and is true. Does not block.
    bool ServeFromHeld(CombinedExtraEffectData& chain, const EffectAssetLoadOptions& options) const;

    /// For EffectSnapshot::Take.
    EffectAssets Assets() const;
    /// A loader that shares the assets loaded so far.
    std::shared_ptr<CombinedExtraEffectAssetLoader> Clone() const;

private:
    void UpdateFailedFlags(CombinedExtraEffectData& chain) const;
    bool HoldsEverythingFor(CombinedExtraEffectData& chain, const EffectAssetLoadOptions& options) const;

    mutable std::mutex mutex;
    EffectAssets assets;
    EffectAssetLoadOptions loadedWith;
};

} // namespace Vistaloom
