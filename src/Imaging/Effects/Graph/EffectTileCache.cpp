/*
 * Keeps rendered tiles in a list ordered by use, with an index by key, and drops them from its old
 * end when they exceed the budget. The cache-wide mutex is held only while tables are read or
 * changed; a tile is rendered under the lock of its own entry, so other tiles stay within reach
 * meanwhile. For a chain, NoteSource comes first and its result passes through the NoteStep calls.
 */
#include "Imaging/Effects/Graph/EffectTileCache.h"

namespace Vistaloom {

namespace {

/// Bounds the small tables, which are simply started again.
constexpr std::size_t MaxRemembered = 1 << 14;

std::size_t BytesOf(const QRect& area) {
    return sizeof(Rgba) * area.width() * area.height();
}

} // namespace

struct EffectTileCache::Entry {
    TileKey Key;
    TileView View;
    /// Guards Pixels, which is null until the tile has been rendered.
    std::mutex Rendering;
    std::unique_ptr<Rgba[]> Pixels;
};

std::shared_ptr<const TileView> EffectTileCache::GetTile(std::uint64_t image, const QRect& area,
                                                         const std::function<void(const TileView&)>& render) {
    const auto entry = FindOrAdd({image, area.x(), area.y()}, area);
    // A tile only ever waits for tiles earlier in the chain, so this cannot deadlock.
    const std::scoped_lock lock(entry->Rendering);
    if (!entry->Pixels) {
        auto pixels = std::make_unique_for_overwrite<Rgba[]>(std::size_t(area.width()) * area.height());
        entry->View.Pixels = pixels.get();
        render(entry->View);
        // Stored only once render has returned: if it throws, Pixels stays null and the next
        // caller renders anew.
        entry->Pixels = std::move(pixels);
    }
    // This pointer shares ownership of the whole entry, so the pixels outlive an eviction while a
    // caller holds the tile.
    return {entry, &entry->View};
}

std::shared_ptr<EffectTileCache::Entry> EffectTileCache::FindOrAdd(const TileKey& key, const QRect& area) {
    Entries evicted; // freed after the lock is released
    const std::scoped_lock lock(mutex);
    if (const auto found = index.find(key); found != index.end()) {
        entries.splice(entries.begin(), entries, found->second);
        return entries.front();
    }
    entries.push_front(std::make_shared<Entry>(key, TileView{nullptr, area.width(), area}));
    index.emplace(key, entries.begin());
    byteCount += BytesOf(area);
    // The newest entry stays even if it alone exceeds the budget.
    while (byteCount > budget && entries.size() > 1) {
        byteCount -= BytesOf(entries.back()->View.Area);
        index.erase(entries.back()->Key);
        evicted.splice(evicted.end(), entries, std::prev(entries.end()));
    }
    return entries.front();
}

float EffectTileCache::GetMeasurement(std::uint64_t key, const std::function<float()>& measure) {
    std::unique_lock lock(mutex);
    if (const auto found = measurements.find(key); found != measurements.end())
        return found->second;
    // Unlocked so that measure may use this cache itself. Two threads may then measure the same
    // key, and the later value stays.
    lock.unlock();
    const float value = measure();
    lock.lock();
    if (measurements.size() >= MaxRemembered)
        measurements.clear();
    return measurements[key] = value;
}

bool EffectTileCache::NoteStep(std::uint64_t before, std::uint64_t after, bool& isUnchanged) {
    const std::scoped_lock lock(mutex);

    // Only the first new step after a known source sets editedInput. When the same chain is
    // rendered again nothing is new, but editedInput still matches there.
    if (knownSteps.insert(after).second && std::exchange(isUnchanged, false))
        editedInput = before;
    return editedInput == before;
}

bool EffectTileCache::NoteSource(std::uint64_t source) {
    const std::scoped_lock lock(mutex);
    if (knownSteps.size() >= MaxRemembered)
        knownSteps.clear();
    return !knownSteps.insert(source).second;
}

std::size_t EffectTileCache::ByteCount() const {
    const std::scoped_lock lock(mutex);
    return byteCount;
}

std::uint64_t IdentityOf(const std::shared_ptr<const void>& object) {
    static std::mutex mutex;
    // A weak pointer keeps its control block allocated, so no new object can compare equal to an
    // expired one.
    static std::map<std::weak_ptr<const void>, std::uint64_t, std::owner_less<>> identities;
    static std::uint64_t last = 0;
    if (!object)
        return 0;
    const std::scoped_lock lock(mutex);
    if (const auto found = identities.find(object); found != identities.end())
        return found->second;
    std::erase_if(identities, [](const auto& known) { return known.first.expired(); });
    return identities[object] = ++last;
}

} // namespace Vistaloom
