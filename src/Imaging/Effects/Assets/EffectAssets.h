// The loaded textures, colour profiles and mask bitmaps of a chain. A plain value whose copies share the immutable
// assets.
#pragma once

#include "Imaging/Effects/EffectAssetFile.h"

#include <map>
#include <string>
#include <variant>

namespace Vistaloom {

class ColorProfile;
struct EffectMaskLayerData;
struct EffectTexture;
template <class Sample, int Channels>
class MipMap;

using ColorProfilePtr = std::shared_ptr<const ColorProfile>;
using EffectTexturePtr = std::shared_ptr<const EffectTexture>;
using MaskMipMap = MipMap<std::uint8_t, 1>;
using MaskMipMapPtr = std::shared_ptr<const MaskMipMap>;

struct EffectAssets {
    /// Empty for an asset that failed to load.
    using Asset = std::variant<std::monostate, ColorProfilePtr, EffectTexturePtr, MaskMipMapPtr, QByteArray>;

    std::map<std::string, Asset> ByKey;

    static bool IsFailed(const Asset& asset) { return std::holds_alternative<std::monostate>(asset); }
    static std::size_t ByteCountOf(const Asset& asset);
    static std::string KeyOf(const EffectAssetFile& file, EffectAssetKind kind);
    static std::string KeyOf(const EffectMaskLayerData& layer);

    /// Each is null when the asset is not here or has failed.
    ColorProfilePtr Profile(const EffectAssetFile& file) const;
    EffectTexturePtr Texture(const EffectAssetFile& file) const;
    MaskMipMapPtr Mask(const EffectMaskLayerData& layer) const;
};

} // namespace Vistaloom
