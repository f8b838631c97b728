// Removes the sRGB curve from the numbers, or puts it back. The working space stays what it is, so that a pair of
// these makes the effects between them act on linear light.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct SrgbToScRgbEffectData final : EffectDataOf<SrgbToScRgbEffectData> {
    static const EffectDescriptor& Describe();

    /// From linear to sRGB.
    bool Invert = false;
};

} // namespace Vistaloom
