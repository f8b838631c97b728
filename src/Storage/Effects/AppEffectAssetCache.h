// The one cache of effect assets that every window, file and export of the process shares, and the way into it for
// a chain's handle. Any thread.
#pragma once

#include "Imaging/Effects/Loading/CombinedExtraEffectAssetLoader.h"
#include "Imaging/Render/RenderingOptions.h"

#include <optional>

namespace Vistaloom {

class EffectAssetCache;
class EffectChainAssetLoader;

namespace AppEffectAssetCache {

inline constexpr std::uint64_t LargestMemoryLimit = 128'000'000;
inline constexpr std::uint64_t SmallestMemoryLimit = 10'000'000;
inline constexpr std::size_t MaxBitmapAssets = 20;
inline constexpr std::size_t MaxGenericAssets = 100;

/// Made at first use, sized from the memory limit of that moment: Linux gives no notice of a new one.
const std::shared_ptr<EffectAssetCache>& CurrentApp();
/// A twentieth of the application's limit, or of `newLimit` when that is less, within the two bounds above.
std::uint64_t GetMemoryLimitForEffectAssetCache(std::uint64_t applicationLimit,
                                                std::optional<std::uint64_t> newLimit = std::nullopt);

} // namespace AppEffectAssetCache

namespace AppEffectsHelper {

/// The most bits per pixel worth decoding an asset at for this precision of the effect buffers.
std::uint32_t GetPreferredMaxBitsPerPixelFromBufferPrecision(ImageProcessingBufferPrecision precision);
/// The options of the settings that decide how assets are decoded.
EffectAssetLoadOptions GetEffectAssetLoadOptions(ImageProcessingBufferPrecision precision,
                                                 bool inputImageUseEmbeddedProfile,
                                                 bool requireEmbeddedProfileMatchesPixelFormat);

/// Loads through the shared cache. Nothing for a null handle.
Task<> LoadEffectAssetsForAssetLoader(std::shared_ptr<EffectChainAssetLoader> assetLoader,
                                      std::shared_ptr<CombinedExtraEffectData> chain, EffectAssetLoadOptions options);

} // namespace AppEffectsHelper

} // namespace Vistaloom
