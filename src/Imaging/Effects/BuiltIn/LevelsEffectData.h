// Maps a black point and a white point to new levels, with a gamma between them: first for each channel, then for the
// three colours together (Value). X of a mapping is the input level and Y the output level. A gamma above 1 brightens.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/IEffectData.h"

namespace Vistaloom {

struct LevelsEffectData final : EffectDataOf<LevelsEffectData> {
    static const EffectDescriptor& Describe();

    Vector2 RedStartPointMapping{0, 0};
    Vector2 RedEndPointMapping{1, 1};
    float RedGamma = 1;
    Vector2 GreenStartPointMapping{0, 0};
    Vector2 GreenEndPointMapping{1, 1};
    float GreenGamma = 1;
    Vector2 BlueStartPointMapping{0, 0};
    Vector2 BlueEndPointMapping{1, 1};
    float BlueGamma = 1;
    Vector2 AlphaStartPointMapping{0, 0};
    Vector2 AlphaEndPointMapping{1, 1};
    float AlphaGamma = 1;
    Vector2 ValueStartPointMapping{0, 0};
    Vector2 ValueEndPointMapping{1, 1};
    float ValueGamma = 1;
    /// What lies beyond the input points maps as they do.
    bool ClampInput = false;
    bool ClampOutput = false;
    bool ClampBeforeValueAdjustment = false;
    CustomEffectColorSpaceGamma EffectColorSpaceGamma = CustomEffectColorSpaceGamma::Default;
};

} // namespace Vistaloom
