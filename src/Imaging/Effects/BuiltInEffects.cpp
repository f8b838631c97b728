/*
 * Keeps the list of effect kinds and looks a kind up by its identifier. BuiltInEffects collects
 * the descriptors that the Describe methods own, and FindEffectDescriptor searches that list after
 * trying the group. Both hand out pointers to static objects, so callers neither own nor free
 * them. An effect that is missing from the list cannot be found by its identifier, even if it has
 * a descriptor.
 */
#include "Imaging/Effects/BuiltInEffects.h"

#include "Imaging/Effects/BuiltIn/AddBackgroundColorEffectData.h"
#include "Imaging/Effects/BuiltIn/AddNoiseEffectData.h"
#include "Imaging/Effects/BuiltIn/BlendWithColorEffectData.h"
#include "Imaging/Effects/BuiltIn/BlendWithTextureEffectData.h"
#include "Imaging/Effects/BuiltIn/ChromaKeyEffectData.h"
#include "Imaging/Effects/BuiltIn/ClampEffectData.h"
#include "Imaging/Effects/BuiltIn/ColorizeEffectData.h"
#include "Imaging/Effects/BuiltIn/ContrastEffectData.h"
#include "Imaging/Effects/BuiltIn/CurvesEffectData.h"
#include "Imaging/Effects/BuiltIn/DirectionalBlurEffectData.h"
#include "Imaging/Effects/BuiltIn/EdgeDetectionEffectData.h"
#include "Imaging/Effects/BuiltIn/EmbossEffectData.h"
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Imaging/Effects/BuiltIn/GaussianBlurEffectData.h"
#include "Imaging/Effects/BuiltIn/GeneralColorManagementEffectData.h"
#include "Imaging/Effects/BuiltIn/GrayscaleEffectData.h"
#include "Imaging/Effects/BuiltIn/HdrToneMapExtraEffectData.h"
#include "Imaging/Effects/BuiltIn/HighlightsAndShadowsEffectData.h"
#include "Imaging/Effects/BuiltIn/HueRotationEffectData.h"
#include "Imaging/Effects/BuiltIn/HueSaturationEffectData.h"
#include "Imaging/Effects/BuiltIn/InvertEffectData.h"
#include "Imaging/Effects/BuiltIn/LevelsEffectData.h"
#include "Imaging/Effects/BuiltIn/MorphologyEffectData.h"
#include "Imaging/Effects/BuiltIn/OpacityEffectData.h"
#include "Imaging/Effects/BuiltIn/PosterizeEffectData.h"
#include "Imaging/Effects/BuiltIn/SaturationEffectData.h"
#include "Imaging/Effects/BuiltIn/SepiaEffectData.h"
#include "Imaging/Effects/BuiltIn/SharpenEffectData.h"
#include "Imaging/Effects/BuiltIn/SoftProofingEffectData.h"
#include "Imaging/Effects/BuiltIn/SrgbToScRgbEffectData.h"
#include "Imaging/Effects/BuiltIn/TemperatureAndTintEffectData.h"
#include "Imaging/Effects/BuiltIn/TintEffectData.h"
#include "Imaging/Effects/BuiltIn/VibranceEffectData.h"
#include "Imaging/Effects/BuiltIn/VignetteEffectData.h"
#include "Imaging/Effects/BuiltIn/WhiteLevelScaleEffectData.h"
#include "Imaging/Effects/GroupedEffectData.h"

namespace Vistaloom {

std::span<const EffectDescriptor* const> BuiltInEffects() {
    // The array is built on the first call, which also runs the Describe method of each kind
    // listed. None of those may call BuiltInEffects in turn, as entering the initialisation of a
    // static again is undefined behaviour. The array's type and length are deduced from the
    // entries, so a new kind needs its include and one line here, placed where it should be
    // offered; the count given in the header has to follow.
    static const std::array kinds{
        &ContrastEffectData::Describe(),
        &ExposureEffectData::Describe(),
        &WhiteLevelScaleEffectData::Describe(),
        &HighlightsAndShadowsEffectData::Describe(),
        &HdrToneMapExtraEffectData::Describe(),
        &SaturationEffectData::Describe(),
        &VibranceEffectData::Describe(),
        &GrayscaleEffectData::Describe(),
        &SepiaEffectData::Describe(),
        &InvertEffectData::Describe(),
        &TemperatureAndTintEffectData::Describe(),
        &TintEffectData::Describe(),
        &ColorizeEffectData::Describe(),
        &HueRotationEffectData::Describe(),
        &HueSaturationEffectData::Describe(),
        &PosterizeEffectData::Describe(),
        &SrgbToScRgbEffectData::Describe(),
        &GeneralColorManagementEffectData::Describe(),
        &SoftProofingEffectData::Describe(),
        &LevelsEffectData::Describe(),
        &CurvesEffectData::Describe(),
        &ClampEffectData::Describe(),
        &SharpenEffectData::Describe(),
        &GaussianBlurEffectData::Describe(),
        &DirectionalBlurEffectData::Describe(),
        &VignetteEffectData::Describe(),
        &OpacityEffectData::Describe(),
        &BlendWithTextureEffectData::Describe(),
        &BlendWithColorEffectData::Describe(),
        &AddBackgroundColorEffectData::Describe(),
        &AddNoiseEffectData::Describe(),
        &ChromaKeyEffectData::Describe(),
        &MorphologyEffectData::Describe(),
        &EdgeDetectionEffectData::Describe(),
        &EmbossEffectData::Describe(),
    };
    // The span refers to the static array and so stays valid after the return.
    return kinds;
}

const EffectDescriptor* FindEffectDescriptor(const Guid& typeId) {
    // The group is tested apart because the list leaves it out, yet a stored tree of effects can
    // name it too.
    if (typeId == GroupedEffectData::Describe().TypeId)
        return &GroupedEffectData::Describe();
    const auto kinds = BuiltInEffects();
    // The search is linear and compares the TypeId behind each pointer. If two kinds shared an
    // identifier, the earlier one would be returned and the later one could not be reached.
    const auto found = std::ranges::find(kinds, typeId, &EffectDescriptor::TypeId);
    // The iterator points to an element that is itself a pointer, so one dereference gives the
    // descriptor.
    return found != kinds.end() ? *found : nullptr;
}

} // namespace Vistaloom
