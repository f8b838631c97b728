// Assets that were loaded lately, so that other chains, windows and exports need not load them again. Those used
// longest ago make way. Usable from any thread.
#pragma once

#include "Imaging/Effects/Assets/EffectAssets.h"

#include <QByteArray>

#include <list>
#include <mutex>

namespace Vistaloom {

class EffectAssetCache {
public:
    /// Textures and mask bitmaps count as bitmap assets; profiles and raw bytes as generic ones.
    EffectAssetCache(std::uint64_t memoryLimit, std::size_t maxBitmapAssets, std::size_t maxGenericAssets)
        : memoryLimit(memoryLimit), maxBitmapAssets(maxBitmapAssets), maxGenericAssets(maxGenericAssets) {}

    /// Empty when the key is not here.
    EffectAssets::Asset Find(const std::string& key);
    /// An asset larger than the whole limit is not kept.
    void Add(const std::string& key, EffectAssets::Asset asset);

    /// The bytes of a regular file, from the cache while the file is unchanged. Blocks, and throws FileError.
    QByteArray GetRawBuffer(const std::filesystem::path& path);

    void SetMemoryLimit(std::uint64_t limit);
    std::uint64_t MemoryUsage() const;
    void Clear();

    /// Differs for every version of a file. Blocks, and throws FileError.
    static std::string VersionOf(const std::filesystem::path& path);

    /// No profile or mask is larger.
    static constexpr std::uint64_t MaxRawBufferSize = std::uint64_t{1} << 30;

private:
    struct Entry {
        std::string Key;
        EffectAssets::Asset Asset;
    };

    void Trim();

    mutable std::mutex mutex;
    std::uint64_t memoryLimit;
    const std::size_t maxBitmapAssets;
    const std::size_t maxGenericAssets;
    /// Most recently used first.
    std::list<Entry> entries;
};

} // namespace Vistaloom
