/*
 * Picks the view model class for an effect by the identity of its descriptor. A table, built on
 * the first request, pairs the descriptor of each listed class's default effect data with a
 * function that constructs that class; a request looks up the address it is given and calls the
 * function found there. Kinds are thus told apart by where their descriptor lives, not by its
 * contents, so a kind must have a single descriptor object. A new editor needs its include and its
 * row in the table, or its effect gets no view model.
 */
#include "Panels/Effects/ViewModels/EffectViewModelFactory.h"

#include "Panels/Effects/ViewModels/GroupedEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/AddBackgroundColorEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/AddNoiseEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/BlendWithColorEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/BlendWithTextureEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/ChromaKeyEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/ClampEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/ColorizeEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/ContrastEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/CurvesEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/DirectionalBlurEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/EdgeDetectionEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/EmbossEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/ExposureEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/GaussianBlurEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/GeneralColorManagementEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/GrayscaleEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/HdrToneMapExtraEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/HighlightsAndShadowsEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/HueRotationEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/HueSaturationEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/InvertEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/LevelsEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/MorphologyEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/OpacityEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/PosterizeEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/SaturationEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/SepiaEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/SharpenEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/SoftProofingEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/SrgbToScRgbEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/TemperatureAndTintEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/TintEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/VibranceEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/VignetteEffectViewModel.h"
#include "Panels/Effects/ViewModels/Kinds/WhiteLevelScaleEffectViewModel.h"

#include <unordered_map>

namespace Vistaloom {

namespace {

using Create = std::unique_ptr<EffectViewModelBase> (*)(QObject* parent);

// Takes the key from the view model class itself, through the data that it edits, so a row cannot
// pair a class with another kind's descriptor. The class needs a static DefaultEffectData() and a
// constructor that takes the parent.
template <class ViewModel>
std::pair<const EffectDescriptor*, Create> Row() {
    // Just the address is kept, so the descriptor has to live as long as the table does. The
    // lambda captures nothing, which is what lets it convert to the plain function pointer Create.
    return {&ViewModel::DefaultEffectData().Descriptor(), [](QObject* parent) -> std::unique_ptr<EffectViewModelBase> {
                return std::make_unique<ViewModel>(parent);
            }};
}

} // namespace

// The caller owns the result through the unique_ptr; the parent is passed on to the constructor as
// it came. Two calls for the same kind give two separate view models.
std::unique_ptr<EffectViewModelBase> CreateEffectViewModel(const EffectDescriptor& kind, QObject* parent) {
    // Initialised once, even if several threads make the first call together, and const from then
    // on. The order of the rows does not matter. Of two rows with the same descriptor, one would
    // be dropped silently.
    static const std::unordered_map<const EffectDescriptor*, Create> kinds{
        Row<GroupedEffectViewModel>(),
        Row<AddBackgroundColorEffectViewModel>(),
        Row<AddNoiseEffectViewModel>(),
        Row<BlendWithColorEffectViewModel>(),
        Row<BlendWithTextureEffectViewModel>(),
        Row<ChromaKeyEffectViewModel>(),
        Row<ClampEffectViewModel>(),
        Row<ColorizeEffectViewModel>(),
        Row<ContrastEffectViewModel>(),
        Row<CurvesEffectViewModel>(),
        Row<DirectionalBlurEffectViewModel>(),
        Row<EdgeDetectionEffectViewModel>(),
        Row<EmbossEffectViewModel>(),
        Row<ExposureEffectViewModel>(),
        Row<GaussianBlurEffectViewModel>(),
        Row<GeneralColorManagementEffectViewModel>(),
        Row<GrayscaleEffectViewModel>(),
        Row<HdrToneMapExtraEffectViewModel>(),
        Row<HighlightsAndShadowsEffectViewModel>(),
        Row<HueRotationEffectViewModel>(),
        Row<HueSaturationEffectViewModel>(),
        Row<InvertEffectViewModel>(),
        Row<LevelsEffectViewModel>(),
        Row<MorphologyEffectViewModel>(),
        Row<OpacityEffectViewModel>(),
        Row<PosterizeEffectViewModel>(),
        Row<SaturationEffectViewModel>(),
        Row<SepiaEffectViewModel>(),
        Row<SharpenEffectViewModel>(),
        Row<SoftProofingEffectViewModel>(),
        Row<SrgbToScRgbEffectViewModel>(),
        Row<TemperatureAndTintEffectViewModel>(),
        Row<TintEffectViewModel>(),
        Row<VibranceEffectViewModel>(),
        Row<VignetteEffectViewModel>(),
        Row<WhiteLevelScaleEffectViewModel>(),
    };
    // A copy of a listed descriptor sits at another address and is not found, even if its contents
    // are equal. It then yields null, as an unlisted kind does.
    const auto found = kinds.find(&kind);
    return found != kinds.end() ? found->second(parent) : nullptr;
}

} // namespace Vistaloom
