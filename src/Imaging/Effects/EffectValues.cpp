/*
 * Brings a hue band's numbers into range and its four bounds into ascending order.
 */
#include "Imaging/Effects/EffectValues.h"

#include "Platform/EnumNames.h"

namespace Vistaloom {

namespace {

// NaN would pass through std::clamp, so it becomes 0 first.
double Limited(double value, double min, double max) {
    return std::clamp(std::isnan(value) ? 0 : value, min, max);
}

} // namespace

void HueSaturationEffectAdjustmentData::EnsureValidValues() {
    using enum HueSaturationEffectChannel;
    if (Channel != Custom && !IsEnumDefined(Channel))
        Channel = AllChannels;
    HueRangeCenterHue = Limited(HueRangeCenterHue, 0, 1);
    // Each repaired bound is the lower limit of the next, so the order matters: bounds 0.2, -0.5,
    // 0.1, 1 become 0.2, 0.2, 0.2, 1.
    HueFeatherStart = Limited(HueFeatherStart, -1, 1);
    HueStart = Limited(HueStart, HueFeatherStart, 1);
    HueEnd = Limited(HueEnd, HueStart, 1);
    HueFeatherEnd = Limited(HueFeatherEnd, HueEnd, 1);
    for (double* amount : {&HueAmount, &SaturationAmount, &LightnessAmount})
        *amount = Limited(*amount, -1, 1);
}

} // namespace Vistaloom
