/*
 * Gathers the assets a chain needs, one entry per key: ForEachUse finds the uses, held assets are
 * taken over, and AssetReader gets the rest from the cache or from their source. A load builds a
 * new map without holding the lock and swaps it in at the end, so other threads see the old set or
 * the new one. Failures stay in the map as empty assets, from which the chain's flags are set.
 */
#include "Imaging/Effects/Loading/CombinedExtraEffectAssetLoader.h"

#include "Imaging/Codecs/DecodeImage.h"
#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Effects/Assets/EffectTexture.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Loading/EffectAssetCache.h"
#include "Imaging/Effects/Masks/EffectMaskHelper.h"
#include "Platform/Pool.h"
#include "Platform/SystemMemory.h"

#include <set>

namespace Vistaloom {

namespace {

using Asset = EffectAssets::Asset;

constexpr std::uint64_t MaxProfileSize = 64 << 20;

/// One place in a chain that needs an asset.
struct AssetUse {
    // For a parameter this refers to a temporary value in ForEachUse, so a use must not outlive
    // the visit.
    EffectAssetFile& File;
    EffectAssetKind Kind = EffectAssetKind::ColorProfile;
    /// Set for a mask layer, in place of Kind.
    const EffectMaskLayerData* Layer = nullptr;

    bool IsInline() const { return Layer && !Layer->Data.isEmpty(); }
    std::string Key() const { return Layer ? EffectAssets::KeyOf(*Layer) : EffectAssets::KeyOf(File, Kind); }
};

/// `visit` may change the use's file.
void ForEachUse(CombinedExtraEffectData& chain, const std::function<void(const AssetUse&)>& visit) {
    if (chain.ExtraData && !chain.ExtraData->OverrideInputColorProfileFile.IsEmpty())
        visit({chain.ExtraData->OverrideInputColorProfileFile});
    if (!chain.Root())
        return;
    chain.Root()->ForEachNode([&](IEffectData& effect) {
        for (const auto& parameter : effect.Descriptor().Parameters) {
            auto value = parameter.Get(effect);
            if (auto* file = std::get_if<EffectAssetFile>(&value); file && !file->IsEmpty()) {
                visit({*file, parameter.AssetKind});
                // Get gave a copy, so changes to the file, such as FailedToLoad, reach the effect
                // only through Set.
                parameter.Set(effect, value);
            }
        }
        if (effect.EffectMask)
            for (auto& layer : effect.EffectMask->Layers)
                if (layer.HasMaskData())
                    visit({.File = layer.DataFile, .Layer = &layer});
    });
}

/// Reads the assets of one load, within one allowance of memory: a few bytes can stand for an enormous mask.
class AssetReader {
public:
    AssetReader(EffectAssetLoadOptions options, EffectAssetCache* cache, CancellationToken cancellation)
        : options(options), cache(cache), cancellation(std::move(cancellation)) {}

    /// Empty when the asset cannot be loaded.
    Asset Load(const AssetUse& use) {
        cancellation.ThrowIfCancellationRequested();
        try {
            const std::string key = CacheKey(use);
            Asset asset = cache ? cache->Find(key) : Asset();
            if (EffectAssets::IsFailed(asset))
                asset = Read(use);
            // Failures stay out of the cache, so the next load tries them again.
            if (cache && !EffectAssets::IsFailed(asset))
                cache->Add(key, asset);
            Count(asset);
            return asset;
        } catch (const OperationCanceled&) {
            // Cancelling ends the whole load instead of counting as the failure of one asset.
            throw;
        } catch (const std::exception&) {
            return {};
        }
    }

    // Held and cached assets use up the allowance like fresh ones. It may go below zero, and then
    // masks and textures that still have to be read are refused.
    void Count(const Asset& asset) { allowance -= double(EffectAssets::ByteCountOf(asset)); }

private:
    std::string CacheKey(const AssetUse& use) const {
        // An inline mask comes from no file, and its decoding uses none of the options, so its own
        // key suffices.
        if (use.IsInline())
            return use.Key();
        // One bit for each choice that alters a texture: the default options give 1 + 0 + 4 = 5.
        // Loads with different options can use one cache and must not get each other's textures.
        const int flags =
            HighPrecision() + 2 * options.IgnoreColorProfile + 4 * options.RequireColorProfileMatchesPixelFormat;
        return std::to_string(flags) + ' ' + EffectAssetCache::VersionOf(use.File.Path()) + '\0' + use.Key();
    }

    Asset Read(const AssetUse& use) const {
        if (use.Layer)
            return ReadMask(*use.Layer);
        if (use.Kind == EffectAssetKind::Texture)
            return ReadTexture(use.File.Path());
        const auto profile = ReadColorProfileFile(use.File.Path());
        return profile ? profile : Asset();
    }

    Asset ReadMask(const EffectMaskLayerData& layer) const {
        const auto [width, height] = layer.DataDimensions;
        // Tested before decoding, at one byte a pixel. The product is a double because 65536 by
        // 65536 would overflow 32 bits.
        if (!(double(width) * height <= allowance))
            return {};
        const QByteArray bytes =
            layer.Data.isEmpty() ? ReadFile(layer.DataFile.Path(), EffectAssetCache::MaxRawBufferSize) : layer.Data;
        auto pixels = EffectMaskHelper::DecodePixels(layer, bytes, cancellation);
        return std::make_shared<const MaskMipMap>(QSize(int(width), int(height)), std::move(pixels));
    }

