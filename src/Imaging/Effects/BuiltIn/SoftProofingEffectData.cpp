/*
 * Builds one conversion from the working space to the target and back, and replaces the graph's
 * image by its result. Realize first resolves the target from the colour space setting and the
 * profile file, then fills in the two intents, and only then has the image converted. Describe
 * lists the settings with their limits.
 */
#include "Imaging/Effects/BuiltIn/SoftProofingEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/ColorConversion.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = SoftProofingEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    const auto target = ResolveColorSpace(graph, effect.TargetColorSpace, effect.TargetColorProfileFile);
    // Without a target there is nothing to simulate, so the picture passes through unchanged.
    if (!target)
        return;
    // The settings for black point, white level and tone mapping are not read here; Of receives
    // the whole effect for them. The intents are set by hand because there are two, one for each
    // direction.
    auto conversion = ColorConversion::Of(effect, graph.WorkingSpace(), target);
    conversion.TargetIntent = effect.RenderingIntent;
    conversion.ReturnIntent = effect.ConvertBackRenderingIntent;
    graph.SetImage(ConvertImage(graph, conversion));
}

} // namespace

const EffectDescriptor& SoftProofingEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::TargetColorSpace>("TargetColorSpace"),
        Parameter<&Data::TargetColorProfileFile>("TargetColorProfileFile"),
        Parameter<&Data::RenderingIntent>("RenderingIntent"),
        Parameter<&Data::ConvertBackRenderingIntent>("ConvertBackRenderingIntent"),
        Parameter<&Data::BlackPointCompensation>("BlackPointCompensation", 0, Data::MaxBlackPointCompensation),
        Parameter<&Data::DisableBuiltInWhiteLevelScale>("DisableBuiltInWhiteLevelScale"),
        Parameter<&Data::SpecifiedWhiteLevelScale>("SpecifiedWhiteLevelScale", 0),
        Parameter<&Data::HdrToneMapping>("HdrToneMapping"),
        Parameter<&Data::HdrToneMappingPrecision>("HdrToneMappingPrecision"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("SoftProofing", "390b146c-0c92-4c47-9f82-633243a028cd", parameters);
    return descriptor;
}

} // namespace Vistaloom
