// A decoded picture that effects blend with. Immutable; usable from any thread.
#pragma once

#include "Imaging/Effects/Assets/EffectAssets.h"
#include "Imaging/Effects/Graph/MipMap.h"

namespace Vistaloom {

struct ImageFrame;

using TextureMipMap = MipMap<std::uint16_t, 4>;

struct EffectTexture {
    TextureMipMap Pixels;
    /// An RGB space.
    ColorProfilePtr Space;

    static EffectTexturePtr FromFrame(const ImageFrame& frame, bool requireProfileMatchesPixelFormat);
};

} // namespace Vistaloom
