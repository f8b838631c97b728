#include "Storage/Effects/EffectChainAssetLoader.h"

#include "Imaging/Effects/CombinedExtraEffectData.h"

namespace Vistaloom {

bool EffectChainAssetLoader::AddReference() {
    const std::scoped_lock lock(mutex);
    if (referenceCount <= 0)
        return false;
    ++referenceCount;
    return true;
}

bool EffectChainAssetLoader::RemoveReference() {
    std::unique_lock lock(mutex);
    if (referenceCount <= 0)
        return false;
    const bool isLast = --referenceCount == 0;
    if (isLast)
        isDisposed = true;
    lock.unlock();
    if (isLast)
        ClearAssetsAsync();
    return true;
}

bool EffectChainAssetLoader::IsDisposed() const {
    const std::scoped_lock lock(mutex);
    return isDisposed;
}

std::shared_ptr<EffectChainAssetLoader> EffectChainAssetLoader::Clone() {
    if (!AddReference())
        return nullptr;
    auto copy = std::make_shared<EffectChainAssetLoader>();
    if (const auto loader = GetAssetLoaderForCombinedExtraEffectData())
        copy->cachedEffectAssetLoader = loader->Clone();
    RemoveReference();
    return copy;
}

Task<> EffectChainAssetLoader::LoadAssetsAsync(std::shared_ptr<CombinedExtraEffectData> chain,
                                               EffectAssetLoadOptions options,
                                               std::shared_ptr<EffectAssetCache> cache) {
    if (chain && ServeFromHeld(*chain, options))
        return {};
    return LoadAssetsInTurn(std::move(chain), options, std::move(cache));
}

/// What a load that took the free lock at once would do when the assets are all held: it would find nothing to read,
/// set the chain's failure flags and leave the lock as free as it found it.
bool EffectChainAssetLoader::ServeFromHeld(CombinedExtraEffectData& chain, const EffectAssetLoadOptions& options) {
    std::shared_ptr<CombinedExtraEffectAssetLoader> loader;
    {
        const std::scoped_lock lock(mutex);
        if (isDisposed || newestLoadRequest || !loadClearLock.IsFree())
            return false;
        loader = cachedEffectAssetLoader;
    }
    if (!loader || !loader->ServeFromHeld(chain, options))
        return false;
    shouldSkipNextLoadAction = true;
    shouldSkipNextClearAction = false;
    return true;
}

Task<> EffectChainAssetLoader::LoadAssetsInTurn(std::shared_ptr<CombinedExtraEffectData> chain,
                                                EffectAssetLoadOptions options,
                                                std::shared_ptr<EffectAssetCache> cache) {
    {
        const std::scoped_lock lock(mutex);
        if (isDisposed)
            co_return;
        newestLoadRequest = LoadRequest{std::move(chain), options, std::move(cache)};
    }
    shouldSkipNextLoadAction = false;
    const auto held = co_await loadClearLock.LockAsync();
    // A load that started after this request has served it.
    if (shouldSkipNextLoadAction.exchange(true))
        co_return;
    shouldSkipNextClearAction = false;
    std::optional<LoadRequest> request;
    {
        const std::scoped_lock lock(mutex);
        request.swap(newestLoadRequest);
    }
    if (request)
        co_await LoadAssetsAsyncDirect(std::move(*request));
}

Task<> EffectChainAssetLoader::LoadAssetsAsyncDirect(LoadRequest request) {
    std::shared_ptr<CombinedExtraEffectAssetLoader> loader;
    CancellationToken cancellation;
    {
        const std::scoped_lock lock(mutex);
        if (isDisposed)
            co_return;
        if (request.Chain) {
            if (!cachedEffectAssetLoader)
                cachedEffectAssetLoader = std::make_shared<CombinedExtraEffectAssetLoader>();
            loader = cachedEffectAssetLoader;
            cancellation = loadAssetsCancelSource.emplace().Token();
        }
    }
    if (!loader) {
        ClearAssetsDirect();
        co_return;
    }
    try {
        co_await loader->LoadAssetsAsync(request.Chain, request.Options, request.Cache, cancellation);
    } catch (...) {
        const std::scoped_lock lock(mutex);
        loadAssetsCancelSource.reset();
        throw;
    }
    const std::scoped_lock lock(mutex);
    loadAssetsCancelSource.reset();
}

Task<> EffectChainAssetLoader::ClearAssetsAsync() {
    shouldSkipNextClearAction = false;
    {
        const std::scoped_lock lock(mutex);
        if (loadAssetsCancelSource)
            loadAssetsCancelSource->Cancel();
    }
    const auto held = co_await loadClearLock.LockAsync();
    if (shouldSkipNextClearAction.exchange(true))
        co_return;
    shouldSkipNextLoadAction = false;
    ClearAssetsDirect();
}

void EffectChainAssetLoader::ClearAssetsDirect() {
    std::shared_ptr<CombinedExtraEffectAssetLoader> dropped;
    const std::scoped_lock lock(mutex);
    dropped.swap(cachedEffectAssetLoader);
}

std::shared_ptr<CombinedExtraEffectAssetLoader>
EffectChainAssetLoader::GetAssetLoaderForCombinedExtraEffectData() const {
    const std::scoped_lock lock(mutex);
    return cachedEffectAssetLoader;
}

EffectAssets EffectChainAssetLoader::Assets() const {
    const auto loader = GetAssetLoaderForCombinedExtraEffectData();
    return loader ? loader->Assets() : EffectAssets();
}

} // namespace Vistaloom
