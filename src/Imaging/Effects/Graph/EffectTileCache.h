// What is worth keeping between the tiles of one render and from one render to the next: the input of the effect
// that is being edited, reduced images that wide blurs read, and measured peaks. Usable from any thread.
#pragma once

#include "Imaging/Effects/Graph/Tile.h"

#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace Vistaloom {

class EffectTileCache {
public:
    static constexpr std::size_t DefaultBudget = std::size_t{192} << 20;

    /// The tiles used longest ago make way once they take more bytes than this.
    explicit EffectTileCache(std::size_t budget = DefaultBudget) : budget(budget) {}

    /// The tile of an image, made by `render` unless it is here. Of several threads that ask at once, one renders.
    std::shared_ptr<const TileView> GetTile(std::uint64_t image, const QRect& area,
                                            const std::function<void(const TileView&)>& render);
    float GetMeasurement(std::uint64_t key, const std::function<float()>& measure);

    /// Notes a step of a chain, and tells whether its input should be kept. That is so for the first step that differs
    /// from the chains seen before, because the user is likely to go on changing it.
    /// `isUnchanged` is handed from step to step, and starts as the result of NoteSource.
    bool NoteStep(std::uint64_t before, std::uint64_t after, bool& isUnchanged);
    /// Tells whether a chain has started from this source before.
    bool NoteSource(std::uint64_t source);

    std::size_t ByteCount() const;

private:
    using TileKey = std::tuple<std::uint64_t, int, int>;
    struct Entry;
    using Entries = std::list<std::shared_ptr<Entry>>;

    std::shared_ptr<Entry> FindOrAdd(const TileKey& key, const QRect& area);

    const std::size_t budget;
    mutable std::mutex mutex;
    /// Most recently used first.
    Entries entries;
    std::map<TileKey, Entries::iterator> index;
    std::size_t byteCount = 0;
    std::unordered_map<std::uint64_t, float> measurements;
    std::unordered_set<std::uint64_t> knownSteps;
    std::uint64_t editedInput = 0;
};

/// A number that stands for a shared object in keys. Unlike an address, it is never used for another one.
std::uint64_t IdentityOf(const std::shared_ptr<const void>& object);

} // namespace Vistaloom
