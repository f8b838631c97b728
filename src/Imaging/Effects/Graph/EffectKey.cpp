/*
 * Folds values byte by byte into a 64-bit hash that depends on their order. Effects contribute
 * their type and listed parameters, masks their layers, and loaded files the identity of what the
 * assets hold for them.
 */
#include "Imaging/Effects/Graph/EffectKey.h"

#include "Imaging/Effects/Assets/EffectAssets.h"
#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectTileCache.h"
#include "Imaging/Effects/Masks/EffectMaskData.h"

namespace Vistaloom {

void EffectKey::AddBytes(const void* bytes, std::size_t count) {
    for (const unsigned char byte : std::span(static_cast<const unsigned char*>(bytes), count)) {
        // Adding 1 makes a zero byte count even in an empty key, which would otherwise stay 0.
        Value = (Value ^ (byte + 1U)) * 0x9E3779B97F4A7C15ULL;
        // Multiplication carries only upwards, so the high bits are folded back into the low ones.
        Value ^= Value >> 29;
    }
}

EffectKey& EffectKey::AddEffect(const IEffectData& effect, const EffectAssets& assets) {
    const auto addValue = [&]<class T>(const T& value) {
        if constexpr (std::is_same_v<T, EffectAssetFile>) {
            Add(IdentityOf(assets.Profile(value)), IdentityOf(assets.Texture(value)));
        } else if constexpr (std::is_same_v<T, std::optional<CanvasColorSpace>>) {
            // Unset and sRGB hash alike, as ToSpace treats them alike.
            Add(value == CanvasColorSpace::ScRgb);
        } else if constexpr (std::is_same_v<T, QString>) {
            // Names have no bearing on pixels, and a built-in texture is known by its file.
        } else if constexpr (std::ranges::range<T>) {
            // The length keeps neighbouring lists apart: {a}, {b, c} must differ from {a, b}, {c}.
            Add(value.size());
            for (const auto& item : value)
                Add(item);
        } else {
            Add(value);
        }
    };
    Add(effect.EffectTypeId());
    // A field that affects pixels has to be among these parameters, or changing it would leave the
    // key as it was.
    for (const auto& parameter : effect.Descriptor().Parameters)
        std::visit(addValue, parameter.Get(effect));
    return *this;
}

EffectKey& EffectKey::AddMask(const EffectMaskData& mask, const EffectAssets& assets) {
    for (const auto& layer : mask.Layers) {
        // Likewise, a new layer field that affects coverage must be added here.
        Add(layer.IsEnabled, layer.Opacity, layer.FeatherRadius, layer.FillType, layer.FillLinearGradientProperties,
            layer.FillRadialGradientProperties, layer.DataOffset, layer.DataScale, IdentityOf(assets.Mask(layer)),
            layer.FillStops.size());
        for (const auto& stop : layer.FillStops)
            Add(stop);
    }
    return *this;
}

} // namespace Vistaloom
