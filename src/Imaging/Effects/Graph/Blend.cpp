/*
 * Blends the graph's image with a layer and makes the result the new image. BlendWithLayer applies
 * clamping and opacity to both inputs, decides which lies on top, and picks the kernel from a
 * table indexed by the mode's number. Each kernel is compiled for one mode, so the choice is made
 * once per blend and not per pixel.
 */
#include "Imaging/Effects/Graph/Blend.h"

#include "Imaging/Effects/Graph/BlendFormulas.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Modes = BlendEffectBlendMode;

template <Modes Mode>
VISTALOOM_INLINE Pixel Composite(const Pixel& backdrop, const Pixel& source) {
    switch (Mode) {
    case Modes::Intersection: return {source.Color, source.Alpha * backdrop.Alpha};
    case Modes::Clear: return {backdrop.Color, backdrop.Alpha * (1 - source.Alpha)};
    // Adds light weighted by coverage. Alphas of 0.7 and 0.6 are limited to 1.
    case Modes::Sum:
        return FromPremultiplied(backdrop.Color * backdrop.Alpha + source.Color * source.Alpha,
                                 Min(backdrop.Alpha + source.Alpha, 1));
    default:
        // The mode acts as far as the backdrop covers; over a clear backdrop the source keeps its
        // own colour. Multiplying an opaque 0.5 by 0.4 at alpha 0.5 blends to 0.2, and the result
        // is 0.35.
        const Rgb blended = Mix(source.Color, BlendColors<Mode>(backdrop.Color, source.Color), backdrop.Alpha);
        return Mix(backdrop, Pixel{blended, 1}, source.Alpha);
    }
}

template <Modes Mode>
EffectNodePtr Blend(EffectGraph& graph, EffectNodePtr backdrop, EffectNodePtr source) {
    return graph.Combine(std::move(backdrop), std::move(source),
                         [](Pixel& p, const Pixel& top) { p = Composite<Mode>(p, top); });
}

template <int... Number>
constexpr auto BlendsByMode(std::integer_sequence<int, Number...>) {
    // A mode's number is its index here, so the modes must stay numbered from 0 without gaps.
    return std::array{&Blend<Modes(Number)>...};
}

/// Makes each pixel opaque or clear, with its alpha as the chance. A pixel of a reduced level stands for many, and
/// strays less from their mean.
EffectNodePtr Dissolved(EffectGraph& graph, const EffectNodePtr& source) {
    // At a scale of 0.5, alpha 0.4 becomes 0.7 with chance 0.4 and otherwise 0.2, which still
    // averages 0.4.
    return graph.Map(source, [spread = float(graph.ScaleX())](Pixel& p, float x, float y) {
        // Drawn from the pixel's position, so that the same pixel gets the same result in
        // whichever tile it is rendered.
        const float draw = float(std::int32_t(Hash(int(x), int(y), 0) >> 8)) / (1 << 24);
        p.Alpha = Mix(p.Alpha, draw < p.Alpha ? 1 : 0, spread);
    });
}

} // namespace

void BlendWithLayer(EffectGraph& graph, EffectNodePtr layer, const BlendOptions& options) {
    const auto prepare = [&](const EffectNodePtr& node, double opacity) {
        if (opacity == 1 && !options.ClampInput)
            return node;
        return graph.Map(node, [opacity = float(opacity), clamp = options.ClampInput](Pixel& p) {
            p = {ClampIf(clamp, p.Color), p.Alpha * opacity};
        });
    };
    auto backdrop = prepare(graph.Image(), options.ImageOpacity);
    auto source = prepare(layer, options.LayerOpacity);
    if (options.IsLayerBelow)
        std::swap(backdrop, source);
    // Follows the swap, so that the upper input dissolves, and follows the opacity, which thereby
    // counts towards the chance.
    if (options.Mode == Modes::Dissolve)
        source = Dissolved(graph, source);
    static constexpr auto blends = BlendsByMode(std::make_integer_sequence<int, int(Modes::Sum) + 1>());
    graph.SetImage(blends.at(std::size_t(options.Mode))(graph, backdrop, source));
}

} // namespace Vistaloom
