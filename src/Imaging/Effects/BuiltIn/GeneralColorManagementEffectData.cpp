/*
 * Converts the picture from one colour space to another, or merely assigns it a different one.
 * Realize resolves both spaces, then takes one of two paths: replacing the profile keeps the pixel
 * values and changes what they mean, while converting computes new values. The optional clamps run
 * before and after either path, even if a space could not be resolved and nothing else happens.
 */
#include "Imaging/Effects/BuiltIn/GeneralColorManagementEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/ColorConversion.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = GeneralColorManagementEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    const auto source = ResolveColorSpace(graph, effect.SourceColorSpace, effect.SourceColorProfileFile);
    const auto target = ResolveColorSpace(graph, effect.TargetColorSpace, effect.TargetColorProfileFile);
    // Also false for a space that could not be resolved, so callers need no separate null check.
    const auto isRgb = [](const ColorProfilePtr& space) { return space && space->Model() == ColorModel::Rgb; };
    const auto clampIf = [&](bool clamp) {
        if (clamp)
            graph.MapPixels([](Pixel& p) { p.Color = Clamp(p.Color); });
    };

    clampIf(effect.ClampInput);
    if (effect.ReplaceColorProfile) {
        // Replacing needs just one space. The source is the one assigned, unless it is set to the
        // current space, which would change nothing; then the target is taken.
        const bool isCurrent =
            effect.SourceColorSpace.Option == ColorManagementRelatedEffectColorSpace::CurrentImageProcessingColorSpace;
        // The pixels are handed back untouched with a new space. A missing, grey or CMYK profile
        // is ignored, since the chain holds RGB.
        if (const auto& assigned = isCurrent ? target : source; isRgb(assigned))
            graph.SetImage(graph.Image(), assigned);
    } else if (source && target) {
        // The chain holds RGB: it cannot be read as anything else, and comes back from a grey or CMYK target.
        auto conversion = ColorConversion::Of(effect, isRgb(source) ? source : graph.WorkingSpace(), target);
        // The intents are set here, after the conversion has been made from the effect's settings.
        conversion.SourceIntent = effect.SourceRenderingIntent;
        // On the way into its own linear light a matrix space has nothing for an intent to decide.
        const bool followsSource = effect.TargetRenderingIntent == CustomRenderingIntentOption::Auto;
        conversion.TargetIntent = followsSource ? effect.SourceRenderingIntent : effect.TargetRenderingIntent;
        // A grey or CMYK target adds a way back to RGB, which uses the same intent as the way
        // there.
        if (!isRgb(target))
            conversion.ReturnIntent = conversion.TargetIntent;
        // Only an RGB target can become the space of the following steps; otherwise the graph
        // keeps its working space.
        const bool updates = isRgb(target) && effect.ShouldUpdateImageProcessingColorSpace;
        graph.SetImage(ConvertImage(graph, conversion), updates ? target : graph.WorkingSpace());
    }
    // Runs after SetImage, so it limits the values in the space that the image has by then.
    clampIf(effect.ClampOutput);
}

} // namespace

const EffectDescriptor& GeneralColorManagementEffectData::Describe() {
    // Each space is paired with a profile file, and Realize resolves the two together.
    static const std::vector parameters{
        Parameter<&Data::SourceColorSpace>("SourceColorSpace"),
        Parameter<&Data::SourceColorProfileFile>("SourceColorProfileFile"),
        Parameter<&Data::SourceRenderingIntent>("SourceRenderingIntent"),
        Parameter<&Data::TargetColorSpace>("TargetColorSpace"),
        Parameter<&Data::TargetColorProfileFile>("TargetColorProfileFile"),
        Parameter<&Data::TargetRenderingIntent>("TargetRenderingIntent"),
        Parameter<&Data::BlackPointCompensation>("BlackPointCompensation", 0, Data::MaxBlackPointCompensation),
        Parameter<&Data::ShouldUpdateImageProcessingColorSpace>("ShouldUpdateImageProcessingColorSpace"),
        Parameter<&Data::DisableBuiltInWhiteLevelScale>("DisableBuiltInWhiteLevelScale"),
        Parameter<&Data::SpecifiedWhiteLevelScale>("SpecifiedWhiteLevelScale", 0),
        Parameter<&Data::HdrToneMapping>("HdrToneMapping"),
        Parameter<&Data::HdrToneMappingPrecision>("HdrToneMappingPrecision"),
        Parameter<&Data::ClampInput>("ClampInput"),
        Parameter<&Data::ClampOutput>("ClampOutput"),
        Parameter<&Data::ReplaceColorProfile>("ReplaceColorProfile"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("GeneralColorManagement", "85f9d368-caff-4e64-b56b-a7918456c85c", parameters);
    return descriptor;
}

} // namespace Vistaloom
