// The shared handle on the loaded assets of one chain. The window's effect manager and each file that keeps its
// assets loaded hold a reference each, counted by hand: the property setters of the holders add the new handle's
// reference before they remove the old one's. The last removal cancels a load under way and drops the assets; a
// disposed handle loads nothing more and cannot be revived.
//
// Loads and clears coalesce: however many wait behind a running one, one more runs, with the newest request's chain
// and options. The counting works from any thread; loads and clears are started on the interface thread.
#pragma once

#include "Imaging/Effects/Loading/CombinedExtraEffectAssetLoader.h"
#include "Platform/AsyncLock.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace Vistaloom {

class EffectChainAssetLoader : public std::enable_shared_from_this<EffectChainAssetLoader> {
public:
    /// Holds the creator's reference.
    EffectChainAssetLoader() = default;
    EffectChainAssetLoader(const EffectChainAssetLoader&) = delete;
    EffectChainAssetLoader& operator=(const EffectChainAssetLoader&) = delete;

    /// False once disposed.
    bool AddReference();
    /// Disposes the handle at the last reference. False when there was none to remove.
    bool RemoveReference();
    bool IsDisposed() const;
    /// A handle that shares the assets loaded so far, with one reference for the caller; null once disposed.
    std::shared_ptr<EffectChainAssetLoader> Clone();

    /// Loads what `chain` needs, and drops what it no longer does; a null chain drops everything. Fails as the load
    /// fails, with OperationCanceled when a clear or the disposal cut it short. Complete at once, with no coroutine
    /// made, when nothing runs or waits and the assets held are all that the chain needs: a step to a file that
    /// remembers its effects asks this several times, and stays one blit.
    Task<> LoadAssetsAsync(std::shared_ptr<CombinedExtraEffectData> chain, EffectAssetLoadOptions options,
                           std::shared_ptr<EffectAssetCache> cache);
    Task<> ClearAssetsAsync();

    /// What the renderer takes the assets from; null before the first load and after a clear.
    std::shared_ptr<CombinedExtraEffectAssetLoader> GetAssetLoaderForCombinedExtraEffectData() const;
    /// The assets loaded so far.
    EffectAssets Assets() const;

private:
    struct LoadRequest {
        std::shared_ptr<CombinedExtraEffectData> Chain;
        EffectAssetLoadOptions Options;
        std::shared_ptr<EffectAssetCache> Cache;
    };

    bool ServeFromHeld(CombinedExtraEffectData& chain, const EffectAssetLoadOptions& options);
    Task<> LoadAssetsInTurn(std::shared_ptr<CombinedExtraEffectData> chain, EffectAssetLoadOptions options,
                            std::shared_ptr<EffectAssetCache> cache);
    Task<> LoadAssetsAsyncDirect(LoadRequest request);
    void ClearAssetsDirect();

    /// Guards the fields up to loadClearLock.
    mutable std::mutex mutex;
    bool isDisposed = false;
    int referenceCount = 1;
    std::shared_ptr<CombinedExtraEffectAssetLoader> cachedEffectAssetLoader;
    std::optional<BasicCancellationObject> loadAssetsCancelSource;
    /// The arguments of the newest load request, which the next load that runs takes.
    std::optional<LoadRequest> newestLoadRequest;

    AsyncLock loadClearLock;
    std::atomic<bool> shouldSkipNextLoadAction = false;
    std::atomic<bool> shouldSkipNextClearAction = false;
};

using EffectChainAssetLoaderPtr = std::shared_ptr<EffectChainAssetLoader>;

} // namespace Vistaloom
