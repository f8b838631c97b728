/*
 * Remaps levels in up to two pixel steps: first a curve for each of red, green, blue and alpha,
 * then one shared curve for the three colours. Realize builds a ChannelLevels from each group of
 * parameters, and the pixel steps call these as functions. A step that would change nothing is
 * left out. Describe ties the parameters to Realize.
 */
#include "Imaging/Effects/BuiltIn/LevelsEffectData.h"

#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/Graph/EffectGraph.h"

namespace Vistaloom {

namespace {

using namespace PixelMath;
using Data = LevelsEffectData;

// One curve, reduced to the numbers that a pixel needs. With a start of (0.2, 0), an end of (0.6,
// 1) and a gamma of 2, an input of 0.3 sits at position 0.25 and comes out as its square root,
// 0.5.
class ChannelLevels {
public:
    // An input width of 0 or less becomes Tiny, so end points that meet make a steep step instead
    // of a division by 0. A gamma of 0, which the parameters allow, counts as 0.01 and gives an
    // exponent of 100.
    ChannelLevels(Vector2 start, Vector2 end, float gamma, bool clampInput)
        : start(start),
          inputScale(1 / Max(end.X - start.X, Tiny)),
          outputRange(end.Y - start.Y),
          exponent(1 / Clamp(gamma, 0.01F, 100)),
          low(clampInput ? 0 : -Largest),
          high(clampInput ? 1 : Largest) {}

    bool IsIdentity() const {
        // A curve that clamps its input is never the identity, as it cuts off values outside 0 to
        // 1 even with default end points. The low limit is 0 only in that case.
        return start == Vector2() && inputScale == 1 && outputRange == 1 && exponent == 1 && low != 0;
    }

    VISTALOOM_INLINE float operator()(float x) const {
        const float position = Clamp((x - start.X) * inputScale, low, high);
        // At an exponent of 1 the position skips Power, so unclamped input stays on the straight
        // line beyond both end points.
        return start.Y + outputRange * (exponent == 1 ? position : Power(position, exponent));
    }

private:
    Vector2 start;
    float inputScale;
    float outputRange;
    float exponent;
    float low;
    float high;
};

void Realize(const Data& effect, EffectGraph& graph) {
    const bool clamp = effect.ClampInput;
    const ChannelLevels red(effect.RedStartPointMapping, effect.RedEndPointMapping, effect.RedGamma, clamp);
    const ChannelLevels green(effect.GreenStartPointMapping, effect.GreenEndPointMapping, effect.GreenGamma, clamp);
    const ChannelLevels blue(effect.BlueStartPointMapping, effect.BlueEndPointMapping, effect.BlueGamma, clamp);
    const ChannelLevels alpha(effect.AlphaStartPointMapping, effect.AlphaEndPointMapping, effect.AlphaGamma, clamp);
    const ChannelLevels value(effect.ValueStartPointMapping, effect.ValueEndPointMapping, effect.ValueGamma, clamp);

    graph.UseGamma(effect.EffectColorSpaceGamma);
    // One channel that differs is enough to run the step for all four.
    if (!red.IsIdentity() || !green.IsIdentity() || !blue.IsIdentity() || !alpha.IsIdentity())
        graph.MapPixels([=](Pixel& p) { p = {{red(p.Color.R), green(p.Color.G), blue(p.Color.B)}, alpha(p.Alpha)}; });
    // The clamps change pixels even where the value curve is the identity, so either flag keeps
    // the step.
    if (!value.IsIdentity() || effect.ClampBeforeValueAdjustment || effect.ClampOutput)
        graph.MapPixels([value, before = effect.ClampBeforeValueAdjustment, after = effect.ClampOutput](Pixel& p) {
            // Reads from the inside out: clamp, curve, clamp. Alpha takes no part, so ClampOutput
            // does not limit it.
            p.Color = ClampIf(after, Each(ClampIf(before, p.Color), value));
        });
}

} // namespace

const EffectDescriptor& LevelsEffectData::Describe() {
    static const std::vector parameters{
        Parameter<&Data::RedStartPointMapping>("RedStartPointMapping", 0, 1),
        Parameter<&Data::RedEndPointMapping>("RedEndPointMapping", 0, 1).NotBelow("RedStartPointMapping"),
        Parameter<&Data::RedGamma>("RedGamma", 0),
        Parameter<&Data::GreenStartPointMapping>("GreenStartPointMapping", 0, 1),
        Parameter<&Data::GreenEndPointMapping>("GreenEndPointMapping", 0, 1).NotBelow("GreenStartPointMapping"),
        Parameter<&Data::GreenGamma>("GreenGamma", 0),
        Parameter<&Data::BlueStartPointMapping>("BlueStartPointMapping", 0, 1),
        Parameter<&Data::BlueEndPointMapping>("BlueEndPointMapping", 0, 1).NotBelow("BlueStartPointMapping"),
        Parameter<&Data::BlueGamma>("BlueGamma", 0),
        Parameter<&Data::AlphaStartPointMapping>("AlphaStartPointMapping", 0, 1),
        Parameter<&Data::AlphaEndPointMapping>("AlphaEndPointMapping", 0, 1).NotBelow("AlphaStartPointMapping"),
        Parameter<&Data::AlphaGamma>("AlphaGamma", 0),
        Parameter<&Data::ValueStartPointMapping>("ValueStartPointMapping", 0, 1),
        Parameter<&Data::ValueEndPointMapping>("ValueEndPointMapping", 0, 1).NotBelow("ValueStartPointMapping"),
        Parameter<&Data::ValueGamma>("ValueGamma", 0),
        Parameter<&Data::ClampInput>("ClampInput"),
        Parameter<&Data::ClampOutput>("ClampOutput"),
        Parameter<&Data::ClampBeforeValueAdjustment>("ClampBeforeValueAdjustment"),
        Parameter<&Data::EffectColorSpaceGamma>("EffectColorSpaceGamma"),
    };
    static const auto descriptor =
        DescribeEffect<Data, Realize>("Levels", "ca5897fb-d7d5-4215-a7f5-5f0295702fcc", parameters);
    return descriptor;
}

} // namespace Vistaloom
