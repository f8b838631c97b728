// One step of a colour transform, on pixels of four floats with straight alpha. Immutable.
#pragma once

#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Color/ToneMapping.h"

namespace Vistaloom {

class ColorStep {
public:
    virtual ~ColorStep() = default;
    virtual void Apply(float* pixels, std::size_t count) const = 0;
};

using ColorStepPtr = std::unique_ptr<const ColorStep>;

/// Between two spaces given by primaries and curves. Null when it would change nothing.
ColorStepPtr MakeMatrixStep(const MatrixColorSpace& source, const MatrixColorSpace& target,
                            CustomRenderingIntentOption intent, const ToneMapping& toneMapping);

/// Between any two bounded spaces, through Little CMS. Null when the profiles cannot be joined.
ColorStepPtr MakeTableStep(const ColorProfile& source, const ColorProfile& target, CustomRenderingIntentOption intent);

} // namespace Vistaloom
