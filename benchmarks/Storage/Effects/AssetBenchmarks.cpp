// Loading the assets of a chain through the process's cache, as a second file with the same texture does.
#include "Imaging/Effects/BuiltIn/BlendWithTextureEffectData.h"
#include "Imaging/Effects/CombinedExtraEffectData.h"
#include "Storage/Effects/AppEffectAssetCache.h"
#include "Storage/Effects/BuiltInEffectAssetsManager.h"
#include "Storage/Effects/EffectChainAssetLoader.h"
#include "Support/Wait.h"

#include <benchmark/benchmark.h>

namespace Vistaloom {
namespace {

std::shared_ptr<CombinedExtraEffectData> TextureChain(const std::filesystem::path& path) {
    auto effect = std::make_shared<BlendWithTextureEffectData>();
    effect->TextureFile = {.FilePath = path};
    return CombinedExtraEffectData::FromEffects({effect});
}

/// A new handle for a chain whose texture, a 3000-pixel built-in one, the cache holds already.
void TextureFromTheCache(benchmark::State& state) {
    auto& textures = BuiltInEffectAssetsManager::AppManager();
    Testing::Await(textures.EnsureDataLoaded());
    const StorageFilePtr file = Testing::Await(textures.GetTextureFileByKey("Paper"));
    if (!file)
        return state.SkipWithError("The built-in textures are missing.");
    const EffectAssetLoadOptions options;
    const auto warm = std::make_shared<EffectChainAssetLoader>();
    Testing::Await(AppEffectsHelper::LoadEffectAssetsForAssetLoader(warm, TextureChain(file->Path()), options));
    for (auto _ : state) {
        const auto loader = std::make_shared<EffectChainAssetLoader>();
        const auto chain = TextureChain(file->Path());
        Testing::Await(AppEffectsHelper::LoadEffectAssetsForAssetLoader(loader, chain, options));
        if (!loader->Assets().Texture(
                dynamic_cast<const BlendWithTextureEffectData&>(*chain->Root()->EffectList()[0]).TextureFile))
            return state.SkipWithError("The texture did not load.");
        loader->RemoveReference();
    }
}
BENCHMARK(TextureFromTheCache)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom
