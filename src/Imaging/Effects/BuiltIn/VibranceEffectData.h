// Changes the saturation of muted colours more than that of vivid ones.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct VibranceEffectData final : EffectDataOf<VibranceEffectData> {
    static const EffectDescriptor& Describe();

    static constexpr double MinAmount = -1;
    static constexpr double MaxAmount = 1;

    double Amount = 0;
    bool PreserveSkinTones = true;
};

} // namespace Vistaloom
