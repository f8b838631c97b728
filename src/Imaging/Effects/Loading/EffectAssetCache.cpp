/*
 * Keeps loaded assets in one list ordered by last use, behind one mutex. A lookup moves its entry
 * to the front and new assets go in there, so trimming, which walks from the front, gives room to
 * the latest used first. Raw files are stored under a key of time, size and path, so a changed
 * file misses and is read anew.
 */
#include "Imaging/Effects/Loading/EffectAssetCache.h"

namespace Vistaloom {

EffectAssets::Asset EffectAssetCache::Find(const std::string& key) {
    const std::scoped_lock lock(mutex);
    const auto found = std::ranges::find(entries, key, &Entry::Key);
    if (found == entries.end())
        return {};
    // Splicing relinks the node without copying it, so `found` stays valid for the return below.
    entries.splice(entries.begin(), entries, found);
    return found->Asset;
}

void EffectAssetCache::Add(const std::string& key, EffectAssets::Asset asset) {
    const std::scoped_lock lock(mutex);
    entries.remove_if([&](const Entry& entry) { return entry.Key == key; });
    entries.push_front({key, std::move(asset)});
    Trim();
}

QByteArray EffectAssetCache::GetRawBuffer(const std::filesystem::path& path) {
    const std::string key = "raw " + VersionOf(path);
    if (const auto found = Find(key); const auto* bytes = std::get_if<QByteArray>(&found))
        return *bytes;
    // The lock is not held while reading, so two threads may both read one file; the later Add
    // replaces the earlier entry.
    QByteArray bytes = ReadFile(path, MaxRawBufferSize);
    Add(key, bytes);
    return bytes;
}

void EffectAssetCache::SetMemoryLimit(std::uint64_t limit) {
    const std::scoped_lock lock(mutex);
    memoryLimit = limit;
    Trim();
}

std::uint64_t EffectAssetCache::MemoryUsage() const {
    const std::scoped_lock lock(mutex);
    std::uint64_t usage = 0;
    for (const Entry& entry : entries)
        usage += EffectAssets::ByteCountOf(entry.Asset);
    return usage;
}

void EffectAssetCache::Clear() {
    const std::scoped_lock lock(mutex);
    entries.clear();
}

std::string EffectAssetCache::VersionOf(const std::filesystem::path& path) {
    const FileStatus status = GetFileStatus(path);
    return std::to_string(status.DateModified.UtcTicks()) + ' ' + std::to_string(status.Size) + ' ' + path.native();
}

// The caller holds the mutex, which cannot be locked twice. An entry that does not fit is dropped
// and the walk goes on: with a limit of 100, sizes 60, 50 and 30 from the front leave 60 and 30.
void EffectAssetCache::Trim() {
    std::uint64_t room = memoryLimit;
    std::size_t bitmapPlaces = maxBitmapAssets;
    std::size_t genericPlaces = maxGenericAssets;
    entries.remove_if([&](const Entry& entry) {
        const bool isBitmap =
            std::holds_alternative<EffectTexturePtr>(entry.Asset) || std::holds_alternative<MaskMipMapPtr>(entry.Asset);
        std::size_t& places = isBitmap ? bitmapPlaces : genericPlaces;
        const std::uint64_t size = EffectAssets::ByteCountOf(entry.Asset);
        if (places == 0 || size > room)
            return true;
        --places;
        room -= size;
        return false;
    });
}

} // namespace Vistaloom
