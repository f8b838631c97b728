#include "Storage/Effects/AppEffectAssetCache.h"

#include "Imaging/Effects/Loading/EffectAssetCache.h"
#include "Platform/SystemMemory.h"
#include "Storage/Effects/EffectChainAssetLoader.h"

namespace Vistaloom {

namespace AppEffectAssetCache {

const std::shared_ptr<EffectAssetCache>& CurrentApp() {
    static const auto cache = std::make_shared<EffectAssetCache>(
        GetMemoryLimitForEffectAssetCache(SystemMemory::Limit()), MaxBitmapAssets, MaxGenericAssets);
    return cache;
}

std::uint64_t GetMemoryLimitForEffectAssetCache(std::uint64_t applicationLimit, std::optional<std::uint64_t> newLimit) {
    constexpr std::uint64_t largest = (std::uint64_t{1} << 56) - 1;
    std::uint64_t limit = std::min(applicationLimit, largest);
    if (newLimit)
        limit = std::min(limit, std::min(*newLimit, largest));
    return std::clamp(limit / 20, SmallestMemoryLimit, LargestMemoryLimit);
}

} // namespace AppEffectAssetCache

namespace AppEffectsHelper {

std::uint32_t GetPreferredMaxBitsPerPixelFromBufferPrecision(ImageProcessingBufferPrecision precision) {
    using enum ImageProcessingBufferPrecision;
    switch (precision) {
    case Use32Bit:
    case Prefer32Bit: return 32;
    case AutoMax128Bit:
    case Use128BitFloat: return 128;
    default: return 64;
    }
}

EffectAssetLoadOptions GetEffectAssetLoadOptions(ImageProcessingBufferPrecision precision,
                                                 bool inputImageUseEmbeddedProfile,
                                                 bool requireEmbeddedProfileMatchesPixelFormat) {
    return {
        .AllowHighPrecision = precision != ImageProcessingBufferPrecision::Use32Bit,
        .PreferredMaxBitsPerPixel = GetPreferredMaxBitsPerPixelFromBufferPrecision(precision),
        .IgnoreColorProfile = !inputImageUseEmbeddedProfile,
        .RequireColorProfileMatchesPixelFormat = requireEmbeddedProfileMatchesPixelFormat,
    };
}

Task<> LoadEffectAssetsForAssetLoader(std::shared_ptr<EffectChainAssetLoader> assetLoader,
                                      std::shared_ptr<CombinedExtraEffectData> chain, EffectAssetLoadOptions options) {
    // Not a coroutine, so that a load that is complete at once costs none.
    if (!assetLoader)
        return {};
    return assetLoader->LoadAssetsAsync(std::move(chain), options, AppEffectAssetCache::CurrentApp());
}

} // namespace AppEffectsHelper

} // namespace Vistaloom
