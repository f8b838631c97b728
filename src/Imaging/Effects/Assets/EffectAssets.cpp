/*
 * Builds the text keys under which loaded assets are filed, finds assets by them and tells how
 * many bytes each holds. The three lookups compute the key afresh from the file or mask layer, so
 * an entry is found only if it was filed under what `KeyOf` returns. The leading word of a key
 * keeps textures, profiles and masks apart in the one map.
 */
#include "Imaging/Effects/Assets/EffectAssets.h"

#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Effects/Assets/EffectTexture.h"
#include "Imaging/Effects/Masks/EffectMaskData.h"

#include <QHashFunctions>

namespace Vistaloom {

namespace {

// With the time stamp in the key, a file whose stamp has changed counts as another asset.
std::string FileKey(const EffectAssetFile& file) {
    return std::to_string(file.TimeStamp.UtcTicks()) + ' ' + file.Path().native();
}

// Null for an absent key, and also for an entry that holds another type, as a failed one does.
template <class Pointer>
Pointer Find(const EffectAssets& assets, const std::string& key) {
    const auto found = assets.ByKey.find(key);
    const auto* asset = found != assets.ByKey.end() ? std::get_if<Pointer>(&found->second) : nullptr;
    return asset ? *asset : nullptr;
}

} // namespace

std::size_t EffectAssets::ByteCountOf(const Asset& asset) {
    // The pointer inside is followed unchecked, so an entry must never hold a null one; a failed
    // asset holds none and counts as 0.
    if (const auto* texture = std::get_if<EffectTexturePtr>(&asset))
        return (*texture)->Pixels.ByteCount();
    if (const auto* mask = std::get_if<MaskMipMapPtr>(&asset))
        return (*mask)->ByteCount();
    if (const auto* profile = std::get_if<ColorProfilePtr>(&asset))
        return (*profile)->IccBytes().size();
    const auto* bytes = std::get_if<QByteArray>(&asset);
    return bytes ? bytes->size() : 0;
}

std::string EffectAssets::KeyOf(const EffectAssetFile& file, EffectAssetKind kind) {
    return (kind == EffectAssetKind::Texture ? "texture " : "profile ") + FileKey(file);
}

std::string EffectAssets::KeyOf(const EffectMaskLayerData& layer) {
    // The type, compression and dimensions are hashed too, since the same bytes read differently
    // make another mask.
    const std::size_t content =
        qHashMulti(0, layer.Data, int(layer.DataType), int(layer.CompressionType), int(layer.GpuCompressionType),
                   layer.UncompressedDataSize, layer.DataDimensions.X, layer.DataDimensions.Y);
    return "mask " + std::to_string(content) + ' ' + (layer.Data.isEmpty() ? FileKey(layer.DataFile) : "");
}

ColorProfilePtr EffectAssets::Profile(const EffectAssetFile& file) const {
    return Find<ColorProfilePtr>(*this, KeyOf(file, EffectAssetKind::ColorProfile));
}

EffectTexturePtr EffectAssets::Texture(const EffectAssetFile& file) const {
    return Find<EffectTexturePtr>(*this, KeyOf(file, EffectAssetKind::Texture));
}

MaskMipMapPtr EffectAssets::Mask(const EffectMaskLayerData& layer) const {
    return Find<MaskMipMapPtr>(*this, KeyOf(layer));
}

} // namespace Vistaloom
