// A running hash of everything that decides an image's pixels, by which cached tiles are found again.
#pragma once

#include "Imaging/Effects/EffectParameter.h"

namespace Vistaloom {

struct EffectAssets;

struct EffectKey {
    std::uint64_t Value = 0;

    template <class... Parts>
    EffectKey& Add(const Parts&... parts) {
        static_assert((std::is_trivially_copyable_v<Parts> && ...), "and they must have no padding");
        (AddBytes(&parts, sizeof parts), ...);
        return *this;
    }

    /// The kind and the parameters, without children or mask.
    EffectKey& AddEffect(const IEffectData& effect, const EffectAssets& assets);
    EffectKey& AddMask(const EffectMaskData& mask, const EffectAssets& assets);

private:
    void AddBytes(const void* bytes, std::size_t count);
};

} // namespace Vistaloom
