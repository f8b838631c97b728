// A curve from 0 to 1, sampled so finely that kernels can interpolate it in straight lines.
#pragma once

#include "Imaging/Effects/EffectValues.h"
#include "Imaging/Effects/Graph/PixelMath.h"

#include <functional>

namespace Vistaloom {

class EffectGraph;

/// A view of samples that the graph keeps alive, cheap enough for a kernel to capture.
class LookupTable {
public:
    /// See CurvesEffectRealizer::Sample.
    LookupTable(EffectGraph& graph, const EffectCurve& curve, bool isSmooth);
    LookupTable(EffectGraph& graph, const std::function<float(float)>& function);

    /// Beyond its ends the curve is flat.
    VISTALOOM_INLINE float operator()(float x) const {
        const float position = PixelMath::Clamp(x) * Intervals;
        const int index = int(position);
        return PixelMath::Mix(samples[index], samples[index + 1], position - float(index));
    }

private:
    /// A multiple of 255, so that every 8-bit level has a sample of its own.
    static constexpr int Intervals = 255 * 8;

    void Keep(EffectGraph& graph, std::vector<float> table);

    const float* samples = nullptr;
};

} // namespace Vistaloom