    Asset ReadTexture(const std::filesystem::path& path) const {
        const DecodeOptions decoding{.AllowHighPrecision = HighPrecision(),
                                     .LoadColorProfile = !options.IgnoreColorProfile};
        const auto frame = DecodeImage(MediaInput::Open(path), decoding, cancellation).Frame;
        if (8.0 * frame->Pixels.Width() * frame->Pixels.Height() > allowance)
            return {};
        return EffectTexture::FromFrame(*frame, options.RequireColorProfileMatchesPixelFormat);
    }

    bool HighPrecision() const { return options.AllowHighPrecision && options.PreferredMaxBitsPerPixel > 32; }

    EffectAssetLoadOptions options;
    EffectAssetCache* cache;
    CancellationToken cancellation;
    double allowance = double(SystemMemory::Limit()) / 4;
};

} // namespace

ColorProfilePtr ReadColorProfileFile(const std::filesystem::path& path) {
    return ColorProfile::LoadFromBuffer(ReadFile(path, MaxProfileSize));
}

void CombinedExtraEffectAssetLoader::LoadAssets(CombinedExtraEffectData& chain, const EffectAssetLoadOptions& options,
                                                EffectAssetCache* cache, const CancellationToken& cancellation) {
    std::unique_lock lock(mutex);
    // Assets loaded with other options are of no use. Working on a copy lets files be read without
    // the lock, so Assets() need not wait for them.
    EffectAssets held = loadedWith == options ? assets : EffectAssets();
    lock.unlock();

    EffectAssets loaded;
    AssetReader reader(options, cache, cancellation);
    ForEachUse(chain, [&](const AssetUse& use) {
        const auto [entry, isNew] = loaded.ByKey.try_emplace(use.Key());
        // Uses with the same key share one entry, which is loaded and counted once.
        if (!isNew)
            return;
        // A key not held yet gives an empty asset, which counts as failed, so new assets and
        // earlier failures both go to the reader.
        entry->second = held.ByKey[entry->first];
        reader.Count(entry->second);
        if (EffectAssets::IsFailed(entry->second))
            entry->second = reader.Load(use);
    });

    lock.lock();
    // The last chance to cancel comes just before the swap: up to here neither the held assets nor
    // the flags have changed.
    cancellation.ThrowIfCancellationRequested();
    assets = std::move(loaded);
    loadedWith = options;
    // UpdateFailedFlags locks the mutex again through Assets(), which would deadlock while it is
    // held here.
    lock.unlock();
    UpdateFailedFlags(chain);
}

Task<> CombinedExtraEffectAssetLoader::LoadAssetsAsync(std::shared_ptr<CombinedExtraEffectData> chain,
                                                       EffectAssetLoadOptions options,
                                                       std::shared_ptr<EffectAssetCache> cache,
                                                       CancellationToken cancellation) {
    // A chain whose assets are all here, or which needs none, costs no trip to the pool: a step to a file that
    // remembers its effects stays immediate.
    if (ServeFromHeld(*chain, options))
        co_return;
    // The clone is made before the pool starts, so edits of the chain meanwhile do not disturb the
    // load.
    co_await RunOnPool([self = shared_from_this(), copy = chain->Clone(), options, cache, cancellation] {
        self->LoadAssets(*copy, options, cache.get(), cancellation);
    });
    // The load marked only the clone. A use added since then whose key was not loaded keeps its
    // flag.
    UpdateFailedFlags(*chain);
}

bool CombinedExtraEffectAssetLoader::ServeFromHeld(CombinedExtraEffectData& chain,
                                                   const EffectAssetLoadOptions& options) const {
    if (!HoldsEverythingFor(chain, options))
        return false;
    UpdateFailedFlags(chain);
    return true;
}

bool CombinedExtraEffectAssetLoader::HoldsEverythingFor(CombinedExtraEffectData& chain,
                                                        const EffectAssetLoadOptions& options) const {
    // Comes before the lock below, since Assets() takes the same mutex.
    const EffectAssets held = Assets();
    std::set<std::string> needed;
    ForEachUse(chain, [&](const AssetUse& use) { needed.insert(use.Key()); });
    const std::scoped_lock lock(mutex);
    // A chain without assets still needs a load when old ones are held, to drop them.
    if (needed.empty())
        return assets.ByKey.empty();
    // Equal counts, with each needed key found below, mean the same set. With A and B needed but
    // A, B and C held, 2 is not 3, and a load has to drop C.
    if (!(loadedWith == options) || needed.size() != held.ByKey.size())
        return false;
    return std::ranges::all_of(needed, [&](const std::string& key) {
        const auto found = held.ByKey.find(key);
        return found != held.ByKey.end() && !EffectAssets::IsFailed(found->second);
    });
}

void CombinedExtraEffectAssetLoader::UpdateFailedFlags(CombinedExtraEffectData& chain) const {
    const EffectAssets loaded = Assets();
    ForEachUse(chain, [&](const AssetUse& use) {
        if (const auto found = loaded.ByKey.find(use.Key()); found != loaded.ByKey.end())
            use.File.FailedToLoad = EffectAssets::IsFailed(found->second);
    });
}

EffectAssets CombinedExtraEffectAssetLoader::Assets() const {
    const std::scoped_lock lock(mutex);
    return assets;
}

std::shared_ptr<CombinedExtraEffectAssetLoader> CombinedExtraEffectAssetLoader::Clone() const {
    auto copy = std::make_shared<CombinedExtraEffectAssetLoader>();
    // Only this loader's mutex is needed: no other thread can know the copy yet.
    const std::scoped_lock lock(mutex);
    copy->assets = assets;
    copy->loadedWith = loadedWith;
    return copy;
}

} // namespace Vistaloom
