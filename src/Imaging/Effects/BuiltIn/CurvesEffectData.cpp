/*
 * Sends channel values through curves held as lookup tables. Realize sets the chosen gamma, then
 * runs one pass for each curve that has points. The passes build on each other, so their order is
 * part of the result.
 */
#include "Imaging/Effects/BuiltIn/CurvesEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"
#include "Imaging/Effects/Graph/LookupTable.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = CurvesEffectData;

void Realize(const Data& effect, EffectGraph& graph) {
    graph.UseGamma(effect.EffectColorSpaceGamma);
    // Runs a kernel with the table of one curve. The table is built once, when the lambda is made,
    // and not for each pixel. An empty curve means no change and costs no pass.
    const auto apply = [&](const EffectCurve& curve, bool isSmooth, auto kernel) {
        if (!curve.empty())
            graph.MapPixels([kernel, at = LookupTable(graph, curve, isSmooth)](Pixel& p)
                                __attribute__((flatten)) { kernel(p, at); });
    };
    using Table = const LookupTable&;
    apply(effect.RedCurve, effect.IsRedCurveSmooth, [](Pixel& p, Table at) { p.Color.R = at(p.Color.R); });
    apply(effect.GreenCurve, effect.IsGreenCurveSmooth, [](Pixel& p, Table at) { p.Color.G = at(p.Color.G); });
    apply(effect.BlueCurve, effect.IsBlueCurveSmooth, [](Pixel& p, Table at) { p.Color.B = at(p.Color.B); });
    // Alters only the opacity; the colour values stay as they are.
    apply(effect.AlphaCurve, effect.IsAlphaCurveSmooth, [](Pixel& p, Table at) { p.Alpha = at(p.Alpha); });
    // Must stay after the colour channels, as it reads their results: if the red curve turns 0.5
    // into 0.7, this curve is read at 0.7 for red. Alpha does not go through it.
    apply(effect.ValueCurve, effect.IsValueCurveSmooth, [](Pixel& p, Table at) { p.Color = Each(p.Color, at); });
}

} // namespace

const EffectDescriptor& CurvesEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::RedCurve>("RedCurve"),
        Parameter<&Data::IsRedCurveSmooth>("IsRedCurveSmooth"),
        Parameter<&Data::GreenCurve>("GreenCurve"),
        Parameter<&Data::IsGreenCurveSmooth>("IsGreenCurveSmooth"),
        Parameter<&Data::BlueCurve>("BlueCurve"),
        Parameter<&Data::IsBlueCurveSmooth>("IsBlueCurveSmooth"),
        Parameter<&Data::AlphaCurve>("AlphaCurve"),
        Parameter<&Data::IsAlphaCurveSmooth>("IsAlphaCurveSmooth"),
        Parameter<&Data::ValueCurve>("ValueCurve"),
        Parameter<&Data::IsValueCurveSmooth>("IsValueCurveSmooth"),
        Parameter<&Data::EffectColorSpaceGamma>("EffectColorSpaceGamma"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("Curves", "3f58249b-b254-43b6-848d-85bc82381dfe", parameters);
    return descriptor;
}

} // namespace Vistaloom
