// Converts float pixels from one colour space to another, tone mapping them on the way if asked to.
// Immutable, and usable from any number of threads at once.
#pragma once

#include "Imaging/Color/ColorProfile.h"
#include "Imaging/Color/ToneMapping.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Vistaloom {

class ColorStep;

class ColorTransform {
public:
    /// The transform between two profiles, from a cache of recent ones. Never null: where a profile cannot be used
    /// in the direction asked for, the default space of its kind stands in for it.
    static std::shared_ptr<const ColorTransform>
    Get(const ColorProfilePtr& source, const ColorProfilePtr& target,
        CustomRenderingIntentOption intent = CustomRenderingIntentOption::Auto, const ToneMapping& toneMapping = {});

    ColorTransform(const ColorProfilePtr& source, const ColorProfilePtr& target, CustomRenderingIntentOption intent,
                   const ToneMapping& toneMapping);
    ~ColorTransform();

    /// True when Apply changes nothing.
    bool IsIdentity() const { return steps.empty(); }

    /// Converts `count` pixels of four floats in place.
    /// RGB pixels are R, G, B, alpha; grey ones are the same with R = G = B. Alpha is left as it is.
    /// CMYK pixels are four inks from 0 to 1: they come out opaque, and what becomes CMYK is laid on white paper.
    /// The result is clipped to 0..1 unless the target has an extended range or the transform is the identity.
    void Apply(float* pixels, std::size_t count, AlphaMode alpha = AlphaMode::Straight) const;

private:
    std::vector<std::unique_ptr<const ColorStep>> steps;
    bool sourceHasAlpha, targetHasAlpha;
};

} // namespace Vistaloom
